#include "platform/ads/notice_thread.hpp"

#include <exception>

namespace pk {

NoticeThread::NoticeThread(std::function<void(const std::string&)> warn)
    : warn_(std::move(warn)), thread_([this] { run(); }) {}

NoticeThread::~NoticeThread() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void NoticeThread::set_warn(std::function<void(const std::string&)> warn) {
    const std::lock_guard lock(mutex_);
    warn_ = std::move(warn);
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
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void NoticeThread::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) {
            if (stop_)
                return;
            continue;
        }
        auto notice = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        auto warn = warn_;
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
        if (queue_.empty())
            idle_.notify_all();
    }
}

}  // namespace pk
