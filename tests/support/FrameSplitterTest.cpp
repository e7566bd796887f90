/*
 * Feeds byte streams to the splitter and compares the frames that come out, each marked as known
 * or raw. One test pushes whole streams and expects nothing left pending; the other cuts a long
 * record into pieces and expects it only once the last piece is in.
 */
#include <gtest/gtest.h>

#include "tests/support/FakeController.h"

using fake::Frame;
using fake::FrameSplitter;
using Bytes = std::vector<uint8_t>;

namespace {

// Bytes 4 and 5, read high byte first, give the record's size: 0x020F = 527.
Bytes BlockRecord() {
    Bytes record(527, 0x11);
    record[0] = 0xAA, record[1] = 0xFF, record[2] = 0x55, record[3] = 0xAA, record[4] = 0x02, record[5] = 0x0F;
    return record;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

TEST(FrameSplitter, SplitsTheFramesTheToolSends) {
    const Bytes request{0xFA, 0x08, 0xC9, 0x00, 0x20, 0x00, 0x00, 0xEB};
    const Bytes recall{0xFB, 0x0C, 0xC0};
    const Bytes brighter{0xFB, 0x19, 0xB1};
    const Bytes aircon{0xCF, 0x0A, 0, 0, 0, 0, 0, 0, 0xB0};
    const Bytes central{0xEA, 0x05, 0xE1, 0x03, 0xFF};
    // The second byte matches the size of 95. The last byte stays 0x22, which is not the sum of
    // the others, and the frame is still expected whole.
    Bytes program(95, 0x22);
    program[0] = 0xFA, program[1] = 95;
    const Bytes block = BlockRecord();
    Bytes storedBlock = BlockRecord();
    storedBlock[2] = 0xFF;  // as the tool sends a record it stored

    struct Case {
        const char* what;
        Bytes stream;
        std::vector<Frame> frames;
    } const cases[] = {
        {"back to back",
         Concat({request, recall, aircon, central, program, brighter, block}),
         {{request, false},
          {recall, false},
          {aircon, false},
          {central, false},
          {program, false},
          {brighter, false},
          {block, false}}},
        {"unknown bytes between frames",
         Concat({{0x01, 0x02}, request, {0xFB, 0x01, 0x02}, recall}),
         {{{0x01, 0x02}, true}, {request, false}, {{0xFB, 0x01, 0x02}, true}, {recall, false}}},
        {"a length byte too small for a frame",
         Concat({{0xFA, 0x02}, request}),
         {{{0xFA, 0x02}, true}, {request, false}}},
        {"a false block marker", Concat({{0xAA, 0xFF, 0x00}, recall}), {{{0xAA, 0xFF, 0x00}, true}, {recall, false}}},
        {"records in both markers", Concat({storedBlock, block}), {{storedBlock, false}, {block, false}}},
    };
    // A new splitter for each case keeps leftover bytes from one out of the next.
    for (const auto& c : cases) {
        FrameSplitter splitter;
        EXPECT_EQ(splitter.Push(c.stream), c.frames) << c.what;
        EXPECT_TRUE(splitter.Pending().empty()) << c.what;
    }
}

TEST(FrameSplitter, AFrameSplitAcrossReadsComesOutWholeOnce) {
    Bytes record = BlockRecord();
    FrameSplitter splitter;
    size_t done = 0;
    std::vector<Frame> frames;
    // The steps add up to 527. The first three end at bytes 1, 4 and 6, so the six-byte header
    // itself arrives in pieces.
    for (size_t step : {1u, 3u, 2u, 100u, 400u, 21u}) {
        auto got = splitter.Push(std::span(record).subspan(done, step));
        frames.insert(frames.end(), got.begin(), got.end());
        done += step;
        if (done < record.size()) {
            EXPECT_TRUE(frames.empty()) << done;
        }
    }
    ASSERT_EQ(done, record.size());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, record);
    EXPECT_FALSE(frames[0].raw);

    // An unfinished frame waits for the rest.
    EXPECT_TRUE(splitter.Push(Bytes{0xFA, 0x0A, 0x22}).empty());
    // The length byte 0x0A promises ten bytes, so these three stay pending.
    EXPECT_EQ(splitter.Pending(), (Bytes{0xFA, 0x0A, 0x22}));
}
