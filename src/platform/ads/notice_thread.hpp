#pragma once
// A thread of its own that runs posted notices in order, as an ad library's callback thread does. The
// browser build has no threads: there the notices run in order from the browser's event loop, each in a
// task of its own between frames, as a browser ad library delivers its callbacks.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace pk {

class NoticeThread {
public:
    // Starts the thread; a notice that throws is reported through `warn` (called on this thread).
    explicit NoticeThread(std::function<void(const std::string&)> warn = {});
    // Runs the notices still queued, then joins the thread.
    ~NoticeThread();
    NoticeThread(const NoticeThread&) = delete;
    NoticeThread& operator=(const NoticeThread&) = delete;

    // Queues `notice` to run on the thread after those posted before it.
    void post(std::function<void()> notice);
    // Blocks until every notice posted so far has run.
    void wait_idle();
    // The thread's id, so tests can tell where a notice ran.
    std::thread::id id() const;
    // Replaces the warning sink (before the first notice is posted).
    void set_warn(std::function<void(const std::string&)> warn);

private:
#if !defined(__EMSCRIPTEN__)
    void run();
#endif
    // Runs the queued notices in order, those they post included, on the calling thread.
    void drain();

    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    std::function<void(const std::string&)> warn_;
#if defined(__EMSCRIPTEN__)
    std::shared_ptr<NoticeThread*> self_;  // what a pending event-loop task finds; empty once this is gone
#else
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool stop_ = false;
    std::thread thread_;  // last: it starts once everything above exists
#endif
};

}  // namespace pk
