/*
 * Runs posted notices in order through one shared drain loop, which has two drivers. In the
 * browser each post schedules an event-loop task that drains the queue; elsewhere a worker thread
 * sleeps until there is work or a stop request. The mutex guards the queue, the flags and the
 * warning sink, and is released while a notice runs. Either way, destruction runs what is still
 * queued.
 */
#include "platform/ads/notice_thread.hpp"

#include <exception>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace pk {

#if defined(__EMSCRIPTEN__)

namespace {

// An event-loop task: runs what its notice thread has queued, unless that is gone by now.
void run_posted(void* arg) {
    // Takes ownership of the heap-allocated weak pointer made by post, so it is freed whether or
    // not the target still exists.
    const std::unique_ptr<std::weak_ptr<NoticeThread*>> target(
        static_cast<std::weak_ptr<NoticeThread*>*>(arg));
    // One task may empty the whole queue; tasks posted for those notices then find nothing to do.
    if (const auto self = target->lock())
        (*self)->wait_idle();
}

}  // namespace

NoticeThread::NoticeThread(std::function<void(const std::string&)> warn)
    : warn_(std::move(warn)), self_(std::make_shared<NoticeThread*>(this)) {}

NoticeThread::~NoticeThread() {
    drain();
}

std::thread::id NoticeThread::id() const {
    return std::this_thread::get_id();
}

void NoticeThread::post(std::function<void()> notice) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(notice));
    }
    // 0 ms: the next turn of the event loop, after the current frame has returned.
    emscripten_async_call(&run_posted, new std::weak_ptr<NoticeThread*>(self_), 0);
}

void NoticeThread::wait_idle() {
    drain();
}

#else

NoticeThread::NoticeThread(std::function<void(const std::string&)> warn)
    : warn_(std::move(warn)), thread_([this] { run(); }) {}

NoticeThread::~NoticeThread() {
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::thread::id NoticeThread::id() const {
    return thread_.get_id();
}

void NoticeThread::post(std::function<void()> notice) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(notice));
    }
    wake_.notify_one();
}

void NoticeThread::wait_idle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, as the last notice has left it while still running. A notice
    // must not call this itself: busy_ would stay true and the wait would never end.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void NoticeThread::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // Stopping is considered only once the queue is empty, so notices posted before
        // destruction still run.
        if (queue_.empty()) {
            if (stop_)
                return;
            continue;
        }
        // drain locks the same non-recursive mutex, so it must be free here.
        lock.unlock();
        drain();
        lock.lock();
        // A notice may be posted between drain's return and this lock; waiters are then left
        // asleep until the next round has run it.
        if (queue_.empty())
            idle_.notify_all();
    }
}

#endif

void NoticeThread::set_warn(std::function<void(const std::string&)> warn) {
    const std::lock_guard lock(mutex_);
    warn_ = std::move(warn);
}

void NoticeThread::drain() {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        auto notice = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Copied under the lock, so set_warn can replace the sink while this notice runs.
        auto warn = warn_;
        // With the lock released, a notice can post another without deadlock; the loop picks that
        // one up in its turn.
        lock.unlock();
        try {
            notice();
        } catch (const std::exception& e) {
            if (warn)
                warn(std::string("an ad notice failed: ") + e.what());
        }
        notice = nullptr;  // what the notice held goes now, on this thread, not under the lock
        lock.lock();
        busy_ = false;
    }
}

}  // namespace pk
