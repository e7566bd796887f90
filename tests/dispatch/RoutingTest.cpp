// The routing table and the cutting of bursts into replies: which row takes
// which reply, where a reply goes no further, and how several replies, split
// replies and stray bytes are treated.
#include <gtest/gtest.h>

#include <algorithm>

#include "link/Protocol.h"
#include "replies/ReplyDispatcher.h"
#include "tests/dispatch/DispatchFixture.h"
#include "tests/dispatch/Replies.h"

namespace dispatch_test {
namespace {

using RoutingTest = DispatchTest;

constexpr uint8_t kRequestModel = 0xB2;
constexpr uint8_t kTypeInFlight = 3;

void SetFramesInFlight() {
    const auto lock = LockFrames();
    g_RequestFrame[3] = kRequestModel;
    g_BlockRecord[8] = kTypeInFlight;
}

TEST_F(RoutingTest, TheTableHasItsFiftyOneRowsEachNamed) {
    ASSERT_EQ(replies::RouteCount(), 51);
    for (int row = 1; row <= 51; ++row) EXPECT_FALSE(replies::RouteFamily(row).empty()) << "row " << row;
    EXPECT_EQ(replies::RouteFamily(1), "connect reply");
    EXPECT_EQ(replies::RouteFamily(51), "configuration record acknowledgement");
    EXPECT_TRUE(replies::RouteFamily(0).empty());
    EXPECT_TRUE(replies::RouteFamily(52).empty());
}

TEST_F(RoutingTest, EachRowTakesItsReplyAndRunsItsHandler) {
    for (const RowCase& c : OneReplyPerRow(kRequestModel, kTypeInFlight)) {
        // The connect reply and the network record send a request of their own.
        SetFramesInFlight();
        const std::vector<Hit> hits = Route(c.reply);
        ASSERT_FALSE(hits.empty()) << "row " << c.row << " took nothing";
        EXPECT_EQ(hits.front(), (Hit{c.row, false, 0, c.reply.size()})) << replies::RouteFamily(c.row);
    }
}

// A row that names two commands (or two lengths) takes the other one too.
TEST_F(RoutingTest, EachRowTakesItsOtherCommands) {
    SetFramesInFlight();
    const RowCase cases[] = {
        {7, Fd(0x0A, 0x24)},
        {10, Fd(0x08, 0x29)},
        {13, Fd(0x5F, 0x32)},
        {14, Fd(0x36, 0x34)},
        {15, Fd(0x5F, 0x36)},
        {16, Fd(0x40, 0x2F, {{4, 0x01}})},
        {16, Fd(0x40, 0x2F, {{4, 0xFF}})},
        {17, Fd(0x23, 0x71)},
        {18, Fd(0x14, 0xD0)},
        {19, Fd(0x40, 0xC2)},
        {21, Fd(0x14, 0xC8)},
        {25, Fd(0x08, 0xCB, {}, kRequestModel)},
        {27, Fd(0x0A, 0xC7)},
        {35, Fd(0x08, 0xF4)},
        {38, Fd(0x40, 0x9B)},
        {39, Fd(0x40, 0x93)},
        {40, Fd(0x0A, 0x9D)},
        {43, Fd(0x40, 0xF7)},
        {44, Fd(0x08, 0xF9)},
        {50, BlockRecord(0x41)},
    };
    for (const RowCase& c : cases) {
        SetFramesInFlight();
        const std::vector<Hit> hits = Route(c.reply);
        ASSERT_FALSE(hits.empty()) << "row " << c.row << " took nothing";
        EXPECT_EQ(hits.front(), (Hit{c.row, false, 0, c.reply.size()})) << replies::RouteFamily(c.row);
    }
}

// The reply each row takes, with a length no row names: no row whose family
// has a length takes it. (The two step-count rows take any length; the DMX
// timing row takes the reply and ends it.)
TEST_F(RoutingTest, NoRowTakesItsReplyWithAnotherLength) {
    constexpr uint8_t kNoRowsLength = 0x0C;
    for (const RowCase& c : OneReplyPerRow(kRequestModel, kTypeInFlight)) {
        if (c.reply[0] != 0xFD || c.row == 7 || c.row == 10 || c.row == 45) continue;
        Bytes reply(c.reply.begin(), c.reply.begin() + std::min<size_t>(c.reply.size(), kNoRowsLength));
        reply.resize(kNoRowsLength, 0);
        reply[1] = kNoRowsLength;
        SetFramesInFlight();
        for (const Hit& hit : Route(reply))
            EXPECT_NE(hit.row, c.row) << replies::RouteFamily(c.row) << " took " << ::testing::PrintToString(reply);
    }
}

// Rows after the handler's still test the same reply; the families exclude
// each other, but a few later rows take a reply only to end it.
TEST_F(RoutingTest, LaterRowsStillTestTheReplyAndStopRowsEndIt) {
    SetFramesInFlight();
    struct Case {
        const char* what;
        Bytes reply;
        std::vector<std::pair<int, bool>> rows;  // row, stopped
    };
    const Case cases[] = {
        {"connect reply, then the 8-byte older voice row ends it", Fd(0x08, 0xC9), {{1, false}, {44, true}}},
        {"FD 0A 23 is a scene step count whatever its length", Fd(0x0A, 0x23), {{7, false}}},
        {"FD 40 24 too", Fd(0x40, 0x24), {{7, false}, {43, true}}},
        {"scene record, then the program-step row ends it", Fd(0x5F, 0x31), {{13, false}, {15, true}}},
        {"copy not done", Fd(0x08, 0x2B, {{4, 0x63}}), {{11, true}}},
        {"effect record length, other command", Fd(0x36, 0x99), {{14, true}}},
        {"fixture block of an unknown kind", Fd(0x40, 0x2F, {{4, 0x05}}), {{16, true}}},
        {"channel-enable length, other command", Fd(0x23, 0x72), {{17, true}}},
        {"system parameters, then the learned-code row ends it", Fd(0x14, 0xD5), {{18, false}, {30, true}}},
        {"20-byte DMX timing ends at the learned-code row", Fd(0x14, 0xFE), {{30, true}}},
        {"DMX timing of another length", Fd(0x0C, 0xFE), {{45, true}}},
        {"DMX timing", Fd(0x0A, 0xFE), {{45, false}}},
        {"scene status without its mark", Fixed(6, {{0, 0xFC}, {1, 0xA5}, {4, 0x00}}), {{23, true}}},
        {"scene echo without the status", Fixed(33, {{0, 0xFB}, {1, 0x0C}, {2, 0xC0}}), {{24, true}}},
        {"older record count of another model", Fd(0x0A, 0xCB, {}, 0x11), {}},
        {"air-conditioner status without its mark", Fixed(9, {{0, 0xCA}, {8, 0x00}}), {{28, true}}},
        {"unknown FD 40 command", Fd(0x40, 0xAB), {{43, true}}},
        {"unknown FD 08 command", Fd(0x08, 0xAB), {{44, true}}},
        {"unknown FD 0A command", Fd(0x0A, 0xAB), {}},
        {"baud probe without its mark", Fixed(7, {{0, 0xBB}, {6, 0x00}}), {{46, true}}},
        {"block record of another kind", BlockRecord(0x40), {{50, true}}},
        {"acknowledgement of another type", Fd(0x0A, 0x80, {{4, kTypeInFlight + 1}}), {{51, true}}},
    };
    for (const Case& c : cases) {
        std::vector<Hit> expected;
        for (const auto& [row, stopped] : c.rows) expected.push_back({row, stopped, 0, c.reply.size()});
        EXPECT_EQ(Route(c.reply), expected) << c.what;
    }
}

TEST_F(RoutingTest, SeveralRepliesInOneBurstAreEachDispatchedFromTheirFirstByte) {
    const Bytes status = Fixed(6, {{0, 0xFC}, {1, 0xA5}, {4, 0xB9}, {5, 50}});
    const Bytes echo = Fixed(33, {{0, 0xFB}, {1, 0x0C}, {2, 0xC0}, {27, 0xFC}, {32, 100}});
    const Bytes aircon = Fixed(9, {{0, 0xCA}, {1, 0x01}, {8, 0xB9}});
    const Bytes probe = Fixed(7, {{0, 0xBB}, {6, 0xCC}});
    const Bytes formA = Fixed(21, {{0, 0x30}, {2, 0xA0}, {19, 0xEE}, {20, 0xEE}});
    const Bytes formB = Fixed(22, {{0, 0x30}, {19, 0xEE}, {20, 0xEE}, {21, 0xFF}});
    const Bytes formC = Fixed(23, {{0, 0x30}, {1, 0x53}, {2, 0xB0}, {20, 0xFF}, {21, 0xDD}, {22, 0xDD}});
    const Bytes block = BlockRecord(0x41, 4);
    const Bytes count = Fd(0x0A, 0x23);
    const Bytes burst = Concat({status, echo, aircon, probe, formA, formB, formC, block, count});

    size_t at = 0;
    std::vector<Hit> expected;
    for (const auto& [row, reply] : std::vector<std::pair<int, const Bytes*>>{{23, &status},
                                                                              {24, &echo},
                                                                              {28, &aircon},
                                                                              {46, &probe},
                                                                              {47, &formA},
                                                                              {47, &formB},
                                                                              {47, &formC},
                                                                              {50, &block},
                                                                              {7, &count}}) {
        expected.push_back({row, false, at, reply->size()});
        at += reply->size();
    }
    EXPECT_EQ(Route(burst), expected);
}

TEST_F(RoutingTest, TheFiveDeviceInformationItemsOfOneBurstAreAllDispatched) {
    Bytes burst;
    for (uint8_t item = 1; item <= 5; ++item) {
        const Bytes reply = DeviceInfo(item, "text");
        burst.insert(burst.end(), reply.begin(), reply.end());
    }
    const std::vector<Hit> hits = Route(burst);
    ASSERT_EQ(hits.size(), 5u);
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i], (Hit{3, false, 90 * i, 90}));
}

TEST_F(RoutingTest, AReplyThatStopsDoesNotCostTheNextReplyOfTheBurst) {
    const Bytes notDone = Fd(0x08, 0x2B, {{4, 0x63}});
    const Bytes count = Fd(0x0A, 0x23);
    EXPECT_EQ(Route(Concat({notDone, count})), (std::vector<Hit>{{11, true, 0, 8}, {7, false, 8, 10}}));
}

TEST_F(RoutingTest, ACutOffReplyAndWhatFollowsAStrayByteAreIgnored) {
    const Bytes count = Fd(0x0A, 0x23);
    const Bytes step = Fd(0x40, 0x21);
    const Bytes block = BlockRecord(0x81);
    struct Case {
        const char* what;
        Bytes burst;
        std::vector<Hit> hits;
    };
    const Case cases[] = {
        {"a whole reply, then the head of the next",
         Concat({count, Bytes(step.begin(), step.begin() + 20)}),
         {{7, false, 0, 10}}},
        {"only the length byte of the next", Concat({count, Bytes{0xFD}}), {{7, false, 0, 10}}},
        {"a block record marker cut short", Concat({count, Bytes{0xAA, 0xFF, 0x55}}), {{7, false, 0, 10}}},
        {"a block record short of its 527 bytes", Bytes(block.begin(), block.end() - 1), {}},
        {"a stray byte before a reply", Concat({Bytes{0x00}, count}), {}},
        {"a whole reply, a stray byte, a reply", Concat({count, Bytes{0x55}, count}), {{7, false, 0, 10}}},
        {"an FD reply shorter than its head", Concat({Bytes{0xFD, 0x03, 0x23}, count}), {}},
        {"AA without the rest of the marker", Concat({Bytes{0xAA, 0x00}, count}), {}},
        {"bus traffic of no form runs to the end", Concat({Fixed(5, {{0, 0x30}}), count}), {{47, false, 0, 15}}},
        {"nothing at all", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Route(c.burst), c.hits) << c.what;
}

// What the watch thread hands over without waiting for the line to fall
// quiet: bytes that are whole replies by the lengths the burst is cut by.
TEST_F(RoutingTest, WholeRepliesAreThoseTheCutLeavesNothingOf) {
    replies::ForgetCutOffReply();
    const Bytes count = Fd(0x0A, 0x23);
    const Bytes block = BlockRecord(0x81);
    const Bytes status = Fixed(6, {{0, 0xFC}, {1, 0xA5}, {4, 0xB9}, {5, 50}});
    const Bytes formC = Fixed(23, {{0, 0x30}, {1, 0x53}, {2, 0xB0}, {20, 0xFF}, {21, 0xDD}, {22, 0xDD}});
    const Bytes formA = Fixed(21, {{0, 0x30}, {2, 0xA0}, {19, 0xEE}, {20, 0xEE}});
    struct Case {
        const char* what;
        Bytes bytes;
        bool whole;
    };
    const Case cases[] = {
        {"one reply", count, true},
        {"three of different families", Concat({count, block, status}), true},
        {"a bus-monitor frame of a known form", formC, true},
        {"a reply and the head of the next", Concat({count, Bytes{0xFD, 0x0A}}), false},
        {"a block record short of its 527 bytes", Bytes(block.begin(), block.end() - 1), false},
        {"only the head byte", Bytes{0xFD}, false},
        {"bytes of no family", Bytes{0x55, 0x66}, false},
        {"a reply, then a stray byte", Concat({count, Bytes{0x00}}), false},
        {"an FD reply shorter than its head", Bytes{0xFD, 0x03, 0x23}, false},
        {"bus traffic of no form", Fixed(5, {{0, 0x30}}), false},
        {"a bus frame of form A, which form B may still fit", formA, false},
        {"a bus frame of forms A and B", Concat({formA, Bytes{0xFF}}), true},
        {"a bus frame of form A, then a reply", Concat({formA, count}), true},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(replies::WholeReplies(c.bytes), c.whole) << c.what;
}

// The watch thread calls once per quiet burst, so a reply split by a pause
// reaches the dispatcher in two calls. The head alone is a reply cut off; the
// tail begins with no family's bytes.
TEST_F(RoutingTest, ASplitReplyIsIgnoredInBothParts) {
    const Bytes step = Fd(0x40, 0x21, {{5, 1}, {6, 1}});
    const std::span<const uint8_t> all(step);
    EXPECT_TRUE(Route(all.first(30)).empty());
    EXPECT_TRUE(Route(all.subspan(30)).empty());
}

}  // namespace
}  // namespace dispatch_test
