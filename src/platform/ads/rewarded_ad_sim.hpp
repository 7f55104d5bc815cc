#pragma once
// A local stand-in for the first ad network. Loads answer after a latency with or without an ad, by a
// script or by a seeded fill rate; a shown ad plays as a full-screen video card with a countdown; its
// notifications (loaded, earned reward, closed) are run on a thread of the simulator's own, as a real ad
// library may do. Time moves only through advance(), so a headless run is the same every time.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_types.hpp"
#include "platform/ads/notice_thread.hpp"
#include "platform/ads/rewarded_ad_client.hpp"
#include "platform/app/random.hpp"

namespace pk {

class RewardedAdSim final : public RewardedAdClient {
public:
    // A simulator behaving as `behaviour` says for unscripted loads, drawing fills from `seed`. With
    // `await_notices` every advance() returns only once the notices it raised have run on the notice
    // thread (headless runs: the same frame always sees the same store); without it they run whenever
    // that thread gets to them (windowed runs).
    RewardedAdSim(AdBehaviour behaviour, uint64_t seed, bool await_notices);
    ~RewardedAdSim() override;

    void initialize(std::function<void()> on_complete) override;
    std::shared_ptr<RewardedAd> create_rewarded_ad(const std::string& unit_id) override;

    // Queues the answer to a coming load: loads use scripted answers in order, then the behaviour.
    void script(const ScriptedAd& answer);
    // Scripted answers not yet used.
    size_t scripted_left() const { return script_.size(); }
    // Replaces the behaviour for unscripted loads from now on.
    void set_behaviour(const AdBehaviour& behaviour) { behaviour_ = behaviour; }
    const AdBehaviour& behaviour() const { return behaviour_; }
    // Where a notice that throws is reported.
    void set_warning_sink(std::function<void(const std::string&)> warn) {
        notices_.set_warn(std::move(warn));
    }

    // Moves the simulator's clock on by `seconds`: loads answer, the playing video counts down and ends.
    void advance(double seconds);
    // Blocks until every notice raised so far has run.
    void wait_idle() { notices_.wait_idle(); }
    // The thread the notices run on.
    std::thread::id notice_thread() const { return notices_.id(); }

    // The video card to draw: showing while an ad plays.
    VideoCard card() const;
    bool showing() const { return showing_ != nullptr; }
    // Seconds left of the playing video, 0 when none plays.
    double remaining() const;
    // The viewer's close control: ends the playing video at once, unrewarded.
    void close();

    // What happened so far, for tests and the autopilot.
    bool initialized() const { return initialized_; }
    int loads_started() const { return loads_started_; }
    int ads_shown() const { return ads_shown_; }
    // The ad unit of the last load request.
    const std::string& last_unit_id() const { return last_unit_id_; }

private:
    class SimAd;
    struct PendingLoad {
        std::weak_ptr<SimAd> ad;
        double due;
        bool fill;
        AdOutcome outcome;
    };

    void start_load(const std::shared_ptr<SimAd>& ad);
    void start_show(const std::shared_ptr<SimAd>& ad);
    void end_show(AdOutcome outcome);
    void settle();

    AdBehaviour behaviour_;
    Pcg32 random_;
    bool await_;
    double now_ = 0;
    std::deque<ScriptedAd> script_;
    std::vector<PendingLoad> loads_;
    std::shared_ptr<SimAd> showing_;  // kept alive until it closes, whoever else lets go of it
    double show_started_ = 0;
    double show_length_ = 0;
    double show_ends_ = 0;  // when the video's own outcome applies
    AdOutcome show_outcome_ = AdOutcome::finished;
    bool initialized_ = false;
    int loads_started_ = 0;
    int ads_shown_ = 0;
    std::string last_unit_id_;
    NoticeThread notices_;  // last: joined first, while the rest still exists
};

}  // namespace pk
