// The time-outs of the fixture library on virtual time: the read after a
// connect (its first request included) and the one-key restore, each with
// its resends, its failure, and its wait box closed before the warning.
// The replies are handed to the dispatcher by the test; the passes only
// run the time-outs.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "app/CGhostTitle.h"
#include "app/CTitleDialog.h"
#include "link/ControllerState.h"
#include "link/TransferState.h"
#include "platform/text/Gbk.h"
#include "replies/FixtureLibrary.h"
#include "replies/ReplyDispatcher.h"
#include "tests/watch/WatchFixture.h"

namespace watch_test {
namespace {

constexpr int kTitleDialog = 222;
constexpr int kGhostTitleDialog = 223;

std::string DefaultName(int page) {
    char name[16];
    std::snprintf(name, sizeof name, "灯具%02d", page);
    return name;
}

// FD 40 2F: [4] kind, [5] page, an entry in use named 灯具nn at 1 with 20
// channels.
Bytes FixtureReply(uint8_t kind, int page) {
    Bytes b(64, 0);
    const std::string gbk = platform::Utf8ToGbk(DefaultName(page)).value();
    const Bytes head{
        0xFD, 0x40, 0x2F, kModel, kind, static_cast<uint8_t>(page), 0x01, 1, 20, static_cast<uint8_t>(gbk.size())};
    std::copy(head.begin(), head.end(), b.begin());
    std::copy(gbk.begin(), gbk.end(), b.begin() + 10);
    b[63] = Sum(b, 63);
    return b;
}

Bytes ReadRequest(int page) {
    Bytes f{0xFA, 0x0A, 0x2F, kModel, 0x00, static_cast<uint8_t>(page), 0x01, 0x00, 0x00, 0x00};
    f[9] = Sum(f, 9);
    return f;
}

// The restore's default entry of page 1 to 10, in a buffer of zeros.
Bytes RestoreEntry(int page) {
    Bytes f(64, 0);
    const std::string gbk = platform::Utf8ToGbk(DefaultName(page)).value();
    // clang-format off
    const Bytes head{0xFA, 0x40, 0x2F, kModel, 0x01, static_cast<uint8_t>(page), 0x01,
                     static_cast<uint8_t>(20 * (page - 1) + 1), 20, static_cast<uint8_t>(gbk.size())};
    // clang-format on
    std::copy(head.begin(), head.end(), f.begin());
    std::copy(gbk.begin(), gbk.end(), f.begin() + 10);
    f[63] = Sum(f, 63);
    return f;
}

class FixtureTimeoutTest : public WatchTest {
protected:
    void SetUp() override {
        WatchTest::SetUp();
        ResetFixtureState();
    }
    void TearDown() override {
        // The reset's wait box may be waiting for this thread to show it.
        g_LibraryResetThread.RequestStop();
        driver.PumpUntil([] { return g_LibraryResetThread.Finished(); });
        g_LibraryResetThread.Stop();
        ResetFixtureState();
        WatchTest::TearDown();
    }
    static void ResetFixtureState() {
        {
            std::lock_guard lock(g_FixtureArraysMutex);
            g_FixtureNames.clear();
            g_FixtureStartAddresses.clear();
            g_FixtureChannelCounts.clear();
        }
        g_FixtureRestoreActive = 0;
        g_FixtureRow = 0;
        g_FixtureEditMode = 0;
        g_RestoreRecordTick = platform::TickStamp{};
        g_RestoreRetryCount = 0;
        const auto lock = LockFrames();
        g_LightStepFrame.fill(0);
    }

    static void Receive(const Bytes& reply) { replies::RouteBurst(reply); }

    // Passes until the first box or `untilMs` from now; the ticks at which
    // `counter` grew, and whether `box` was still visible when the box came
    // (the posted close has run by then if it was posted first).
    struct Run {
        std::vector<uint32_t> resendTicks;
        std::optional<uint32_t> failedAt;
        bool boxVisibleAtWarning = false;
    };
    Run PassUntilFailure(const std::atomic<int>& counter, const std::atomic<platform::TickStamp>& stamp,
                         uint32_t untilMs, const ui::Dialog* box = nullptr) {
        Run run;
        driver.SetBoxAnswerer([&](const ui::MessageBoxRequest&) {
            driver.Pump();
            run.failedAt = clock.TickCount();
            run.boxVisibleAtWarning = box && box->IsWindowVisible();
            return ui::IDOK;
        });
        const uint32_t end = clock.TickCount() + untilMs;
        int seen = counter;
        while (!run.failedAt && clock.TickCount() < end) {
            SerialWatchPass();
            if (counter > seen) {
                seen = counter;
                run.resendTicks.push_back(stamp.load().Tick());
            }
        }
        driver.SetBoxAnswerer({});
        return run;
    }

    // Four resends 5 s apart, then the failure 5 s after the last.
    static void ExpectFourResendsThenFailure(const Run& run, uint32_t start) {
        ASSERT_EQ(run.resendTicks.size(), 4u);
        uint32_t last = start;
        for (uint32_t tick : run.resendTicks) {
            EXPECT_GT(tick - last, 5000u);
            EXPECT_LE(tick - last, 5000u + kPass);
            last = tick;
        }
        ASSERT_TRUE(run.failedAt);
        EXPECT_GT(*run.failedAt - last, 5000u);
        EXPECT_LE(*run.failedAt - last, 5000u + kPass);
    }
};

// --- the read after a connect ------------------------------------------------------------

TEST_F(FixtureTimeoutTest, AnUnansweredFirstRequestIsResentAndTheReadFailsAfterTheFourth) {
    InMainWindow([&] {
        driver.OnModal(kTitleDialog, [&](ui::Dialog& box) {
            g_ReadLibraryOnConnect = 1;
            const uint32_t start = clock.TickCount();
            fixtures::StartLibraryRead();

            const Run run = PassUntilFailure(g_RetryCount, g_LibraryRequestTick, 30000, &box);

            ExpectFourResendsThenFailure(run, start);
            EXPECT_FALSE(run.boxVisibleAtWarning) << "the wait box must close before the warning";
        });
        g_TitleDlg.DoModal();
    });
    const auto boxes = driver.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.text, "加载灯库数据失败,请重新加载!");
    EXPECT_EQ(boxes[0].request.caption, "警告");
    EXPECT_EQ(boxes[0].request.flags, ui::MB_OK | ui::MB_ICONWARNING);
    // The first request and its four resends, byte for byte the same.
    EXPECT_EQ(Hex(Sent()), Hex(std::vector<Bytes>(5, ReadRequest(1))));
    EXPECT_EQ(g_LibraryReadActive, 0);
    EXPECT_EQ(g_ReadLibraryOnConnect, 0);
    EXPECT_EQ(g_RetryCount, 0);
}

TEST_F(FixtureTimeoutTest, ADroppedRequestIsAskedAgainAfterFiveSecondsAndTheReadCompletes) {
    InMainWindow([&] {
        g_ReadLibraryOnConnect = 1;
        fixtures::StartLibraryRead();
        for (int page = 1; page <= 4; ++page) Receive(FixtureReply(0x00, page));
        ASSERT_EQ(Sent().size(), 5u);

        // The request of page 5 got lost.
        const uint32_t asked = g_LibraryRequestTick.load().Tick();
        PassAt(asked + 5000);
        EXPECT_TRUE(Sent().empty());
        PassAt(asked + 5001);
        EXPECT_EQ(Hex(Sent()), Hex({ReadRequest(5)}));
        EXPECT_EQ(g_RetryCount, 1);

        for (int page = 5; page <= 30; ++page) Receive(FixtureReply(0x00, page));
        EXPECT_EQ(Sent().size(), 25u);
        EXPECT_EQ(g_RetryCount, 0);
        EXPECT_EQ(g_LibraryReadActive, 0);
        // Nothing is guarded any more.
        PassAt(clock.TickCount() + 60000);
        EXPECT_TRUE(Sent().empty());
    });
    const auto boxes = driver.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.text, "读取完毕");
}

// --- the one-key restore ------------------------------------------------------------------

TEST_F(FixtureTimeoutTest, AnUnacknowledgedEntryIsWrittenAgainAfterFiveSeconds) {
    fixtures::StartRestore();
    EXPECT_EQ(Hex(Sent()), Hex({RestoreEntry(1)}));
    Receive(FixtureReply(0x01, 1));
    EXPECT_EQ(Hex(Sent()), Hex({RestoreEntry(2)}));

    // The acknowledgement of page 2 got lost.
    const uint32_t written = g_RestoreRecordTick.load().Tick();
    PassAt(written + 5000);
    EXPECT_TRUE(Sent().empty());
    PassAt(written + 5001);
    EXPECT_EQ(Hex(Sent()), Hex({RestoreEntry(2)}));
    EXPECT_EQ(g_RestoreRetryCount, 1);

    // Both writes are acknowledged: the chain moves on once.
    Receive(FixtureReply(0x01, 2));
    Receive(FixtureReply(0x01, 2));
    EXPECT_EQ(Hex(Sent()), Hex({RestoreEntry(3)}));
    EXPECT_EQ(g_FixtureRow, 2);
    EXPECT_EQ(g_RestoreRetryCount, 0);
    EXPECT_EQ(g_FixtureRestoreActive, 1);
    EXPECT_TRUE(driver.Boxes().empty());
    // The restore's resends leave the read's and the load's counter alone.
    EXPECT_EQ(g_RetryCount, 0);
}

TEST_F(FixtureTimeoutTest, ADeadControllerEndsTheRestoreAfterFourResends) {
    InMainWindow([&] {
        driver.OnModal(kGhostTitleDialog, [&](ui::Dialog& box) {
            const uint32_t start = clock.TickCount();
            fixtures::StartRestore();

            const Run run = PassUntilFailure(g_RestoreRetryCount, g_RestoreRecordTick, 30000, &box);

            ExpectFourResendsThenFailure(run, start);
            EXPECT_FALSE(run.boxVisibleAtWarning) << "the wait box must close before the warning";
        });
        g_GhostTitleDlg.DoModal();
    });
    const auto boxes = driver.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.text, fixtures::kRestoreFailedText);
    EXPECT_EQ(boxes[0].request.caption, "警告");
    EXPECT_EQ(boxes[0].request.flags, ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(Hex(Sent()), Hex(std::vector<Bytes>(5, RestoreEntry(1))));
    EXPECT_EQ(g_FixtureRestoreActive, 0);
    EXPECT_EQ(g_RestoreRetryCount, 0);
    EXPECT_FALSE(g_RestoreRecordTick.load().Armed());

    // A late acknowledgement is no restore step: nothing is written.
    Receive(FixtureReply(0x01, 1));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(g_FixtureRow, 0);
    EXPECT_FALSE(fixtures::EntryOfPage(1)) << "no edit was under way";
    // And nothing comes due any more.
    PassAt(clock.TickCount() + 60000);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(driver.Boxes().size(), 1u);
}

}  // namespace
}  // namespace watch_test
