// The configuration memory over the fake line, seen from the tool's side.
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <set>

#include "platform/serial/SerialPort.h"
#include "tests/support/ConfigMemory.h"
#include "tests/support/Wait.h"

using Bytes = std::vector<uint8_t>;
using fake::ConfigMemory;

namespace {

// Adds bytes 0 to n-1 as an unsigned total and keeps its low eight bits; b must hold at least n
// bytes.
uint8_t Sum(const Bytes& b, size_t n) {
    return static_cast<uint8_t>(std::accumulate(b.begin(), b.begin() + static_cast<long>(n), 0u));
}

// The number goes high byte first, so 856 becomes 03 58. The sum over bytes 0 to 6 goes into byte
// 7 and has to be taken once the rest is in place: Request(0x82, 2, 0) adds up to 569, so the
// frame ends in 39.
Bytes Request(uint8_t cmd, uint8_t kind, int number, uint8_t model = 0xB3) {
    Bytes r{0xFA, 0x08, cmd, model, kind, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number), 0};
    r[7] = Sum(r, 7);
    return r;
}

// Count replies and acknowledgements share this ten-byte form. For a count the number is how many
// blocks there are, for an acknowledgement which block or record is meant. Bytes 7 and 8 stay
// zero, and the sum in byte 9 covers them too.
Bytes ShortReply(uint8_t cmd, uint8_t kind, int number) {
    Bytes r{0xFD, 0x0A, cmd, 0xB3, kind, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number), 0, 0, 0};
    r[9] = Sum(r, 9);
    return r;
}

class ConfigMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(port.Open(line.SlavePath())); }

    // An ASSERT inside a helper only leaves the helper: after a short write the test is marked as
    // failed, but its body runs on.
    void Send(const Bytes& frame) { ASSERT_EQ(port.Write(frame, 1000), frame.size()); }
    Bytes ReadExactly(size_t n) { return fake::ReadExactly(port, n); }
    // Nothing more came: a request the memory answers is sent after it and
    // its answer is the next thing on the line.
    void ExpectNothingBefore(const Bytes& probe, const Bytes& probeAnswer) {
        // A stray answer would stand ahead of the probe's and shift the compared bytes. Whatever
        // the test does expect has to be read before this is called.
        Send(probe);
        EXPECT_EQ(fake::Hex(ReadExactly(probeAnswer.size())), fake::Hex(probeAnswer));
    }

    // Declared before the port, so the port is destroyed first, while the line it has open still
    // exists.
    fake::FakeController line;
    platform::SerialPort port;
};

// Kind 2 holds 8 blocks by default. A test that uses the probe must leave that count and the model
// B3 as they are.
const Bytes kProbe = Request(0x82, 2, 0);
const Bytes kProbeAnswer = ShortReply(0x82, 2, 8);

}  // namespace

// Kind 4 must report effectLightCount (40), not the 856 blocks it holds by default. Kinds 5 and 9
// have no entry in the counts: they are answered with zero instead of silence, and their requests
// are among the 7.
TEST_F(ConfigMemoryTest, CountRequestsReportEachKindsBlocks) {
    ConfigMemory memory(line, {.effectLightCount = 40});
    struct Case {
        uint8_t kind;
        int count;
    } const cases[] = {{1, 40}, {2, 8}, {3, 16}, {6, 16}, {4, 40}, {5, 0}, {9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Send(Request(0x82, c.kind, 0));
        EXPECT_EQ(fake::Hex(ReadExactly(10)), fake::Hex(ShortReply(0x82, c.kind, c.count)));
    }
    EXPECT_EQ(memory.CountRequests(), 7);
}

// Blocks 255, 256 and 856 are 00 FF, 01 00 and 03 58 in the header, so a swapped or lost high byte
// would show.
TEST_F(ConfigMemoryTest, BlockRequestsAreAnsweredWithTheRecordAsTheControllerSendsIt) {
    ConfigMemory memory(line, {});
    struct Case {
        uint8_t cmd;
        uint8_t kind;
        int block;
    } const cases[] = {{0x81, 1, 1}, {0x81, 6, 16}, {0x81, 4, 3}, {0x41, 4, 255}, {0x41, 4, 256}, {0x41, 4, 856}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        Send(Request(c.cmd, c.kind, c.block));
        const Bytes r = ReadExactly(527);
        ASSERT_EQ(r.size(), 527u);
        EXPECT_EQ(fake::Hex(Bytes(r.begin(), r.begin() + 11)),
                  fake::Hex(Bytes{0xAA, 0xFF, 0x55, 0xAA, 0x02, 0x0F, c.cmd, 0xB3, c.kind,
                                  static_cast<uint8_t>(c.block >> 8), static_cast<uint8_t>(c.block)}));
        const fake::BlockData data = fake::BlockContent(1, c.kind, c.block);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), r.begin() + 11));
        // The data fills bytes 11 to 522 (11 + 512 = 523), so the sum stands at 523 and covers the
        // marker and header as well.
        EXPECT_EQ(r[523], Sum(r, 523));
        EXPECT_EQ(fake::Hex(Bytes(r.end() - 3, r.end())), "FF 88 89");
    }
    // A block it does not hold, and a request with a bad sum, get nothing.
    Send(Request(0x81, 2, 9));
    Bytes bad = Request(0x81, 1, 1);
    bad[7] ^= 1;
    Send(bad);
    ExpectNothingBefore(kProbe, kProbeAnswer);
    // The six cases and the request for block 9 of kind 2, which is noted although that block is
    // not held, make 7.
    EXPECT_EQ(memory.BlockRequests().size(), 7u) << "the bad sum is not taken";
}

TEST_F(ConfigMemoryTest, ContentDiffersByBlockKindAndSeed) {
    std::set<fake::BlockData> seen;
    // Two seeds, three kinds and three blocks give 18 contents; the set merges equal ones, so a
    // single clash lowers its size.
    for (uint32_t seed : {1u, 2u})
        for (uint8_t kind : {1, 4, 5})
            for (int block : {1, 2, 256}) seen.insert(fake::BlockContent(seed, kind, block));
    EXPECT_EQ(seen.size(), 18u);
    EXPECT_EQ(fake::BlockContent(3, 1, 7), fake::BlockContent(3, 1, 7));
}

TEST_F(ConfigMemoryTest, StoresGoodRecordsAndAcknowledgesThem) {
    ConfigMemory memory(line, {});
    const fake::BlockData data = fake::BlockContent(9, 5, 3);
    Send(fake::BlockRecord(0x80, 0xB3, 5, 3, data, true));
    EXPECT_EQ(fake::Hex(ReadExactly(10)), fake::Hex(ShortReply(0x80, 5, 3)));
    Send(fake::BlockRecord(0x40, 0xB3, 4, 256, data, true));
    EXPECT_EQ(fake::Hex(ReadExactly(10)), fake::Hex(ShortReply(0x40, 4, 256)));
    EXPECT_EQ(memory.Block(5, 3), data);
    EXPECT_EQ(memory.Block(4, 256), data);
    EXPECT_EQ(memory.Writes(), (std::vector<std::pair<uint8_t, int>>{{5, 3}, {4, 256}}));

    struct Case {
        const char* what;
        size_t index;
    } const bad[] = {{"a wrong sum", 523}, {"a wrong trailer", 526}, {"a data byte changed after the sum", 100}};
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        Bytes record = fake::BlockRecord(0x80, 0xB3, 1, 2, fake::BlockContent(9, 1, 2), true);
        // The flip comes after BlockRecord has worked out the sum. Index 100 lies in the data, so
        // the sum no longer fits; at 526 the sum still holds and only the trailer is wrong, which
        // shows that both are checked.
        record[c.index] ^= 0x01;
        Send(record);
        ExpectNothingBefore(kProbe, kProbeAnswer);
    }
    EXPECT_EQ(memory.Block(1, 2), fake::BlockContent(1, 1, 2)) << "refused records are not stored";
    EXPECT_EQ(memory.RecordsReceived(), 5);
    EXPECT_EQ(memory.RecordsRefused(), 3);
}

// A fault hits the answer it names, however often the tool asked before.
TEST_F(ConfigMemoryTest, FaultsHitTheAnswerForTheirBlockOnce) {
    const Bytes block1 = fake::BlockRecord(0x81, 0xB3, 1, 1, fake::BlockContent(1, 1, 1), false);
    const Bytes block2 = fake::BlockRecord(0x81, 0xB3, 1, 2, fake::BlockContent(1, 1, 2), false);
    struct Case {
        const char* what;
        ConfigMemory::Fault fault;
        Bytes hit;  // what the first request of block 2 brings
    };
    Bytes badSum = block2, badTrailer = block2;
    badSum[523] ^= 0xFF;
    badTrailer[526] ^= 0xFF;
    Bytes twice = block2;
    twice.insert(twice.end(), block2.begin(), block2.end());
    const Case cases[] = {{"dropped", ConfigMemory::Fault::Drop, {}},
                          {"twice", ConfigMemory::Fault::Twice, twice},
                          {"bad sum", ConfigMemory::Fault::BadSum, badSum},
                          {"bad trailer", ConfigMemory::Fault::BadTrailer, badTrailer}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A line and a port of its own for each case, so that no bytes or counts carry over from
        // the case before.
        fake::FakeController caseLine;
        platform::SerialPort casePort;
        ASSERT_TRUE(casePort.Open(caseLine.SlavePath()));
        ConfigMemory memory(caseLine, {});
        memory.Inject(ConfigMemory::Answer::Block, {1, 2}, c.fault);
        // Block 1 asked for twice first: the fault stays with block 2.
        for (int block : {1, 1, 2, 2}) {
            const Bytes request = Request(0x81, 1, block);
            ASSERT_EQ(casePort.Write(request, 1000), request.size());
        }
        Bytes expected = block1;
        expected.insert(expected.end(), block1.begin(), block1.end());
        expected.insert(expected.end(), c.hit.begin(), c.hit.end());
        expected.insert(expected.end(), block2.begin(), block2.end());
        // All four requests are written before anything is read, so the answers form one run of
        // bytes: 3 x 527 = 1581 for a dropped answer, 5 x 527 = 2635 for a doubled one.
        EXPECT_EQ(fake::ReadExactly(casePort, expected.size()), expected);
        // Counted by what was asked: a dropped answer counts, and one sent twice counts once.
        EXPECT_EQ(memory.Answers(ConfigMemory::Answer::Block), 4);
        EXPECT_EQ(memory.Asked(ConfigMemory::Answer::Block, {1, 2}), 2);
        EXPECT_EQ(memory.Asked(ConfigMemory::Answer::Ack, {1, 2}), 0);
    }
}

TEST_F(ConfigMemoryTest, SilentFromItsRecordOnAndAcknowledgementsApartFromBlocks) {
    ConfigMemory memory(line, {});
    memory.Inject(ConfigMemory::Answer::Ack, {1, 2}, ConfigMemory::Fault::Silent);
    const fake::BlockData data = fake::BlockContent(5, 1, 1);
    // All three records carry the content of block 1, so reading block 2 back shows the write and
    // not what was there at first. The fault names block 2 only, yet block 3 gets no
    // acknowledgement either.
    for (int block = 1; block <= 3; ++block) Send(fake::BlockRecord(0x80, 0xB3, 1, block, data, true));
    EXPECT_EQ(fake::Hex(ReadExactly(10)), fake::Hex(ShortReply(0x80, 1, 1)));
    // Blocks are still answered (with what was stored).
    Send(Request(0x81, 1, 2));
    EXPECT_EQ(ReadExactly(527), fake::BlockRecord(0x81, 0xB3, 1, 2, data, false));
    ExpectNothingBefore(kProbe, kProbeAnswer);
    EXPECT_EQ(memory.Writes().size(), 3u) << "a silent controller still stores";
    memory.ClearFaults();
    Send(fake::BlockRecord(0x80, 0xB3, 1, 4, data, true));
    EXPECT_EQ(fake::Hex(ReadExactly(10)), fake::Hex(ShortReply(0x80, 1, 4)));
}

TEST_F(ConfigMemoryTest, AHeldAnswerComesWhenSentAndTheOthersGoOnMeanwhile) {
    ConfigMemory memory(line, {});
    memory.Inject(ConfigMemory::Answer::Block, {1, 2}, ConfigMemory::Fault::Held);
    Send(Request(0x81, 1, 2));
    ExpectNothingBefore(kProbe, kProbeAnswer);
    EXPECT_EQ(memory.Asked(ConfigMemory::Answer::Block, {1, 2}), 1);
    memory.SendHeld();
    EXPECT_EQ(ReadExactly(527), fake::BlockRecord(0x81, 0xB3, 1, 2, fake::BlockContent(1, 1, 2), false));
    // Once: the next request of block 2 is answered at once.
    memory.SendHeld();
    ExpectNothingBefore(kProbe, kProbeAnswer);
    Send(Request(0x81, 1, 2));
    EXPECT_EQ(ReadExactly(527), fake::BlockRecord(0x81, 0xB3, 1, 2, fake::BlockContent(1, 1, 2), false));
}

TEST_F(ConfigMemoryTest, AnswersOnlyWhileTheControllerHearsTheTool) {
    ConfigMemory memory(line, {}, [](std::optional<unsigned> rate) { return rate == 115200u; });
    Send(Request(0x82, 1, 0));  // at 9600
    // The port may change speed only after the line has taken the frame. Otherwise the rate could
    // be sampled after the change, and this request would pass as one sent at 115200.
    ASSERT_TRUE(line.WaitForFrames(1));
    ASSERT_TRUE(port.SetBaudRate(115200));
    Send(Request(0x82, 2, 0));
    EXPECT_EQ(fake::Hex(ReadExactly(10)), fake::Hex(ShortReply(0x82, 2, 8)));
    EXPECT_EQ(memory.CountRequests(), 1);
}

TEST_F(ConfigMemoryTest, OlderTransferCountsRecordsAndWrites) {
    ConfigMemory memory(line, {.legacy = true});
    // An older controller answers the count request with the older count.
    Send(Request(0x82, 1, 0));
    EXPECT_EQ(fake::Hex(ReadExactly(10)), fake::Hex(ShortReply(0xCB, 1, 3)));
    Send(Request(0xCB, 2, 0));
    EXPECT_EQ(fake::Hex(ReadExactly(10)), fake::Hex(ShortReply(0xCB, 2, 2)));

    Send(Request(0xC6, 2, 2));
    const Bytes r = ReadExactly(72);
    ASSERT_EQ(r.size(), 72u);
    EXPECT_EQ(fake::Hex(Bytes(r.begin(), r.begin() + 7)), "FD 48 C6 B3 02 00 02");
    const fake::LegacyData data = fake::LegacyContent(1, 2, 2);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), r.begin() + 7));
    EXPECT_EQ(r[71], Sum(r, 71));

    Bytes write = r;
    // The record just read is turned into a write: FA for FD, C7 for C6, record 1 for record 2.
    // The sum covers all three bytes and so is renewed last. Record 1 must then hold the content
    // of record 2.
    write[0] = 0xFA, write[2] = 0xC7, write[6] = 0x01;
    write[71] = Sum(write, 71);
    Send(write);
    EXPECT_EQ(fake::Hex(ReadExactly(10)), fake::Hex(ShortReply(0xC7, 2, 1)));
    EXPECT_EQ(memory.LegacyKind(2).at(1), data);
    write[71] ^= 1;
    Send(write);
    Send(Request(0xCB, 4, 0));
    EXPECT_EQ(fake::Hex(ReadExactly(10)), fake::Hex(ShortReply(0xCB, 4, 2))) << "a bad write is not acknowledged";
    EXPECT_EQ(memory.LegacyRecordsReceived(), 2);
}

TEST_F(ConfigMemoryTest, APacedLineDeliversTheWholeRecordAndCountsTheBytes) {
    ConfigMemory memory(line, {});
    line.PaceAtLineRate(true);
    ASSERT_TRUE(port.SetBaudRate(115200));
    const Bytes request = Request(0x41, 4, 9);
    Send(request);
    const Bytes r = ReadExactly(527);
    EXPECT_EQ(r, fake::BlockRecord(0x41, 0xB3, 4, 9, fake::BlockContent(1, 4, 9), false));
    // Having read all the bytes does not show that the line has finished its own count, so the
    // counters wait for this.
    ASSERT_TRUE(line.WaitForRepliesSent());
    EXPECT_EQ(line.BytesSent(), 527u);
    EXPECT_EQ(line.BytesReceived(), 8u);
}
