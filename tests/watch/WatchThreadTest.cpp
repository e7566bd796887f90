// The watch thread itself: created suspended, resumed by an open, parked by
// a close, alive after a failed open and after a line that hung up.
#include "link/TransferState.h"
#include "tests/watch/WatchFixture.h"

namespace watch_test {
namespace {

class WatchThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWatchState();
        g_SerialWatchThread.Stop();
        // Virtual sleeps: passes pace themselves by their real wait on the port.
        platform::SetClock(&clock);
        CreateSerialWatchThread(g_MainDlg);
    }
    void TearDown() override {
        g_ComLink.ClosePort();
        g_SerialWatchThread.Stop();
        SetSerialWatchThreadLimits(kSerialWatchThreadLimits);
        g_PortOpen = 0;
        platform::SetClock(nullptr);
        ResetWatchState();
    }

    // The thread keeps running passes: the counter moves on by `n`.
    static bool PassesRun(int n) {
        const int from = g_WatchLoopCount;
        return fake::WaitFor([&] { return g_WatchLoopCount >= from + n; });
    }

    ui::test::Driver driver;
    fake::FakeController fake;
    platform::VirtualClock clock{kStart};
};

TEST_F(WatchThreadTest, RunsOnlyWhileAPortIsOpenAndSurvivesAFailedOpen) {
    ASSERT_TRUE(g_SerialWatchThread.Created());
    ASSERT_TRUE(fake::WaitFor([] { return g_SerialWatchThread.Parked(); }));
    EXPECT_EQ(g_WatchLoopCount, 0);

    ASSERT_EQ(g_ComLink.OpenPort(fake.SlavePath()), 1);
    EXPECT_TRUE(PassesRun(3));

    g_ComLink.ClosePort();
    EXPECT_TRUE(g_SerialWatchThread.Parked());
    const int parkedAt = g_WatchLoopCount;

    EXPECT_EQ(g_ComLink.OpenPort("/nonexistent/ttyUSB9"), 0);
    EXPECT_EQ(driver.Boxes().size(), 1u);
    EXPECT_TRUE(g_SerialWatchThread.Parked());
    EXPECT_EQ(g_WatchLoopCount, parkedAt);

    ASSERT_EQ(g_ComLink.OpenPort(fake.SlavePath()), 1);
    EXPECT_TRUE(PassesRun(3));
}

TEST_F(WatchThreadTest, HungUpLineKeepsTheLoopGoingWithoutDispatching) {
    ASSERT_EQ(g_ComLink.OpenPort(fake.SlavePath()), 1);
    ASSERT_TRUE(PassesRun(1));
    fake.HangUp();
    EXPECT_TRUE(PassesRun(3));
    EXPECT_EQ(g_ReplyCount, 0);
    // Still paused on request, though nothing arrives to end its wait.
    g_ComLink.ClosePort();
    EXPECT_TRUE(g_SerialWatchThread.Parked());
}

// End-to-end tests shorten the thread's time-outs: the running thread takes
// the limits set last from its next pass on.
TEST_F(WatchThreadTest, RunsWithTheLimitsSetLast) {
    SerialWatchLimits quick = kSerialWatchThreadLimits;
    quick.libraryTimeoutMs = 40;
    quick.libraryResends = 1;
    SetSerialWatchThreadLimits(quick);
    g_ReplyCount = 1;  // answered already: no probe
    {
        const auto lock = LockFrames();
        g_CommandFrame10 = {0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0};
    }
    g_LibraryBlock = 3;
    g_LibraryRequestTick = platform::TickStamp::At(clock.TickCount());
    g_LibraryReadActive = 1;

    ASSERT_EQ(g_ComLink.OpenPort(fake.SlavePath()), 1);
    // One resend after 40 ms of (virtual) passes, the failure after the next 40.
    ASSERT_TRUE(driver.WaitForBoxes(1, fake::kGenerousMs));
    EXPECT_EQ(driver.Boxes()[0].request.text, "加载灯库数据失败,请重新加载!");
    // With the system's limits four resends would have come first.
    ASSERT_EQ(g_ComLink.WritePort(kMarker), static_cast<int>(kMarker.size()));
    ASSERT_TRUE(fake.WaitForFrames(2));
    const auto frames = fake.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(fake::Hex(frames[0].bytes), "FA 0A 2F B3 00 03 01 00 00 EA");
    g_ComLink.ClosePort();
    SetSerialWatchThreadLimits(kSerialWatchThreadLimits);
}

// The user disconnects while the load-failure box of the watch thread is
// still on its way to the screen: the box needs the GUI thread, and the
// disconnect waits for the watch thread to pause. Neither may wait for ever.
TEST_F(WatchThreadTest, DisconnectDuringAFailureBoxEndsTheFailureThenPauses) {
    std::atomic<bool> asked{false};
    driver.SetBoxAnswerer([&](const ui::MessageBoxRequest&) {
        asked = true;
        ui::RunOnGui([] {});  // as the program's view shows a box: on the GUI thread
        return ui::IDOK;
    });
    g_LoadActive = 1;
    g_RetryCount = 6;
    g_LoadRecordTick = platform::TickStamp::At(kStart - 20000);

    ASSERT_EQ(g_ComLink.OpenPort(fake.SlavePath()), 1);
    ASSERT_TRUE(fake::WaitFor([&] { return asked.load(); }));
    g_ComLink.ClosePort();

    EXPECT_TRUE(g_SerialWatchThread.Parked());
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].request.text, "加载数据失败,请重新加载!");
    // The failure ran to its end before the pause took effect.
    EXPECT_EQ(g_LoadActive, 0);
    EXPECT_EQ(g_TransferFileClosed, 1);
}

TEST_F(WatchThreadTest, ResumedWithoutAPortItWaitsAndCountsNothing) {
    g_SerialWatchThread.Resume();
    g_SerialWatchThread.Pause();
    EXPECT_TRUE(g_SerialWatchThread.Parked());
    EXPECT_EQ(g_WatchLoopCount, 0);
}

}  // namespace
}  // namespace watch_test
