// Receiving: the quiet window that makes one burst of a reply, a line that
// hangs up, and the connect probe at 4800 baud.
#include <chrono>
#include <deque>
#include <future>
#include <optional>

#include "link/TransferState.h"
#include "tests/support/ClimateController.h"
#include "tests/watch/WatchFixture.h"

namespace watch_test {
namespace {

const Bytes kConnect(kConnectFrame.begin(), kConnectFrame.end());
const Bytes kConnectReply{0xFD, 0x08, 0xC9, kModel, 0x20, 0x00, 0x00, 0xA1};

// Bytes 4 to 6 as the last request left them: zeros here.
const Bytes kParameterRead{0xFA, 0x08, 0xD5, kModel, 0x00, 0x00, 0x00, 0x8A};

// Virtual time on which each sleep of the quiet window lets the next piece
// of a burst arrive, so the pieces come "less than 20 ms apart".
class FeedingClock final : public platform::Clock {
public:
    FeedingClock(fake::FakeController& fake, std::deque<Bytes> pieces) : fake_(fake), pieces_(std::move(pieces)) {}

    uint32_t TickCount() override { return now_; }
    void Sleep(uint32_t ms) override {
        now_ += ms;
        sleeps.push_back(ms);
        if (ms == kPass || pieces_.empty()) return;
        const size_t expected = g_SerialPort.Available() + pieces_.front().size();
        fake_.Send(pieces_.front());
        pieces_.pop_front();
        EXPECT_TRUE(fake::WaitFor([&] { return g_SerialPort.Available() == expected; }));
    }

    std::vector<uint32_t> sleeps;

private:
    fake::FakeController& fake_;
    std::deque<Bytes> pieces_;
    uint32_t now_ = kStart;
};

// A burst is handed over once its replies are whole by their lengths; bytes
// that frame as no known reply, or end in a reply still incomplete, wait
// until the line has been quiet for 20 ms, and so does a bus frame that a
// longer form may still fit with the bytes still to come.
const Bytes kFormsAAndB = fake::BusFormAandB();

struct BurstCase {
    const char* name;
    Bytes first;               // there before the pass
    std::deque<Bytes> pieces;  // one arrives in each wait of the quiet window
    std::vector<uint32_t> sleeps;
    std::vector<Bytes> sent;  // the connect reply asks for the parameters
};

// clang-format off
const BurstCase kBurstCases[] = {
    {"ReplyInPiecesGoesAsSoonAsItIsWhole", {0xFD, 0x08, 0xC9}, {{0xB3, 0x20, 0x00}, {0x00, 0xA1}}, {20, 20, kPass},
     {kParameterRead}},
    {"WholeReplyGoesWithoutWaiting", kConnectReply, {{0xFD, 0x08}}, {kPass}, {kParameterRead}},
    {"ReplyAndTheStartOfTheNextWaitForTheRest", {0xFD, 0x08, 0xC9, 0xB3, 0x20, 0x00, 0x00, 0xA1, 0xFD},
     {{0x08, 0xC9, 0xB3, 0x20, 0x00, 0x00, 0xA1}}, {20, kPass}, {kParameterRead, kParameterRead}},
    {"BytesOfNoReplyWaitForTheQuietLine", {0x55, 0x66}, {{0x77}, {0x88}}, {20, 20, 20, kPass}, {}},
    {"BusMonitorTrafficOfNoFormWaitsForTheQuietLine", {0x30, 0x01, 0x02}, {{0x03}}, {20, 20, kPass}, {}},
    {"AFrameOfFormsAAndBWaitsForItsLastByte", Bytes(kFormsAAndB.begin(), kFormsAAndB.end() - 1), {{0xFF}},
     {20, kPass}, {}},
    {"AFrameOfFormAWaitsForTheQuietLineWhileFormBMayFitIt", fake::BusFormA(), {}, {20, kPass}, {}},
};
// clang-format on

class BurstTest : public WatchTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(BurstTest, IsHandedOverOnce) {
    const BurstCase& c = GetParam();
    FeedingClock feeding(fake, c.pieces);
    platform::SetClock(&feeding);
    fake.Send(c.first);
    ASSERT_TRUE(fake::WaitFor([&] { return g_SerialPort.Available() == c.first.size(); }));

    SerialWatchPass();

    EXPECT_EQ(feeding.sleeps, c.sleeps);
    EXPECT_EQ(g_ReplyCount, 2);
    EXPECT_EQ(g_WatchLoopCount, 1);
    platform::SetClock(&clock);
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
    fake.Send({0xFD, 0x08, 0xC9});
    auto pass = std::async(std::launch::async, [] { SerialWatchPass(g_MainDlg, kLongQuietOnPort); });
    ASSERT_TRUE(fake::WaitFor([] { return g_ComLink.TakenBytes().size() == 3; }));
    fake.Send({0xB3, 0x20, 0x00, 0x00, 0xA1});
    ASSERT_EQ(pass.wait_for(std::chrono::milliseconds(fake::kGenerousMs)), std::future_status::ready);
    EXPECT_EQ(g_ReplyCount, 2);
    EXPECT_EQ(Hex(Sent()), Hex({kParameterRead}));
}

TEST_F(WatchTest, APauseEndsTheQuietWaitAndTheBytesWaitForTheNextPass) {
    fake.Send({0x55});
    ASSERT_TRUE(g_SerialWatchThread.Create([] { SerialWatchPass(g_MainDlg, kLongQuietOnPort); }));
    g_SerialWatchThread.Resume();
    ASSERT_TRUE(fake::WaitFor([] { return g_ComLink.TakenBytes().size() == 1; }));
    auto paused = std::async(std::launch::async, [] { g_SerialWatchThread.Pause(); });
    ASSERT_EQ(paused.wait_for(std::chrono::milliseconds(fake::kGenerousMs)), std::future_status::ready);
    EXPECT_EQ(g_ReplyCount, 1) << "nothing was handed over";
    EXPECT_EQ(g_ComLink.TakenBytes(), Bytes{0x55});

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
