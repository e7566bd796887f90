// The cheer and boo editor on its template and a fake line: its set-up, what
// a reply shows after the pause, what its edits, reads and buttons send, and
// what it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "libraries/LibraryState.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/SceneFrames.h"
#include "tests/support/FakeController.h"
#include "tests/support/PageLayout.h"
#include "tests/support/Wait.h"
#include "tests/voice/ProgramFixture.h"
#include "voice/CCheerProg.h"
#include "voice/ProgramFrames.h"

namespace {

using programtest::Bytes;
using programtest::Fd;
using programtest::kModel;
using programtest::Sealed;
using ui::input::ChooseItem;
using ui::input::Click;
using C = CCheerProg;

// Drives the cheer and boo editor through its controls and through replies fed to the dispatcher,
// then compares the frames it sends byte by byte. Mode 7 is cheer and 8 is boo; a reply names its
// mode in byte 4 and its step in byte 5. It comes as a 95-byte 0x35 record or a shorter 48-byte
// 0xE2 one. Sent() hands over the frames collected since its last call, so some tests call it just
// to drop earlier traffic. The LED page is a global that outlives a test, so the tests that change
// it set it back to 0.
class CheerProgTest : public programtest::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // Leaves a read of mode 7, step 1 as the last request, the state each test opens the
        // editor on. The last byte is the low byte of the sum of the seven before it: 0x2F1 gives
        // 0xF1.
        SetRequest({0xFA, 0x08, 0x35, kModel, 0x07, 0x01, 0xFF, 0xF1});
    }
    // Hides the base's Open, so the call needs its qualified name; an unqualified one would find
    // only this one-argument form.
    void Open(const std::function<void(ui::Dialog&)>& work) { ProgramFixture::Open(g_CheerProgDlg, work); }
};

TEST_F(CheerProgTest, OpensOnCheerStepOneAndAReplyFillsItAfterThePause) {
    Open([&](ui::Dialog& d) {
        EXPECT_EQ(d.Item(C::kModeCombo).ItemText(1), "倒彩");
        EXPECT_EQ(d.Item(C::kSourceModeCombo).Count(), 8);
        EXPECT_EQ(d.Item(C::kLoopRoundsCombo).Count(), 10);
        EXPECT_EQ(d.Item(C::kDurationEdit).Text(), "1000");
        EXPECT_FALSE(d.Item(C::kLampColumns[6].slider).Enabled()) << "灯7";
        EXPECT_TRUE(d.Item(C::kLampColumns[5].slider).Enabled()) << "灯6";
        // The window's first paint draws every slider: the duration box
        // shows the slider's 0 and each level list its level 0.
        driver.Pump();
        EXPECT_EQ(d.Item(C::kDurationEdit).Text(), "0");
        for (int id : C::IdsOf(&C::LevelColumn::levelCombo)) EXPECT_EQ(ui::Snapshot(d, id)->curSel, 0) << id;

        // Boo, step 4 of 4. Bytes 12 and 13 are the duration, high byte first: 0x01F4 is 500. Byte
        // 16 is the total, byte 17 the loop rounds, byte 19 the first lamp's level, and 0xAC in
        // byte 31 marks the first LED channel as held.
        const Bytes reply = Fd(95, 0x35, 8, 4, {{12, 0x01}, {13, 0xF4}, {16, 4}, {17, 3}, {19, 20}, {31, 0xAC}});
        replies::RouteBurst(reply);
        // The assertion has to end the test on an empty list, since front() needs an element.
        ASSERT_FALSE(clock.sleeps.empty());
        EXPECT_EQ(clock.sleeps.front(), 300u);
        EXPECT_EQ(d.Item(C::kModeCombo).CurSel(), 1);
        EXPECT_EQ(d.Item(C::kTotalStepsCombo).CurSel(), 3);
        EXPECT_EQ(d.Item(C::kStepCombo).Count(), 4);
        // The lists count from 0 and the record from 1: step 4 is item 3, and 3 loop rounds are
        // item 2.
        EXPECT_EQ(d.Item(C::kStepCombo).CurSel(), 3);
        EXPECT_EQ(d.Item(C::kLoopRoundsCombo).CurSel(), 2);
        EXPECT_TRUE(d.Item(C::kCopyPreviousButton).Enabled());
        EXPECT_FALSE(d.Item(C::kCopyNextButton).Enabled());
        // Level sliders run upside down, as 100 minus the level: 20 in the record puts the slider
        // at 80.
        EXPECT_EQ(d.Item(C::kLampColumns[0].slider).Pos(), 80);
        EXPECT_FALSE(d.Item(C::kLampColumns[2].slider).Enabled()) << "灯3 is off on this model";
        EXPECT_EQ(d.Item(C::kLedChannels[0].holdCombo).CurSel(), 1);
        EXPECT_EQ(d.Item(C::kDurationEdit).Text(), "500");
        EXPECT_EQ(records::HeldIn(records::Buffer::Program).key, 8);
    });
}

TEST_F(CheerProgTest, EditsCarryTheStepAndLoopRoundsCarryTheTotal) {
    Open([&](ui::Dialog& d) {
        // The total of 4 steps matters here: the first loop-rounds edit has to send it back in
        // byte 16.
        const Bytes step = Fd(95, 0x35, 7, 1, {{16, 4}});
        replies::RouteBurst(step);
        ChooseItem(d, C::kLoopRoundsCombo, 3);
        g_CheerLedPage = 1;
        // On LED page 1 the channels start at byte 46, so channel 6 is byte 52; the click at 40 is
        // level 100 - 40 = 60. The edit also sends 0xFF as the total.
        ui::input::ClickSliderTrack(d, C::kLedChannels[6].slider, 40);  // group 2036 red
        // Repeats the loop-rounds edit after a level edit. It now carries the 0xFF which that edit
        // left in byte 16, no longer the 4 of the reply.
        ChooseItem(d, C::kLoopRoundsCombo, 2);
        ui::input::TakeFocus(d, C::kDurationEdit);
        // Over the limit of 5000: the box comes up, and the record still goes out with the
        // duration cut to 5000, 0x1388 in bytes 12 and 13.
        ui::input::Type(d, C::kDurationEdit, "6000");
        EXPECT_TRUE(ui::input::KeyDown(d, ui::kKeyEnter));
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "输入错误,输入范围为(0-5000)");
        // An empty box is 0, sent without a word.
        driver.ClearBoxes();
        ui::input::Type(d, C::kDurationEdit, "");
        EXPECT_TRUE(ui::input::KeyDown(d, ui::kKeyEnter));
        EXPECT_TRUE(driver.Boxes().empty());
        EXPECT_EQ(d.Item(C::kDurationEdit).Text(), "0");
        // Five frames in the order of the edits: loop rounds 4, the LED level, loop rounds 3,
        // duration 5000, duration 0. The checks below start with the last one.
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 5u);
        EXPECT_EQ(sent[4][12], 0x00);
        EXPECT_EQ(sent[4][13], 0x00);
        EXPECT_EQ(sent[4][17], 3);
        EXPECT_EQ(sent[0][16], 4) << "loop rounds right after a 4-step reply";
        EXPECT_EQ(sent[0][17], 4);
        EXPECT_EQ(sent[1][52], 60);
        EXPECT_EQ(sent[1][16], 0xFF);
        EXPECT_EQ(sent[2][16], 0xFF) << "loop rounds after a level edit";
        EXPECT_EQ(sent[2][17], 3);
        EXPECT_EQ(sent[3][12], 0x13);
        EXPECT_EQ(sent[3][13], 0x88);
        EXPECT_EQ(sent[3][17], 3);
    });
    // The page is global, and a later test would otherwise draw and edit the second LED page.
    g_CheerLedPage = 0;
}

TEST_F(CheerProgTest, TheWindowHasItsSizeItsEditableSourceListsAndItsTicks) {
    Open([&](ui::Dialog& d) {
        const auto snap = ui::Snapshot(d);
        ASSERT_TRUE(snap.has_value());
        EXPECT_EQ(snap->duSize.width, 523);
        EXPECT_EQ(snap->duSize.height, 288);
        for (const ui::ControlSnapshot& c : snap->controls) {
            if (c.kind != ui::ControlKind::ComboBox) continue;
            // Only the two source lists may carry the drop-down style bit. Comparing for equality
            // also catches any other list that gains it.
            const bool editable = c.id == C::kSourceModeCombo || c.id == C::kSourceStepCombo;
            EXPECT_EQ((c.style & ui::kDropDown) != 0, editable) << c.id;
        }
        for (int id : C::IdsOf(&C::LevelColumn::slider)) EXPECT_EQ(d.Item(id).TicFreq(), 2) << id;
        EXPECT_EQ(d.Item(C::kDurationSlider).TicFreq(), 5);
        pagetest::ExpectFinishedLayout(*snap);
    });
}

// "复制上一步" is off on step 1 and "复制下一步" on the last step of a known
// total; a total shown as 20 names no last step, and both stay on.
TEST_F(CheerProgTest, TheCopyButtonsFollowTheStepAndATotalShownAsTwentyLeavesBothOn) {
    struct Row {
        const char* what;
        uint8_t step, total;
        bool previous, next;
    };
    // 0xFF in the total byte is what the window shows as 20. With it neither end of the range is
    // known, so even step 1 and step 20 keep both buttons on.
    const Row rows[] = {
        {"step 1 of one", 1, 1, false, true},
        {"a middle step", 3, 5, true, true},
        {"the last step", 5, 5, true, false},
        {"a total shown as 20, step 1", 1, 0xFF, true, true},
        {"a total shown as 20, step 7", 7, 0xFF, true, true},
        {"a total shown as 20, step 20", 20, 0xFF, true, true},
    };
    Open([&](ui::Dialog& d) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            // Each button starts in the opposite of its expected state, so a reply that left it
            // untouched would fail the row.
            d.Item(C::kCopyPreviousButton).Enable(!row.previous);
            d.Item(C::kCopyNextButton).Enable(!row.next);
            replies::RouteBurst(Fd(95, 0x35, 7, row.step, {{16, row.total}, {17, 1}}));
            EXPECT_EQ(d.Item(C::kCopyPreviousButton).Enabled(), row.previous);
            EXPECT_EQ(d.Item(C::kCopyNextButton).Enabled(), row.next);
        }
    });
}

// A controller may report more than 20 steps: the step list holds them all
// (the total list, ending at 20, then shows none), and a step past 20 is
// copied and read.
TEST_F(CheerProgTest, ATotalPastTwentyListsEveryStepAndAStepPastTwentyIsCopiedAndRead) {
    Open([&](ui::Dialog& d) {
        // Step 25 of 30 is item 24 of a list that grows to 30, while the total list has no item
        // for 30 and shows no selection.
        replies::RouteBurst(Fd(95, 0x35, 7, 25, {{16, 30}, {17, 2}}));
        EXPECT_EQ(d.Item(C::kStepCombo).Count(), 30);
        EXPECT_EQ(d.Item(C::kStepCombo).ItemText(29), "30");
        EXPECT_EQ(d.Item(C::kStepCombo).CurSel(), 24);
        EXPECT_EQ(d.Item(C::kTotalStepsCombo).CurSel(), -1);
        EXPECT_TRUE(Sent().empty()) << "step 25 lies within the total";
        driver.AnswerBoxes({ui::IDYES});
        Click(d, C::kCopyPreviousButton);
        const auto copy = Sent();
        ASSERT_EQ(copy.size(), 1u) << "a step past 20 is copied as well";
        // The source comes first and the target after it, twice: mode 7, step 0x18 (24) goes to
        // mode 7, step 0x19 (25). The last byte is again the low byte of the sum, 0x2E1.
        EXPECT_EQ(fake::Hex(copy[0]), "FA 14 C0 B3 07 18 00 01 00 07 19 00 00 07 19 00 00 00 00 E1");
        // Item 27 is step 28, 0x1C in byte 5 of the read request.
        ChooseItem(d, C::kStepCombo, 27);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(fake::Hex(sent[0]), "FA 08 35 B3 07 1C FF 0C");

        // The short record keeps its total in byte 43 and its loop rounds in byte 44, where the
        // full one uses 16 and 17.
        replies::RouteBurst(Fd(48, 0xE2, 8, 22, {{43, 24}, {44, 1}}));
        EXPECT_EQ(d.Item(C::kStepCombo).Count(), 24) << "the short record lists them too";
        EXPECT_EQ(d.Item(C::kStepCombo).CurSel(), 21);

        // A total shown as 20 names no last step: step 20 copies step 21.
        replies::RouteBurst(Fd(95, 0x35, 7, 20, {{16, 0xFF}, {17, 1}}));
        Sent();
        driver.AnswerBoxes({ui::IDYES});
        Click(d, C::kCopyNextButton);
        const auto next = Sent();
        ASSERT_EQ(next.size(), 1u);
        // Copying the next step makes the neighbour the source: 0x15 (21) is read and 0x14 (20) is
        // written.
        EXPECT_EQ(fake::Hex(next[0]), "FA 14 C0 B3 07 15 00 01 00 07 14 00 00 07 14 00 00 00 00 D4");

        // A list of 254 steps kept under a total shown as 20: step 254 has
        // no step after it, and step 1 none before it (0xFF and 0 are no
        // steps); neither asks. The step before 254 is copied.
        replies::RouteBurst(Fd(95, 0x35, 7, 1, {{16, 254}, {17, 1}}));
        // Two replies are needed. The first makes the list 254 long; the second, with total 0xFF,
        // leaves that length alone but turns the next button on, so the click reaches the editor's
        // own check. One past 254 would be 0xFF, which in the source step of a copy means every
        // step.
        replies::RouteBurst(Fd(95, 0x35, 7, 254, {{16, 0xFF}, {17, 1}}));
        ASSERT_EQ(d.Item(C::kStepCombo).Count(), 254);
        ASSERT_EQ(d.Item(C::kStepCombo).CurSel(), 253);
        ASSERT_TRUE(d.Item(C::kCopyNextButton).Enabled());
        Sent();
        driver.ClearBoxes();  // a yes/no box unanswered by the script is answered Yes
        Click(d, C::kCopyNextButton);
        EXPECT_TRUE(driver.Boxes().empty()) << "nothing asked for the step after 254";
        EXPECT_TRUE(Sent().empty()) << "no copy of every step";
        Click(d, C::kCopyPreviousButton);
        const auto before = Sent();
        ASSERT_EQ(before.size(), 1u);
        EXPECT_EQ(fake::Hex(before[0]), "FA 14 C0 B3 07 FD 00 01 00 07 FE 00 00 07 FE 00 00 00 00 90");
        // The same at the lower end: with total 0xFF the previous button is on at step 1, and the
        // step before it would be 0.
        replies::RouteBurst(Fd(95, 0x35, 7, 1, {{16, 0xFF}, {17, 1}}));
        ASSERT_TRUE(d.Item(C::kCopyPreviousButton).Enabled());
        Sent();
        driver.ClearBoxes();
        Click(d, C::kCopyPreviousButton);
        EXPECT_TRUE(driver.Boxes().empty()) << "nothing asked for the step before 1";
        EXPECT_TRUE(Sent().empty());
    });
}

TEST_F(CheerProgTest, TheCopiesAskFirstAndTheTestNamesTheModeOfTheRecord) {
    Open([&](ui::Dialog& d) {
        replies::RouteBurst(Fd(95, 0x35, 7, 4, {{16, 6}}));
        // Item 7 of the source modes is mode 8, and item 0 of the source steps goes out as 0xFF
        // for all steps.
        ChooseItem(d, C::kSourceModeCombo, 7);  // "倒彩"
        ChooseItem(d, C::kSourceStepCombo, 0);  // "全部"
        // Each button is clicked twice, No and then Yes, so six questions yield just three copies.
        // The answers are used up in click order.
        driver.AnswerBoxes({ui::IDNO, ui::IDYES, ui::IDNO, ui::IDYES, ui::IDNO, ui::IDYES});
        for (int button : {C::kCopyToCurrentButton, C::kCopyPreviousButton, C::kCopyNextButton}) {
            Click(d, button);
            Click(d, button);
        }
        const auto boxes = driver.Boxes();
        ASSERT_EQ(boxes.size(), 6u);
        const char* const questions[] = {"确定要复制源声控到当前声控?", "确定要复制上一步到当前步?",
                                         "确定要复制下一步到当前步?"};
        // Two boxes in a row belong to one button, so k / 2 picks the question: boxes 2 and 3 both
        // ask about the previous step.
        for (size_t k = 0; k < boxes.size(); ++k) {
            EXPECT_EQ(boxes[k].request.text, questions[k / 2]) << k;
            EXPECT_EQ(boxes[k].request.caption, "提示") << k;
            EXPECT_EQ(boxes[k].request.flags, static_cast<unsigned>(ui::MB_YESNO)) << k;
        }
        // The test names the mode of the record held, not of the last request.
        replies::RouteBurst(Fd(95, 0x35, 8, 4, {{16, 6}}));
        // The last request still names mode 7, so the 08 in the test frame can come only from the
        // boo record just routed. Its step byte is 1 although that record is step 4.
        Click(d, C::kTestButton);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 4u) << "nothing after No";
        EXPECT_EQ(fake::Hex(sent[0]), "FA 14 C0 B3 08 FF 00 01 00 07 04 00 00 07 04 00 00 00 00 9F");
        EXPECT_EQ(fake::Hex(sent[1]), "FA 14 C0 B3 07 03 00 01 00 07 04 00 00 07 04 00 00 00 00 A2");
        EXPECT_EQ(fake::Hex(sent[2]), "FA 14 C0 B3 07 05 00 01 00 07 04 00 00 07 04 00 00 00 00 A4");
        EXPECT_EQ(fake::Hex(sent[3]), "FA 08 E0 B3 08 01 FF 9D");
    });
}

TEST_F(CheerProgTest, ReadsAndTheEffectButtonNameTheModeShown) {
    Open([&](ui::Dialog& d) {
        // Has to be registered before the click: the effect button opens this dialog modally, and
        // the handler ends it at once so that the click returns.
        driver.OnModal(resources::kVoiceLightsDialog, [](ui::Dialog& v) { v.EndDialog(ui::IDCANCEL); });
        // No reply is routed after this choice, so the 08 in both frames comes from the mode
        // chosen and not from a new record.
        ChooseItem(d, C::kModeCombo, 1);
        Click(d, C::kEffectLightButton);
        EXPECT_EQ(g_VoiceLibraryJustOpened, 1);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(fake::Hex(sent[0]), "FA 08 35 B3 08 01 FF F2");
        EXPECT_EQ(fake::Hex(sent[1]), "FA 0A 25 B3 08 01 01 01 00 E7");
    });
    // Opening the voice lights sets this global, so it is cleared for the tests that follow.
    g_VoiceLibraryJustOpened = 0;
}

TEST_F(CheerProgTest, AShortRecordOnTheSecondLedPageLeavesTheLedsAndAVoiceStepTakesNoEdit) {
    Open([&](ui::Dialog& d) {
        replies::RouteBurst(Fd(95, 0x35, 7, 1, {{16, 4}, {46, 30}}));
        // Setting the page redraws nothing by itself. The same reply is routed again so that
        // channel 0 shows byte 46, 100 - 30 = 70.
        g_CheerLedPage = 1;
        replies::RouteBurst(Fd(95, 0x35, 7, 1, {{16, 4}, {46, 30}}));
        ASSERT_EQ(d.Item(C::kLedChannels[0].slider).Pos(), 70);
        // The lamp moves to 100 - 40 = 60 and the loop rounds to item 1, but the LED slider must
        // stay at 70.
        replies::RouteBurst(Fd(48, 0xE2, 7, 1, {{6, 40}, {18, 90}, {33, 10}, {43, 4}, {44, 2}}));
        EXPECT_EQ(d.Item(C::kLedChannels[0].slider).Pos(), 70);
        EXPECT_EQ(d.Item(C::kLampColumns[0].slider).Pos(), 60);
        EXPECT_EQ(d.Item(C::kLoopRoundsCombo).CurSel(), 1);

        // Puts a step of mode 3, neither cheer nor boo, into the program buffer the editor shares,
        // without routing a reply. The slider, the list and the test button must then all send
        // nothing.
        records::CopyIn(records::Buffer::Program, Fd(95, 0x35, 3, 1), records::Held::ProgramStep, 3);
        ui::input::ClickSliderTrack(d, C::kLedChannels[0].slider, 20);
        ChooseItem(d, C::kLoopRoundsCombo, 4);
        Click(d, C::kTestButton);
        EXPECT_TRUE(Sent().empty());
    });
    g_CheerLedPage = 0;
}

TEST_F(CheerProgTest, BothRecordFormsGateTheEffectButtonByTheDmxSource) {
    struct Row {
        const char* what;
        Bytes reply;
    };
    const Row forms[] = {
        {"the full record", Fd(95, 0x35, 8, 2, {{16, 4}, {17, 1}})},
        {"the short record", Fd(48, 0xE2, 8, 2, {{43, 4}, {44, 1}})},
    };
    Open([&](ui::Dialog& d) {
        ui::Control button = d.Item(C::kEffectLightButton);
        for (const Row& form : forms) {
            SCOPED_TRACE(form.what);
            // Both starting states are tried so that sources 0 and 1 are seen to set the button
            // and source 2 to leave it as it was.
            for (const bool before : {false, true}) {
                button.Enable(before);
                g_DmxSource = 0;
                replies::RouteBurst(form.reply);
                EXPECT_FALSE(button.Enabled()) << "外置";
                g_DmxSource = 1;
                replies::RouteBurst(form.reply);
                EXPECT_TRUE(button.Enabled()) << "内置";
                // Source 1 has just turned the button on, so the starting state is put back before
                // source 2 is tried.
                button.Enable(before);
                g_DmxSource = 2;
                replies::RouteBurst(form.reply);
                EXPECT_EQ(button.Enabled(), before) << "another source leaves it";
            }
        }
    });
}

}  // namespace
