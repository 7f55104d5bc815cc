#pragma once
// The first ad network's client: rewarded ads, each an object that is created for an ad unit, loaded,
// asked whether it is loaded and shown. Its notifications come from the client library itself, outside
// the frame loop and possibly on a thread of its own, so a handler must touch only thread-safe things.

#include <functional>
#include <memory>
#include <string>

namespace pk {

// What the network says the viewer earned; the game ignores it and pays by its own rules.
struct RewardItem {
    std::string type;
    double amount = 0;
};

// A load request. The game sends an empty one: no keywords, no targeting, no extras.
struct AdRequest {};

// One rewarded ad. Call its members on the main thread; its handlers may run on any thread.
class RewardedAd {
public:
    using Notice = std::function<void(RewardedAd& sender)>;
    using RewardNotice = std::function<void(RewardedAd& sender, const RewardItem& reward)>;

    virtual ~RewardedAd() = default;

    // Sets the handler run when the ad has loaded.
    virtual void on_loaded(Notice handler) = 0;
    // Sets the handler run when the viewer has earned the reward.
    virtual void on_earned_reward(RewardNotice handler) = 0;
    // Sets the handler run when the shown ad has been closed.
    virtual void on_closed(Notice handler) = 0;
    // Starts loading the ad; a failed load is not reported.
    virtual void load(const AdRequest& request) = 0;
    // True once loaded and until shown; false while loading, after a failed load and after showing.
    virtual bool is_loaded() const = 0;
    // Shows the loaded ad full screen; does nothing when it is not loaded.
    virtual void show() = 0;
    // The ad unit the ad was created for.
    virtual const std::string& unit_id() const = 0;
};

class RewardedAdClient {
public:
    virtual ~RewardedAdClient() = default;
    // Starts the client library; `on_complete` runs (on any thread) once it is ready.
    virtual void initialize(std::function<void()> on_complete) = 0;
    // A new, unloaded rewarded ad for `unit_id`. The client keeps a shown ad alive until it closes, so
    // dropping the last reference to it mid-video still lets its notifications arrive.
    virtual std::shared_ptr<RewardedAd> create_rewarded_ad(const std::string& unit_id) = 0;
};

}  // namespace pk
