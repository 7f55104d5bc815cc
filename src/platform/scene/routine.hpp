#pragma once
// Step-wise routines as C++20 coroutines. A component begins one with begin(); its first step runs at
// once, `co_await wait(s)` resumes it s game seconds later (scaled time), `co_await next_frame()` on the
// next frame. A routine ends for good when its object is hidden or its component destroyed.
//
//     pk::Routine PickPaper() {
//         co_await pk::wait(2.5);
//         animator->set_bool("is_pick", true);
//     }

#include <exception>
#include <utility>
#include "platform/base/coroutine.hpp"

namespace pk {

class Component;

class Routine {
public:
    struct promise_type {
        Component* owner = nullptr;
        bool cancelled = false;  // stopped while its own step was running; destroyed once the step returns
        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_)
                h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_)
            h_.destroy();
    }

    // Gives up ownership of the coroutine frame.
    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Awaitable that resumes the routine after `seconds` of scaled game time.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Awaitable that resumes the routine on the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Suspends the routine for `seconds` of scaled game time.
inline WaitSeconds wait(double seconds) {
    return WaitSeconds{seconds};
}
// Suspends the routine until the next frame.
inline WaitFrame next_frame() {
    return WaitFrame{};
}

}  // namespace pk
