#include "platform/ads/rewarded_ad_sim.hpp"

#include <algorithm>
#include <mutex>

namespace pk {
namespace {

// Sums of frame deltas drift by a few ulps; an answer due "now" must not slip a frame because of that.
constexpr double k_time_slack = 1e-9;

// Test ad units are marked on the card, as real networks mark test ads.
bool is_test_unit(const std::string& unit_id) {
    return unit_id.rfind("test-", 0) == 0;
}

}  // namespace

class RewardedAdSim::SimAd final : public RewardedAd, public std::enable_shared_from_this<SimAd> {
public:
    enum class State { idle, loading, loaded, shown };

    SimAd(RewardedAdSim& sim, std::string unit_id) : sim_(sim), unit_id_(std::move(unit_id)) {}

    void on_loaded(Notice handler) override {
        const std::lock_guard lock(mutex_);
        loaded_ = std::move(handler);
    }
    void on_earned_reward(RewardNotice handler) override {
        const std::lock_guard lock(mutex_);
        earned_ = std::move(handler);
    }
    void on_closed(Notice handler) override {
        const std::lock_guard lock(mutex_);
        closed_ = std::move(handler);
    }
    void load(const AdRequest& /*request*/) override {
        if (state == State::shown && sim_.showing_.get() == this)
            return;  // still on screen
        sim_.start_load(shared_from_this());
    }
    bool is_loaded() const override { return state == State::loaded; }
    void show() override {
        if (state == State::loaded)
            sim_.start_show(shared_from_this());
    }
    const std::string& unit_id() const override { return unit_id_; }

    // Run on the notice thread: the handlers are copied under the lock and called outside it, so a
    // handler may take its time (or wait for a lock of its own) without blocking the main thread here.
    void notify_loaded() {
        Notice h;
        {
            const std::lock_guard lock(mutex_);
            h = loaded_;
        }
        if (h)
            h(*this);
    }
    void notify_earned(const RewardItem& reward) {
        RewardNotice h;
        {
            const std::lock_guard lock(mutex_);
            h = earned_;
        }
        if (h)
            h(*this, reward);
    }
    void notify_closed() {
        Notice h;
        {
            const std::lock_guard lock(mutex_);
            h = closed_;
        }
        if (h)
            h(*this);
    }

    State state = State::idle;  // main thread only
    AdOutcome outcome = AdOutcome::finished;

private:
    RewardedAdSim& sim_;
    const std::string unit_id_;
    std::mutex mutex_;
    Notice loaded_;
    RewardNotice earned_;
    Notice closed_;
};

RewardedAdSim::RewardedAdSim(AdBehaviour behaviour, uint64_t seed, bool await_notices)
    : behaviour_(behaviour), random_(seed, 0x5245574152445344ULL), await_(await_notices) {}

RewardedAdSim::~RewardedAdSim() = default;

void RewardedAdSim::initialize(std::function<void()> on_complete) {
    initialized_ = true;
    if (on_complete)
        notices_.post(std::move(on_complete));
    settle();
}

std::shared_ptr<RewardedAd> RewardedAdSim::create_rewarded_ad(const std::string& unit_id) {
    return std::make_shared<SimAd>(*this, unit_id);
}

void RewardedAdSim::script(const ScriptedAd& answer) {
    script_.push_back(answer);
}

void RewardedAdSim::start_load(const std::shared_ptr<SimAd>& ad) {
    ++loads_started_;
    last_unit_id_ = ad->unit_id();
    std::erase_if(loads_, [&](const PendingLoad& p) { return p.ad.lock() == ad; });
    ad->state = SimAd::State::loading;
    PendingLoad p{ad, now_ + behaviour_.load_latency, false, behaviour_.outcome};
    if (ad->unit_id().empty()) {
        // An ad unit that does not exist never fills; it leaves the script for loads that can use it.
    } else if (!script_.empty()) {
        const ScriptedAd s = script_.front();
        script_.pop_front();
        p.fill = s.fill == AdFill::yes;
        p.outcome = s.outcome;
        if (s.load_latency)
            p.due = now_ + *s.load_latency;
    } else {
        const double rate = std::clamp(behaviour_.fill_rate, 0.0, 1.0);
        p.fill = random_.below(1000000) < static_cast<uint32_t>(rate * 1000000.0);
    }
    loads_.push_back(p);
}

void RewardedAdSim::start_show(const std::shared_ptr<SimAd>& ad) {
    if (showing_)
        return;  // one full-screen ad at a time; the second show is dropped as a real one would be
    ad->state = SimAd::State::shown;
    showing_ = ad;
    ++ads_shown_;
    show_started_ = now_;
    show_length_ = std::max(0.0, behaviour_.video_length);
    show_outcome_ = ad->outcome;
    show_ends_ = now_ + (show_outcome_ == AdOutcome::finished ? show_length_ : show_length_ / 2);
}

void RewardedAdSim::end_show(AdOutcome outcome) {
    std::shared_ptr<SimAd> ad = std::move(showing_);
    showing_.reset();
    if (outcome == AdOutcome::finished)
        notices_.post([ad] { ad->notify_earned(RewardItem{"Reward", 1}); });
    notices_.post([ad] { ad->notify_closed(); });
}

void RewardedAdSim::advance(double seconds) {
    now_ += std::max(0.0, seconds);
    // Answer due loads in the order they were asked for.
    std::vector<PendingLoad> due;
    std::erase_if(loads_, [&](const PendingLoad& p) {
        if (p.due > now_ + k_time_slack)
            return false;
        due.push_back(p);
        return true;
    });
    for (auto& p : due) {
        auto ad = p.ad.lock();
        if (!ad)
            continue;  // dropped while loading: nobody can hear of it
        if (p.fill) {
            ad->state = SimAd::State::loaded;
            ad->outcome = p.outcome;
            notices_.post([ad] { ad->notify_loaded(); });
        } else {
            ad->state = SimAd::State::idle;
        }
    }
    if (showing_ && show_ends_ <= now_ + k_time_slack)
        end_show(show_outcome_);
    settle();
}

void RewardedAdSim::settle() {
    if (await_)
        notices_.wait_idle();
}

VideoCard RewardedAdSim::card() const {
    VideoCard c;
    if (!showing_)
        return c;
    c.showing = true;
    c.length = show_length_;
    c.remaining = remaining();
    c.test_ad = is_test_unit(showing_->unit_id());
    return c;
}

double RewardedAdSim::remaining() const {
    if (!showing_)
        return 0;
    return std::max(0.0, show_started_ + show_length_ - now_);
}

void RewardedAdSim::close() {
    if (!showing_)
        return;
    end_show(AdOutcome::skipped);
    settle();
}

}  // namespace pk
