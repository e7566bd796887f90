#include <gtest/gtest.h>

#include <poll.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "platform/thread/WorkerThread.h"

using platform::WorkerThread;
using namespace std::chrono_literals;

namespace {

constexpr auto kGenerous = 10s;

// Waits for a condition another thread makes true.
template <typename Pred>
bool Eventually(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// A gate the pass can be held at, so a test knows the worker is mid-pass.
class Gate {
public:
    void Close() {
        std::lock_guard lock(mu_);
        open_ = false;
    }
    void Open() {
        std::lock_guard lock(mu_);
        open_ = true;
        cv_.notify_all();
    }
    void Pass() {
        std::unique_lock lock(mu_);
        waiting_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return open_; });
        waiting_ = false;
    }
    bool WaitUntilHeld() {
        std::unique_lock lock(mu_);
        return cv_.wait_for(lock, kGenerous, [this] { return waiting_; });
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool open_ = true;
    bool waiting_ = false;
};

// A pass that waits for a wake with no time limit, as the watch thread
// waits for received characters.
void WaitForWake(WorkerThread& worker) {
    pollfd pfd{worker.WakeFd(), POLLIN, 0};
    ::poll(&pfd, 1, -1);
}

}  // namespace

TEST(WorkerThread, IsCreatedSuspendedAndRunsOnceResumed) {
    std::atomic<int> passes{0};
    WorkerThread worker;
    ASSERT_TRUE(worker.Create([&] {
        ++passes;
        std::this_thread::yield();
    }));
    EXPECT_FALSE(worker.Create([] {}));  // one thread per worker

    ASSERT_TRUE(Eventually([&] { return worker.Parked(); }));
    EXPECT_EQ(passes.load(), 0);  // parked before its first pass

    worker.Resume();
    EXPECT_TRUE(Eventually([&] { return passes.load() > 3; }));
}

TEST(WorkerThread, PauseTakesEffectAtTheTopOfAPassNeverMidPass) {
    Gate gate;
    std::atomic<bool> inPass{false};
    std::atomic<int> passes{0};
    WorkerThread worker;
    worker.Create([&] {
        inPass = true;
        gate.Pass();
        inPass = false;
        ++passes;
    });
    gate.Close();
    worker.Resume();
    ASSERT_TRUE(gate.WaitUntilHeld());

    auto paused = std::async(std::launch::async, [&] { worker.Pause(); });
    ASSERT_TRUE(Eventually([&] { return worker.PauseRequested(); }));
    // The worker is held inside its pass, so the pause cannot have taken effect.
    EXPECT_EQ(paused.wait_for(0s), std::future_status::timeout);
    EXPECT_TRUE(inPass.load());

    gate.Open();
    paused.get();
    EXPECT_FALSE(inPass.load());
    EXPECT_TRUE(worker.Parked());
    const int atPause = passes.load();
    EXPECT_EQ(atPause, 1);

    worker.Resume();
    EXPECT_TRUE(Eventually([&] { return passes.load() > atPause; }));
}

TEST(WorkerThread, PauseAndStopWakeAPassThatWaitsWithoutLimit) {
    std::atomic<int> passes{0};
    WorkerThread worker;
    worker.Create([&] {
        ++passes;
        WaitForWake(worker);
    });
    worker.Resume();
    ASSERT_TRUE(Eventually([&] { return passes.load() == 1; }));
    worker.Pause();  // returns only because the wait was woken
    EXPECT_TRUE(worker.Parked());
    worker.Resume();
    ASSERT_TRUE(Eventually([&] { return passes.load() == 2; }));
    worker.Stop();
    EXPECT_FALSE(worker.Created());
}

TEST(WorkerThread, PauseFromTheWorkerItselfDoesNotDeadlock) {
    std::atomic<int> passes{0};
    WorkerThread worker;
    worker.Create([&] {
        if (++passes == 3) worker.Pause();  // asks only; takes effect when this pass returns
    });
    worker.Resume();
    ASSERT_TRUE(Eventually([&] { return worker.Parked() && passes.load() == 3; }));
    worker.Resume();
    EXPECT_TRUE(Eventually([&] { return passes.load() > 3; }));
}

TEST(WorkerThread, PauseAndStopAreSafeBeforeCreateAndBeforeResume) {
    WorkerThread never;
    never.Resume();
    never.Pause();
    never.Stop();
    never.Stop();
    EXPECT_FALSE(never.Created());
    EXPECT_EQ(never.WakeFd(), -1);

    std::atomic<int> passes{0};
    WorkerThread suspended;
    suspended.Create([&] { ++passes; });
    suspended.Pause();  // never resumed: returns at once
    suspended.Stop();
    suspended.Stop();
    EXPECT_EQ(passes.load(), 0);
}

TEST(WorkerThread, StopEndsAPausedWorkerAndItCanBeCreatedAgain) {
    std::atomic<int> passes{0};
    WorkerThread worker;
    worker.Create([&] {
        ++passes;
        WaitForWake(worker);
    });
    worker.Resume();
    ASSERT_TRUE(Eventually([&] { return passes.load() >= 1; }));
    worker.Pause();
    worker.Stop();
    EXPECT_FALSE(worker.Created());
    EXPECT_TRUE(worker.Create([&] {
        passes = 100;
        WaitForWake(worker);
    }));
    worker.Resume();
    EXPECT_TRUE(Eventually([&] { return passes.load() == 100; }));
}  // the destructor stops and joins

TEST(WorkerThread, StopFromTheWorkerEndsItAfterThatPass) {
    std::atomic<int> passes{0};
    WorkerThread worker;
    worker.Create([&] {
        ++passes;
        worker.Stop();
    });
    worker.Resume();
    ASSERT_TRUE(Eventually([&] { return !worker.Created(); }));
    EXPECT_EQ(passes.load(), 1);
    worker.Pause();  // a finished worker: returns at once
    worker.Stop();   // joins
}
