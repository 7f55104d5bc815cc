#pragma once
// The ad facade: the one place where the game talks to the two ad networks. It lives for the whole run
// (created with the main menu, kept across scene loads), keeps a rewarded ad of the first network loaded,
// shows a rewarded video when a screen asks (first network, else the second), and turns every completed
// video into the reward flag of the screen that asked for it. It can also show the second network's
// banner at one of seven positions.
//
// Screens only call `AdsCaller::Instance->Show_Admob_Rewarded_Ad()` and then watch their reward flag.

#include <memory>
#include <shared_mutex>
#include <string>

#include "platform/ads/ad_types.hpp"
#include "platform/ads/rewarded_ad_client.hpp"
#include "platform/ads/video_ad_client.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"

namespace pk {
class AdNetworks;
class ProgressStore;
}  // namespace pk

namespace ads {

class AdsCaller : public pk::Component, private pk::VideoAdListener {
public:
    // The one facade of the run.
    static inline pk::Single<AdsCaller> Instance;

    // The current rewarded ad of the first network; each load request replaces it.
    std::shared_ptr<pk::RewardedAd> Admob_Rewarded_Ad;
    // Scene settings. A field the scene leaves at its initial value (empty text, false, 20) takes the
    // value of the settings file when the facade is created.
    std::string Admob_Rewarded_ID;  // ad unit of the rewarded video
    std::string VideoNet_Ads_ID;    // the second network's game id
    bool TestMode = false;          // the second network's test mode at start-up
    static constexpr float k_initial_refresh_interval = 20;
    // Seconds between reload checks of the rewarded ad, and between readiness checks of the second network.
    float Rewarded_Refresh_Interval = k_initial_refresh_interval;
    float VideoNet_Refresh_Interval = k_initial_refresh_interval;

    // The second network's placement names.
    static constexpr const char* k_rewarded_placement = "rewardedVideo";
    static constexpr const char* k_banner_placement = "Banner";
    // The warning written when a video of the second network breaks off.
    static constexpr const char* k_failed_warning = "The ad did not finish due to an error.";

    AdsCaller();
    ~AdsCaller() override;

    void created() override;
    void start() override;
    void destroyed() override;

    // Shows a rewarded video if one is ready: the first network's, else the second network's.
    void Show_Admob_Rewarded_Ad();
    // Shows the second network's rewarded video if it is ready.
    void Show_VideoNet_Rewarded_Ad();
    // Creates and loads a new rewarded ad of the first network, dropping the previous one.
    void Request_Admob_Rewarded_Ad();
    // Repeating: reloads the rewarded ad when it is not loaded.
    void Admob_Rewarded_Refresher();
    // Repeating: initialises the second network again when its default placement is not ready.
    void VideoNet_Refresher();

    // First network notices. The earned reward may arrive on the network's own thread.
    void HandleRewardedAdLoaded(pk::RewardedAd& sender);
    void HandleUserEarnedReward(pk::RewardedAd& sender, const pk::RewardItem& args);
    void HandleRewardedAdClosed(pk::RewardedAd& sender);

    // Second network notices (main thread).
    void OnVideoNetAdsReady(const std::string& placementId);
    void OnVideoNetAdsDidError(const std::string& message);
    void OnVideoNetAdsDidStart(const std::string& placementId);
    void OnVideoNetAdsDidFinish(const std::string& placementId, pk::AdOutcome showResult);

    // Banner of the second network: each starts a routine that shows it at its position once ready.
    void Show_VideoNet_Banner_At_Top_Left();
    void Show_VideoNet_Banner_At_Top_Center();
    void Show_VideoNet_Banner_At_Top_Right();
    void Show_VideoNet_Banner_At_Middle_Center();
    void Show_VideoNet_Banner_At_Bottom_Left();
    void Show_VideoNet_Banner_At_Bottom_Center();
    void Show_VideoNet_Banner_At_Bottom_Right();
    // Hides the banner without destroying it.
    void Destroy_VideoNet_Banner();

    pk::Routine Show_VideoNet_Banner_TL();
    pk::Routine Show_VideoNet_Banner_TM();
    pk::Routine Show_VideoNet_Banner_TR();
    pk::Routine Show_VideoNet_Banner_CM();
    pk::Routine Show_VideoNet_Banner_BL();
    pk::Routine Show_VideoNet_Banner_BM();
    pk::Routine Show_VideoNet_Banner_BR();

private:
    // Handlers of the first network hold this instead of the facade: it outlives the facade, and once the
    // facade is gone (end of the run) a late notice finds no facade and does nothing.
    struct Link {
        std::shared_mutex gate;
        AdsCaller* facade = nullptr;
    };

    pk::AdNetworks& networks();
    pk::Routine banner_routine(pk::BannerPosition position);
    // Turns every request flag that reads 1 into its reward flag, in one atomic step of the store.
    void grant_step();

    void on_ready(const std::string& placement) override { OnVideoNetAdsReady(placement); }
    void on_error(const std::string& message) override { OnVideoNetAdsDidError(message); }
    void on_start(const std::string& placement) override { OnVideoNetAdsDidStart(placement); }
    void on_finish(const std::string& placement, pk::AdOutcome result) override {
        OnVideoNetAdsDidFinish(placement, result);
    }

    pk::AdNetworks* networks_ = nullptr;
    // Cached on the main thread: the grant step may run on another thread, where the object's scene (which
    // changes on every scene load) must not be read.
    pk::ProgressStore* store_ = nullptr;
    std::shared_ptr<Link> link_;
    bool listening_ = false;
};

// A placeholder a scene may carry; it has no fields and does nothing.
class nativeAds : public pk::Component {};

}  // namespace ads
