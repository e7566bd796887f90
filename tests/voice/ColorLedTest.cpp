// The full-colour LED editor on its template and a fake line: its set-up,
// what a reply shows, what each edit writes into the record of its target,
// and that every close clears both target flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "link/ComLink.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"
#include "tests/support/FakeController.h"
#include "tests/support/Wait.h"
#include "tests/voice/ProgramFixture.h"
#include "voice/CColorLedDialog.h"

namespace {

using programtest::Bytes;
using programtest::Sealed;
using D = CColorLedDialog;

// Edits the fifteen LED channels for one of two targets, a program step or a scene's effects, and
// checks the frame each edit sends. A target flag set before opening picks the record: the 95-byte
// step in the program buffer or the 54-byte record in the effect buffer. For a scene, the editor
// must also be told the scene number and the arrival from which records count. Closing drops the
// target, so it has to be set again for each opening.
Bytes Record(size_t size, uint8_t cmd, uint8_t key) {
    // The filler is not zero, so a byte that an edit clears or overwrites by mistake shows up when
    // whole frames are compared.
    Bytes b(size, 0x20);
    b[0] = 0xFD;
    b[1] = static_cast<uint8_t>(size);
    b[2] = cmd;
    b[3] = 0xB3;
    b[4] = key;
    b[5] = 2;
    // Sealing comes last because it covers the bytes set above; tests that change a record
    // afterwards seal it again before routing or comparing it.
    return Sealed(b);
}

class ColorLedTest : public programtest::ProgramFixture {
protected:
    // The qualified call is needed because this overload hides the base's Open.
    void Open(const std::function<void(ui::Dialog&)>& work) { ProgramFixture::Open(g_ColorLedDlg, work); }
};

TEST_F(ColorLedTest, SetUpListsKeepAndValueItemsAndAProgramReplyFillsTheFifteenChannels) {
    g_ColorLedForProgram = 1;
    Open([&](ui::Dialog& d) {
        EXPECT_EQ(d.Item(D::kKeepCombos[0]).ItemText(0), "保持");
        EXPECT_EQ(d.Item(D::kKeepCombos[0]).ItemText(1), "开");
        EXPECT_EQ(d.Item(D::kValueCombos[14]).Count(), 256);
        EXPECT_EQ(d.Item(D::kValueCombos[14]).ItemText(0x7F), "7F");
        EXPECT_EQ(d.Item(D::kValueCombos[14]).CurSel(), -1);
        EXPECT_EQ(d.Item(D::kSliders[3]).RangeMax(), 255);
        Bytes reply = Record(95, 0x35, 2);
        for (size_t j = 0; j < 15; ++j) {
            // Values lie in bytes 61 to 75 and their flags in 76 to 90, in channel order. Odd
            // channels get 0xAC, keep, and even ones 0x01, on.
            reply[61 + j] = static_cast<uint8_t>(0x40 + j);
            reply[76 + j] = j % 2 ? 0xAC : 0x01;
        }
        replies::RouteBurst(Sealed(reply));
        for (size_t j = 0; j < 15; ++j) {
            SCOPED_TRACE(j);
            const bool keep = j % 2;
            EXPECT_EQ(d.Item(D::kKeepCombos[j]).CurSel(), keep ? 0 : 1);
            // A kept channel ignores its value byte and shows item 0 with the slider at 255.
            // Otherwise the slider is 255 minus the value: channel 2 holds 0x42, 66, and stands at
            // 189.
            EXPECT_EQ(d.Item(D::kValueCombos[j]).CurSel(), keep ? 0 : 0x40 + int(j));
            EXPECT_EQ(d.Item(D::kSliders[j]).Pos(), keep ? 255 : 255 - 0x40 - int(j));
        }
    });
}

TEST_F(ColorLedTest, AProgramEditWritesValueAndFlagAndCarriesTheTotal) {
    Bytes step = Record(95, 0x35, 2);
    step[16] = 0x07;
    // Byte 89 is the flag of channel 13, 76 + 13, set to keep so that the value edit below can be
    // seen to leave it alone.
    step[89] = 0xAC;
    records::CopyIn(records::Buffer::Program, step, records::Held::ProgramStep, 2);
    g_ColorLedForProgram = 1;
    Open([&](ui::Dialog& d) {
        ui::input::ChooseItem(d, D::kValueCombos[13], 0x7F);  // LED5 speed
        ui::input::ChooseItem(d, D::kKeepCombos[0], 1);       // LED1 mode "开"
    });
    // The expected frame is the held step turned into a write, FD 35 becoming FA 36, with channel
    // 13's value in byte 61 + 13 = 74. The total of 7 in byte 16 goes back unchanged.
    Bytes first = step;
    first[0] = 0xFA;
    first[2] = 0x36;
    first[74] = 0x7F;
    first[89] = 0xAC;  // the keep combo still shows "保持"
    // Built on the first frame, since the first edit stays in the held record and the second adds
    // to it.
    Bytes second = first;
    second[76] = 0x01;
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(Sealed(first)));
    EXPECT_EQ(fake::Hex(sent[1]), fake::Hex(Sealed(second))) << "only the flag; the value byte as the record holds it";
}

TEST_F(ColorLedTest, ASceneEditWritesOnlyAnEffectRecordOfItsSceneThatCameSinceTheSceneDialogOpened) {
    struct Row {
        const char* what;
        records::Held kind;
        uint8_t scene;
        bool beforeOpening;
        bool written;
    };
    // Each of the first three rows breaks one condition: the kind of record, the scene, or the
    // time of arrival. The last row meets all of them.
    const Row rows[] = {
        {"a record of no editor", records::Held::Nothing, 5, false, false},
        {"another scene's record", records::Held::EffectRecord, 6, false, false},
        {"the scene's record, left from before it opened", records::Held::EffectRecord, 5, true, false},
        {"the scene's record, since it opened", records::Held::EffectRecord, 5, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Bytes effect = Record(54, 0x33, row.scene);
        uint64_t openedAt = 0;
        if (row.beforeOpening) records::CopyIn(records::Buffer::Effect, effect, row.kind, row.scene);
        // Takes the number the next arrival will get, so a record copied in before this line
        // counts as old and one copied after it as new. That is why the copy stands on either
        // side.
        openedAt = records::NextArrival();
        if (!row.beforeOpening) records::CopyIn(records::Buffer::Effect, effect, row.kind, row.scene);
        g_CurrentSceneNumber = 5;
        // Set in every row, because closing the editor clears it.
        g_ColorLedForScene = 1;
        g_ColorLedDlg.EditSceneEffects({5, openedAt});
        Open([&](ui::Dialog& d) {
            ui::input::ClickSliderTrack(d, D::kSliders[8], 55);  // LED3 brightness
        });
        const auto sent = Sent();
        if (!row.written) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        Bytes expected = effect;
        expected[0] = 0xFA;
        expected[2] = 0x34;
        // The click at 55 is value 255 - 55 = 200. Channel 8 has its value in byte 29 and its flag
        // 15 bytes further on, in 44, which changes from the filler to keep.
        expected[29] = 200;
        expected[44] = 0xAC;
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(Sealed(expected)));
    }
}

TEST_F(ColorLedTest, AfterACloseTheSceneTargetWritesNothingUntilTheSceneDialogNamesItAgain) {
    records::CopyIn(records::Buffer::Effect, Record(54, 0x33, 5), records::Held::EffectRecord, 5);
    g_ColorLedForScene = 1;
    // Arrival 0 lets in the record copied above, so its age cannot be the reason why nothing is
    // sent later.
    g_ColorLedDlg.EditSceneEffects({5, 0});
    Open([](ui::Dialog& d) { ui::input::KeyDown(d, ui::kKeyEscape); });
    g_ColorLedForScene = 1;  // set again without naming the scene
    // The effect record is still held and the flag is set; only the scene named before the first
    // close is gone, and that alone must stop the write.
    Open([&](ui::Dialog& d) { ui::input::ClickSliderTrack(d, D::kSliders[8], 55); });
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ColorLedTest, EveryCloseClearsBothTargetFlags) {
    const std::pair<const char*, std::function<void(ui::Dialog&)>> closes[] = {
        {"close box", [](ui::Dialog& d) { ui::input::CloseWindow(d); }},
        {"Esc", [](ui::Dialog& d) { ui::input::KeyDown(d, ui::kKeyEscape); }},
        {"Enter", [](ui::Dialog& d) { ui::input::KeyDown(d, ui::kKeyEnter); }},
    };
    for (const auto& [what, close] : closes) {
        SCOPED_TRACE(what);
        // Both flags are set again for each way of closing, as the previous round has cleared
        // them.
        g_ColorLedForProgram = 1;
        g_ColorLedForScene = 1;
        Open(close);
        EXPECT_EQ(g_ColorLedForProgram, 0);
        EXPECT_EQ(g_ColorLedForScene, 0);
    }
}

}  // namespace
