/*
 * Simulates an ad network on its own clock. initialize() starts a load for each empty placement,
 * advance() settles the loads that have come due and ends the playing video, and show() takes a
 * ready placement into play. None of these calls a listener directly: they queue notices, and
 * deliver() hands them out. A placement that went unfilled or has finished playing stays empty
 * until initialize() runs again with a game id.
 */
#include "platform/ads/video_ad_sim.hpp"

#include <algorithm>
#include <utility>

namespace pk {
namespace {

constexpr double k_time_slack = 1e-9;  // see rewarded_ad_sim.cpp

}  // namespace

VideoAdSim::VideoAdSim(AdBehaviour behaviour, uint64_t seed, std::vector<std::string> placements,
                       std::string default_placement)
    : behaviour_(behaviour),
      random_(seed, 0x564944454f534dULL),
      order_(std::move(placements)),
      default_placement_(std::move(default_placement)) {
    // Indexing the map creates each placement in the empty state. This fixes the set of known
    // names, since find() answers null for others and never adds one.
    for (auto& name : order_)
        placements_[name];
}

VideoAdSim::Placement* VideoAdSim::find(const std::string& name) {
    auto it = placements_.find(name);
    return it == placements_.end() ? nullptr : &it->second;
}

const VideoAdSim::Placement* VideoAdSim::find(const std::string& name) const {
    auto it = placements_.find(name);
    return it == placements_.end() ? nullptr : &it->second;
}

void VideoAdSim::initialize(const std::string& game_id, bool test_mode) {
    // Failed attempts count too.
    ++initializations_;
    game_id_ = game_id;
    test_mode_ = test_mode;
    // An empty id does not cancel loads under way. They still settle in advance(), but is_ready()
    // answers false until a later call succeeds.
    if (game_id.empty()) {
        initialized_ = false;
        post([](VideoAdListener& l) { l.on_error("initialisation failed: the game id is empty"); });
        return;
    }
    initialized_ = true;
    // Initialising again is how a client gets another chance at placements that came back empty.
    for (auto& name : order_) {
        Placement& p = placements_[name];
        if (p.state == State::empty)
            start_load(name, p);
    }
}

// Fill and outcome are decided here, when the load starts; advance() only reveals them once `due`
// is reached. A later set_behaviour() therefore leaves this load alone.
void VideoAdSim::start_load(const std::string& name, Placement& p) {
    p.state = State::loading;
    p.due = now_ + behaviour_.load_latency;
    p.outcome = behaviour_.outcome;
    auto& script = scripts_[name];
    if (!script.empty()) {
        const ScriptedAd s = script.front();
        script.pop_front();
        p.fill = s.fill == AdFill::yes;
        p.outcome = s.outcome;
        if (s.load_latency)
            p.due = now_ + *s.load_latency;
    } else {
        // A rate of 0.25 gives a threshold of 250000 for the draw. Scripted loads skip this branch
        // and draw nothing, so they do not shift the seeded sequence.
        const double rate = std::clamp(behaviour_.fill_rate, 0.0, 1.0);
        p.fill = random_.below(1000000) < static_cast<uint32_t>(rate * 1000000.0);
    }
}

void VideoAdSim::add_listener(VideoAdListener& listener) {
    // A second registration is ignored, otherwise the listener would hear each notice twice.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void VideoAdSim::remove_listener(VideoAdListener& listener) {
    std::erase(listeners_, &listener);
}

bool VideoAdSim::is_ready(const std::string& placement) const {
    const Placement* p = find(placement);
    return initialized_ && p && p->state == State::ready;
}

void VideoAdSim::show(const std::string& placement) {
    Placement* p = find(placement);
    // The playing placement is no longer ready, so asking for it again is answered here. The check
    // below catches a different placement that is ready.
    if (!p || !is_ready(placement)) {
        post([placement](VideoAdListener& l) { l.on_error("placement " + placement + " is not ready"); });
        return;
    }
    if (!playing_.empty()) {
        post([placement](VideoAdListener& l) {
            l.on_error("cannot show " + placement + ": a video is playing");
        });
        return;
    }
    p->state = State::playing;
    playing_ = placement;
    ++videos_shown_;
    play_started_ = now_;
    play_length_ = std::max(0.0, behaviour_.video_length);
    play_outcome_ = p->outcome;
    // An outcome other than finished ends the video halfway: a length of 30 ends after 15, while
    // remaining() still counts down from 30 and stands at 15 when the card goes.
    play_ends_ = now_ + (play_outcome_ == AdOutcome::finished ? play_length_ : play_length_ / 2);
    post([placement](VideoAdListener& l) { l.on_start(placement); });
}

void VideoAdSim::show_banner(const std::string& placement) {
    if (!is_ready(placement)) {
        post([placement](VideoAdListener& l) { l.on_error("banner " + placement + " is not ready"); });
        return;
    }
    banner_.shown = true;
    banner_.placement = placement;
}

void VideoAdSim::script(const std::string& placement, const ScriptedAd& answer) {
    scripts_[placement].push_back(answer);
}

void VideoAdSim::end_video(AdOutcome outcome) {
    // The name is taken out and playing_ cleared in one step, so showing() is already false when
    // the notice is delivered.
    std::string placement = std::exchange(playing_, {});
    if (Placement* p = find(placement))
        p->state = State::empty;
    post([placement, outcome](VideoAdListener& l) { l.on_finish(placement, outcome); });
}

void VideoAdSim::advance(double seconds) {
    // Negative steps count as zero, so the clock never runs back.
    now_ += std::max(0.0, seconds);
    for (auto& name : order_) {
        Placement& p = placements_[name];
        // The slack absorbs rounding: ten steps of 0.1 add up to just under 1.0, and a load due at
        // 1.0 must still settle on the tenth.
        if (p.state != State::loading || p.due > now_ + k_time_slack)
            continue;
        if (p.fill) {
            p.state = State::ready;
            post([name](VideoAdListener& l) { l.on_ready(name); });
        } else {
            p.state = State::empty;
            post([name](VideoAdListener& l) { l.on_error("no ad to fill placement " + name); });
        }
    }
    if (!playing_.empty() && play_ends_ <= now_ + k_time_slack)
        end_video(play_outcome_);
}

void VideoAdSim::deliver() {
    // Notices raised while these run wait for the next frame, as posted notices do.
    std::deque<Notice> batch = std::exchange(queue_, {});
    for (auto& notice : batch) {
        // Listeners may add or remove others while being called, so the loop walks a copy and
        // checks the live list before each call. One added during a notice hears from the next
        // notice on.
        const std::vector<VideoAdListener*> listeners = listeners_;
        for (VideoAdListener* l : listeners)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end())
                notice(*l);
    }
}

VideoCard VideoAdSim::card() const {
    VideoCard c;
    if (playing_.empty())
        return c;
    c.showing = true;
    c.length = play_length_;
    c.remaining = remaining();
    c.test_ad = test_mode_;
    return c;
}

double VideoAdSim::remaining() const {
    if (playing_.empty())
        return 0;
    return std::max(0.0, play_started_ + play_length_ - now_);
}

void VideoAdSim::close() {
    if (!playing_.empty())
        end_video(AdOutcome::skipped);
}

}  // namespace pk
