// The watch thread on a line as it really runs: a bus that never falls
// quiet, a reply with a pause inside it, bytes that come while a pass works,
// a fragment that waits for minutes. Passes on virtual time; the bytes reach
// the port at their time (LineClock).
#include <numeric>

#include "replies/ReplyDispatcher.h"
#include "tests/dispatch/Replies.h"
#include "tests/support/ClimateController.h"
#include "tests/watch/LineClock.h"
#include "tests/watch/WatchFixture.h"

namespace watch_test {
namespace {

using dispatch_test::Row;

class LineTest : public WatchTest {
protected:
    // Passes until every piece has come and the line has been quiet for
    // `quietAfter` ms; what was routed, and when.
    // `handlerMs`: each reply's handler works that long without looking at
    // the line.
    std::vector<Routed> Run(std::vector<LinePiece> pieces, uint32_t quietAfter = 200, uint32_t handlerMs = 0) {
        // What an earlier run of the test left with the framing is no part of
        // this one.
        replies::ForgetCutOffReply();
        std::vector<Routed> routed;
        InMainWindow([&] {
            LineClock line(fake, std::move(pieces), kStart);
            platform::SetClock(&line);
            {
                RouteLog log(line, [&] {
                    if (handlerMs > 0) line.Busy(handlerMs);
                });
                for (int pass = 0; !line.AllDelivered() || line.Elapsed() < line.LastAt() + quietAfter; ++pass) {
                    ASSERT_LT(pass, 200000);
                    SerialWatchPass();
                    if (pass % 64 == 0) {
                        driver.Pump();
                        driver.ClearBoxes();
                    }
                }
                routed = log.routed;
            }
            platform::SetClock(&clock);
            driver.Pump();
        });
        return routed;
    }
};

std::vector<std::string> HexOf(const std::vector<Routed>& routed) {
    std::vector<std::string> hex;
    for (const Routed& r : routed) hex.push_back(fake::Hex(r.bytes));
    return hex;
}

// 100 frames of form A, a byte a millisecond, 5 ms between them: each is
// logged as the next begins, none is lost, and the log does not wait for a
// quiet line.
TEST_F(LineTest, ABusThatNeverFallsQuietIsLoggedFrameByFrame) {
    std::vector<LinePiece> pieces;
    std::vector<std::string> frames;
    std::vector<uint32_t> lastByte;
    for (int i = 0; i < 100; ++i) {
        const Bytes frame = fake::BusFormA(static_cast<uint8_t>(0x40 + i % 64));
        const auto at = static_cast<uint32_t>(i) * 26;
        ByteByByte(pieces, at, frame);
        frames.push_back(fake::Hex(frame));
        lastByte.push_back(at + 20);
    }
    const std::vector<Routed> routed = Run(pieces);
    ASSERT_EQ(HexOf(routed), frames);
    for (size_t i = 0; i < routed.size(); ++i)
        EXPECT_LE(routed[i].at, lastByte[i] + 25) << "frame " << i << " waited for the line to fall quiet";
}

// The same bus, frames of forms A and B back to back, each handler working
// longer than the quiet window: the time the pass spent away from the line
// is no pause of it. Every frame is routed whole, none cut at its form-A
// length, none dropped.
TEST_F(LineTest, ABusySlowPassSeesNoPauseInTheBytesThatCameMeanwhile) {
    std::vector<LinePiece> pieces;
    std::vector<std::string> frames;
    const uint8_t fills[] = {0x41, 0xCA, 0xFC, 0xBB, 0xFD, 0x30, 0xAA, 0xFB};
    for (int i = 0; i < 64; ++i) {
        const Bytes frame = fake::BusFormAandB(fills[i % std::size(fills)]);
        ByteByByte(pieces, static_cast<uint32_t>(i * frame.size()), frame);
        frames.push_back(fake::Hex(frame));
    }
    EXPECT_EQ(HexOf(Run(pieces, 200, 30)), frames);
}

// A block record of a backup: its first 300 bytes, 40 ms of quiet, then the
// rest a byte a millisecond. It is routed whole, as one record, whatever
// family's first byte its rest begins with.
TEST_F(LineTest, ARecordCutByAPauseIsRoutedWholeWhateverItsRestBeginsWith) {
    const Bytes rests[] = {{0xCA}, {0xFC}, {0xBB}, {0xFB}, {0xFD, 0x10}, {0x00}};
    for (const Bytes& rest : rests) {
        Bytes record = dispatch_test::BlockRecord(0x41, 4);
        std::copy(rest.begin(), rest.end(), record.begin() + 300);
        record[523] = static_cast<uint8_t>(std::accumulate(record.begin(), record.begin() + 523, 0u));
        std::vector<LinePiece> pieces{{0, Bytes(record.begin(), record.begin() + 300)}};
        ByteByByte(pieces, 340, Bytes(record.begin() + 300, record.end()));
        const std::vector<Routed> routed = Run(pieces);
        EXPECT_EQ(HexOf(routed), std::vector<std::string>{fake::Hex(record)}) << "rest from " << fake::Hex(rest);
    }
}

// A scene status, then the scene switch masks, whose first two bytes come
// while the pass takes the status in: both are routed, and no part of the
// masks as anything else.
TEST_F(LineTest, BytesThatComeWhileAPassTakesARepliesInAreNotLost) {
    const Bytes status{0xFC, 0xA5, 0x00, 0x00, 0xB9, 0x32};
    const Bytes masks = dispatch_test::Fd(0x14, 0xCA, {{4, 0xB3}, {5, 0x01}});
    fake.Send(status);
    ASSERT_TRUE(fake::WaitFor([&] { return g_SerialPort.Available() == status.size(); }));
    std::vector<LinePiece> pieces{{0, Bytes(masks.begin(), masks.begin() + 2)}};
    ByteByByte(pieces, 3, Bytes(masks.begin() + 2, masks.end()));
    const std::vector<Routed> routed = Run(pieces);
    EXPECT_EQ(HexOf(routed), (std::vector<std::string>{fake::Hex(status), fake::Hex(masks)}));
}

// A scene status and a stray echo in one read; the status's handler works
// 100 ms (or 2 s) without looking at the line, and a second status comes
// meanwhile. The second status is routed: the stray joins it only into a
// reply whose checks hold, and a stray a second old by its last byte joins
// nothing.
TEST_F(LineTest, AReplyThatCameWhileAHandlerWorkedIsNotLostBehindAStray) {
    const Bytes first{0xFC, 0xA5, 0x00, 0x00, 0xB9, 0x32};
    const Bytes second{0xFC, 0xA6, 0x00, 0x00, 0xB9, 0x33};
    const Bytes stray{0xFB, 0x05, 0xC0};
    struct Case {
        uint32_t handlerMs;
        uint32_t secondAt;
    };
    for (const Case c : {Case{100, 50}, Case{2000, 1500}}) {
        const std::vector<Routed> routed =
            Run({{0, dispatch_test::Concat({first, stray})}, {c.secondAt, second}}, c.handlerMs + 200, c.handlerMs);
        EXPECT_EQ(HexOf(routed), (std::vector<std::string>{fake::Hex(first), fake::Hex(second)}))
            << "a handler of " << c.handlerMs << " ms, the second status at " << c.secondAt << " ms";
    }
}

// Each row's reply as the controller sends it, cut in its middle by 40 ms of
// quiet, its rest a byte a millisecond: routed whole, once.
TEST_F(LineTest, EveryRowsReplyCutByAPauseIsRoutedWhole) {
    for (const dispatch_test::RowCase& c : dispatch_test::OneReplyPerRow(kModel, 1)) {
        const auto half = static_cast<std::ptrdiff_t>(c.reply.size() / 2);
        std::vector<LinePiece> pieces{{0, Bytes(c.reply.begin(), c.reply.begin() + half)}};
        ByteByByte(pieces, 40, Bytes(c.reply.begin() + half, c.reply.end()));
        EXPECT_EQ(HexOf(Run(pieces)), std::vector<std::string>{fake::Hex(c.reply)})
            << "row " << c.row << ", " << replies::RouteFamily(c.row);
    }
}

// The head of a scene status, and its rest ten minutes later: no status.
TEST_F(LineTest, AFragmentLeftForMinutesJoinsNothing) {
    const std::vector<Routed> routed = Run({{0, {0xFC, 0xA5}}, {600000, {0x00, 0x00, 0xB9, 0x32}}});
    EXPECT_EQ(HexOf(routed), std::vector<std::string>{});
}

}  // namespace
}  // namespace watch_test
