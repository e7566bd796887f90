// The framing of the serial line: each reply comes out the moment its last
// byte is there, on a line that never falls quiet as on one that pauses
// inside a reply; a carried fragment is decided once, joins only what
// completes it with its checks, and never what is whole by itself, nor what
// comes after its rest; replies routed from a stream hold their checks, and
// bytes of no reply cost nothing after them; bytes found after time away may
// follow a pause; a fragment's second holds however long the quiet.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <string>

#include "link/ReplyFraming.h"
#include "tests/link/LineFeed.h"
#include "tests/support/ClimateController.h"

namespace framing_test {
namespace {

uint8_t Sum(const Bytes& b, size_t n) { return static_cast<uint8_t>(std::accumulate(b.begin(), b.begin() + n, 0u)); }

Bytes Fd(uint8_t length, uint8_t cmd, std::initializer_list<std::pair<size_t, uint8_t>> set = {}) {
    Bytes b(length, 0);
    b[0] = 0xFD;
    b[1] = length;
    b[2] = cmd;
    b[3] = 0xB3;
    for (const auto& [i, v] : set) b.at(i) = v;
    b.back() = Sum(b, b.size() - 1);
    return b;
}

// A block record of a backup whose data byte `at` holds `value`.
Bytes Record(size_t at = 0, uint8_t value = 0) {
    Bytes b(527, 0);
    const Bytes head{0xAA, 0xFF, 0x55, 0xAA, 0x02, 0x0F, 0x41, 0xB3, 0x04, 0x00, 0x09};
    std::copy(head.begin(), head.end(), b.begin());
    if (at > 10 && at < 523) b[at] = value;
    b[523] = Sum(b, 523);
    b[524] = 0xFF;
    b[525] = 0x88;
    b[526] = 0x89;
    return b;
}

// The record with its data byte 12 chosen so that its sum is `sum`.
Bytes WithSum(Bytes record, uint8_t sum) {
    record[12] = 0;
    record[12] = static_cast<uint8_t>(sum - Sum(record, 523));
    record[523] = sum;
    return record;
}

const Bytes kStatus{0xFC, 0xA5, 0x00, 0x00, 0xB9, 0x32};
const Bytes kStrayEcho{0xFB, 0x05, 0xC0};
const Bytes kProbe{0xBB, 0x00, 0x00, 0x00, 0x25, 0x80, 0xCC};
const Bytes kConnect{0xFD, 0x08, 0xC9, 0xB3, 0xFC, 0x00, 0x00, 0x7D};

Bytes First(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }
Bytes From(const Bytes& b, size_t n) { return Bytes(b.begin() + static_cast<std::ptrdiff_t>(n), b.end()); }

std::vector<std::string> HexAll(const std::vector<Bytes>& replies) {
    std::vector<std::string> hex;
    for (const Bytes& b : replies) hex.push_back(fake::Hex(b));
    return hex;
}

// A line and the replies it brings out.
struct LineCase {
    const char* what;
    std::vector<Piece> pieces;
    std::vector<Bytes> out;
};

void ExpectOut(std::span<const LineCase> cases) {
    for (const LineCase& c : cases) EXPECT_EQ(Hex(Deliver(c.pieces)), HexAll(c.out)) << c.what;
}

// Where the replies out differ from those sent, in a line; empty when they
// are the same. A long run prints only where it first goes wrong.
std::string Differ(const std::vector<Out>& out, const std::vector<Bytes>& sent) {
    for (size_t i = 0; i < std::max(out.size(), sent.size()); ++i) {
        const std::string got = i < out.size() ? fake::Hex(out[i].bytes) : "nothing";
        const std::string want = i < sent.size() ? fake::Hex(sent[i]) : "nothing";
        if (got != want) {
            return std::to_string(out.size()) + " replies out of " + std::to_string(sent.size()) + " sent; reply " +
                   std::to_string(i) + " is " + got + ", sent " + want;
        }
    }
    return "";
}

// Bus frames of forms C, A and B, and B, each with bytes of its own: none is
// a frame of form A alone, which a byte FF after it would make a frame of
// forms A and B.
std::vector<Bytes> BusRun(int count) {
    std::vector<Bytes> frames;
    for (int i = 0; i < count; ++i) {
        const auto fill = static_cast<uint8_t>(0x41 + i % 48);
        frames.push_back(i % 3 == 0   ? fake::BusFormC(fill)
                         : i % 3 == 1 ? fake::BusFormAandB(fill)
                                      : fake::BusFormB(fill));
    }
    return frames;
}

// Bytes whole by the lengths of their families, while more may still come.
TEST(ReplyFramingTest, BytesAreWholeRepliesByTheirFamiliesLengths) {
    const Bytes count = Fd(0x0A, 0x23);
    const Bytes block = Record();
    const Bytes formA = fake::BusFormA(0x00);
    struct Case {
        const char* what;
        Bytes bytes;
        framing::Reading::End end;
        size_t whole;
    };
    using End = framing::Reading::End;
    const Case cases[] = {
        {"one reply", count, End::Whole, 1},
        {"three of different families", Concat({count, block, kStatus}), End::Whole, 3},
        {"a bus-monitor frame of form C", fake::BusFormC(0x00), End::Whole, 1},
        {"a reply and the head of the next", Concat({count, Bytes{0xFD, 0x0A}}), End::Coming, 1},
        {"a block record short of its 527 bytes", First(block, 526), End::Coming, 0},
        {"only the head byte", Bytes{0xFD}, End::Coming, 0},
        {"bytes of no family", Bytes{0x55, 0x66}, End::Stray, 0},
        {"a reply, then a stray byte", Concat({count, Bytes{0x00}}), End::Stray, 1},
        {"an FD reply shorter than its head", Bytes{0xFD, 0x03, 0x23}, End::Stray, 0},
        {"bus traffic that no form can fit", Concat({Bytes{0x30}, Bytes(22, 0x01)}), End::Stray, 0},
        {"a bus frame of form A, which form B may still fit", formA, End::Coming, 0},
        {"a bus frame of forms A and B", Concat({formA, Bytes{0xFF}}), End::Whole, 1},
        {"a bus frame of form A, then a reply", Concat({formA, count}), End::Whole, 2},
        {"nothing", {}, End::Coming, 0},
    };
    for (const Case& c : cases) {
        const framing::Reading reading = framing::ReadAsReplies(c.bytes, false);
        EXPECT_EQ(reading.end, c.end) << c.what;
        EXPECT_EQ(reading.whole, c.whole) << c.what;
    }
    EXPECT_EQ(framing::ReadAsReplies(formA, true).end, End::Whole) << "form A once the line is quiet";
}

// --- a line that never falls quiet -----------------------------------------------------

// Bus frames back to back, a byte a millisecond: each is out at its last
// byte (a frame of form A, which form B may still fit, at the first byte of
// the next), none waits for a quiet line that never comes.
TEST(ReplyFramingTest, BusFramesBackToBackComeOutFrameByFrame) {
    std::vector<Piece> pieces;
    std::vector<Bytes> frames;
    std::vector<uint32_t> lastByte;
    uint32_t at = 0;
    for (int i = 0; i < 100; ++i) {
        const auto fill = static_cast<uint8_t>(0x40 + i % 64);
        const Bytes frame = i % 20 == 7  ? fake::BusFormAandB(fill)
                            : i % 3 == 1 ? fake::BusFormC(fill)
                                         : fake::BusFormA(fill);
        ByteByByte(pieces, at, frame);
        frames.push_back(frame);
        at += static_cast<uint32_t>(frame.size());
        lastByte.push_back(at - 1);
    }
    const std::vector<Out> out = Deliver(pieces, 100);
    ASSERT_EQ(out.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(fake::Hex(out[i].bytes), fake::Hex(frames[i])) << "frame " << i;
        const bool formAAlone = frames[i].size() == 21;
        const uint32_t due = formAAlone ? (i + 1 < frames.size() ? lastByte[i] + 1 : lastByte[i] + 20) : lastByte[i];
        EXPECT_EQ(out[i].at, due) << "frame " << i;
    }
}

// Form-A frames a byte a millisecond with 5 ms between them: each one is
// out at the first byte of the next, the last at the quiet window.
TEST(ReplyFramingTest, FramesWithShortGapsComeOutAsTheyEnd) {
    std::vector<Piece> pieces;
    for (int i = 0; i < 100; ++i) ByteByByte(pieces, static_cast<uint32_t>(i) * 26, fake::BusFormA(0x11));
    const std::vector<Out> out = Deliver(pieces, 100);
    ASSERT_EQ(out.size(), 100u);
    for (size_t i = 0; i + 1 < out.size(); ++i) EXPECT_EQ(out[i].at, (i + 1) * 26) << "frame " << i;
}

// --- a reply cut by a pause ------------------------------------------------------------------

// A record whose first 300 bytes came, then 40 ms of quiet, then the rest a
// byte a millisecond: out whole at its last byte, whatever family's first
// byte the rest begins with.
TEST(ReplyFramingTest, ARecordCutByAPauseIsWholeAtItsLastByteWhateverItsRestBeginsWith) {
    struct Case {
        const char* what;
        Bytes rest;  // byte 300 on
    };
    const Case cases[] = {
        {"FC", {0xFC, 0, 0, 0, 0, 0}}, {"CA", {0xCA}}, {"BB", {0xBB}}, {"FB", {0xFB}},
        {"FD 10", {0xFD, 0x10}},       {"00", {0x00}}, {"30", {0x30}}, {"AA", {0xAA}},
    };
    for (const Case& c : cases) {
        Bytes record = Record();
        std::copy(c.rest.begin(), c.rest.end(), record.begin() + 300);
        record[523] = Sum(record, 523);
        std::vector<Piece> pieces{{0, First(record, 300)}};
        ByteByByte(pieces, 340, From(record, 300));
        const std::vector<Out> out = Deliver(pieces);
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].bytes, record) << c.what;
        EXPECT_EQ(out[0].at, 340u + 226) << c.what;
    }
}

// What the bytes after a pause are: the rest of the carried reply, or
// replies of their own. A carried fragment costs nothing after it.
TEST(ReplyFramingTest, AfterAPauseTheNewBytesAreTheRestOrRepliesOfTheirOwn) {
    const Bytes scene5 = Fd(0x5F, 0x31, {{4, 5}, {19, 40}});
    const Bytes count = Fd(0x0A, 0x23);
    const Bytes step = Fd(0x40, 0x21, {{5, 1}});
    const Bytes record = Record(100, 0x30);
    const LineCase cases[] = {
        {"a stray echo, then a scene status", {{0, kStrayEcho}, {100, kStatus}}, {kStatus}},
        {"the first three bytes of a status, then a whole status", {{0, First(kStatus, 3)}, {200, kStatus}}, {kStatus}},
        {"a status cut by a pause", {{0, First(kStatus, 3)}, {50, From(kStatus, 3)}}, {kStatus}},
        {"a stray echo, then a scene record", {{0, kStrayEcho}, {100, scene5}}, {scene5}},
        {"a stray echo, then a scene record cut by a pause",
         {{0, kStrayEcho}, {100, First(scene5, 40)}, {200, From(scene5, 40)}},
         {scene5}},
        {"a cut step, then a status and a count",
         {{0, First(step, 12)}, {100, Concat({kStatus, count})}},
         {kStatus, count}},
        {"a cut step, then a count and a step", {{0, First(step, 12)}, {100, Concat({count, step})}}, {count, step}},
        {"a record cut twice",
         {{0, First(record, 100)}, {50, First(From(record, 100), 200)}, {100, From(record, 300)}},
         {record}},
        {"a stray echo, then a short reply",
         {{0, kStrayEcho}, {100, Concat({Bytes{0x00}, kStatus})}, {300, count}},
         {count}},
        {"a status cut by a pause, then a count",
         {{0, First(kStatus, 2)}, {40, Concat({From(kStatus, 2), count})}},
         {kStatus, count}},
        {"a stray echo, then five statuses at once, which the echo would hold as its rest",
         {{0, kStrayEcho}, {100, Concat({kStatus, kStatus, kStatus, kStatus, kStatus})}},
         {kStatus, kStatus, kStatus, kStatus, kStatus}},
        {"a cut bus frame that holds a probe answer, then a count",
         {{0, Concat({Bytes{0x30, 0x01, 0xA0}, Bytes(6, 0x00), kProbe})}, {100, count}},
         {count}},
    };
    ExpectOut(cases);
}

// While a fragment is carried, bytes after it that frame on their own are
// not taken before the fragment could be whole, or the line falls quiet.
TEST(ReplyFramingTest, WhileAFragmentIsCarriedNothingIsJudgedBeforeItCouldBeWhole) {
    // The first 300 bytes of a record; the rest begins with what frames as a
    // scene status on its own.
    Bytes record = Record(300, 0xFC);
    record[304] = 0xB9;
    record[523] = Sum(record, 523);
    std::vector<Piece> pieces{{0, First(record, 300)}};
    ByteByByte(pieces, 340, From(record, 300));
    const std::vector<Out> out = Deliver(pieces);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, record);
}

// A reply cut by a pause whose rest comes with other replies right behind
// it, a byte a millisecond: the carried reply is decided once it could be
// whole, by its own bytes and its rest; what comes after the rest takes no
// part, so it cannot complete a reply that starts inside the rest.
TEST(ReplyFramingTest, TrafficRightBehindTheRestOfACutReplyTakesNoPartInIt) {
    const Bytes record = Record(522, 0xFC);
    const Bytes count = Fd(0x0A, 0x23);
    struct Case {
        const char* what;
        Bytes reply;
        size_t cut;
        Bytes after;
    };
    const Case cases[] = {
        {"the connect reply cut after its model byte, a status behind it", kConnect, 4, kStatus},
        {"the connect reply cut after its model byte, a count behind it", kConnect, 4, count},
        {"a record cut before its byte 522, FC, a status behind it", record, 522, kStatus},
        {"a status cut before its mark, a status behind it", kStatus, 4, kStatus},
    };
    for (const Case& c : cases) {
        std::vector<Piece> pieces{{0, First(c.reply, c.cut)}};
        ByteByByte(pieces, 40, Concat({From(c.reply, c.cut), c.after}));
        EXPECT_EQ(Hex(Deliver(pieces)), HexAll({c.reply, c.after})) << c.what;
    }
}

// A run of bus frames back to back, a byte a millisecond, one frame cut by
// 40 ms of quiet at each of its bytes in turn, the frame holding a family's
// first byte: every frame comes out whole, once, in order.
TEST(ReplyFramingTest, ABusFrameCutInARunBackToBackCostsNothing) {
    const Bytes heads[] = {{0xFD, 0xEB}, {0xFD, 0x10}, {0xFB}, {0xCA}, {0xFC}, {0xBB}, {0x30}, {0xAA, 0xFF}, {0x00}};
    for (const Bytes& head : heads) {
        for (const size_t cutFrame : {size_t{12}, size_t{13}}) {
            std::vector<Bytes> frames = BusRun(30);
            std::copy(head.begin(), head.end(), frames[cutFrame].begin() + 6);
            Bytes before;
            for (size_t i = 0; i < cutFrame; ++i) before.insert(before.end(), frames[i].begin(), frames[i].end());
            for (size_t at = 1; at < frames[cutFrame].size(); ++at) {
                Bytes after = From(frames[cutFrame], at);
                for (size_t i = cutFrame + 1; i < frames.size(); ++i)
                    after.insert(after.end(), frames[i].begin(), frames[i].end());
                const Bytes first = Concat({before, First(frames[cutFrame], at)});
                std::vector<Piece> pieces;
                ByteByByte(pieces, 0, first);
                ByteByByte(pieces, static_cast<uint32_t>(first.size()) + 40, after);
                // A frame of forms A and B cut before its FF is a frame of
                // form A where the line falls quiet, as the system reads it.
                std::vector<Bytes> sent = frames;
                if (at == 21 && sent[cutFrame].size() == 22) sent[cutFrame].pop_back();
                EXPECT_EQ(Differ(Deliver(pieces), sent), "")
                    << "frame " << cutFrame << " holding " << fake::Hex(head) << " at 6, cut before byte " << at;
            }
        }
    }
}

// A block record cut by a pause before its last ten bytes, whose rest begins
// with a scene status that fails its mark and goes on with a sum that
// starts a family: the joined record holds its checks and is taken whole, on
// a quiet line and with a status right behind it.
TEST(ReplyFramingTest, ARecordWhoseRestBeginsWithAStatusThatFailsItsMarkIsJoined) {
    for (const uint8_t sum : {0xFD, 0xFC, 0xFB, 0xCA, 0xBB, 0x30}) {
        const Bytes record = WithSum(Record(517, 0xFC), sum);
        for (const bool busy : {false, true}) {
            std::vector<Piece> pieces{{0, First(record, 517)}};
            ByteByByte(pieces, 40, Concat({From(record, 517), busy ? kStatus : Bytes{}}));
            const std::vector<Bytes> want = busy ? std::vector<Bytes>{record, kStatus} : std::vector<Bytes>{record};
            EXPECT_EQ(Hex(Deliver(pieces)), HexAll(want))
                << "sum " << fake::Hex(Bytes{sum}) << (busy ? ", a status behind it" : ", a quiet line");
        }
    }
}

// A fragment left alone for a second joins nothing that comes later.
TEST(ReplyFramingTest, AFragmentLeftAloneForASecondIsDropped) {
    for (const uint32_t later : {1000u, 600000u}) {
        const std::vector<Out> out = Deliver({{0, First(kStatus, 2)}, {later, From(kStatus, 2)}});
        EXPECT_EQ(Hex(out), std::vector<std::string>{}) << later << " ms later";
    }
    const std::vector<Out> out = Deliver({{0, First(kStatus, 2)}, {999, From(kStatus, 2)}});
    EXPECT_EQ(Hex(out), std::vector<std::string>{fake::Hex(kStatus)});

    // However long the quiet, with the watch looking at the line now and
    // then: some 25 days, and past the day the tick comes round again.
    struct Long {
        const char* what;
        std::vector<uint32_t> looks;  // ms after the head
        uint32_t rest;                // the tick of the rest, less the head's
    };
    const Long longs[] = {
        {"25 days later", {20, 1000, 0x4000'0000u}, 0x8000'0010u},
        {"the tick come round", {20, 1000, 0x4000'0000u, 0x8000'0000u, 0xC000'0000u, 0xFFFF'FFF0u}, 5},
    };
    for (const Long& l : longs) {
        constexpr uint32_t kAt = 0xFFFF'0000u;
        framing::ReplyFramer framer;
        framer.Feed(First(kStatus, 2), kAt);
        for (const uint32_t look : l.looks) framer.Poll(kAt + look);
        framer.Feed(From(kStatus, 2), kAt + l.rest);
        framer.Poll(kAt + l.rest + 20);
        framing::ReplyFramer::Reply reply;
        EXPECT_FALSE(framer.TakeReply(reply)) << l.what;
    }
}

// Bytes the feeder finds waiting when it comes back to the line continue the
// burst under way, however long it was away; the same bytes fed as they came
// after that long a silence follow a pause.
TEST(ReplyFramingTest, BytesWaitingAfterTheFeedersOtherWorkContinueTheBurst) {
    const Bytes frame = fake::BusFormAandB(0x43);
    const Bytes next = fake::BusFormC(0x44);
    const Bytes rest = Concat({From(frame, 21), next});
    for (const bool waiting : {true, false}) {
        framing::ReplyFramer framer;
        std::vector<std::string> out;
        const auto take = [&] {
            framing::ReplyFramer::Reply reply;
            while (framer.TakeReply(reply)) out.push_back(fake::Hex(reply.bytes));
        };
        framer.Feed(First(frame, 21), 100);
        take();
        if (waiting) {
            framer.FeedContinuing(rest, 130);
        } else {
            framer.Feed(rest, 130);
        }
        take();
        framer.Poll(200);
        take();
        const std::vector<std::string> whole{fake::Hex(frame), fake::Hex(next)};
        const std::vector<std::string> cut{fake::Hex(First(frame, 21)), fake::Hex(next)};
        EXPECT_EQ(out, waiting ? whole : cut) << (waiting ? "waiting" : "after a silence");
    }
}

// Bytes found waiting when the feeder comes back from other work may follow
// a pause nobody saw: a fragment before them joins them only into a reply
// whose checks hold, whole replies among them are read on their own, and
// the fragment's age counts from the last byte seen before the feeder went
// away.
TEST(ReplyFramingTest, BytesFoundWaitingMayFollowAPauseNobodySaw) {
    const Bytes second{0xFC, 0xA6, 0x00, 0x00, 0xB9, 0x33};
    const Bytes record = Record(100, 0x30);
    const LineCase cases[] = {
        {"a status and a stray echo, a status found 100 ms later",
         {{0, Concat({kStatus, kStrayEcho})}, {100, second, true}},
         {kStatus, second}},
        {"a status and a stray echo, a status found 2 s later",
         {{0, Concat({kStatus, kStrayEcho})}, {2000, second, true}},
         {kStatus, second}},
        {"a stray echo, a record found 100 ms later", {{0, kStrayEcho}, {100, record, true}}, {record}},
        {"a status cut, its rest found 300 ms later",
         {{0, First(kStatus, 3)}, {300, From(kStatus, 3), true}},
         {kStatus}},
        {"a record cut, its rest found 100 ms later",
         {{0, First(record, 300)}, {100, From(record, 300), true}},
         {record}},
        {"a status cut, its rest found 1.5 s later", {{0, First(kStatus, 3)}, {1500, From(kStatus, 3), true}}, {}},
        {"a stray FD head, two frames after a pause, a frame found 1.5 s later",
         {{0, Bytes{0xFD, 0x5F, 0x31, 0xB3}},
          {100, Concat({fake::BusFormB(0x41), fake::BusFormB(0x42)})},
          {1600, fake::BusFormC(0x43), true}},
         {fake::BusFormB(0x41), fake::BusFormB(0x42), fake::BusFormC(0x43)}},
        {"a frame of form A, its FF found 2 s later",
         {{0, First(fake::BusFormAandB(0x43), 21)}, {2000, Concat({Bytes{0xFF}, fake::BusFormC(0x44)}), true}},
         {fake::BusFormAandB(0x43), fake::BusFormC(0x44)}},
    };
    ExpectOut(cases);
}

// --- bytes of no reply ----------------------------------------------------------------------

// On a line that never falls quiet, the stream begins again after bytes of
// no reply at the next reply whose own checks hold; on a quiet line the
// quiet window ends them.
TEST(ReplyFramingTest, AfterBytesOfNoReplyTheStreamBeginsAgainAtAReplyThatHoldsItsChecks) {
    const Bytes count = Fd(0x0A, 0x23);
    Bytes badSum = count;
    badSum.back() ^= 0x01;
    const Bytes formC = fake::BusFormC(0x44);
    Bytes badMark = kStatus;
    badMark[4] = 0x00;
    Bytes badProbe = kProbe;
    badProbe[6] = 0x00;
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<Bytes> out;
    };
    const Case cases[] = {
        {"a stray byte, then a count", Concat({Bytes{0x55}, count}), {count}},
        {"a count, a stray byte, a count", Concat({count, Bytes{0x55}, count}), {count, count}},
        {"a stray byte, a count of a wrong sum, a status", Concat({Bytes{0x00}, badSum, kStatus}), {kStatus}},
        {"bus traffic of no form, then a frame", Concat({Bytes{0x30}, Bytes(21, 0x01), formC}), {formC}},
        {"an FD shorter than its head, then a status", Concat({Bytes{0xFD, 0x03, 0x23}, kStatus}), {kStatus}},
        {"a broken block marker, then a count", Concat({Bytes{0xAA, 0x00}, count}), {count}},
        {"a status whose mark fails, then a count", Concat({badMark, count}), {count}},
        {"a stray echo, then a status and counts",
         Concat({kStrayEcho, kStatus, count, count, count}),
         {kStatus, count, count, count}},
        {"a probe answer whose mark fails, then a status", Concat({badProbe, kStatus}), {kStatus}},
        {"a count of a wrong sum, then a status", Concat({badSum, kStatus}), {badSum, kStatus}},
        {"a count of a wrong sum, then a stray byte and a count", Concat({badSum, Bytes{0x00}, count}), {count}},
    };
    for (const Case& c : cases) {
        std::vector<Piece> pieces;
        ByteByByte(pieces, 0, c.bytes);
        EXPECT_EQ(Hex(Deliver(pieces)), HexAll(c.out)) << c.what;
    }
    // A count whose sum fails, and a block record whose sum or trailer
    // fails, are taken where nothing says they are no reply: their handlers
    // answer the failure (a backup asks for the block again).
    Bytes badRecord = Record();
    badRecord[523] ^= 0x01;
    Bytes badTrailer = Record();
    badTrailer[526] = 0x00;
    for (const Bytes& bad : {badSum, badRecord, badTrailer}) {
        EXPECT_EQ(Hex(Deliver({{0, bad}})), HexAll({bad})) << fake::Hex(First(bad, 3)) << " on a quiet line";
        EXPECT_EQ(Hex(Deliver({{0, bad}, {50, kStatus}})), HexAll({bad, kStatus}))
            << fake::Hex(First(bad, 3)) << ", a quiet window, a status";
        EXPECT_EQ(Hex(Deliver({{0, Concat({bad, kStatus})}})), HexAll({bad, kStatus}))
            << fake::Hex(First(bad, 3)) << " with a status right behind it";
    }
}

// Forty bus frames back to back, a byte a millisecond, with one noise byte
// between the 20th and the 21st, each of the 256 values in turn: the byte
// costs nothing, whichever family's reply it would begin.
TEST(ReplyFramingTest, ANoiseByteBetweenBusFramesCostsNothing) {
    const std::vector<Bytes> frames = BusRun(40);
    for (int v = 0; v < 256; ++v) {
        Bytes line;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (i == 20) line.push_back(static_cast<uint8_t>(v));
            line.insert(line.end(), frames[i].begin(), frames[i].end());
        }
        std::vector<Piece> pieces;
        ByteByByte(pieces, 0, line);
        EXPECT_EQ(Differ(Deliver(pieces), frames), "") << "noise byte " << fake::Hex(Bytes{static_cast<uint8_t>(v)});
    }
}

}  // namespace
}  // namespace framing_test
