// The time-outs of the watch loop on virtual time: resends and failures of
// loads, library reads and backups, the quick and request resends, timers
// that are off, the missing-reply check and the delayed page select.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "app/CTitleDialog.h"
#include "app/CVelmoraDlg.h"
#include "climate/Dialog4.h"
#include "libraries/LibraryState.h"
#include "link/TransferState.h"
#include "tests/watch/WatchFixture.h"
#include "voice/CVoiceProg.h"

namespace watch_test {
namespace {

constexpr int kProgressBar = CVelmoraDlg::kProgressBar;
constexpr int kStatusText = CVelmoraDlg::kStatusText;
constexpr int kBlockText = CVelmoraDlg::kBlockText;
constexpr int kLoadEffectLightsButton = CVelmoraDlg::kLoadEffectLightsButton;

// A configuration record as a load sends it, with a stale sum and no tail:
// a resend must put the model, the sum and the tail in.
std::array<uint8_t, 527> LoadRecord() {
    // Value-initialised, so the three tail bytes 524 to 526 stay zero here; a resend that left
    // them out would differ from ResentLoadRecord.
    std::array<uint8_t, 527> r{};
    const std::array<uint8_t, 11> head{0xAA, 0xFF, 0x55, 0xAA, 0x02, 0x0F, 0x80, 0x00, 0x01, 0x00, 0x03};
    std::copy(head.begin(), head.end(), r.begin());
    // Fills bytes 11 to 522 with a pattern that moves by 7 per byte, cut to eight bits: byte 11 is
    // 80 (0x50), byte 12 is 87 (0x57). Neighbouring bytes differ, so a record that is shifted or
    // cut short does not compare equal.
    for (size_t i = head.size(); i < 523; ++i) r[i] = static_cast<uint8_t>(i * 7 + 3);
    r[523] = 0x5A;
    return r;
}

// The expected wire form of LoadRecord after a time-out. It is built from the same source, so only
// the model, the sum and the tail can differ between what is stored and what is sent.
Bytes ResentLoadRecord() {
    auto r = LoadRecord();
    r[7] = kModel;
    r[524] = 0xFF;
    r[525] = 0x88;
    r[526] = 0x89;
    // The sum covers bytes 0 to 522, so the model in byte 7 has to be in place before it is taken.
    // The tail lies behind the sum and is not part of it, so its order does not matter.
    r[523] = Sum(r, 523);
    return Bytes(r.begin(), r.end());
}

// Puts the loop in the state of a load whose record went out at kStart and was not acknowledged.
// The retry count stays at the 0 that SetUp left, so the full number of resends is still ahead.
void StartLoad() {
    {
        const auto lock = LockFrames();
        g_BlockRecord = LoadRecord();
    }
    g_LoadActive = 1;
    g_LoadRecordTick = platform::TickStamp::At(kStart);
}

// Bytes 6 to 8 keep what the last library request left there.
void StartLibraryRead() {
    {
        const auto lock = LockFrames();
        // The header, model, block and sum are left at zero, so the resend has to write them
        // itself to match LibraryRequest.
        g_CommandFrame10 = {0, 0, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0};
    }
    g_LibraryReadActive = 1;
    // Block 0x107 is wider than a byte on purpose: LibraryRequest expects 0x07 in byte 5 and 0x00
    // in byte 4, so the high part must not spill into the neighbouring byte.
    g_LibraryBlock = 0x107;  // only the low byte goes out
    g_LibraryRequestTick = platform::TickStamp::At(kStart);
}

// The request expected on the line for the state that StartLibraryRead sets up. The first nine
// bytes add up to 595, so the sum byte is 595 - 512 = 83 (0x53).
Bytes LibraryRequest() {
    Bytes f{0xFA, 0x0A, 0x2F, kModel, 0x00, 0x07, 0x11, 0x22, 0x33, 0};
    f[9] = Sum(f, 9);
    return f;
}

// --- resends and failure of loads and library reads ---------------------------------

struct ResendCase {
    const char* name;
    void (*start)();
    // The time-out's own stamp. A resend renews it, so the test reads the time of a resend from
    // here.
    std::atomic<platform::TickStamp>* stamp;
    int32_t timeoutMs;
    // How many time-outs end in a resend; the one after them ends in the failure box.
    int resends;
    Bytes (*resent)();
    const char* failureText;
    // Frames that the failure itself sends after the last resend. They are only counted in this
    // test; LoadFailureTest checks the content of the load's frame.
    size_t framesAfterFailure;  // the load sends the return-speed frame
};

// Both transfers run through the same test body. The load fails after seven time-outs of 10000 ms,
// six resends and the failure, and the library read after five of 5000 ms.
const ResendCase kResendCases[] = {
    {"LoadNeverAcknowledged", StartLoad, &g_LoadRecordTick, 10000, 6, ResentLoadRecord, "加载数据失败,请重新加载!", 1},
    {"LibraryBlockNeverAnswered", StartLibraryRead, &g_LibraryRequestTick, 5000, 4, LibraryRequest,
     "加载灯库数据失败,请重新加载!", 0},
};

class ResendTest : public WatchTest, public ::testing::WithParamInterface<ResendCase> {};

// Runs idle passes on virtual time until the failure box appears, noting the stamp whenever the
// retry count goes up. The distances between those ticks then show the time-outs, and the frames
// at the fake show what was resent.
TEST_P(ResendTest, ResentAfterEachTimeOutThenFailsAfterTheLast) {
    const ResendCase& c = GetParam();
    c.start();
    std::optional<uint32_t> failedAt;
    driver.SetBoxAnswerer([&](const ui::MessageBoxRequest&) {
        // Taken inside the box because the load failure sleeps again after it, 150 ms before its
        // frame. Reading the clock once the pass has returned would break the upper bound of one
        // pass checked below.
        failedAt = clock.TickCount();
        return ui::IDOK;
    });

    std::vector<uint32_t> resendTicks;
    int retries = 0;
    // One time-out more than the failure needs, so that a loop that never fails still ends. For
    // the load this is 80000 ms, while the failure is due after 7 * 10005 = 70035 ms.
    const uint32_t end = kStart + static_cast<uint32_t>((c.resends + 2) * c.timeoutMs);
    while (!failedAt && clock.TickCount() < end) {
        SerialWatchPass();
        // Only a rising count marks a resend. The failure sets the count back to 0, so its pass
        // adds no tick.
        if (g_RetryCount > retries) {
            retries = g_RetryCount;
            resendTicks.push_back(c.stamp->load().Tick());
        }
    }

    // Each resend comes on the first pass after the time-out has passed.
    ASSERT_EQ(resendTicks.size(), static_cast<size_t>(c.resends));
    uint32_t last = kStart;
    for (uint32_t tick : resendTicks) {
        // The lower bound also proves that the resend renewed the stamp: with the old stamp the
        // difference would be 0. Passes come every 5 ms and exactly 10000 ms is not yet late, so
        // the load is resent at 10005 ms.
        EXPECT_GT(tick - last, static_cast<uint32_t>(c.timeoutMs));
        EXPECT_LE(tick - last, static_cast<uint32_t>(c.timeoutMs) + kPass);
        last = tick;
    }
    ASSERT_TRUE(failedAt) << "no failure by " << end - kStart << " ms";
    EXPECT_GT(*failedAt - last, static_cast<uint32_t>(c.timeoutMs));
    EXPECT_LE(*failedAt - last, static_cast<uint32_t>(c.timeoutMs) + kPass);

    const auto boxes = driver.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.text, c.failureText);
    EXPECT_EQ(boxes[0].request.caption, "警告");
    EXPECT_EQ(boxes[0].request.flags, ui::MB_OK | ui::MB_ICONWARNING);

    const auto sent = Sent();
    ASSERT_EQ(sent.size(), static_cast<size_t>(c.resends) + c.framesAfterFailure);
    const std::vector<Bytes> resent(static_cast<size_t>(c.resends), c.resent());
    // Compares only the resends; for the load, the frame behind them was already allowed for in
    // the size check above.
    EXPECT_EQ(Hex({sent.begin(), sent.begin() + c.resends}), Hex(resent));
    EXPECT_EQ(g_RetryCount, 0);
    EXPECT_EQ(g_LastElapsed, 0);
}

INSTANTIATE_TEST_SUITE_P(Watch, ResendTest, ::testing::ValuesIn(kResendCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The return speed follows the global settings page: 9600 for index 1,
// anything else is 4800 and puts the index back to 0.
struct ReturnSpeedCase {
    int baudIndex;
    // Expected in byte 5 of the return-speed frame.
    uint8_t speedCode;
    // The line speed the fake controller sees afterwards, which shows that the tool's own port was
    // switched too and not only the controller told.
    unsigned rate;
    int indexAfter;
};

class LoadFailureTest : public WatchTest, public ::testing::WithParamInterface<ReturnSpeedCase> {};

TEST_P(LoadFailureTest, EndsTheLoadAndReturnsToTheNormalSpeed) {
    const ReturnSpeedCase& c = GetParam();
    // mkstemp writes the final name into this array, so it cannot be a string literal. The file
    // has to exist because it is opened for reading only, which fails on a missing file.
    char path[] = "/tmp/watch-load-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // An ASSERT that fails in this lambda leaves only the lambda. The checks after it still run,
    // and so does the removal of the temporary file.
    InMainWindow([&] {
        StartLoad();
        // All six resends are used up, so the next time-out is the failure and not another resend.
        g_RetryCount = 6;
        // Armed only to show that the failure turns it off. At 10001 ms it is far past its window
        // of 301 to 999 ms, so it adds neither a frame nor its 200 ms sleep to this pass.
        g_LoadResendTick = platform::TickStamp::At(kStart);
        g_PendingRequest = PENDING_LOAD;
        g_LoadAll = 1;
        g_LoadCentralOnly = 1;
        g_LoadLightsOnly = 1;
        g_StaticSetDlg.m_BaudIndex = c.baudIndex;
        {
            const auto lock = LockFrames();
            // A different value in every byte shows which parts of the stored frame survive into
            // the return-speed frame and which are overwritten.
            for (size_t i = 0; i < g_SystemParamFrame.size(); ++i)
                g_SystemParamFrame[i] = static_cast<uint8_t>(0x10 + i);
        }
        // Moves the line away from the 9600 baud it has after opening. Without this the case that
        // returns to 9600 would pass even if the failure left the speed alone.
        ASSERT_EQ(g_ComLink.SetBaudRate(115200), 1);
        g_TransferFile.open(path, std::ios::in | std::ios::binary);
        ASSERT_TRUE(g_TransferFile.is_open());
        // Shown first, so that finding them hidden afterwards is the work of the failure.
        for (int id : {kProgressBar, kStatusText, kBlockText}) g_MainDlg.Item(id).Show(true);
        // "加载效果灯数据" asked for the effect-light kind and took its button.
        {
            const auto lock = LockFrames();
            g_RequestFrame[4] = 4;
        }
        g_MainDlg.Item(kLoadEffectLightsButton).Enable(false);

        // One millisecond past the limit: the pass sleeps its 5 ms first and then sees 10001 ms
        // elapsed.
        PassAt(kStart + 10001);

        // The box first, then the 150 ms before the frame and the 1500 ms
        // before the button comes back.
        EXPECT_EQ(NewSleeps(), (std::vector<uint32_t>{kPass, 150, 1500}));
        for (int id : {kProgressBar, kStatusText, kBlockText}) EXPECT_FALSE(g_MainDlg.Item(id).Visible()) << id;
        EXPECT_TRUE(g_MainDlg.Item(kLoadEffectLightsButton).Enabled());
    });
    std::remove(path);

    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].request.text, "加载数据失败,请重新加载!");
    EXPECT_EQ(g_LoadActive, 0);
    EXPECT_EQ(g_RetryCount, 0);
    EXPECT_EQ(g_LastElapsed, 0);
    EXPECT_FALSE(g_LoadResendTick.load().Armed());
    EXPECT_EQ(g_PendingRequest, PENDING_NONE);
    EXPECT_EQ(g_TransferFileClosed, 1);
    EXPECT_FALSE(g_TransferFile.is_open());
    EXPECT_EQ(g_LoadAll, 0);
    EXPECT_EQ(g_LoadCentralOnly, 0);
    EXPECT_EQ(g_LoadLightsOnly, 0);
    // LoadRecord holds 0x00 and 0x01 in these two bytes, so both values were written while the
    // failure was handled.
    EXPECT_EQ(g_BlockRecord[7], kModel);
    EXPECT_EQ(g_BlockRecord[8], 5);

    // Bytes 4 and 6 to 18 keep the stored pattern; the header, model, speed code and sum are
    // replaced. For code 0x96 the first 19 bytes add up to 1191, so the sum byte is 1191 - 1024 =
    // 167 (0xA7).
    Bytes speed(20);
    for (size_t i = 0; i < speed.size(); ++i) speed[i] = static_cast<uint8_t>(0x10 + i);
    speed[0] = 0xFA;
    speed[1] = 0x14;
    speed[2] = 0xD0;
    speed[3] = kModel;
    speed[5] = c.speedCode;
    speed[19] = Sum(speed, 19);
    EXPECT_EQ(Hex(Sent()), Hex({speed}));
    EXPECT_EQ(fake.BaudRate(), c.rate);
    EXPECT_EQ(g_StaticSetDlg.m_BaudIndex, c.indexAfter);
}

INSTANTIATE_TEST_SUITE_P(Watch, LoadFailureTest,
                         ::testing::Values(ReturnSpeedCase{1, 0x96, 9600, 1}, ReturnSpeedCase{0, 0x48, 4800, 0},
                                           ReturnSpeedCase{-1, 0x48, 4800, 0}));

TEST_F(WatchTest, LibraryReadFailureClosesTheWaitBoxAndEndsTheRead) {
    StartLibraryRead();
    // The four resends of a library read are used up, so the 5001 ms below lead straight to the
    // failure.
    g_RetryCount = 4;
    g_ReadLibraryOnConnect = 1;

    PassAt(kStart + 5001);

    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].request.text, "加载灯库数据失败,请重新加载!");
    EXPECT_EQ(g_LibraryReadActive, 0);
    EXPECT_EQ(g_ReadLibraryOnConnect, 0);
    EXPECT_EQ(g_RetryCount, 0);
    EXPECT_EQ(g_LastElapsed, 0);
    // Unlike a failed load or backup, a failed library read sends no return-speed frame.
    EXPECT_TRUE(Sent().empty());
    // The loop goes on: the next pass runs and no further box comes.
    SerialWatchPass();
    EXPECT_EQ(driver.Boxes().size(), 1u);
}

// --- backup repeat and failure --------------------------------------------------------

const Bytes kBackupRequest{0xFA, 0x08, 0x81, kModel, 0x01, 0x00, 0x02, 0x00};  // sum left stale on purpose

// One pass at a given distance from the stamp. At most one of the two flags is set, and at exactly
// 10000 ms neither is: the repeat has ended and the failure needs more than 10000.
struct BackupCase {
    // May be negative: -1 puts the clock one millisecond before the stamp. That has to count as
    // not yet due, where an unsigned difference would look like a huge delay and fail the backup
    // at once.
    int32_t elapsed;
    bool repeated;
    bool failed;
};

class BackupRepeatTest : public WatchTest, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(BackupRepeatTest, RepeatsUnchangedAfter51To9999MsAndFailsAfterMoreThan10000) {
    const BackupCase& c = GetParam();
    {
        const auto lock = LockFrames();
        std::copy(kBackupRequest.begin(), kBackupRequest.end(), g_RequestFrame.begin());
    }
    g_BackupRequestTick = platform::TickStamp::At(kStart);

    // The cast of a negative interval wraps, and so does the addition, so -1 gives kStart - 1 as
    // intended.
    PassAt(kStart + static_cast<uint32_t>(c.elapsed));

    EXPECT_EQ(g_LastElapsed, c.elapsed);
    // The failure takes the controller back to the normal speed (4800 here).
    const Bytes returnSpeed{0xFA, 0x14, 0xD0, kModel, 0x00, 0x48, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00,   0x00, 0x00, 0x00, 0x00, 0x00, 0xD9};
    std::vector<Bytes> expected;
    if (c.repeated) expected.push_back(kBackupRequest);
    if (c.failed) expected.push_back(returnSpeed);
    EXPECT_EQ(Hex(Sent()), Hex(expected));
    EXPECT_EQ(driver.Boxes().size(), c.failed ? 1u : 0u);
    const auto stamp = g_BackupRequestTick.load();
    if (c.failed) {
        EXPECT_FALSE(stamp.Armed());
    } else {
        // A repeat renews the stamp to the tick of its pass, so the next interval starts there.
        // Without a repeat the stamp keeps its old tick, so the silence goes on adding up.
        EXPECT_EQ(stamp, platform::TickStamp::At(c.repeated ? clock.TickCount() : kStart));
    }
}

INSTANTIATE_TEST_SUITE_P(Watch, BackupRepeatTest,
                         ::testing::Values(BackupCase{-1, false, false}, BackupCase{50, false, false},
                                           BackupCase{51, true, false}, BackupCase{9999, true, false},
                                           BackupCase{10000, false, false}, BackupCase{10001, false, true}),
                         [](const auto& info) {
                             const int32_t e = info.param.elapsed;
                             // A test name may not contain a minus sign, so -1 becomes
                             // "ElapsedMinus1".
                             return e < 0 ? "ElapsedMinus" + std::to_string(-e) : "Elapsed" + std::to_string(e);
                         });

TEST_F(WatchTest, SilentControllerGetsTheBackupRequestAbout20TimesASecond) {
    {
        const auto lock = LockFrames();
        std::copy(kBackupRequest.begin(), kBackupRequest.end(), g_RequestFrame.begin());
    }
    g_BackupRequestTick = platform::TickStamp::At(kStart);
    // 55 ms between repeats: the first 5 ms pass after 51 ms of silence.
    while (clock.TickCount() < kStart + 1000) SerialWatchPass();
    // The repeats fall at 55, 110 and so on up to 18 * 55 = 990 ms; the next would come at 1045
    // ms, after the loop has ended.
    EXPECT_EQ(Sent().size(), 18u);
    EXPECT_TRUE(driver.Boxes().empty());
}

// The controller may already be at the transfer speed when the backup
// fails: both ends go back to the normal speed, so a new transfer works.
struct BackupFailureCase {
    int baudIndex;
    uint8_t speedCode;
    unsigned rate;
    int indexAfter;
};

class BackupFailureTest : public WatchTest, public ::testing::WithParamInterface<BackupFailureCase> {};

TEST_P(BackupFailureTest, EndsTheBackupAndTakesBothEndsBackToTheNormalSpeed) {
    const BackupFailureCase& c = GetParam();
    InMainWindow([&] {
        // The request frame itself is left zeroed. If the pass repeated the request as well as
        // failing, those zero bytes would turn up as an extra frame in the comparison below.
        g_BackupRequestTick = platform::TickStamp::At(kStart);
        g_PendingRequest = PENDING_BACKUP;
        g_StaticSetDlg.m_BaudIndex = c.baudIndex;
        {
            const auto lock = LockFrames();
            for (size_t i = 0; i < g_SystemParamFrame.size(); ++i)
                g_SystemParamFrame[i] = static_cast<uint8_t>(0x10 + i);
        }
        // Stands for a transfer that already runs at high speed, so that going back to 4800 or
        // 9600 is a real change at the fake.
        ASSERT_EQ(g_ComLink.SetBaudRate(115200), 1);
        for (int id : {kProgressBar, kStatusText, kBlockText}) g_MainDlg.Item(id).Show(true);

        PassAt(kStart + 10001);

        for (int id : {kProgressBar, kStatusText, kBlockText}) EXPECT_FALSE(g_MainDlg.Item(id).Visible()) << id;
    });
    const auto boxes = driver.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.text, "备份配置失败！");
    // This box carries the product name and no warning icon, unlike the failure boxes of loads and
    // library reads.
    EXPECT_EQ(boxes[0].request.caption, g_ProductName);
    EXPECT_EQ(boxes[0].request.flags, ui::MB_OK);
    EXPECT_FALSE(g_BackupRequestTick.load().Armed());
    EXPECT_EQ(g_PendingRequest, PENDING_NONE);
    // Set although this test opened no transfer file, so the flag does not depend on there having
    // been one.
    EXPECT_EQ(g_TransferFileClosed, 1);

    Bytes speed(20);
    for (size_t i = 0; i < speed.size(); ++i) speed[i] = static_cast<uint8_t>(0x10 + i);
    speed[0] = 0xFA;
    speed[1] = 0x14;
    speed[2] = 0xD0;
    speed[3] = kModel;
    speed[5] = c.speedCode;
    speed[19] = Sum(speed, 19);
    EXPECT_EQ(Hex(Sent()), Hex({speed}));
    EXPECT_EQ(fake.BaudRate(), c.rate);
    EXPECT_EQ(g_StaticSetDlg.m_BaudIndex, c.indexAfter);
    // Off now: later passes neither repeat nor fail again.
    Passes(3);
    EXPECT_EQ(driver.Boxes().size(), 1u);
    EXPECT_TRUE(Sent().empty());
}

INSTANTIATE_TEST_SUITE_P(Watch, BackupFailureTest,
                         ::testing::Values(BackupFailureCase{0, 0x48, 4800, 0}, BackupFailureCase{1, 0x96, 9600, 1},
                                           BackupFailureCase{2, 0x48, 4800, 0}));

// --- quick resend and request resend ---------------------------------------------------

enum class QuickKind { LibraryBlock, LoadRecord, CentralOnly };

// One pass with the quick resend armed. The kind decides what is sent again: the library request,
// the stored record, or nothing.
struct QuickCase {
    const char* name;
    QuickKind kind;
    int32_t elapsed;
    bool sent;
};

// Both ends of the window are open: 300 and 1000 ms send nothing, 301 and 999 ms do.
const QuickCase kQuickCases[] = {
    {"LibraryAt300", QuickKind::LibraryBlock, 300, false}, {"LibraryAt301", QuickKind::LibraryBlock, 301, true},
    {"LibraryAt999", QuickKind::LibraryBlock, 999, true},  {"LibraryAt1000", QuickKind::LibraryBlock, 1000, false},
    {"LoadRecordAt500", QuickKind::LoadRecord, 500, true}, {"CentralOnlyAt500", QuickKind::CentralOnly, 500, false},
};

class QuickResendTest : public WatchTest, public ::testing::WithParamInterface<QuickCase> {};

// Arms only the quick stamp. The slower load and library stamps stay off, so every frame and every
// extra sleep seen here belongs to the quick resend.
TEST_P(QuickResendTest, SendsTheBlockRequestOrRecordAgainInsideTheWindow) {
    const QuickCase& c = GetParam();
    // Holds block 0x03 and an empty sum, while g_LibraryBlock is set to 0x209 below. The expected
    // frame has 0x09 in byte 5, so the block is taken from the global and not from the old frame;
    // the new sum is 597 - 512 = 85 (0x55).
    const Bytes request{0xFA, 0x0A, 0x2F, kModel, 0x00, 0x03, 0x11, 0x22, 0x33, 0x00};
    {
        const auto lock = LockFrames();
        std::copy(request.begin(), request.end(), g_CommandFrame10.begin());
        g_BlockRecord = LoadRecord();
    }
    g_LibraryReadActive = c.kind == QuickKind::LibraryBlock ? 1 : 0;
    g_LoadCentralOnly = c.kind == QuickKind::CentralOnly ? 1 : 0;
    g_LibraryBlock = 0x209;
    g_LoadResendTick = platform::TickStamp::At(kStart);

    PassAt(kStart + static_cast<uint32_t>(c.elapsed));

    std::vector<Bytes> expected;
    if (c.sent && c.kind == QuickKind::LibraryBlock) {
        Bytes f = request;
        f[5] = 0x09;
        f[9] = Sum(f, 9);
        expected.push_back(f);
    } else if (c.sent) {
        // Sent as it is but for the model: the stale sum stays.
        auto r = LoadRecord();
        r[7] = kModel;
        expected.emplace_back(r.begin(), r.end());
    }
    EXPECT_EQ(Hex(Sent()), Hex(expected));
    // Depends on the time alone: the central-only case sends nothing at 500 ms but still takes the
    // 200 ms sleep.
    const bool inWindow = c.elapsed >= 301 && c.elapsed <= 999;
    const std::vector<uint32_t> sleeps = inWindow ? std::vector<uint32_t>{kPass, 200} : std::vector<uint32_t>{kPass};
    EXPECT_EQ(NewSleeps(), sleeps);
    EXPECT_EQ(g_LastElapsed, c.elapsed);
    // Only an acknowledgement renews the stamp.
    EXPECT_EQ(g_LoadResendTick.load(), platform::TickStamp::At(kStart));
}

INSTANTIATE_TEST_SUITE_P(Watch, QuickResendTest, ::testing::ValuesIn(kQuickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WatchTest, UnacknowledgedRecordIsSentFourTimesInTheQuickWindow) {
    {
        const auto lock = LockFrames();
        g_BlockRecord = LoadRecord();
    }
    g_LoadResendTick = platform::TickStamp::At(kStart);
    while (clock.TickCount() < kStart + 2000) SerialWatchPass();
    // A pass that finds the window open takes 5 + 200 ms, and the stamp is not renewed. The passes
    // therefore see 305, 510, 715 and 920 ms, and the next one sees 1125 ms, outside the window.
    EXPECT_EQ(Sent().size(), 4u);
}

struct RequestResendCase {
    int32_t elapsed;
    bool sent;
};

class RequestResendTest : public WatchTest, public ::testing::WithParamInterface<RequestResendCase> {};

// Checks both edges of the window, which like the quick one excludes its limits: 300 and 5000 ms
// send nothing. The request goes out byte for byte, with no new model or sum.
TEST_P(RequestResendTest, SendsTheRequestUnchangedFrom301To4999Ms) {
    const RequestResendCase& c = GetParam();
    const Bytes copy{0xFA, 0x08, 0x9B, kModel, 0x02, 0x05, 0x00, 0x00};  // stale sum stays
    {
        const auto lock = LockFrames();
        std::copy(copy.begin(), copy.end(), g_RequestFrame.begin());
    }
    g_RequestResendTick = platform::TickStamp::At(kStart);

    PassAt(kStart + static_cast<uint32_t>(c.elapsed));

    EXPECT_EQ(Hex(Sent()), Hex(c.sent ? std::vector<Bytes>{copy} : std::vector<Bytes>{}));
    // 10 ms whenever the stamp is live, inside the window or not.
    EXPECT_EQ(NewSleeps(), (std::vector<uint32_t>{kPass, 10}));
    // The resend leaves the stamp alone, so the window is measured from the arming and not from
    // the latest resend.
    EXPECT_EQ(g_RequestResendTick.load(), platform::TickStamp::At(kStart));
}

INSTANTIATE_TEST_SUITE_P(Watch, RequestResendTest,
                         ::testing::Values(RequestResendCase{300, false}, RequestResendCase{301, true},
                                           RequestResendCase{4999, true}, RequestResendCase{5000, false}));

// --- timers that are off, and ticks that only looked like "off" -----------------------------

struct TimerCase {
    const char* name;
    std::atomic<platform::TickStamp>* stamp;
    // 500 ms lies inside all three windows: 301 to 999, 51 to 9999 and 301 to 4999.
    int32_t inWindow;  // an interval at which the timer sends
};

const TimerCase kTimers[] = {
    {"QuickResend", &g_LoadResendTick, 500},
    {"BackupRepeat", &g_BackupRequestTick, 500},
    {"RequestResend", &g_RequestResendTick, 500},
};

class TimerOffTest : public WatchTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerOffTest, DoesNothingWhileOff) {
    const TimerCase& c = GetParam();
    *c.stamp = platform::TickStamp{};
    // A value that no real interval here produces. If it is still there afterwards, the timer that
    // is off did not even work out an elapsed time.
    g_LastElapsed = -7;
    // Before, inside and after the windows; the last tick would also be late enough for the backup
    // failure if its timer were running.
    for (uint32_t at : {kStart, kStart + 500, kStart + 20000}) PassAt(at);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(NewSleeps(), (std::vector<uint32_t>{kPass, kPass, kPass}));
    EXPECT_EQ(g_LastElapsed, -7);
    EXPECT_TRUE(driver.Boxes().empty());
}

// 0, 1000, 2000 and 3000 used to mean "off"; armed at such a tick, a timer runs.
TEST_P(TimerOffTest, ArmedAtAnOldOffMarkerTickItRuns) {
    const TimerCase& c = GetParam();
    {
        // Fills both sources because the timers differ: the quick resend sends the block record,
        // the other two send the request frame.
        const auto lock = LockFrames();
        g_BlockRecord = LoadRecord();
        std::copy(kBackupRequest.begin(), kBackupRequest.end(), g_RequestFrame.begin());
    }
    // Tick 0 is the telling case: a stamp armed at 0 must differ from one that is off, so being
    // armed cannot be read from the tick value.
    for (uint32_t marker : {0u, 1000u, 2000u, 3000u}) {
        *c.stamp = platform::TickStamp::At(marker);
        PassAt(marker + static_cast<uint32_t>(c.inWindow));
        EXPECT_EQ(Sent().size(), 1u) << "armed at " << marker;
        *c.stamp = platform::TickStamp{};
    }
}

INSTANTIATE_TEST_SUITE_P(Watch, TimerOffTest, ::testing::ValuesIn(kTimers),
                         [](const auto& info) { return std::string(info.param.name); });

// --- missing reply ----------------------------------------------------------------------

constexpr int kCheerBoxButton = Dialog4::kCheerBooButton;  // central page: a code control
constexpr int kVoiceModeCombo = CVoiceProg::kModeCombo;

// The command is byte 2 of the request that got no answer. It selects the page to disable: 0xD3
// the central page, 0xE2 the voice page, and 0x35 neither.
struct MissingReplyCase {
    const char* name;
    uint8_t command;
    bool replied;
    bool centralDisabled;
    bool voiceDisabled;
};

const MissingReplyCase kMissingReplyCases[] = {
    {"CentralGroupReadUnanswered", 0xD3, false, true, false},
    {"VoiceFollowUpReadUnanswered", 0xE2, false, false, true},
    {"OtherRequestUnanswered", 0x35, false, false, false},
    {"CentralGroupReadAnswered", 0xD3, true, false, false},
};

class MissingReplyTest : public WatchTest, public ::testing::WithParamInterface<MissingReplyCase> {};

// Sets the two marks by hand as if a request had just gone out, then counts passes up to the limit
// and one beyond it. One control on each page stands for the whole page.
TEST_P(MissingReplyTest, DisablesThePageAfterMoreThan20PassesWithoutAReply) {
    const MissingReplyCase& c = GetParam();
    InMainWindow([&] {
        for (ui::Dialog* page :
             {static_cast<ui::Dialog*>(&g_CentralTabDlg), static_cast<ui::Dialog*>(&g_VoiceProgDlg)}) {
            // The window may already have created a page, and creating it twice is avoided here.
            if (!page->HasWindow()) {
                ASSERT_TRUE(page->CreateChild(g_MainDlg, CVelmoraDlg::kTabControl));
            }
        }
        ASSERT_TRUE(g_CentralTabDlg.Item(kCheerBoxButton).Exists());
        ASSERT_TRUE(g_VoiceProgDlg.Item(kVoiceModeCombo).Exists());
        // Both start enabled, so a disabled control at the end is the work of the passes.
        g_CentralTabDlg.Item(kCheerBoxButton).Enable(true);
        g_VoiceProgDlg.Item(kVoiceModeCombo).Enable(true);
        {
            const auto lock = LockFrames();
            g_RequestFrame = {0xFA, 0x08, c.command, kModel, 0x01, 0x00, 0x00, 0x00};
        }
        // Replies before the mark keep the connect probe out of the way.
        g_ReplyCount = 3;
        // A mark equal to the reply count means nothing has arrived since the request; a mark of 2
        // against a count of 3 means one reply has.
        g_ReplyCountMark = c.replied ? 2 : 3;
        g_WatchLoopMark = 0;

        // After 20 passes the distance to the mark is 20, which is not yet more than 20, so both
        // pages must still be usable. The single pass after the checks makes it 21.
        Passes(20);
        EXPECT_TRUE(g_CentralTabDlg.Item(kCheerBoxButton).Enabled());
        EXPECT_TRUE(g_VoiceProgDlg.Item(kVoiceModeCombo).Enabled());
        Passes(1);
        EXPECT_EQ(g_CentralTabDlg.Item(kCheerBoxButton).Enabled(), !c.centralDisabled);
        EXPECT_EQ(g_VoiceProgDlg.Item(kVoiceModeCombo).Enabled(), !c.voiceDisabled);
    });
}

INSTANTIATE_TEST_SUITE_P(Watch, MissingReplyTest, ::testing::ValuesIn(kMissingReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- delayed page select ------------------------------------------------------------------

TEST_F(WatchTest, PendingPageSelectNamesTheModeTheOpenerHandedOver) {
    // The scene programming dialog is closed by then; its list names no mode.
    const struct {
        int mode;
        // The byte on the line is the mode less one: 3 gives 0x02 and 16 gives 0x0F.
        uint8_t modeByte;
    } cases[] = {{3, 0x02}, {16, 0x0F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        {
            const auto lock = LockFrames();
            g_RequestFrame = {0xFA, 0x08, 0x35, kModel, 0x01, 0x01, 0x00, 0x00};
        }
        g_OldSceneLightsMode = c.mode;
        g_PendingRequest = PENDING_OLD_PAGE_SELECT;

        SerialWatchPass();

        Bytes select{0xFA, 0x08, 0xF2, kModel, c.modeByte, 0x01, 0x01, 0};
        // For mode 3 the first seven bytes add up to 683, so the sum byte is 683 - 512 = 171
        // (0xAB).
        select[7] = Sum(select, 7);
        EXPECT_EQ(Hex(Sent()), Hex({select}));
        EXPECT_EQ(NewSleeps(), (std::vector<uint32_t>{kPass, 12}));
        EXPECT_EQ(g_PendingRequest, PENDING_NONE);
        // A second pass shows that the request is used up: the pending value was cleared, so the
        // select is not sent again.
        SerialWatchPass();
        EXPECT_TRUE(Sent().empty());
        // Drops the sleeps of that second pass, which would otherwise be counted in the next case.
        NewSleeps();
    }
    // ResetWatchState does not cover this global, so the test puts it back itself.
    g_OldSceneLightsMode = 0;
}

// --- no port ----------------------------------------------------------------------------

TEST_F(WatchTest, PassWithoutAPortNeitherCountsNorSends) {
    StartLoad();
    g_SerialPort.Close();
    // Twice the load's time-out has gone by, yet without a port the pass returns before its sleep
    // and before any time-out check. The clock therefore stays at kStart + 19995.
    PassAt(kStart + 20000);
    EXPECT_EQ(g_WatchLoopCount, 0);
    EXPECT_EQ(g_RetryCount, 0);
    EXPECT_TRUE(NewSleeps().empty());

    // Once a port is there again the overdue time-out runs.
    ASSERT_TRUE(g_SerialPort.Open(fake.SlavePath()));
    SerialWatchPass();
    // The wait of two time-outs leads to one resend, not two: the pass only compares the stamp
    // with the clock once and does not make up for missed intervals.
    EXPECT_EQ(g_RetryCount, 1);
    EXPECT_EQ(Hex(Sent()), Hex({ResentLoadRecord()}));
}

}  // namespace
}  // namespace watch_test
