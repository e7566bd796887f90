// The routing table and the cutting of bursts into replies: which row takes
// which reply, where a reply goes no further, and how several replies, split
// replies and stray bytes are treated.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "link/Protocol.h"
#include "replies/ReplyDispatcher.h"
#include "tests/dispatch/DispatchFixture.h"
#include "tests/dispatch/Replies.h"
#include "tests/support/ClimateController.h"

namespace dispatch_test {
namespace {

using RoutingTest = DispatchTest;

// Model byte the frames in flight carry at index 3. The reply 0xCB is taken with this model in it,
// while the same command with model 0x11 is expected to reach no row.
constexpr uint8_t kRequestModel = 0xB2;
// Record type placed at byte 8 of the block record in flight. An acknowledgement is matched
// against it: type 3 is taken, type 4 is stopped at the acknowledgement row.
constexpr uint8_t kTypeInFlight = 3;

// Puts the two shared frames into the state that the model and type checks of the table compare
// with. Handlers may send requests of their own and so overwrite the request frame, so the tests
// that walk many replies call this before each one.
void SetFramesInFlight() {
    // The lock is held until the function returns, so both bytes change together as far as other
    // holders of the lock can see.
    const auto lock = LockFrames();
    g_RequestFrame[3] = kRequestModel;
    g_BlockRecord[8] = kTypeInFlight;
}

TEST_F(RoutingTest, TheTableHasItsRowsEachNamed) {
    // The count is asserted, not just expected: the row numbers used below mean nothing for a
    // table of another size.
    ASSERT_EQ(replies::RouteCount(), 51);
    for (int row = 1; row <= replies::RouteCount(); ++row)
        EXPECT_FALSE(replies::RouteFamily(row).empty()) << "row " << row;
    // Rows count from 1, and the first and last families are pinned by name. A row inserted at
    // either end fails here even if the total was adjusted.
    EXPECT_EQ(Row("connect reply"), 1);
    EXPECT_EQ(Row("configuration record acknowledgement"), replies::RouteCount());
    // Numbers just outside the range, 0 and the count plus one, give an empty name and do not
    // fail, so a caller may probe them.
    EXPECT_TRUE(replies::RouteFamily(0).empty());
    EXPECT_TRUE(replies::RouteFamily(replies::RouteCount() + 1).empty());
}

// The tests find a row by the family it handles: two rows of one name would
// leave the later one untested under the earlier one's name.
TEST_F(RoutingTest, NoTwoRowsHandleAFamilyOfOneName) {
    // insert reports false in second for a name already present, which marks the later of two
    // equal rows. The set holds views, so the names must outlive it.
    std::set<std::string_view> families;
    for (int row = 1; row <= replies::RouteCount(); ++row)
        EXPECT_TRUE(families.insert(replies::RouteFamily(row)).second)
            << "row " << row << ": " << replies::RouteFamily(row);
    // A misspelt family in a test therefore ends in an exception and not in a row number that
    // happens to compare equal.
    EXPECT_THROW(Row("no such family"), std::invalid_argument);
}

// The replies the tests take row by row stand in the table's order, one for
// every row.
TEST_F(RoutingTest, OneReplyStandsForEachRowInTheTablesOrder) {
    const char* const kWhere = "OneReplyPerRow (tests/dispatch/Replies.h)";
    // The cases are built with the same model and type that SetFramesInFlight stores, since some
    // rows compare the reply with those frames.
    const std::vector<RowCase> cases = OneReplyPerRow(kRequestModel, kTypeInFlight);
    const int rows = replies::RouteCount();
    // Gives a row as its number and quoted family, so a failure can be read without counting
    // through the table.
    auto named = [](int row) {
        return "row " + std::to_string(row) + " \"" + std::string(replies::RouteFamily(row)) + "\"";
    };
    // Missing rows are gathered first and reported in one failure, so adding several rows to the
    // table names each one that still needs a reply.
    std::string unheld;
    for (int row = 1; row <= rows; ++row) {
        // A search by row number, independent of position: a reply standing in the wrong place
        // still counts as held and is reported by the order check below instead.
        const bool held = std::any_of(cases.begin(), cases.end(), [row](const RowCase& c) { return c.row == row; });
        if (!held) unheld += "\n  " + named(row);
    }
    EXPECT_TRUE(unheld.empty()) << kWhere << " holds no reply for:" << unheld;
    // Together with the check above this excludes duplicates: if each row is held and the sizes
    // agree, no row can have two replies.
    EXPECT_EQ(cases.size(), static_cast<size_t>(rows))
        << kWhere << " holds one reply for each row of the routing table";
    // Rising rows, all held, as many as the table's: rows 1 to the last in order.
    for (size_t i = 1; i < cases.size(); ++i)
        EXPECT_LT(cases[i - 1].row, cases[i].row)
            << "in " << kWhere << ", the reply for " << named(cases[i].row) << " follows the one for "
            << named(cases[i - 1].row) << ": the replies stand in the table's order";
}

// Routes one whole reply at a time and looks at the first hit. Later rows may add a hit that ends
// the reply, so the number of hits is left open here; LaterRowsStillTestTheReplyAndStopRowsEndIt
// compares the full lists.
TEST_F(RoutingTest, EachRowTakesItsReplyAndRunsItsHandler) {
    for (const RowCase& c : OneReplyPerRow(kRequestModel, kTypeInFlight)) {
        // The connect reply and the network record send a request of their own.
        SetFramesInFlight();
        const std::vector<Hit> hits = Route(c.reply);
        // front() of an empty vector is undefined, so the test has to leave here when nothing took
        // the reply.
        ASSERT_FALSE(hits.empty()) << "row " << c.row << " took nothing";
        // A hit holds the row, whether the row stopped the reply, the offset in the burst and the
        // length. A lone reply starts at 0 and is taken whole.
        EXPECT_EQ(hits.front(), (Hit{c.row, false, 0, c.reply.size()})) << replies::RouteFamily(c.row);
    }
}

// A row that names two commands (or two lengths) takes the other one too.
TEST_F(RoutingTest, EachRowTakesItsOtherCommands) {
    SetFramesInFlight();
    // Each entry pairs a row with a reply built from its length byte, its command byte and
    // optional index and value pairs. The fixture library stands twice because its row also looks
    // at byte 4: 0x01 and 0xFF are taken, while 0x05 is stopped in a later test.
    const RowCase cases[] = {
        {Row("scene library step count"), Fd(0x0A, 0x24)},
        {Row("voice library step count"), Fd(0x08, 0x29)},
        {Row("scene record"), Fd(0x5F, 0x32)},
        {Row("scene effect record"), Fd(0x36, 0x34)},
        {Row("program step record"), Fd(0x5F, 0x36)},
        {Row("fixture library"), Fd(0x40, 0x2F, {{4, 0x01}})},
        {Row("fixture library"), Fd(0x40, 0x2F, {{4, 0xFF}})},
        {Row("channel enables"), Fd(0x23, 0x71)},
        {Row("system parameters and speed switch"), Fd(0x14, 0xD0)},
        {Row("older scene block"), Fd(0x40, 0xC2)},
        {Row("scene switch masks"), Fd(0x14, 0xC8)},
        {Row("older configuration record count"), Fd(0x08, 0xCB, {}, kRequestModel)},
        {Row("older configuration restore acknowledgement"), Fd(0x0A, 0xC7)},
        {Row("older scene library step count"), Fd(0x08, 0xF4)},
        {Row("older copy data"), Fd(0x40, 0x9B)},
        {Row("older voice editor copy"), Fd(0x40, 0x93)},
        {Row("older clear or fill"), Fd(0x0A, 0x9D)},
        {Row("older voice library"), Fd(0x40, 0xF7)},
        {Row("older voice library step count"), Fd(0x08, 0xF9)},
        {Row("block record"), BlockRecord(0x41)},
    };
    for (const RowCase& c : cases) {
        // Repeated for each case, because the handler run by the previous reply may have left
        // another request in the frame.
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
    // Twelve bytes. If a row for this length is ever added, another unused length has to be
    // chosen, or that row's own reply would be sent to it unchanged.
    constexpr uint8_t kNoRowsLength = 0x0C;
    for (const RowCase& c : OneReplyPerRow(kRequestModel, kTypeInFlight)) {
        // Replies that do not begin with FD carry no length at byte 1 to alter, so they are passed
        // over together with the three rows named above.
        if (c.reply[0] != 0xFD || c.row == Row("scene library step count") ||
            c.row == Row("voice library step count") || c.row == Row("DMX byte and frame interval"))
            continue;
        // The smaller of the two sizes keeps the end iterator inside the reply. An 8-byte reply is
        // copied whole and padded below with four zeros; a 64-byte one is cut after its twelfth
        // byte.
        Bytes reply(c.reply.begin(), c.reply.begin() + std::min<size_t>(c.reply.size(), kNoRowsLength));
        reply.resize(kNoRowsLength, 0);
        // The length byte must agree with the new size. A 64-byte reply cut to 12 but still
        // announcing 0x40 would be ignored as cut off, and the test would pass without any row
        // having seen it.
        reply[1] = kNoRowsLength;
        SetFramesInFlight();
        // Another row may well take or stop the changed reply; what matters is that the reply's
        // own row is not among the hits.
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
        // The rows expected to report the reply, in table order. An empty list means that no row
        // takes it or ends it.
        std::vector<std::pair<int, bool>> rows;  // row, stopped
    };
    // For example, FD 08 C9 is handled by the connect row, which lets it go on, and is then ended
    // by the 8-byte older voice row: two hits, the first not stopped, the second stopped. FD 0A AB
    // meets no row that claims its length, so its list is empty.
    const Case cases[] = {
        {"connect reply, then the 8-byte older voice row ends it",
         Fd(0x08, 0xC9),
         {{Row("connect reply"), false}, {Row("older voice library step count"), true}}},
        {"FD 0A 23 is a scene step count whatever its length",
         Fd(0x0A, 0x23),
         {{Row("scene library step count"), false}}},
        {"FD 40 24 too",
         Fd(0x40, 0x24),
         {{Row("scene library step count"), false}, {Row("older voice library"), true}}},
        {"scene record, then the program-step row ends it",
         Fd(0x5F, 0x31),
         {{Row("scene record"), false}, {Row("program step record"), true}}},
        {"copy not done", Fd(0x08, 0x2B, {{4, 0x63}}), {{Row("library copy done"), true}}},
        {"effect record length, other command", Fd(0x36, 0x99), {{Row("scene effect record"), true}}},
        {"fixture block of an unknown kind", Fd(0x40, 0x2F, {{4, 0x05}}), {{Row("fixture library"), true}}},
        {"channel-enable length, other command", Fd(0x23, 0x72), {{Row("channel enables"), true}}},
        {"follow-up length, other command", Fd(0x30, 0xAB), {{Row("program step follow-up"), true}}},
        {"older record length, other command", Fd(0x48, 0xAB), {{Row("older configuration record"), true}}},
        {"system parameters, then the learned-code row ends it",
         Fd(0x14, 0xD5),
         {{Row("system parameters and speed switch"), false}, {Row("learned code"), true}}},
        {"20-byte DMX timing ends at the learned-code row", Fd(0x14, 0xFE), {{Row("learned code"), true}}},
        {"DMX timing of another length", Fd(0x0C, 0xFE), {{Row("DMX byte and frame interval"), true}}},
        {"DMX timing", Fd(0x0A, 0xFE), {{Row("DMX byte and frame interval"), false}}},
        {"scene status without its mark", Fixed(6, {{0, 0xFC}, {1, 0xA5}, {4, 0x00}}), {{Row("scene status"), true}}},
        {"scene echo without the status", Fixed(33, {{0, 0xFB}, {1, 0x0C}, {2, 0xC0}}), {{Row("scene echo"), true}}},
        {"older record count of another model", Fd(0x0A, 0xCB, {}, 0x11), {}},
        {"air-conditioner status without its mark",
         Fixed(9, {{0, 0xCA}, {8, 0x00}}),
         {{Row("air-conditioner status"), true}}},
        {"unknown FD 40 command", Fd(0x40, 0xAB), {{Row("older voice library"), true}}},
        {"unknown FD 08 command", Fd(0x08, 0xAB), {{Row("older voice library step count"), true}}},
        {"unknown FD 0A command", Fd(0x0A, 0xAB), {}},
        {"baud probe without its mark", Fixed(7, {{0, 0xBB}, {6, 0x00}}), {{Row("baud-rate probe answer"), true}}},
        {"block record of another kind", BlockRecord(0x40), {{Row("block record"), true}}},
        {"acknowledgement of another type",
         Fd(0x0A, 0x80, {{4, kTypeInFlight + 1}}),
         {{Row("configuration record acknowledgement"), true}}},
    };
    for (const Case& c : cases) {
        std::vector<Hit> expected;
        // Each hit covers the same reply, so offset 0 and the full length are filled in here and
        // the table above needs just row and stop flag.
        for (const auto& [row, stopped] : c.rows) expected.push_back({row, stopped, 0, c.reply.size()});
        // The whole lists are compared, so an extra hit after a stop fails as surely as a missing
        // one.
        EXPECT_EQ(Route(c.reply), expected) << c.what;
    }
}

TEST_F(RoutingTest, SeveralRepliesInOneBurstAreEachDispatchedFromTheirFirstByte) {
    // Byte 4 holds the mark that lets the status through; with 0x00 there the row would stop the
    // reply, as the table of stop rows shows.
    const Bytes status = Fixed(6, {{0, 0xFC}, {1, 0xA5}, {4, 0xB9}, {5, 50}});
    // The echo carries a status head, FC, at byte 27. That byte lies inside the echo's 33 bytes
    // and must not be cut out as a reply of its own.
    const Bytes echo = Fixed(33, {{0, 0xFB}, {1, 0x0C}, {2, 0xC0}, {27, 0xFC}, {32, 100}});
    const Bytes aircon = Fixed(9, {{0, 0xCA}, {1, 0x01}, {8, 0xB9}});
    const Bytes probe = Fixed(7, {{0, 0xBB}, {6, 0xCC}});
    const Bytes formA = fake::BusFormA(0x00);
    const Bytes formB = fake::BusFormB(0x00);
    const Bytes formC = fake::BusFormC(0x00);
    const Bytes block = BlockRecord(0x41, 4);
    const Bytes count = Fd(0x0A, 0x23);
    const Bytes burst = Concat({status, echo, aircon, probe, formA, formB, formC, block, count});

    // Running offset of the next reply. The first four are 6, 33, 9 and 7 bytes long, so they
    // start at 0, 6, 39 and 48, and the first bus form starts at 55.
    size_t at = 0;
    std::vector<Hit> expected;
    // The order here must be that of Concat above, as the offsets are summed from it. The pairs
    // hold pointers to the named replies, so these must stay alive through the loop.
    for (const auto& [row, reply] :
         std::vector<std::pair<int, const Bytes*>>{{Row("scene status"), &status},
                                                   {Row("scene echo"), &echo},
                                                   {Row("air-conditioner status"), &aircon},
                                                   {Row("baud-rate probe answer"), &probe},
                                                   {Row("air-conditioner bus monitor"), &formA},
                                                   {Row("air-conditioner bus monitor"), &formB},
                                                   {Row("air-conditioner bus monitor"), &formC},
                                                   {Row("block record"), &block},
                                                   {Row("scene library step count"), &count}}) {
        // The offset is used before it is advanced, so the hit carries the position where this
        // reply begins.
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
    // Each item is 90 bytes long, so the five replies start at 0, 90, 180, 270 and 360. The same
    // row takes all of them, which shows that a row is not used up by its first match in a burst.
    for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i], (Hit{Row("device information"), false, 90 * i, 90}));
}

TEST_F(RoutingTest, AReplyThatStopsDoesNotCostTheNextReplyOfTheBurst) {
    const Bytes notDone = Fd(0x08, 0x2B, {{4, 0x63}});
    const Bytes count = Fd(0x0A, 0x23);
    // The stop ends the rows for the first reply alone: its 8 bytes are still consumed, and the
    // rows start again for the 10-byte reply at offset 8.
    EXPECT_EQ(Route(Concat({notDone, count})), (std::vector<Hit>{{Row("library copy done"), true, 0, 8},
                                                                 {Row("scene library step count"), false, 8, 10}}));
}

TEST_F(RoutingTest, ACutOffReplyAndWhatFollowsAStrayByteAreIgnored) {
    const Bytes count = Fd(0x0A, 0x23);
    const Bytes step = Fd(0x40, 0x21);
    // The marker family has no length byte to cut by; the case below leaves off its last byte to
    // show that a record is taken complete or not at all.
    const Bytes block = BlockRecord(0x81);
    struct Case {
        const char* what;
        Bytes burst;
        std::vector<Hit> hits;
    };
    // Cutting goes on only from a known beginning. In count, 0x55, count the first reply gives a
    // hit at 0, the stray byte ends the burst, and the second count is lost. Bus traffic differs:
    // 5 bytes of no known form plus the 10 bytes after them become one hit of 15, and the step
    // count in it is not dispatched.
    const Case cases[] = {
        {"a whole reply, then the head of the next",
         Concat({count, Bytes(step.begin(), step.begin() + 20)}),
         {{Row("scene library step count"), false, 0, 10}}},
        {"only the length byte of the next",
         Concat({count, Bytes{0xFD}}),
         {{Row("scene library step count"), false, 0, 10}}},
        {"a block record marker cut short",
         Concat({count, Bytes{0xAA, 0xFF, 0x55}}),
         {{Row("scene library step count"), false, 0, 10}}},
        {"a block record short of its 527 bytes", Bytes(block.begin(), block.end() - 1), {}},
        {"a stray byte before a reply", Concat({Bytes{0x00}, count}), {}},
        {"a whole reply, a stray byte, a reply",
         Concat({count, Bytes{0x55}, count}),
         {{Row("scene library step count"), false, 0, 10}}},
        {"an FD reply shorter than its head", Concat({Bytes{0xFD, 0x03, 0x23}, count}), {}},
        {"AA without the rest of the marker", Concat({Bytes{0xAA, 0x00}, count}), {}},
        {"bus traffic of no form runs to the end",
         Concat({Fixed(5, {{0, 0x30}}), count}),
         {{Row("air-conditioner bus monitor"), false, 0, 15}}},
        {"nothing at all", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Route(c.burst), c.hits) << c.what;
}

// The watch thread calls once per quiet burst, so a reply split by a pause
// reaches the dispatcher in two calls. The head alone is a reply cut off; the
// tail begins with no family's bytes.
TEST_F(RoutingTest, ASplitReplyIsIgnoredInBothParts) {
    const Bytes step = Fd(0x40, 0x21, {{5, 1}, {6, 1}});
    // The two parts are views of one 64-byte reply, 30 bytes and then 34, so nothing is copied or
    // changed between the calls.
    const std::span<const uint8_t> all(step);
    EXPECT_TRUE(Route(all.first(30)).empty());
    // A hit here would mean that the dispatcher had kept the first part and joined the two.
    EXPECT_TRUE(Route(all.subspan(30)).empty());
}

}  // namespace
}  // namespace dispatch_test
