/*
 * Runs a callback repeatedly on its own thread and lets other threads suspend or end it between
 * passes. Requests are flags under mu_, followed by two signals: the condition variable reaches a
 * suspended worker, and the eventfd reaches one polling inside a pass. The worker answers with
 * parked_ and finished_; Pause waits for either, while Stop joins the thread.
 */
#include "platform/thread/WorkerThread.h"

#include <sys/eventfd.h>
#include <unistd.h>
#include <cstdint>

namespace platform {

WorkerThread::~WorkerThread() {
    Stop();
    if (thread_.joinable())  // only when destroyed on the worker itself
        thread_.detach();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool WorkerThread::Create(Pass pass) {
    std::lock_guard lock(mu_);
    // A thread that has ended but was not joined still counts as present, so Stop must come before
    // another Create.
    if (thread_.joinable()) return false;
    if (wakeFd_ < 0) {
        // Non-blocking, because the worker reads it before each pass, usually with nothing to
        // read. It is kept for later threads until destruction.
        wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd_ < 0) return false;
    }
    pass_ = std::move(pass);
    pauseRequested_ = true;  // created suspended
    stopRequested_ = false;
    parked_ = false;
    finished_ = false;
    // The new thread needs mu_ before it can go further than its first drain, so workerId_ is set
    // before any pass runs.
    thread_ = std::thread([this] { Run(); });
    workerId_ = thread_.get_id();
    return true;
}

bool WorkerThread::Created() const {
    std::lock_guard lock(mu_);
    return thread_.joinable() && !finished_;
}

void WorkerThread::Resume() {
    std::lock_guard lock(mu_);
    if (!thread_.joinable()) return;
    pauseRequested_ = false;
    cv_.notify_all();
}

void WorkerThread::Pause() {
    std::unique_lock lock(mu_);
    if (!thread_.joinable() || finished_) return;
    pauseRequested_ = true;
    // The worker would wait here for its own parking, which cannot happen until the pass returns.
    if (std::this_thread::get_id() == workerId_) return;
    lock.unlock();
    Wake();
    lock.lock();
    // A Resume from another thread cancels the request; without the last condition this would wait
    // for a parking that may not come.
    cv_.wait(lock, [this] { return parked_ || finished_ || !pauseRequested_; });
}

void WorkerThread::Stop() {
    std::unique_lock lock(mu_);
    if (!thread_.joinable()) return;
    stopRequested_ = true;
    cv_.notify_all();
    if (std::this_thread::get_id() == workerId_) return;
    lock.unlock();
    Wake();
    // Joined without mu_, which the worker needs in order to see the request and to set finished_.
    thread_.join();
    lock.lock();
    workerId_ = {};
}

void WorkerThread::RequestPause() {
    {
        std::lock_guard lock(mu_);
        if (!thread_.joinable() || finished_) return;
        pauseRequested_ = true;
    }
    Wake();
}

void WorkerThread::RequestStop() {
    {
        std::lock_guard lock(mu_);
        if (!thread_.joinable()) return;
        stopRequested_ = true;
        cv_.notify_all();
    }
    Wake();
}

bool WorkerThread::Finished() const {
    std::lock_guard lock(mu_);
    // True as soon as the last pass is over, even before Stop has joined the thread.
    return !thread_.joinable() || finished_;
}

bool WorkerThread::Parked() const {
    std::lock_guard lock(mu_);
    // The worker clears this itself once it wakes, so it can still read true just after Resume.
    return parked_;
}

bool WorkerThread::OnWorker() const {
    std::lock_guard lock(mu_);
    return thread_.joinable() && std::this_thread::get_id() == workerId_;
}

bool WorkerThread::PauseRequested() const {
    std::lock_guard lock(mu_);
    return pauseRequested_;
}

bool WorkerThread::StopRequested() const {
    std::lock_guard lock(mu_);
    return stopRequested_;
}

void WorkerThread::Run() {
    for (;;) {
        // Drained before the flags are read: a Pause or Stop sets its flag
        // before it wakes, so a wake that comes later reaches the pass's wait.
        DrainWake();
        {
            std::unique_lock lock(mu_);
            // A stop outranks a pause: a worker stopped while suspended leaves without running
            // another pass.
            if (pauseRequested_ && !stopRequested_) {
                parked_ = true;
                cv_.notify_all();
                cv_.wait(lock, [this] { return stopRequested_ || !pauseRequested_; });
                parked_ = false;
            }
            if (stopRequested_) break;
        }
        pass_();
    }
    std::lock_guard lock(mu_);
    // Releases a Pause that was waiting when the stop came.
    finished_ = true;
    cv_.notify_all();
}

void WorkerThread::Wake() {
    const uint64_t one = 1;
    // The counter saturates long before it could fail; a full counter still wakes.
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void WorkerThread::DrainWake() {
    uint64_t count = 0;
    // One read resets the counter to zero, so several wakes count as one; on an empty counter it
    // fails at once, which is harmless.
    [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
}

}  // namespace platform
