#pragma once
// A local stand-in for the second ad network: named placements that load after initialisation (by a
// script or a seeded fill rate), a video that plays as a full-screen card with a countdown, and a banner
// with a position. Notices are queued and handed to the listeners by deliver(), which the frame loop calls
// on the main thread. Time moves only through advance().

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ads/ad_types.hpp"
#include "platform/ads/video_ad_client.hpp"
#include "platform/app/random.hpp"

namespace pk {

class VideoAdSim final : public VideoAdClient {
public:
    // What the banner looks like right now.
    struct Banner {
        bool shown = false;
        BannerPosition position = BannerPosition::bottom_center;
        std::string placement;
    };

    // A simulator with the given placements (the first video placement is `default_placement`), behaving
    // as `behaviour` says for unscripted loads and drawing fills from `seed`.
    VideoAdSim(AdBehaviour behaviour, uint64_t seed,
               std::vector<std::string> placements = {"rewardedVideo", "Banner"},
               std::string default_placement = "rewardedVideo");

    void initialize(const std::string& game_id, bool test_mode) override;
    void add_listener(VideoAdListener& listener) override;
    void remove_listener(VideoAdListener& listener) override;
    bool is_ready() const override { return is_ready(default_placement_); }
    bool is_ready(const std::string& placement) const override;
    void show(const std::string& placement) override;
    void set_banner_position(BannerPosition position) override { banner_.position = position; }
    void show_banner(const std::string& placement) override;
    void hide_banner() override { banner_.shown = false; }

    // Queues the answer to the next load of `placement`; loads use scripted answers in order, then the
    // behaviour.
    void script(const std::string& placement, const ScriptedAd& answer);
    // Replaces the behaviour for unscripted loads from now on.
    void set_behaviour(const AdBehaviour& behaviour) { behaviour_ = behaviour; }
    const AdBehaviour& behaviour() const { return behaviour_; }

    // Moves the simulator's clock on by `seconds`: loads answer, the playing video counts down and ends.
    void advance(double seconds);
    // Hands the queued notices to the listeners, in the order they were raised (main thread).
    void deliver();
    // Notices raised and not yet delivered.
    size_t queued() const { return queue_.size(); }

    // The video card to draw: showing while a video plays.
    VideoCard card() const;
    bool showing() const { return !playing_.empty(); }
    // Seconds left of the playing video, 0 when none plays.
    double remaining() const;
    // The viewer's close control: ends the playing video at once as skipped.
    void close();
    const Banner& banner() const { return banner_; }

    // What happened so far, for tests and the autopilot.
    bool initialized() const { return initialized_; }
    int initializations() const { return initializations_; }
    const std::string& game_id() const { return game_id_; }
    bool test_mode() const { return test_mode_; }
    int videos_shown() const { return videos_shown_; }
    const std::string& default_placement() const { return default_placement_; }

private:
    enum class State { empty, loading, ready, playing };
    struct Placement {
        State state = State::empty;
        double due = 0;
        bool fill = false;
        AdOutcome outcome = AdOutcome::finished;
    };
    using Notice = std::function<void(VideoAdListener&)>;

    Placement* find(const std::string& name);
    const Placement* find(const std::string& name) const;
    void start_load(const std::string& name, Placement& p);
    void end_video(AdOutcome outcome);
    void post(Notice notice) { queue_.push_back(std::move(notice)); }

    AdBehaviour behaviour_;
    Pcg32 random_;
    std::vector<std::string> order_;  // placements in the order they were given
    std::map<std::string, Placement> placements_;
    std::map<std::string, std::deque<ScriptedAd>> scripts_;
    std::string default_placement_;
    std::vector<VideoAdListener*> listeners_;
    std::deque<Notice> queue_;
    double now_ = 0;
    std::string playing_;  // placement of the playing video, empty when none
    double play_started_ = 0, play_length_ = 0, play_ends_ = 0;
    AdOutcome play_outcome_ = AdOutcome::finished;
    Banner banner_;
    bool initialized_ = false;
    bool test_mode_ = false;
    int initializations_ = 0;
    int videos_shown_ = 0;
    std::string game_id_;
};

}  // namespace pk
