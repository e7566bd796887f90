// The program step record's senders on a fake line: what each read, test,
// copy, select and edit sends, and that an edit sends nothing unless the
// record buffer holds a step of a mode the editor edits.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "link/ComLink.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "scenes/SceneFrames.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/Wait.h"
#include "voice/ProgramFrames.h"

namespace {

using Bytes = std::vector<uint8_t>;
using scenes::Patch;

// A 95-byte (0x5F) step reply with a total of 12 in byte 16. Its last byte stays `fill` and is no
// sum: the expected frames are sealed after their changes, because a sender works out the sum
// anew.
Bytes StepReply(uint8_t cmd, uint8_t mode, uint8_t step, uint8_t fill) {
    Bytes b(95, fill);
    b[0] = 0xFD;
    b[1] = 0x5F;
    b[2] = cmd;
    b[3] = 0xB3;
    b[4] = mode;
    b[5] = step;
    b[16] = 0x0C;
    return b;
}

using fake::Sealed;

class ProgramFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(g_ComLink.OpenPort(line.SlavePath()), 1);
        g_DeviceModel = 0xB3;
        // Starts as a read with another command and mode 5, so a request that failed to write its
        // own command, mode or step would show in the frame sent.
        g_RequestFrame = {0xFA, 0x08, 0x31, 0xB3, 0x05, 0x00, 0x00, 0x00};
        g_CommandFrame20.fill(0);
        g_CommandFrame10.fill(0);
    }
    void TearDown() override {
        g_ComLink.ClosePort();
        // The record buffer is global and outlives the fixture; a step left in it would let the
        // edits of a later test through.
        records::CopyIn(records::Buffer::Program, Bytes(95, 0), records::Held::Nothing, -1);
    }

    // Stores the reply as a program step keyed by its mode byte, the state an edit needs before it
    // sends anything.
    void Hold(const Bytes& reply) {
        records::CopyIn(records::Buffer::Program, reply, records::Held::ProgramStep, reply[4]);
    }

    // What reached the line up to a marker frame sent last.
    std::vector<std::string> SentUpToMarker() {
        // The marker goes out last on the same line, so an empty result shows that nothing was
        // sent before it.
        scenes::SendBrightnessDown();
        std::vector<std::string> sent;
        for (const Bytes& f : fake::FramesBefore(line, {0xFB, 0x19, 0xB0})) sent.push_back(fake::Hex(f));
        return sent;
    }

    ui::test::Driver driver;
    fake::FakeController line;
};

// The edits build on each other, because each patch stays in the held record: byte 20 keeps its 62
// through all four frames and byte 17 its 3 from the third on. Byte 16 runs 0xFF, 12, 12, 0xFF: a
// plain edit writes 0xFF, the total writes its number, and TotalByte::Carried leaves what the
// buffer holds.
TEST_F(ProgramFramesTest, AnEditCarriesTheReplyAndWritesTheTotalAsItsKindSays) {
    const Bytes record = StepReply(0x35, 2, 3, 0x11);
    Hold(record);
    const Patch level{20, 62};
    const Patch loops{17, 3};
    voice::SendProgramEdit(voice::kVoiceModes, {&level, 1});
    voice::SendProgramTotal(voice::kVoiceModes, 12);
    voice::SendProgramEdit(voice::kVoiceModes, {&loops, 1}, voice::TotalByte::Carried);
    voice::SendProgramEdit(voice::kVoiceModes, {&level, 1});

    // FA and 0x36 in place of FD and 0x35 turn the reply into an edit. The other bytes are the
    // record's own, and the fill of 0x11 makes a byte lost on the way visible.
    Bytes first = record;
    first[0] = 0xFA;
    first[2] = 0x36;
    first[20] = 62;
    first[16] = 0xFF;
    Bytes total = first;
    total[16] = 12;
    Bytes carried = total;
    carried[17] = 3;
    Bytes again = carried;
    again[16] = 0xFF;
    const auto sent = SentUpToMarker();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], fake::Hex(Sealed(first)));
    EXPECT_EQ(sent[1], fake::Hex(Sealed(total)));
    EXPECT_EQ(sent[2], fake::Hex(Sealed(carried)));
    EXPECT_EQ(sent[3], fake::Hex(Sealed(again)));
}

// Kind and mode must both fit. The rows hold mode 7 to be outside kVoiceModes, 6 outside
// kCheerModes, and 8 inside both kCheerModes and kAllModes.
TEST_F(ProgramFramesTest, AnEditGoesOutOnlyOverAStepOfTheEditorsModes) {
    struct Row {
        const char* what;
        records::Held kind;
        uint8_t mode;
        voice::ModeRange modes;
        bool sent;
    };
    const Row rows[] = {
        {"nothing held", records::Held::Nothing, 2, voice::kAllModes, false},
        {"a scene record", records::Held::SceneRecord, 2, voice::kAllModes, false},
        {"a cheer step on the voice tab", records::Held::ProgramStep, 7, voice::kVoiceModes, false},
        {"a voice step in the cheer editor", records::Held::ProgramStep, 6, voice::kCheerModes, false},
        {"a boo step in the cheer editor", records::Held::ProgramStep, 8, voice::kCheerModes, true},
        {"a voice step on the voice tab", records::Held::ProgramStep, 1, voice::kVoiceModes, true},
        {"any step for the full-colour editor", records::Held::ProgramStep, 8, voice::kAllModes, true},
    };
    const Patch level{40, 10};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Not through Hold, which would mark each row's record as a program step.
        records::CopyIn(records::Buffer::Program, StepReply(0x36, row.mode, 1, 0), row.kind, row.mode);
        const int edit = voice::SendProgramEdit(row.modes, {&level, 1});
        const int total = voice::SendProgramTotal(row.modes, 5);
        const int test = voice::SendProgramTest(row.modes);
        EXPECT_EQ(edit > 0, row.sent);
        EXPECT_EQ(total > 0, row.sent);
        EXPECT_EQ(test > 0, row.sent);
        // Edit, total and test are let through or stopped together, so a row gives three frames or
        // none. The count starts after the marker of the row before.
        EXPECT_EQ(SentUpToMarker().size(), row.sent ? 3u : 0u);
    }
}

// A copy writes its source mode and step to bytes 4 and 5, and its target to bytes 9 and 10 and
// again to 13 and 14: {2, kAllSteps, 5, 3} gives 02 FF, then 05 03 twice. The cheer opening
// differs from a plain step read by the FF in byte 6, and its sum wraps: F2 + FF gives F1.
TEST_F(ProgramFramesTest, RequestsCopiesAndTheSelectWriteTheirBytesAndKeepTheRest) {
    Hold(StepReply(0x35, 1, 1, 0));
    voice::RequestProgramStep(1, 1);
    voice::SendProgramTest(voice::kVoiceModes);
    voice::RequestProgramFollowUp(2);
    voice::SendProgramCopy({2, voice::kAllSteps, 5, 3});
    voice::SendProgramCopy({2, 3, 5, 254});
    voice::SendVoiceLibrarySelect(8);
    voice::RequestCheerOpening();
    const auto sent = SentUpToMarker();
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0], "FA 08 35 B3 01 01 00 EC");
    EXPECT_EQ(sent[1], "FA 08 E0 B3 01 01 00 97");
    EXPECT_EQ(sent[2], "FA 08 E2 B3 02 01 00 9A");
    EXPECT_EQ(sent[3], "FA 14 C0 B3 02 FF 00 01 00 05 03 00 00 05 03 00 00 00 00 93");
    EXPECT_EQ(sent[4], "FA 14 C0 B3 02 03 00 01 00 05 FE 00 00 05 FE 00 00 00 00 8D");
    EXPECT_EQ(sent[5], "FA 0A 25 B3 08 01 01 01 00 E7");
    EXPECT_EQ(sent[6], "FA 08 35 B3 07 01 FF F1");
}

// A valid step is held first, so each refusal comes from the argument and not from an empty
// buffer. Patches may not touch the mode (4), the step (5), the sum (94) or a byte past the record
// (95). Totals of 0 and 21 and modes of 0 and 9 lie just outside their ranges. kAllSteps may be
// the source of a copy but not its target.
TEST_F(ProgramFramesTest, BadInputSendsNothing) {
    Hold(StepReply(0x35, 1, 1, 0));
    const Patch mode{4, 3};
    const Patch step{5, 3};
    const Patch sum{94, 0};
    const Patch past{95, 0};
    for (const Patch& p : {mode, step, sum, past}) voice::SendProgramEdit(voice::kAllModes, {&p, 1});
    voice::SendProgramTotal(voice::kAllModes, 0);
    voice::SendProgramTotal(voice::kAllModes, 21);
    voice::RequestProgramStep(0, 1);
    voice::RequestProgramStep(9, 1);
    voice::RequestProgramStep(1, 0);
    voice::RequestProgramStep(1, 256);
    voice::RequestProgramFollowUp(9);
    voice::SendProgramCopy({1, 0, 1, 1});
    voice::SendProgramCopy({1, 256, 1, 1});
    voice::SendProgramCopy({9, 1, 1, 1});
    voice::SendProgramCopy({1, 1, 1, 0});
    voice::SendProgramCopy({1, 1, 1, voice::kAllSteps});
    voice::SendProgramCopy({1, 1, 1, 256});
    voice::SendVoiceLibrarySelect(0);
    EXPECT_TRUE(SentUpToMarker().empty());
}

// Digits alone or an empty text are accepted, and the empty text counts as 0. A sign or a space is
// refused. A number too long for an int is still a number, so it is clamped to 5000 just as 6000
// is.
TEST(ProgramRecords, TypedDurationsAreWholeNumbersClampedToTheRange) {
    struct Row {
        std::string_view text;
        std::optional<int> ms;
        bool clamped;
    };
    const Row rows[] = {
        {"0", 0, false},      {"4660", 4660, false},          {"5000", 5000, false},        {"007", 7, false},
        {"6000", 5000, true}, {"99999999999999", 5000, true}, {"12a", std::nullopt, false}, {"-5", std::nullopt, false},
        {"", 0, false},       {"+5", std::nullopt, false},    {" 5", std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto input = voice::ParseDuration(row.text);
        ASSERT_EQ(input.has_value(), row.ms.has_value());
        if (!input) continue;
        EXPECT_EQ(input->ms, *row.ms);
        EXPECT_EQ(input->clamped, row.clamped);
    }
}

// A step equal to the total is the last one and not beyond it. Totals of 0 and 0xFF are outside 1
// to 20 and give nothing to compare with, so step 5 over 0 does not count as beyond.
TEST(ProgramRecords, OnlyATotalOneToTwentyBelowTheStepSendsTheReaderBackToStepOne) {
    EXPECT_TRUE(voice::StepBeyondTotal(15, 12));
    EXPECT_TRUE(voice::StepBeyondTotal(2, 1));
    EXPECT_FALSE(voice::StepBeyondTotal(12, 12));
    EXPECT_FALSE(voice::StepBeyondTotal(1, 0));
    EXPECT_FALSE(voice::StepBeyondTotal(5, 0));
    EXPECT_FALSE(voice::StepBeyondTotal(20, 0xFF));
    // The high byte comes first: 0x1F40 is 8000 and is cut to 5000 for the page, while 0x1234 is
    // 4660 and stays.
    EXPECT_EQ(voice::ShownDuration(0x1F, 0x40), 5000);
    EXPECT_EQ(voice::ShownDuration(0x12, 0x34), 4660);
}

}  // namespace
