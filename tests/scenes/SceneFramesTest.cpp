// The scene records' encodings and byte places, and their senders on a
// fake line: what an edit sends, and that it sends nothing unless the
// buffer holds a record of the editor's scene that came while it was open.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "link/ComLink.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/Wait.h"

namespace {

using Bytes = std::vector<uint8_t>;
using scenes::Patch;

TEST(SceneRecords, LevelsAndModesEncodeAsTheControllerKeepsThem) {
    struct Row {
        int input;
        // An empty value means that the input is outside what the control can give and must be
        // refused, not clamped.
        std::optional<uint8_t> slider, combo, brightness, mode;
    };
    // A slider position becomes 100 minus itself, rounded down to even, so 1 and 2 both give 98. A
    // combo item is doubled, which makes item 50 the last valid one. Global brightness is not
    // inverted, only rounded down: 3 gives 2. Modes are 10 plus the item, for items 0 to 2.
    const Row rows[] = {
        {0, 100, 0, 0, 10},
        {1, 98, 2, 0, 11},
        {2, 98, 4, 2, 12},
        {3, 96, 6, 2, std::nullopt},
        {50, 50, 100, 50, std::nullopt},
        {100, 0, std::nullopt, 100, std::nullopt},
        {101, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {-1, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(scenes::LevelOfSliderPos(row.input), row.slider);
        EXPECT_EQ(scenes::LevelOfComboItem(row.input), row.combo);
        EXPECT_EQ(scenes::GlobalBrightnessOfPos(row.input), row.brightness);
        EXPECT_EQ(scenes::ModeCodeOfItem(row.input), row.mode);
    }
    // The second argument is the index of the combo's last item, which stands for "leave as it is"
    // and is coded AC. Earlier items are their own code, and anything beyond is refused.
    EXPECT_EQ(scenes::EffectCodeOfItem(17, 17), 0xAC);
    EXPECT_EQ(scenes::EffectCodeOfItem(16, 17), 16);
    EXPECT_EQ(scenes::EffectCodeOfItem(3, 3), 0xAC);
    EXPECT_EQ(scenes::EffectCodeOfItem(18, 17), std::nullopt);
}

TEST(SceneRecords, ControlsFindTheirBytesByModelPageAndGroup) {
    // "灯1" (slot 3) on each model; its level byte never moves.
    for (uint8_t model : {0xB2, 0xB3}) EXPECT_EQ(scenes::LampModeByte(3, model), 10u);
    for (uint8_t model : {0xB4, 0xB5}) EXPECT_EQ(scenes::LampModeByte(3, model), 8u);
    // Mode bytes on B5, by slot. Slots 3 to 10 move to the front at 8 to 15, slots 1 and 2 follow
    // at 16 and 17, and the last two stay at 18 and 19. On B2 the byte is simply 7 plus the slot.
    const std::array<size_t, 12> shifted{16, 17, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19};
    for (int slot = 1; slot <= 12; ++slot) {
        EXPECT_EQ(scenes::LampModeByte(slot, 0xB5), shifted[static_cast<size_t>(slot - 1)]) << slot;
        EXPECT_EQ(scenes::LampModeByte(slot, 0xB2), static_cast<size_t>(7 + slot)) << slot;
        EXPECT_EQ(scenes::LampLevelByte(slot), static_cast<size_t>(19 + slot)) << slot;
    }
    // Slots count from 1, so 0 and 13 are the first values outside on either side.
    EXPECT_EQ(scenes::LampModeByte(0, 0xB3), std::nullopt);
    EXPECT_EQ(scenes::LampModeByte(13, 0xB4), std::nullopt);

    // Fifteen channels a page, counted from 1. Modes start at 32 for the first page and 47 for the
    // second, which puts channel 15 of the second at 61. The levels of the second page start at
    // 77.
    EXPECT_EQ(scenes::LedModeByte(1, 0), 32u);
    EXPECT_EQ(scenes::LedModeByte(15, 1), 61u);
    EXPECT_EQ(scenes::LedLevelByte(1, 1), 77u);
    EXPECT_EQ(scenes::LedLevelByte(16, 0), std::nullopt);

    using Bit = scenes::MaskBit;
    // The first channel is the top bit of its byte, and the ninth starts the next byte. Fifteen
    // channels leave the lowest bit of the second byte without one. The second group lies twelve
    // bytes further on, so channel 15 is at byte 20.
    EXPECT_EQ(scenes::GradientMaskBit(1, 0), (Bit{7, 0x80}));
    EXPECT_EQ(scenes::GradientMaskBit(8, 0), (Bit{7, 0x01}));
    EXPECT_EQ(scenes::GradientMaskBit(9, 0), (Bit{8, 0x80}));
    EXPECT_EQ(scenes::GradientMaskBit(15, 0), (Bit{8, 0x02}));
    EXPECT_EQ(scenes::GradientMaskBit(15, 1), (Bit{20, 0x02}));
    EXPECT_EQ(scenes::GradientMaskBit(0, 0), std::nullopt);

    // Three bytes for each LED, one a colour: 21 + 3 × 4 + 2 = 35 for the last colour of the
    // fifth. The flags repeat the pattern fifteen bytes later.
    EXPECT_EQ(scenes::ColorLedValueByte(1, 0), 21u);
    EXPECT_EQ(scenes::ColorLedValueByte(5, 2), 35u);
    EXPECT_EQ(scenes::ColorLedFlagByte(5, 2), 50u);
    EXPECT_EQ(scenes::ColorLedFlagByte(6, 0), std::nullopt);
}

// Builds a received record with one value in all bytes after the header, so any byte of a sent
// frame can be traced to its record. The last byte is fill as well, not a sum, so a correct sum in
// a sent frame must have been made by the sender.
Bytes Reply(size_t size, uint8_t cmd, uint8_t scene, uint8_t fill) {
    Bytes b(size, fill);
    b[0] = 0xFD;
    b[1] = static_cast<uint8_t>(size);
    b[2] = cmd;
    b[3] = 0xB3;
    b[4] = scene;
    return b;
}

using fake::Sealed;

// Calls the senders directly, with no dialog, and reads the result from the fake line.
class SceneFramesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(g_ComLink.OpenPort(line.SlavePath()), 1); }
    void TearDown() override { g_ComLink.ClosePort(); }

    // What reached the line up to a marker frame sent last.
    std::vector<Bytes> SentUpToMarker() {
        const std::array<uint8_t, 3> marker{0xFB, 0x19, 0xB0};
        scenes::SendBrightnessDown();
        // Bytes reach the fake line with a delay, so this waits until the marker is the newest
        // frame. All earlier sends are then in the list ahead of it.
        EXPECT_TRUE(fake::WaitFor([&] {
            const auto frames = line.Frames();
            return !frames.empty() && frames.back().bytes == Bytes(marker.begin(), marker.end());
        }));
        std::vector<Bytes> sent;
        for (const fake::Frame& f : line.Frames()) sent.push_back(f.bytes);
        sent.pop_back();
        // Cleared so that the next call returns only what is sent after this one.
        line.ClearFrames();
        return sent;
    }

    ui::test::Driver driver;
    fake::FakeController line;
};

TEST_F(SceneFramesTest, AnEditGoesOutOnlyOverARecordOfTheEditorsSceneThatCameWhileItWasOpen) {
    const Patch level{22, 40};
    // Before any record of scene 7: the buffer may hold another scene's.
    records::CopyIn(records::Buffer::Program, Reply(95, 0x31, 9, 0x11), records::Held::SceneRecord, 9);
    // The editor notes its scene and the arrival number that comes next. Only a record copied in
    // from now on can match, which rules out the scene 9 record above on both counts.
    const scenes::Editor editor{7, records::NextArrival()};
    scenes::SendSceneRecordEdit(editor, {&level, 1});
    EXPECT_TRUE(SentUpToMarker().empty()) << "another scene's record";

    // A program step in the same buffer is no scene record.
    records::CopyIn(records::Buffer::Program, Reply(95, 0x35, 7, 0x11), records::Held::Nothing, 7);
    scenes::SendSceneRecordEdit(editor, {&level, 1});
    EXPECT_TRUE(SentUpToMarker().empty()) << "a program step";

    const Bytes record = Reply(95, 0x31, 7, 0x22);
    records::CopyIn(records::Buffer::Program, record, records::Held::SceneRecord, 7);
    // Taken after the copy, so the record now held is older than this editor, although its scene
    // is the right one. The first editor may still use the same record.
    const scenes::Editor late{7, records::NextArrival()};
    scenes::SendSceneRecordEdit(late, {&level, 1});
    EXPECT_TRUE(SentUpToMarker().empty()) << "a record left from before the editor opened";

    // The record of scene 7 that came since: the whole record, [4], [92]
    // and [93] as received, and the next edit keeps the first one's byte.
    const Patch mode{10, 12};
    scenes::SendSceneRecordEdit(editor, {&level, 1});
    scenes::SendSceneRecordEdit(editor, {&mode, 1});
    Bytes first = record;
    first[0] = 0xFA;
    first[2] = 0x32;
    first[22] = 40;
    // Built on the first frame, not on the received record, because an edit is kept in the buffer
    // and the next one goes out on top of it.
    Bytes second = first;
    second[10] = 12;
    const auto sent = SentUpToMarker();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(Sealed(first)));
    EXPECT_EQ(fake::Hex(sent[1]), fake::Hex(Sealed(second)));
}

TEST_F(SceneFramesTest, AnEffectEditSetsAndClearsMaskBitsAndKeepsTheBytesNobodyEdits) {
    const Bytes record = Reply(54, 0x33, 7, 0x00);
    Bytes held = record;
    // A stray bit and two odd bytes that the edits do not name. They must come out unchanged,
    // which shows that single bits are patched and the rest is left alone.
    held[8] = 0x01;  // bit 0x01 of the second byte is no channel
    held[6] = 0x5A;
    held[51] = 0x33;
    const scenes::Editor editor{7, records::NextArrival()};
    records::CopyIn(records::Buffer::Effect, held, records::Held::EffectRecord, 7);
    const scenes::MaskBit nine = *scenes::GradientMaskBit(9, 0);
    const scenes::MaskBit fifteen = *scenes::GradientMaskBit(15, 0);
    const Patch on[] = {{nine.byte, nine.bit, Patch::Op::SetBits}, {fifteen.byte, fifteen.bit, Patch::Op::SetBits}};
    const Patch off[] = {{nine.byte, nine.bit, Patch::Op::ClearBits}};
    // Sets two bits of the same byte in one frame: 01 with 80 and 02 makes 83. Clearing the ninth
    // channel afterwards leaves 03.
    scenes::SendEffectRecordEdit(editor, on, {.length = false, .clear = false});
    scenes::SendEffectRecordEdit(editor, off);
    Bytes first = held;
    first[0] = 0xFA;
    first[2] = 0x34;
    first[8] = 0x83;
    Bytes second = first;
    // The same value as received, since 54 is 36 in hex, so both ways of treating the length byte
    // give equal bytes here.
    second[1] = 0x36;
    second[8] = 0x03;
    const auto sent = SentUpToMarker();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(Sealed(first)));
    EXPECT_EQ(fake::Hex(sent[1]), fake::Hex(Sealed(second)));
}

TEST_F(SceneFramesTest, BadInputSendsNothing) {
    const scenes::Editor editor{7, records::NextArrival()};
    // A valid record is in place, so each refusal below is caused by the bad argument and not by a
    // missing record.
    records::CopyIn(records::Buffer::Program, Reply(95, 0x31, 7, 0), records::Held::SceneRecord, 7);
    // Byte 2 is the command and byte 94 the closing sum, both of which belong to the sender; byte
    // 95 is the first one past a record of 95.
    const Patch head{2, 0x99};
    const Patch sum{94, 0};
    const Patch past{95, 0};
    scenes::SendSceneRecordEdit(editor, {&head, 1});
    scenes::SendSceneRecordEdit(editor, {&sum, 1});
    scenes::SendSceneRecordEdit(editor, {&past, 1});
    scenes::SendSceneRecordEdit({40, editor.openedAt}, {});
    // Scene numbers run from 0 to 36, yet 25 is refused too: it is the place that the copy list
    // shows as 空白.
    scenes::SendSceneRecall(25);
    scenes::SendSceneRecall(37);
    scenes::SendSceneRecall(-1);
    scenes::RequestSceneRecord(37);
    scenes::RequestEffectRecord(200);
    EXPECT_TRUE(SentUpToMarker().empty());
}

TEST_F(SceneFramesTest, AnEditNeverSendsAMixOfTwoRecords) {
    // Two records of scene 7 arrive again and again while edits go out.
    const Bytes a = Reply(95, 0x31, 7, 0x11);
    const Bytes b = Reply(95, 0x31, 7, 0x22);
    const scenes::Editor editor{7, records::NextArrival()};
    records::CopyIn(records::Buffer::Program, a, records::Held::SceneRecord, 7);
    std::atomic<bool> stop{false};
    // Swaps the buffer between the two records without a pause. An edit that read the buffer,
    // patched it and sent it without holding off the copies would sooner or later send bytes of
    // both.
    std::thread replies([&] {
        for (int i = 0; !stop; ++i)
            records::CopyIn(records::Buffer::Program, i % 2 == 0 ? b : a, records::Held::SceneRecord, 7);
    });
    const Patch level{20, 50};
    for (int i = 0; i < 50; ++i) scenes::SendSceneRecordEdit(editor, {&level, 1});
    stop = true;
    replies.join();
    const auto sent = SentUpToMarker();
    // All fifty edits must get through as well, so an edit may not be dropped because a copy was
    // going on.
    ASSERT_EQ(sent.size(), 50u);
    for (const Bytes& frame : sent) {
        // The first byte after the header tells which record the frame was built from, and the
        // rest up to the sum must agree. Byte 20 is skipped because the edit itself wrote it.
        const uint8_t fill = frame[5];
        ASSERT_TRUE(fill == 0x11 || fill == 0x22) << fake::Hex(frame);
        for (size_t i = 5; i < 94; ++i) {
            if (i == 20) continue;
            ASSERT_EQ(frame[i], fill) << "byte " << i << " of " << fake::Hex(frame);
        }
    }
}

}  // namespace
