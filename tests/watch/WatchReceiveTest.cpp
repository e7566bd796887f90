// Receiving: the quiet window that makes one burst of a reply, a line that
// hangs up, and the connect probe at 4800 baud.
#include <chrono>
#include <deque>
#include <future>
#include <optional>

#include "link/TransferState.h"
#include "replies/ReplyDispatcher.h"
#include "tests/support/ClimateController.h"
#include "tests/watch/LineClock.h"
#include "tests/watch/WatchFixture.h"

namespace watch_test {
namespace {

const Bytes kConnect(kConnectFrame.begin(), kConnectFrame.end());
const Bytes kConnectReply{0xFD, 0x08, 0xC9, kModel, 0x20, 0x00, 0x00, 0xA1};

// Bytes 4 to 6 as the last request left them: zeros here.
const Bytes kParameterRead{0xFA, 0x08, 0xD5, kModel, 0x00, 0x00, 0x00, 0x8A};

// A reply is handed over the moment its last byte has come, whatever comes
// after it; bytes that frame as no known reply, or end in a reply still
// incomplete, wait until the line has been quiet for 20 ms, and so does a
// bus frame that a longer form may still fit with the bytes still to come.
const Bytes kFormsAAndB = fake::BusFormAandB();

struct BurstCase {
    const char* name;
    Bytes first;                    // there before the pass
    std::vector<LinePiece> pieces;  // then, at their times
    uint32_t passMs;                // how long the one pass took, its own sleep included
    std::vector<Bytes> routed;
    std::vector<Bytes> sent;  // the connect reply asks for the parameters
};

// clang-format off
const BurstCase kBurstCases[] = {
    {"ReplyInPiecesGoesAsSoonAsItIsWhole", {0xFD, 0x08, 0xC9}, {{3, {0xB3, 0x20, 0x00}}, {6, {0x00, 0xA1}}},
     6 + kPass, {kConnectReply}, {kParameterRead}},
    {"WholeReplyGoesWithoutWaiting", kConnectReply, {{10, {0xFD, 0x08}}}, kPass, {kConnectReply}, {kParameterRead}},
    {"ReplyGoesAtOnceWhileTheNextIsComing", {0xFD, 0x08, 0xC9, 0xB3, 0x20, 0x00, 0x00, 0xA1, 0xFD},
     {{10, {0x08, 0xC9, 0xB3, 0x20, 0x00, 0x00, 0xA1}}}, kPass, {kConnectReply}, {kParameterRead}},
    {"BytesOfNoReplyWaitForTheQuietLine", {0x55, 0x66}, {{5, {0x77}}, {10, {0x88}}}, 10 + 20 + kPass, {}, {}},
    {"BusMonitorTrafficOfNoFormWaitsForTheQuietLine", {0x30, 0x01, 0x02}, {{5, {0x03}}}, 5 + 20 + kPass, {}, {}},
    {"AFrameOfFormsAAndBGoesAtItsLastByte", Bytes(kFormsAAndB.begin(), kFormsAAndB.end() - 1), {{5, {0xFF}}},
     5 + kPass, {kFormsAAndB}, {}},
    {"AFrameOfFormAWaitsForTheQuietLineWhileFormBMayFitIt", fake::BusFormA(), {}, 20 + kPass, {fake::BusFormA()}, {}},
};
// clang-format on

class BurstTest : public WatchTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(BurstTest, IsHandedOverOnce) {
    const BurstCase& c = GetParam();
    fake.Send(c.first);
    ASSERT_TRUE(fake::WaitFor([&] { return g_SerialPort.Available() == c.first.size(); }));
    InMainWindow([&] {
        LineClock line(fake, c.pieces, kStart);
        platform::SetClock(&line);
        std::vector<Routed> routed;
        {
            RouteLog log(line);
            SerialWatchPass();
            routed = log.routed;
        }
        EXPECT_EQ(line.Elapsed(), c.passMs);
        platform::SetClock(&clock);
        std::vector<Bytes> bytes;
        for (const Routed& r : routed) bytes.push_back(r.bytes);
        EXPECT_EQ(Hex(bytes), Hex(c.routed));
    });
    EXPECT_EQ(g_ReplyCount, 2);
    EXPECT_EQ(g_WatchLoopCount, 1);
    EXPECT_EQ(Hex(Sent()), Hex(c.sent));
}

INSTANTIATE_TEST_SUITE_P(Watch, BurstTest, ::testing::ValuesIn(kBurstCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The thread's own quiet window waits on the port: a reply is handed over
// when its last byte arrives, however long the window, and a pause ends the
// wait without losing what came.
constexpr SerialWatchLimits kLongQuietOnPort{
    .receiveWaitMs = fake::kGenerousMs, .idleWaitMs = fake::kGenerousMs, .quietMs = 600000, .quietOnPort = true};

TEST_F(WatchTest, OnThePortTheReplyGoesWhenItsLastByteArrives) {
    const uint64_t read = g_ComLink.BytesRead();
    fake.Send({0xFD, 0x08, 0xC9});
    auto pass = std::async(std::launch::async, [] { SerialWatchPass(g_MainDlg, kLongQuietOnPort); });
    ASSERT_TRUE(fake::WaitFor([&] { return g_ComLink.BytesRead() == read + 3; }));
    fake.Send({0xB3, 0x20, 0x00, 0x00, 0xA1});
    ASSERT_EQ(pass.wait_for(std::chrono::milliseconds(fake::kGenerousMs)), std::future_status::ready);
    EXPECT_EQ(g_ReplyCount, 2);
    EXPECT_EQ(Hex(Sent()), Hex({kParameterRead}));
}

TEST_F(WatchTest, APauseEndsTheQuietWaitAndTheBytesWaitForTheNextPass) {
    const uint64_t read = g_ComLink.BytesRead();
    fake.Send({0x55});
    ASSERT_TRUE(g_SerialWatchThread.Create([] { SerialWatchPass(g_MainDlg, kLongQuietOnPort); }));
    g_SerialWatchThread.Resume();
    ASSERT_TRUE(fake::WaitFor([&] { return g_ComLink.BytesRead() == read + 1; }));
    auto paused = std::async(std::launch::async, [] { g_SerialWatchThread.Pause(); });
    ASSERT_EQ(paused.wait_for(std::chrono::milliseconds(fake::kGenerousMs)), std::future_status::ready);
    EXPECT_EQ(g_ReplyCount, 1) << "nothing was handed over";
    EXPECT_TRUE(replies::LineFraming().Listening()) << "the byte waits for its quiet window";

    auto stopped = std::async(std::launch::async, [] {
        g_SerialWatchThread.Resume();
        g_SerialWatchThread.Stop();
    });
    ASSERT_EQ(stopped.wait_for(std::chrono::milliseconds(fake::kGenerousMs)), std::future_status::ready);
}

TEST_F(WatchTest, NothingReceivedMeansNoDispatch) {
    Passes(3);
    EXPECT_EQ(g_ReplyCount, 1);
    EXPECT_EQ(g_WatchLoopCount, 3);
    EXPECT_EQ(NewSleeps(), (std::vector<uint32_t>{kPass, kPass, kPass}));
}

TEST_F(WatchTest, HungUpLineIsNoReplyAndTheLoopGoesOn) {
    fake.HangUp();
    Passes(5);
    EXPECT_EQ(g_ReplyCount, 1);
    EXPECT_EQ(g_WatchLoopCount, 5);
    // Each pass only took its own pause; no pass repeated the hang-up.
    EXPECT_EQ(NewSleeps(), std::vector<uint32_t>(5, kPass));
}

// --- the pace of the wait -----------------------------------------------------------

// A wait far longer than any test: a pass that takes it never returns.
constexpr SerialWatchLimits kLongIdleWait{.idleWaitMs = 600000};

// Runs one pass on another thread; false when it is still waiting after
// the generous deadline (it is then let go with a byte from the controller).
bool PassReturns(fake::FakeController& fake) {
    auto pass = std::async(std::launch::async, [] { SerialWatchPass(g_MainDlg, kLongIdleWait); });
    if (pass.wait_for(std::chrono::milliseconds(fake::kGenerousMs)) == std::future_status::ready) return true;
    fake.Send({0x55});
    pass.wait();
    return false;
}

TEST_F(WatchTest, IdlePassWaitsForTheControllerAndHandsTheReplyOver) {
    auto pass = std::async(std::launch::async, [] { SerialWatchPass(g_MainDlg, kLongIdleWait); });
    fake.Send({0x55, 0x66});
    ASSERT_EQ(pass.wait_for(std::chrono::milliseconds(fake::kGenerousMs)), std::future_status::ready);
    EXPECT_EQ(g_ReplyCount, 2);
}

// While a time-out can come due or passes are being counted, a pass only
// takes the short wait.
struct BusyCase {
    const char* name;
    void (*start)();
};

// clang-format off
const BusyCase kBusyCases[] = {
    {"Load", [] { g_LoadActive = 1; g_LoadRecordTick = platform::TickStamp::At(kStart); }},
    {"LibraryRead", [] { g_LibraryReadActive = 1; g_LibraryRequestTick = platform::TickStamp::At(kStart); }},
    {"Backup", [] { g_BackupRequestTick = platform::TickStamp::At(kStart); }},
    {"QuickResend", [] { g_LoadResendTick = platform::TickStamp::At(kStart); }},
    {"RequestResend", [] { g_RequestResendTick = platform::TickStamp::At(kStart); }},
    {"PageSelect", [] { g_PendingRequest = PENDING_OLD_PAGE_SELECT; }},
    {"ProbeAhead", [] { g_ReplyCount = 0; g_WatchLoopCount = 19; }},
    {"ReplyWatched", [] { g_ReplyCountMark = 1; g_WatchLoopCount = 40; g_WatchLoopMark = 20; }},
};
// clang-format on

class BusyPaceTest : public WatchTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyPaceTest, PassDoesNotWaitForTheController) {
    GetParam().start();
    EXPECT_TRUE(PassReturns(fake));
}

INSTANTIATE_TEST_SUITE_P(Watch, BusyPaceTest, ::testing::ValuesIn(kBusyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the connect probe ---------------------------------------------------------------

// Passes until a reply has been handed over; the controller answers in real
// time, so these passes wait for it (bounded).
bool PassUntilReply() {
    constexpr SerialWatchLimits waiting{.receiveWaitMs = 100, .idleWaitMs = 100};
    const int before = g_ReplyCount;
    for (int i = 0; i < fake::kGenerousMs / 100 && g_ReplyCount == before; ++i) SerialWatchPass(g_MainDlg, waiting);
    return g_ReplyCount > before;
}

TEST_F(WatchTest, ControllerAt4800IsFoundByTheProbeOnThe20thPass) {
    g_ReplyCount = 0;
    auto& at4800 = fake.Expect(kConnect).OnlyAtBaud(4800).Reply(kConnectReply);
    // The connect frame at 9600 gets no answer.
    ASSERT_EQ(g_ComLink.WritePort(kConnect), 8);

    Passes(19);
    EXPECT_EQ(Hex(Sent()), Hex({kConnect}));
    EXPECT_EQ(fake.BaudRate(), 9600u);

    Passes(1);
    EXPECT_EQ(fake.BaudRate(), 4800u);
    ASSERT_TRUE(PassUntilReply());
    EXPECT_EQ(at4800.Matched(), 1);
    const auto sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(kConnect));
    EXPECT_EQ(fake.BaudRate(), 4800u);
}

struct ProbeCase {
    const char* name;
    std::optional<int> replyAfterPass;  // a reply arrives after this many passes
    int passes;
    size_t probes;
};

const ProbeCase kProbeCases[] = {
    {"SilentControllerIsProbedOnce", std::nullopt, 200, 1},
    {"ReplyAtTheStartMeansNoProbe", 0, 60, 0},
    {"ReplyInThe20thPassMeansNoProbe", 19, 60, 0},
    {"ReplyAfterTheProbeBringsNoSecond", 25, 200, 1},
};

class ProbeTest : public WatchTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, FiresOnlyWithoutAReplyAndOnlyOnce) {
    const ProbeCase& c = GetParam();
    g_ReplyCount = 0;
    for (int pass = 0; pass < c.passes; ++pass) {
        if (c.replyAfterPass == pass) {
            // Bytes no reply family starts with: only the count matters here.
            fake.Send({0x55, 0x66});
            ASSERT_TRUE(PassUntilReply());
        }
        SerialWatchPass();
    }
    size_t probes = 0;
    for (const auto& f : Sent()) probes += f == kConnect ? 1 : 0;
    EXPECT_EQ(probes, c.probes);
    EXPECT_EQ(fake.BaudRate(), c.probes ? 4800u : 9600u);
}

INSTANTIATE_TEST_SUITE_P(Watch, ProbeTest, ::testing::ValuesIn(kProbeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace watch_test
