#pragma once
// Calls of named operations after a delay, repeating calls, and the resumption of routines, all in
// scaled game time.

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "platform/scene/routine.hpp"

namespace pk {

class Component;
class GameClock;
struct OperationInfo;

class Scheduler {
public:
    explicit Scheduler(const GameClock& clock) : clock_(clock) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Schedules `op` of `target` `delay` s from now; `period` > 0 repeats it. Inside a firing call, "now" is
    // that call's due time, so chains of calls (a typewriter) keep their rhythm whatever the frame rate.
    void schedule(Component& target, const OperationInfo& op, double delay, double period = 0, int arg = 0);
    // Drops every call of `target` (all operations, or only `op` when given).
    void cancel(const Component& target, std::string_view op = {});
    // True while a call of `op` on `target` is waiting.
    bool is_scheduled(const Component& target, std::string_view op) const;
    // Resumes routine `h` after `delay` s (0 = next frame).
    void resume_after(Routine::Handle h, double delay);
    // Forgets every pending resumption of routine `h`.
    void forget(Routine::Handle h);
    // Runs the calls that are due, by due time then by order of scheduling, then the routines that are due.
    void run_due();
    // Number of waiting calls and routines.
    size_t pending_calls() const { return calls_.size() + staged_calls_.size(); }
    size_t pending_routines() const { return routines_.size() + staged_routines_.size(); }
    // Drops everything (a new run).
    void clear();
    // The routine whose step is running now, or null.
    static void* running_routine() { return running_; }
    // Resumes a routine's step with the running-routine marker set, then destroys it if it finished or
    // was stopped during the step.
    static void step(Routine::Handle h);

private:
    struct Key {
        double due;
        uint64_t seq;
        bool operator<(const Key& o) const { return due < o.due || (due == o.due && seq < o.seq); }
    };
    struct Call {
        Component* target;
        const OperationInfo* op;
        double period;
        int arg;
    };
    double now() const;

    static inline void* running_ = nullptr;
    const GameClock& clock_;
    uint64_t seq_ = 0;
    std::map<Key, Call> calls_;
    std::map<Key, Routine::Handle> routines_;
    // Scheduled while due work runs: they join the queues after this pass, so nothing runs twice per frame.
    std::vector<std::pair<Key, Call>> staged_calls_;
    std::vector<std::pair<Key, Routine::Handle>> staged_routines_;
    bool dispatching_ = false;
    double dispatch_due_ = 0;
    bool firing_cancelled_ = false;
    const Component* firing_target_ = nullptr;
    const OperationInfo* firing_op_ = nullptr;
};

}  // namespace pk
