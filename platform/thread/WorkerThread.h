// A worker thread that runs one callback, pass after pass.
//
// It is created suspended, runs passes once resumed, and pauses
// cooperatively: a pause takes effect at the top of a pass, never in the
// middle of one, so the worker is never stopped while it holds a lock or is
// half-way through handling a reply. A pass that waits for input should wait
// on WakeFd() as well (with poll), so that Pause and Stop are not held up by
// the wait; a pass must not loop forever.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class WorkerThread {
public:
    using Pass = std::function<void()>;

    WorkerThread() = default;
    ~WorkerThread();  // stops and joins
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the thread suspended: no pass runs before Resume. False when a
    // thread is already there (a stopped one may be created again).
    bool Create(Pass pass);
    bool Created() const;

    // Lets passes run. Does nothing before Create.
    void Resume();
    // Asks the worker to stop at the top of its next pass and returns once
    // it has (at once when it is suspended already or was never created).
    // Called on the worker itself it only asks, and the pause takes effect
    // when the current pass returns.
    void Pause();
    // Ends the thread after the current pass and joins it. Safe to call more
    // than once and before Create. Called on the worker itself it only asks.
    void Stop();

    // The asking halves of Pause and Stop: set the request, wake the worker
    // and return at once. A GUI thread that must keep serving the worker
    // (which may be waiting for a message box) asks first, processes events
    // until Parked() or Finished(), and only then calls Pause or Stop.
    void RequestPause();
    void RequestStop();
    // The thread has ended its last pass (or was never created).
    bool Finished() const;

    // The worker sits at the top of a pass, suspended or paused.
    bool Parked() const;
    bool OnWorker() const;
    // A pass may end early when it sees one of these.
    bool PauseRequested() const;
    bool StopRequested() const;

    // Readable while a Pause or Stop waits for the worker; -1 before Create.
    int WakeFd() const { return wakeFd_; }

private:
    void Run();
    void Wake();
    void DrainWake();

    mutable std::mutex mu_;
    std::condition_variable cv_;
    Pass pass_;
    std::thread thread_;
    std::thread::id workerId_;
    int wakeFd_ = -1;
    bool pauseRequested_ = false;
    bool stopRequested_ = false;
    bool parked_ = false;
    bool finished_ = false;
};

}  // namespace platform
