// The voice tab's handlers on a fake line: what each edit, read, copy and
// button sends over a step the dispatcher delivered, and what it refuses.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "climate/Dialog4.h"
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
#include "voice/CColorLedDialog.h"
#include "voice/CVoiceProg.h"
#include "voice/ProgramFrames.h"

namespace {

using programtest::Bytes;
using programtest::kModel;
using programtest::Sealed;
using ui::input::ChooseItem;
using ui::input::Click;

// A step whose bytes are 0 apart from the header, the total and the sum, so a byte written by an
// edit stands out.
Bytes Step(uint8_t mode, uint8_t step, uint8_t total) { return programtest::Fd(95, 0x35, mode, step, {{16, total}}); }

class VoiceProgHandlersTest : public programtest::ProgramFixture {
protected:
    // The page hosted in the main window with a step of `mode` shown.
    void OnStep(const Bytes& step, const std::function<void()>& work) { OnSteps({step}, work); }
    // The same after the replies, in order.
    void OnSteps(const std::vector<Bytes>& steps, const std::function<void()>& work) {
        // The steps are routed once the page is up, in the order given, so a later one meets the
        // lists an earlier one filled. The line is cleared after them and before `work`; otherwise
        // frames sent by the opening or by a reply would be counted as those of the handler under
        // test.
        pagetest::WithPage(driver, g_VoiceProgDlg, [&] {
            for (const Bytes& step : steps) replies::RouteBurst(step);
            line.ClearFrames();
            work();
        });
    }

    static ui::Dialog& Page() { return g_VoiceProgDlg; }
};

// The byte is 100 less the slider's position, rounded down to an even number: 37 gives 63 and then
// 62, 1 gives 98, 99 gives 0, and 0 gives 100. Its offset is 19 plus the column for a lamp and 31
// plus 15 times the LED page plus the channel for an LED: channel 10 on the second page is 31 + 15
// + 10 = 56. Choosing item 1 of a hold combo writes 0xAC instead of a level.
TEST_F(VoiceProgHandlersTest, LevelEditsWriteTheirByteOnTheLedPageShownWithTheTotalUnchanged) {
    const auto& lamps = CVoiceProg::kLampColumns;
    const auto& leds = CVoiceProg::kLedChannels;
    struct Row {
        const char* what;
        int ledPage;
        std::function<void()> edit;
        size_t byte;
        uint8_t value;
    };
    const Row rows[] = {
        {"灯10 released at 37", 0,
         [&] {
             // The drag and the release together must give a single frame, so moving the slider
             // does not send a frame for itself as well.
             ui::input::DragSlider(Page(), lamps[1].slider, 37);
             ui::input::ReleaseSlider(Page(), lamps[1].slider);
         },
         20, 62},
        {"LED1 red at 1", 0, [&] { ui::input::ClickSliderTrack(Page(), leds[0].slider, 1); }, 31, 98},
        {"LED6 red at 99", 1, [&] { ui::input::ClickSliderTrack(Page(), leds[0].slider, 99); }, 46, 0},
        {"LED1 red at 0", 0, [&] { ui::input::ClickSliderTrack(Page(), leds[0].slider, 0); }, 31, 100},
        {"level item 25 of LED2 red", 0, [&] { ChooseItem(Page(), leds[3].levelCombo, 25); }, 34, 50},
        {"LED9 green held", 1, [&] { ChooseItem(Page(), leds[10].holdCombo, 1); }, 56, 0xAC},
        {"灯9 held", 0, [&] { ChooseItem(Page(), lamps[0].holdCombo, 1); }, 19, 0xAC},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Bytes step = Step(1, 2, 0x0C);
        OnStep(step, [&] {
            // Set after the step is shown: the handler takes the LED page at the moment of the
            // edit, not the one the reply was displayed with.
            g_VoiceLedPage = row.ledPage;
            row.edit();
            // The expected frame is the reply itself with the edit's header, 0xFF as the total and
            // one changed byte. Comparing the whole frame also catches an edit that touches a
            // neighbour.
            Bytes expected = step;
            expected[0] = 0xFA;
            expected[2] = 0x36;
            expected[16] = 0xFF;
            expected[row.byte] = row.value;
            const auto sent = Sent();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(fake::Hex(sent[0]), fake::Hex(Sealed(expected)));
        });
    }
}

// Slider position 30 goes out as 70 and the hold as 0xAC. Ending the hold enables the slider again
// where it stood, at 30, but sends 0 and not 70, so slider and record differ until the next edit
// or reply.
TEST_F(VoiceProgHandlersTest, HoldDisablesItsSliderAndOnWritesZeroWhereverTheSliderStands) {
    const auto& leds = CVoiceProg::kLedChannels;
    OnStep(Step(1, 2, 0x0C), [&] {
        g_VoiceLedPage = 1;
        ui::input::ClickSliderTrack(Page(), leds[10].slider, 30);
        ChooseItem(Page(), leds[10].holdCombo, 1);
        EXPECT_FALSE(Page().Item(leds[10].slider).Enabled());
        // The disabled slider cannot be moved; code can, as a reply would.
        ChooseItem(Page(), leds[10].holdCombo, 0);
        EXPECT_TRUE(Page().Item(leds[10].slider).Enabled());
        EXPECT_EQ(Page().Item(leds[10].slider).Pos(), 30);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0][56], 70);
        EXPECT_EQ(sent[1][56], 0xAC);
        EXPECT_EQ(sent[2][56], 0);
    });
}

// The step has to be step 1, since the run style radios are off on later steps. Item 11 of the
// total list means 12 steps. The total's own frame carries that number, while the run style frame
// after it has 0xFF in byte 16 again.
TEST_F(VoiceProgHandlersTest, TotalRunStyleAndDurationWriteTheirBytes) {
    OnStep(Step(1, 1, 0x0C), [&] {
        ChooseItem(Page(), CVoiceProg::kTotalStepsCombo, 11);
        Click(Page(), CVoiceProg::kRunDoubleRadio);
        ui::input::ClickSliderTrack(Page(), CVoiceProg::kDurationSlider, 4660);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0][16], 0x0C) << "total 12";
        EXPECT_EQ(sent[1][16], 0xFF);
        EXPECT_EQ(sent[1][11], 2);
        EXPECT_EQ(Page().Item(CVoiceProg::kRunDoubleRadio).Check(), 1);
        EXPECT_EQ(Page().Item(CVoiceProg::kRunSingleRadio).Check(), 0);
        // 4660 is 0x1234 and is split with its high byte first, 0x12 into byte 12 and 0x34 into
        // byte 13.
        EXPECT_EQ(sent[2][12], 0x12);
        EXPECT_EQ(sent[2][13], 0x34);
        EXPECT_EQ(Page().Item(CVoiceProg::kDurationEdit).Text(), "4660");
    });
}

// Warning and sending are independent: 6000 warns and still sends 5000, 12a warns and sends
// nothing, and an empty text sends 0 without a warning.
TEST_F(VoiceProgHandlersTest, EnterInTheDurationEditSendsWholeNumbersClampedAndRefusesOtherText) {
    struct Row {
        const char* typed;
        bool warned;
        std::optional<int> sent;
    };
    const Row rows[] = {
        {"6000", true, 5000},           {"250", false, 250}, {"12a", true, std::nullopt}, {"-5", true, std::nullopt},
        {"99999999999999", true, 5000}, {"", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        OnStep(Step(1, 2, 0x0C), [&] {
            // The driver lives through all rows and keeps their boxes, so those of the row before
            // are dropped.
            driver.ClearBoxes();
            ui::input::TakeFocus(Page(), CVoiceProg::kDurationEdit);
            ui::input::Type(Page(), CVoiceProg::kDurationEdit, row.typed);
            // The key goes to the page and not to the edit, and true means that the page has used
            // it up.
            EXPECT_TRUE(ui::input::KeyDown(Page(), ui::kKeyEnter));
            const auto boxes = driver.Boxes();
            ASSERT_EQ(boxes.size(), row.warned ? 1u : 0u);
            if (row.warned) {
                EXPECT_EQ(boxes[0].request.text, "输入错误,输入范围为(0-5000)");
                EXPECT_EQ(boxes[0].request.caption, "警告");
            }
            const auto sent = Sent();
            ASSERT_EQ(sent.size(), row.sent ? 1u : 0u);
            // Leaves only this row's lambda; the loop goes on with the next row.
            if (!row.sent) return;
            EXPECT_EQ(sent[0][12] * 256 + sent[0][13], *row.sent);
            EXPECT_EQ(sent[0][16], 0xFF);
            // Slider and edit are both set to the value sent, so after typing 6000 the edit reads
            // 5000.
            EXPECT_EQ(Page().Item(CVoiceProg::kDurationSlider).Pos(), *row.sent);
            EXPECT_EQ(Page().Item(CVoiceProg::kDurationEdit).Text(), std::to_string(*row.sent));
        });
    }
    // With the focus on another control Enter is still used up, but nothing is sent.
    OnStep(Step(1, 2, 0x0C), [&] {
        ui::input::TakeFocus(Page(), CVoiceProg::kModeCombo);
        EXPECT_TRUE(ui::input::KeyDown(Page(), ui::kKeyEnter)) << "Enter never reaches the default button";
        EXPECT_TRUE(Sent().empty());
    });
}

// Item 1 of the source modes is mode 2, and item 0 of the source steps stands for all steps, sent
// as FF. The target is the step shown, step 3 of mode 5. Step 3 of 6 is neither the first nor the
// last, so both neighbour buttons are on.
TEST_F(VoiceProgHandlersTest, CopiesAskFirstAndNameTheShownStepAsTarget) {
    OnStep(Step(5, 3, 6), [&] {
        ChooseItem(Page(), CVoiceProg::kSourceModeCombo, 1);
        ChooseItem(Page(), CVoiceProg::kSourceStepCombo, 0);
        // The answers are used up in order: the first click on the copy button meets No, the
        // second Yes, which is why four questions lead to three frames.
        driver.AnswerBoxes({ui::IDNO, ui::IDYES, ui::IDYES, ui::IDYES});
        Click(Page(), CVoiceProg::kCopyToCurrentButton);
        Click(Page(), CVoiceProg::kCopyToCurrentButton);
        Click(Page(), CVoiceProg::kCopyPreviousButton);
        Click(Page(), CVoiceProg::kCopyNextButton);
        const auto boxes = driver.Boxes();
        ASSERT_EQ(boxes.size(), 4u);
        EXPECT_EQ(boxes[0].request.text, "确定要复制源声控到当前声控?");
        EXPECT_EQ(boxes[0].request.caption, "提示");
        EXPECT_EQ(boxes[2].request.text, "确定要复制上一步到当前步?");
        EXPECT_EQ(boxes[3].request.text, "确定要复制下一步到当前步?");
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 3u) << "nothing after No";
        EXPECT_EQ(fake::Hex(sent[0]), "FA 14 C0 B3 02 FF 00 01 00 05 03 00 00 05 03 00 00 00 00 93");
        // The copy from the step before has its source in the mode shown: mode 5, step 2. The one
        // from the step after names step 4, and the target in byte 10 stays 3.
        EXPECT_EQ(sent[1][4], 5);
        EXPECT_EQ(sent[1][5], 2);
        EXPECT_EQ(sent[2][5], 4);
        EXPECT_EQ(sent[2][10], 3);
    });
}

// The step list runs to the total the controller reports, past 20 too, and a
// copy names every step a read names. "复制上一步" is off on step 1, and on
// this tab a total shown as 20 (0xFF) ends on step 20, where "复制下一步" is
// off. The source of "复制到当前" is mode 2, "全部". A list an earlier reply
// filled to 254 keeps its steps under a total shown as 20, and step 254 has
// no step after it: 255 is the code of every step.
TEST_F(VoiceProgHandlersTest, EachCopyIsSentForEveryStepTheListShows) {
    struct Row {
        const char* what;
        uint8_t step, total;
        int button;
        const char* sent;    // nothing: not asked, nothing sent
        uint8_t listed = 0;  // the total of an earlier reply that filled the list
    };
    using P = CVoiceProg;
    // In the frames byte 5 is the source step and bytes 10 and 14 are the target. Step 20 of 30
    // gives 13 (19) for the step before and 15 (21) for the step after, with 14 (20) as the
    // target. A row with nullptr clicks a button that is off, so there must be neither a question
    // nor a frame.
    const Row rows[] = {
        {"step 1, the step before", 1, 30, P::kCopyPreviousButton, nullptr},
        {"step 1, the step after", 1, 30, P::kCopyNextButton,
         "FA 14 C0 B3 05 02 00 01 00 05 01 00 00 05 01 00 00 00 00 95"},
        {"step 1, the source", 1, 30, P::kCopyToCurrentButton,
         "FA 14 C0 B3 02 FF 00 01 00 05 01 00 00 05 01 00 00 00 00 8F"},
        {"step 20 of 30, the step before", 20, 30, P::kCopyPreviousButton,
         "FA 14 C0 B3 05 13 00 01 00 05 14 00 00 05 14 00 00 00 00 CC"},
        {"step 20 of 30, the step after", 20, 30, P::kCopyNextButton,
         "FA 14 C0 B3 05 15 00 01 00 05 14 00 00 05 14 00 00 00 00 CE"},
        {"step 20 of a total shown as 20, the step before", 20, 0xFF, P::kCopyPreviousButton,
         "FA 14 C0 B3 05 13 00 01 00 05 14 00 00 05 14 00 00 00 00 CC"},
        {"step 20 of a total shown as 20, the step after", 20, 0xFF, P::kCopyNextButton, nullptr},
        {"step 20 of a total shown as 20, the source", 20, 0xFF, P::kCopyToCurrentButton,
         "FA 14 C0 B3 02 FF 00 01 00 05 14 00 00 05 14 00 00 00 00 B5"},
        {"step 21, the step before", 21, 30, P::kCopyPreviousButton,
         "FA 14 C0 B3 05 14 00 01 00 05 15 00 00 05 15 00 00 00 00 CF"},
        {"step 21, the step after", 21, 30, P::kCopyNextButton,
         "FA 14 C0 B3 05 16 00 01 00 05 15 00 00 05 15 00 00 00 00 D1"},
        {"step 21, the source", 21, 30, P::kCopyToCurrentButton,
         "FA 14 C0 B3 02 FF 00 01 00 05 15 00 00 05 15 00 00 00 00 B7"},
        {"step 25, the step before", 25, 30, P::kCopyPreviousButton,
         "FA 14 C0 B3 05 18 00 01 00 05 19 00 00 05 19 00 00 00 00 DB"},
        {"step 25, the step after", 25, 30, P::kCopyNextButton,
         "FA 14 C0 B3 05 1A 00 01 00 05 19 00 00 05 19 00 00 00 00 DD"},
        {"step 25, the source", 25, 30, P::kCopyToCurrentButton,
         "FA 14 C0 B3 02 FF 00 01 00 05 19 00 00 05 19 00 00 00 00 BF"},
        {"step 254 of a list of 254 under a total shown as 20, the step after", 254, 0xFF, P::kCopyNextButton, nullptr,
         254},
        {"step 254 of a list of 254 under a total shown as 20, the step before", 254, 0xFF, P::kCopyPreviousButton,
         "FA 14 C0 B3 05 FD 00 01 00 05 FE 00 00 05 FE 00 00 00 00 8A", 254},
        {"step 254 of a list of 254 under a total shown as 20, the source", 254, 0xFF, P::kCopyToCurrentButton,
         "FA 14 C0 B3 02 FF 00 01 00 05 FE 00 00 05 FE 00 00 00 00 89", 254},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<Bytes> replies;
        // A total of 0xFF does not resize the list, so 254 entries are possible under it only if
        // an earlier reply put them there.
        if (row.listed != 0) replies.push_back(Step(5, 1, row.listed));
        replies.push_back(Step(5, row.step, row.total));
        OnSteps(replies, [&] {
            if (row.listed != 0) {
                ASSERT_EQ(Page().Item(P::kStepCombo).Count(), row.listed);
            }
            // The target is taken from the step shown, so a wrong selection here would make the
            // frames below meaningless; the row stops at once.
            ASSERT_EQ(Page().Item(P::kStepCombo).CurSel(), row.step - 1);
            // Chosen in each row, though only the copy from the source uses it; the neighbour
            // copies must ignore it and name mode 5.
            ChooseItem(Page(), P::kSourceModeCombo, 1);
            ChooseItem(Page(), P::kSourceStepCombo, 0);
            {
                // Clears what the row before left in the command buffer, so the zeros expected in
                // a frame do not depend on the order of the rows.
                const auto lock = LockFrames();
                g_CommandFrame20.fill(0);
            }
            driver.ClearBoxes();
            // One Yes is enough, as a click asks at most one question. ClearBoxes above keeps the
            // count to this click.
            driver.AnswerBoxes({ui::IDYES});
            Click(Page(), row.button);
            EXPECT_EQ(driver.Boxes().size(), row.sent ? 1u : 0u);
            const auto sent = Sent();
            ASSERT_EQ(sent.size(), row.sent ? 1u : 0u);
            if (row.sent) {
                EXPECT_EQ(fake::Hex(sent[0]), row.sent);
            }
        });
    }
}

// The request buffer is shared by many senders. The effect record read leaves foreign bytes in it,
// and the reads after it must still name mode 5 and step 3 from the combos.
TEST_F(VoiceProgHandlersTest, ReadsTakeModeAndStepFromTheCombosWhateverTheLastRequestWas) {
    OnStep(Step(5, 3, 6), [&] {
        scenes::RequestEffectRecord(9);  // another sender's request in the buffer
        // Takes the foreign read off the line as well, so the later count covers the page's own
        // reads only.
        ASSERT_EQ(Sent().size(), 1u);
        Click(Page(), CVoiceProg::kLedPage2Button);
        EXPECT_EQ(g_VoiceLedPage, 1);
        EXPECT_EQ(Page().Item(CVoiceProg::kLedGroupBoxes[0]).Text(), "LED6<地址: 316~318>");
        Click(Page(), CVoiceProg::kLedPage1Button);
        EXPECT_EQ(g_VoiceLedPage, 0);
        // Registered before the click, because the click returns only after the modal run has
        // ended. The flag can be seen as 1 only from inside the run.
        driver.OnModal(resources::kColorLedDialog, [&](ui::Dialog& d) {
            EXPECT_EQ(g_ColorLedForProgram, 1);
            ui::input::KeyDown(d, ui::kKeyEscape);
        });
        Click(Page(), CVoiceProg::kFullColorLedButton);
        EXPECT_EQ(g_ColorLedForProgram, 0) << "the close clears the flag";
        ChooseItem(Page(), CVoiceProg::kStepCombo, 1);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 4u);
        // One read each for the second page, the first page and the full-colour editor. Choosing
        // item 1 of the step list then reads step 2.
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(fake::Hex(sent[k]), "FA 08 35 B3 05 03 00 F2") << k;
        EXPECT_EQ(fake::Hex(sent[3]), "FA 08 35 B3 05 02 00 F1");
    });
}

// A controller that reports more than 20 steps gets each of them read.
TEST_F(VoiceProgHandlersTest, AStepPastTwentyOfALongerProgramIsReadAsListed) {
    // Item 26 is step 27, 0x1B. The sum wraps past 0xFF: EA + 05 + 1B gives 0A.
    OnStep(Step(5, 25, 30), [&] {
        ASSERT_EQ(Page().Item(CVoiceProg::kStepCombo).Count(), 30);
        ChooseItem(Page(), CVoiceProg::kStepCombo, 26);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(fake::Hex(sent[0]), "FA 08 35 B3 05 1B 00 0A");
    });
}

// The test button sends the short 0xE0 frame, and the effect light button sends the 0x25 select
// and runs the library editor. The editor is ended at once, so the two frames are all that reaches
// the line.
TEST_F(VoiceProgHandlersTest, TestAndTheEffectLightButtonSendTheirFramesAndRunTheLibraryEditor) {
    OnStep(Step(1, 1, 6), [&] {
        driver.OnModal(resources::kVoiceLightsDialog, [](ui::Dialog& d) { d.EndDialog(ui::IDCANCEL); });
        Click(Page(), CVoiceProg::kTestButton);
        Click(Page(), CVoiceProg::kEffectLightVoiceButton);
        // Still 1 after the editor has closed; SetUp sets it back to 0 for the next test.
        EXPECT_EQ(g_VoiceLibraryJustOpened, 1);
        const auto runs = driver.ModalRuns();
        EXPECT_EQ(runs.back(), resources::kVoiceLightsDialog);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(fake::Hex(sent[0]), "FA 08 E0 B3 01 01 00 97");
        EXPECT_EQ(fake::Hex(sent[1]), "FA 0A 25 B3 01 01 01 01 00 E0");
    });
}

// The record is swapped behind the page, which still shows step 2 of mode 1 with its controls on.
// The refusal must therefore come from the check of the held kind and mode and not from a disabled
// control. A cheer step fails by its mode, a scene record by its kind.
TEST_F(VoiceProgHandlersTest, AnEditOverACheerStepOrASceneRecordSendsNothing) {
    for (records::Held kind : {records::Held::ProgramStep, records::Held::SceneRecord}) {
        OnStep(Step(1, 2, 0x0C), [&] {
            Bytes other = Step(7, 2, 0x0C);
            records::CopyIn(records::Buffer::Program, other, kind, 7);
            ui::input::ClickSliderTrack(Page(), CVoiceProg::kLedChannels[0].slider, 40);
            ChooseItem(Page(), CVoiceProg::kTotalStepsCombo, 3);
            Click(Page(), CVoiceProg::kTestButton);
            EXPECT_TRUE(Sent().empty());
        });
    }
}

// The button marks the cheer settings as pending, reads step 1 of mode 7 with FF in byte 6, and
// runs the editor. The single frame shows that opening the editor adds no read of its own.
TEST_F(VoiceProgHandlersTest, TheCentralTabsCheerButtonReadsCheerStepOneAndRunsTheCheerEditor) {
    pagetest::WithPage(driver, g_CentralTabDlg, [&] {
        driver.OnModal(resources::kCheerProgDialog, [](ui::Dialog& d) { d.EndDialog(ui::IDCANCEL); });
        Click(g_CentralTabDlg, Dialog4::kCheerBooButton);
        EXPECT_EQ(g_PendingRequest, PENDING_CHEER_SETTINGS);
        EXPECT_EQ(driver.ModalRuns().back(), resources::kCheerProgDialog);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(fake::Hex(sent[0]), "FA 08 35 B3 07 01 FF F1");
    });
    // Neither SetUp nor TearDown resets the pending request, so it is cleared here; a later test
    // would otherwise start with one waiting.
    g_PendingRequest = PENDING_NONE;
}

}  // namespace
