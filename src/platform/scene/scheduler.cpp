/*
 * Keeps two queues ordered by due time, one of calls and one of suspended routines, and drains
 * whatever is due each time run_due is called. The pass reads the clock once, fires due calls
 * first, then steps due routines. Work scheduled meanwhile goes to the staged lists and is merged
 * into the queues later, so a pass can't feed itself forever. A firing call has already left its
 * queue, so the firing_ fields stand in for it when it is cancelled or queried.
 */
#include "platform/scene/scheduler.hpp"

#include <algorithm>

#include "platform/base/error.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/game_clock.hpp"

namespace pk {

// A call due at 1.0 that fires when the clock reads 1.016 and schedules with delay 0.5 gets 1.5,
// not 1.516.
double Scheduler::now() const {
    return dispatching_ ? dispatch_due_ : clock_.time();
}

void Scheduler::schedule(Component& target, const OperationInfo& op, double delay, double period, int arg) {
    if (!(delay >= 0))
        delay = 0;  // also catches NaN
    if (!(period >= 0))
        period = 0;
    // The sequence number keeps keys unique: without it, emplace would silently drop a second call
    // with the same due time.
    Key k{now() + delay, seq_++};
    Call c{&target, &op, period, arg};
    if (dispatching_)
        staged_calls_.emplace_back(k, c);
    else
        calls_.emplace(k, c);
}

void Scheduler::cancel(const Component& target, std::string_view op) {
    auto match = [&](const Call& c) { return c.target == &target && (op.empty() || c.op->name == op); };
    std::erase_if(calls_, [&](const auto& kv) { return match(kv.second); });
    std::erase_if(staged_calls_, [&](const auto& kv) { return match(kv.second); });
    // The firing call is in neither container, so this flag is what stops run_due from queuing its
    // next repeat.
    if (firing_target_ == &target && (op.empty() || (firing_op_ && firing_op_->name == op)))
        firing_cancelled_ = true;
}

bool Scheduler::is_scheduled(const Component& target, std::string_view op) const {
    auto match = [&](const Call& c) { return c.target == &target && c.op->name == op; };
    for (auto& kv : calls_)
        if (match(kv.second))
            return true;
    for (auto& kv : staged_calls_)
        if (match(kv.second))
            return true;
    // A repeating call counts while it fires and has not cancelled itself.
    return firing_target_ == &target && firing_op_ && firing_op_->name == op && !firing_cancelled_;
}

void Scheduler::resume_after(Routine::Handle h, double delay) {
    if (!(delay >= 0))
        delay = 0;
    // A zero wait means the next frame, never the same pass.
    Key k{clock_.time() + delay, seq_++};
    if (dispatching_ || delay == 0)
        staged_routines_.emplace_back(k, h);
    else
        routines_.emplace(k, h);
}

void Scheduler::forget(Routine::Handle h) {
    std::erase_if(routines_, [&](const auto& kv) { return kv.second == h; });
    std::erase_if(staged_routines_, [&](const auto& kv) { return kv.second == h; });
}

void Scheduler::step(Routine::Handle h) {
    // Saved because a step may itself step another routine; both exits put the outer marker back.
    void* outer = running_;
    running_ = h.address();
    try {
        h.resume();
    } catch (...) {
        running_ = outer;
        if (auto* owner = h.promise().owner)
            owner->forget_routine(h);
        throw;
    }
    running_ = outer;
    if (h.done() || h.promise().cancelled) {
        if (auto* owner = h.promise().owner)
            owner->forget_routine(h);
    }
}

void Scheduler::run_due() {
    const double t = clock_.time();
    dispatching_ = true;
    // Runs on an exception too, so an operation that throws can't leave dispatching_ set or calls
    // stranded in the staged list.
    struct Reset {
        Scheduler& s;
        ~Reset() {
            s.dispatching_ = false;
            s.firing_target_ = nullptr;
            s.firing_op_ = nullptr;
            for (auto& kv : s.staged_calls_)
                s.calls_.emplace(kv.first, kv.second);
            s.staged_calls_.clear();
        }
    } reset{*this};
    while (!calls_.empty() && calls_.begin()->first.due <= t) {
        // Taken out before the call, which may cancel or clear the queue without invalidating
        // anything used below.
        auto node = calls_.extract(calls_.begin());
        Key k = node.key();
        Call c = node.mapped();
        dispatch_due_ = k.due;
        firing_target_ = c.target;
        firing_op_ = c.op;
        firing_cancelled_ = false;
        c.op->call(*c.target, c.arg);
        // Counts from the due time, so repeats don't drift. With period 0.5, a call due at 1.0 but
        // run at 2.3 is requeued for 1.5 and catches up one firing per pass.
        if (c.period > 0 && !firing_cancelled_)
            staged_calls_.emplace_back(Key{k.due + c.period, seq_++}, c);
        firing_target_ = nullptr;
        firing_op_ = nullptr;
    }
    // Routines: the calls above may have begun or stopped some.
    dispatching_ = false;
    for (auto& kv : staged_calls_)
        calls_.emplace(kv.first, kv.second);
    staged_calls_.clear();
    dispatching_ = true;
    while (!routines_.empty() && routines_.begin()->first.due <= t) {
        auto h = routines_.begin()->second;
        // Removed before the step, so that the routine can queue its next wait under a new key.
        routines_.erase(routines_.begin());
        step(h);
    }
    dispatching_ = false;
    for (auto& kv : staged_routines_)
        routines_.emplace(kv.first, kv.second);
    staged_routines_.clear();
}

void Scheduler::clear() {
    calls_.clear();
    routines_.clear();
    staged_calls_.clear();
    staged_routines_.clear();
}

}  // namespace pk
