#pragma once
// The run's two ad networks: a module owning both clients (local simulators) that moves them on every
// frame and delivers the second network's notices on the main thread. Game code reaches them as
// `scene().module<AdNetworks>()`.

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_types.hpp"
#include "platform/ads/rewarded_ad_sim.hpp"
#include "platform/ads/video_ad_sim.hpp"
#include "platform/base/frame_hooks.hpp"

namespace pk {

class Engine;
class Log;
class Settings;

// Everything the ad networks and the ad facade take from the settings.
struct AdsConfig {
    bool headless = true;  // notices of the first network are awaited each frame, so runs repeat exactly
    uint64_t seed = 1;     // the simulators' fill draws
    AdBehaviour rewarded;  // the first network's simulator
    AdBehaviour video;     // the second network's simulator
    // What the facade uses where its scene leaves a field at its initial value.
    std::string rewarded_unit_id = "test-rewarded-unit-0001";
    std::string video_game_id = "test-video-game-0001";
    bool test_mode = true;
    double rewarded_refresh_interval = 20;
    double video_refresh_interval = 20;
};

// The ad settings of `settings` (keys under "ads."); throws SettingsError naming the file and the key.
AdsConfig ads_config_from(const Settings& settings, bool headless, uint64_t seed);
// Every settings key ads_config_from reads.
std::vector<std::string> ads_setting_keys();

class AdNetworks : public EngineModule {
public:
    // Both simulators, set up from `config`; a notice that fails is logged as a warning on `log`.
    AdNetworks(const AdsConfig& config, Log& log);
    ~AdNetworks() override;

    // The first network's client (rewarded ads; notices on its own thread).
    RewardedAdClient& rewarded() { return rewarded_; }
    // The second network's client (placements and banner; notices in the frame loop).
    VideoAdClient& video() { return video_; }
    // The simulators behind them, for scripts, the window's video card and tests.
    RewardedAdSim& rewarded_sim() { return rewarded_; }
    VideoAdSim& video_sim() { return video_; }
    const AdsConfig& config() const { return config_; }

    // The card of whichever network's video is playing (showing is false when none is).
    VideoCard card() const;
    // The card's close control: closes whichever video is playing.
    void close_card();
    // The banner the window draws when shown.
    const VideoAdSim::Banner& banner() const { return video_.banner(); }

    // Moves both simulators on by the frame's real time (an ad plays at its own pace, whatever the time
    // scale), then delivers the second network's notices.
    void late_update(Scene& scene, double dt) override;

private:
    AdsConfig config_;
    VideoAdSim video_;
    RewardedAdSim rewarded_;  // last: its notice thread is joined first
};

// Adds the AdNetworks module to `engine`.
AdNetworks& install_ads(Engine& engine, const AdsConfig& config);

}  // namespace pk
