// The voice-control tab, the cheer and boo editor and the full-colour LED
// editor against a controller on a pseudo-terminal, through the real link,
// watch thread and dispatcher: the reads as the pages open, what they show of
// the replies (full and short), and what their edits, copies and tests send
// and change in the controller.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "climate/Dialog4.h"
#include "libraries/LibraryState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "resources/ResourceIds.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/ProgramController.h"
#include "voice/CCheerProg.h"
#include "voice/CColorLedDialog.h"
#include "voice/CVoiceProg.h"
#include "voice/ProgramFrames.h"

namespace {

using Bytes = std::vector<uint8_t>;
using e2e::Held;
namespace input = ui::input;
constexpr uint8_t kModel = 0xB3;
constexpr int kVoiceTab = 1;
constexpr int kCentralTab = 3;

std::vector<std::string> Hex(const std::vector<Bytes>& frames) {
    std::vector<std::string> hex;
    for (const Bytes& f : frames) hex.push_back(fake::Hex(f));
    return hex;
}

// The machine's clock, with a look at the cheer editor whenever a thread
// other than the test's pauses, once armed, for the time the cheer replies
// wait for its window.
class CheerPauseClock final : public platform::Clock {
public:
    // The real time is passed through, so timeouts measured with this clock run as they would
    // without it.
    uint32_t TickCount() override { return platform::SystemClock().TickCount(); }
    void Sleep(uint32_t ms) override {
        // Three conditions pick out the one pause of interest: the test has armed the clock, the
        // length is the cheer pause, and the caller is not the test's own thread, whose sleeps say
        // nothing about the replies.
        if (armed && ms == kCheerPauseMs && std::this_thread::get_id() != testThread_) {
            // Filled: the controller's total of four shown (its set-up, perhaps
            // still running, shows one).
            const bool filled =
                g_CheerProgDlg.HasWindow() && g_CheerProgDlg.Item(CCheerProg::kTotalStepsCombo).CurSel() == kTotalItem;
            if (!filled) unfilledPauses++;
        }
        // Sleeps for real after the look, so the window gets its time to open and the count tells
        // what was shown when the pause began.
        platform::SystemClock().Sleep(ms);
    }
    static constexpr uint32_t kCheerPauseMs = 300;
    static constexpr int kTotalItem = 3;  // the total of four steps the test's controller holds
    // Atomic, as the test's thread sets it while another thread reads it in Sleep; the counter
    // below is shared the other way round.
    std::atomic<bool> armed{false};
    // Pauses taken before the editor showed the controller's total.
    std::atomic<int> unfilledPauses{0};

private:
    // Taken when the clock is built, so the clock has to be built on the thread that runs the
    // test.
    const std::thread::id testThread_ = std::this_thread::get_id();
};

class VoiceProgE2eTest : public e2e::MainWindowTest {
protected:
    // These globals and buffers outlive a test. Page 0 of the LED bytes and a cleared opening flag
    // are what the tests take as their start, and a failed base set-up ends this before anything
    // is touched.
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        g_VoiceLedPage = 0;
        g_VoiceLibraryJustOpened = 0;
        const auto lock = LockFrames();
        g_CommandFrame10.fill(0);
        g_CommandFrame20.fill(0);
    }
    void TearDown() override {
        // Overwrites the held program record with 95 zero bytes marked as nothing, so a later test
        // that waits for a program step cannot be satisfied by this one's.
        records::CopyIn(records::Buffer::Program, Bytes(95, 0), records::Held::Nothing, -1);
        MainWindowTest::TearDown();
        platform::SetClock(nullptr);
        g_VoiceLedPage = 0;
    }
    static ui::Control Page(int id) { return g_VoiceProgDlg.Item(id); }
    static uint64_t LastArrival() { return records::HeldIn(records::Buffer::Program).arrival; }

    // `action`, then the program step record it asks for shown to its end.
    void ShownAfter(const std::function<void()>& action) {
        // The arrival mark is read before the action and a later one is awaited. Comparing the
        // record's content would not do, since reading the same step again brings equal bytes. It
        // suits full records; the tests with short replies wait on the controls instead.
        const uint64_t before = LastArrival();
        action();
        ASSERT_TRUE(PumpUntil([&] { return LastArrival() > before; }));
        PassesOn();
        driver.Pump();
    }
    // The voice tab chosen and step 1 of mode 1 shown; the frames cleared.
    void ShowVoiceTab(ui::Dialog& main) {
        ShownAfter([&] { input::ChooseTab(main, CVelmoraDlg::kTabControl, kVoiceTab); });
        SentBeforeMarker();
    }
};

TEST_F(VoiceProgE2eTest, TheTabReadsModeOneStepOneAndItsEditsChangeTheControllersStep) {
    fake::Controller controller(line, {.model = kModel});
    fake::ProgramController programs(line, {.model = kModel});
    RunConnected([&](ui::Dialog& main) {
        // Taken before the edits, so the controls are compared with what the controller held when
        // the tab read it.
        const fake::ProgramStepBytes step = programs.Step(1, 1);
        input::ChooseTab(main, CVelmoraDlg::kTabControl, 1);
        ASSERT_TRUE(WaitUntilSent({0xFA, 0x08, 0x35, 0xB3, 0x01, 0x01, 0x00, 0xEC}));
        ASSERT_TRUE(
            PumpUntil([&] { return records::HeldIn(records::Buffer::Program).kind == records::Held::ProgramStep; }));
        PassesOn();
        driver.Pump();
        const auto& lamps = CVoiceProg::kLampColumns;
        // Sliders run from the top down: the position is 100 less the level. The lamp columns
        // follow on from byte [19], so the second column is [20], the byte edited below.
        EXPECT_EQ(Page(lamps[0].slider).Pos(), 100 - step[19]);
        EXPECT_TRUE(Page(lamps[1].slider).Enabled()) << "灯10 on this model";
        EXPECT_FALSE(Page(lamps[2].slider).Enabled()) << "灯11 off on this model";
        EXPECT_EQ(Page(CVoiceProg::kStepCombo).Count(), 6);
        SentBeforeMarker();

        // The list goes up in twos, so item 31 is 62, or 3E in the step.
        input::ChooseItem(g_VoiceProgDlg, lamps[1].levelCombo, 31);  // "62" under 灯10
        ASSERT_TRUE(PumpUntil([&] { return programs.Step(1, 1)[20] == 0x3E; }));
        EXPECT_EQ(programs.TotalOf(1), 6) << "[16] FF leaves the total";
        input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kTotalStepsCombo, 11);
        ASSERT_TRUE(PumpUntil([&] { return programs.TotalOf(1) == 12; }));
        const auto sent = SentBeforeMarker();
        // One frame for each edit, in order. The level edit sends FF in [16] so that the
        // controller keeps its total of 6; the total's own edit sends the number, item 11 being 12
        // or 0C.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0][16], 0xFF);
        EXPECT_EQ(sent[1][16], 0x0C);

        input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kModeCombo, 1);  // a read of mode 2, its total 6
        // The record's key is its mode, so this waits for mode 2's step to replace mode 1's.
        ASSERT_TRUE(PumpUntil([&] { return records::HeldIn(records::Buffer::Program).key == 2; }));
    });
}

TEST_F(VoiceProgE2eTest, TheTestTheSecondLedPageAndATypedDurationWriteTheShownStep) {
    fake::Controller controller(line, {.model = kModel});
    fake::ProgramController programs(line, {.model = kModel});
    RunConnected([&](ui::Dialog& main) {
        ShowVoiceTab(main);
        input::Click(g_VoiceProgDlg, CVoiceProg::kTestButton);
        ASSERT_TRUE(PumpUntil([&] { return !programs.Heard(0xE0).empty(); }));
        // The test frame names the shown mode and step in [4] and [5], and the sum closes it:
        // FA+08+E0+B3+01+01 is 297, kept as 97.
        EXPECT_EQ(Hex(programs.Heard(0xE0)), (std::vector<std::string>{"FA 08 E0 B3 01 01 00 97"}));
        SentBeforeMarker();

        // LED6-LED10: the step read again, its second LED bytes shown, the
        // edits 15 bytes on.
        const fake::ProgramStepBytes step = programs.Step(1, 1);
        ShownAfter([&] { input::Click(g_VoiceProgDlg, CVoiceProg::kLedPage2Button); });
        EXPECT_EQ(Hex(SentBeforeMarker()), (std::vector<std::string>{"FA 08 35 B3 01 01 00 EC"}));
        const auto& leds = CVoiceProg::kLedChannels;
        // The first page's 15 LED levels start at [31] and the second page's at [46], so the same
        // sliders now show [46] to [60].
        for (size_t c = 0; c < leds.size(); ++c) EXPECT_EQ(Page(leds[c].slider).Pos(), 100 - step[46 + c]) << c;
        input::ChooseItem(g_VoiceProgDlg, leds[0].levelCombo, 10);  // "20" under LED6 red
        ASSERT_TRUE(PumpUntil([&] { return programs.Step(1, 1)[46] == 20; }));
        input::ChooseItem(g_VoiceProgDlg, leds[14].holdCombo, 1);  // "保持" under LED10 blue
        // Channel 14 is the last of the page, byte 46 plus 14, or [60]. Choosing hold writes a
        // marker in the level's own place instead of a level.
        ASSERT_TRUE(PumpUntil([&] { return programs.Step(1, 1)[60] == voice::PROGRAM_LEVEL_HOLD; }));
        const fake::ProgramStepBytes edited = programs.Step(1, 1);
        // Shows that the two edits touched nothing else. The loop begins after the leading bytes,
        // which include the mode and step, and stops before [94], the last of the 95.
        for (size_t i = 6; i < 94; ++i) {
            // [16] and [17] the controller keeps per program.
            if (i == 16 || i == 17 || i == 46 || i == 60) continue;
            EXPECT_EQ(edited[i], step[i]) << "byte " << i;
        }

        // "6000" and Enter: the warning, then 5000 written.
        input::Type(g_VoiceProgDlg, CVoiceProg::kDurationEdit, "6000");
        EXPECT_TRUE(input::KeyDown(g_VoiceProgDlg, ui::kKeyEnter));
        // 5000 is 1388 in hex, so 13 goes to [12] and 88 to [13]. The typed 6000 is brought down
        // to the limit and written, not thrown away, and the edit and slider follow.
        ASSERT_TRUE(PumpUntil([&] { return programs.Step(1, 1)[12] == 0x13 && programs.Step(1, 1)[13] == 0x88; }));
        ASSERT_EQ(driver.Boxes().size(), 2u) << "after the connect's own box";
        EXPECT_EQ(driver.Boxes()[1].request.text, "输入错误,输入范围为(0-5000)");
        EXPECT_EQ(driver.Boxes()[1].request.caption, "警告");
        EXPECT_EQ(Page(CVoiceProg::kDurationEdit).Text(), "5000");
        EXPECT_EQ(Page(CVoiceProg::kDurationSlider).Pos(), 5000);
    });
}

TEST_F(VoiceProgE2eTest, AStepBeyondItsTotalReadsStepOneAndACopyGoesOutOnlyAfterYes) {
    fake::Controller controller(line, {.model = kModel});
    fake::ProgramController programs(line, {.model = kModel});
    // Mode 2 starts with 20 steps so that the page offers a step 9 to choose.
    programs.SetTotal(2, 20);
    RunConnected([&](ui::Dialog& main) {
        ShowVoiceTab(main);
        ShownAfter([&] { input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kModeCombo, 1); });
        ASSERT_EQ(Page(CVoiceProg::kStepCombo).Count(), 20);
        // The controller's total drops without the page knowing, so its list still has 20 entries
        // when step 9 is chosen.
        programs.SetTotal(2, 6);
        SentBeforeMarker();
        input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kStepCombo, 8);
        ASSERT_TRUE(PumpUntil([&] { return Sent({0xFA, 0x08, 0x35, 0xB3, 0x02, 0x01, 0x00, 0xED}); }));
        // Byte [5] of the record is its step: the wait ends when the second reply, for step 1, has
        // replaced the one for step 9.
        ASSERT_TRUE(PumpUntil([&] { return Held(g_ProgramFrame)[5] == 1; })) << "step 1 shown";
        PassesOn();
        driver.Pump();
        // The reply to step 9 brings the total of 6, which 9 exceeds, and that leads to the second
        // read. Both frames are compared so that a third read or another order would fail.
        EXPECT_EQ(Hex(SentBeforeMarker()),
                  (std::vector<std::string>{"FA 08 35 B3 02 09 00 F5", "FA 08 35 B3 02 01 00 ED"}));
        EXPECT_EQ(Page(CVoiceProg::kStepCombo).Count(), 6);
        EXPECT_EQ(Page(CVoiceProg::kStepCombo).CurSel(), 0);

        // Every step of mode 2 onto mode 5, shown at step 3.
        ShownAfter([&] { input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kModeCombo, 4); });
        ShownAfter([&] { input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kStepCombo, 2); });
        input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kSourceModeCombo, 1);
        input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kSourceStepCombo, 0);  // "全部"
        // Clears the reads made while choosing mode 5 and step 3, so the empty list after No
        // speaks for the button alone.
        SentBeforeMarker();
        driver.AnswerBoxes({ui::IDNO});
        input::Click(g_VoiceProgDlg, CVoiceProg::kCopyToCurrentButton);
        EXPECT_TRUE(SentBeforeMarker().empty()) << "No";
        // Also shows that the two steps differ beforehand; without that, their being equal after
        // the Yes would prove nothing.
        EXPECT_NE(programs.Step(5, 3), programs.Step(2, 3));
        driver.AnswerBoxes({ui::IDYES});
        input::Click(g_VoiceProgDlg, CVoiceProg::kCopyToCurrentButton);
        // The source is mode 2 in [4] with FF in [5] for every step. The target, mode 5, step 3,
        // stands in [9..10] and again in [13..14].
        EXPECT_EQ(Hex(SentBeforeMarker()),
                  (std::vector<std::string>{"FA 14 C0 B3 02 FF 00 01 00 05 03 00 00 05 03 00 00 00 00 93"}));
        // Step 3 onto step 3 stands for the whole copy here.
        EXPECT_EQ(programs.Step(5, 3), programs.Step(2, 3));
        const auto boxes = driver.Boxes();
        ASSERT_GE(boxes.size(), 2u);
        EXPECT_EQ(boxes.back().request.text, "确定要复制源声控到当前声控?");
    });
}

TEST_F(VoiceProgE2eTest, TheFullColourEditorShowsTheStepsChannelsAndWritesAChoiceWithTheTotalAsReceived) {
    fake::Controller controller(line, {.model = kModel});
    fake::ProgramController programs(line, {.model = kModel});
    RunConnected([&](ui::Dialog& main) {
        ShowVoiceTab(main);
        const fake::ProgramStepBytes step = programs.Step(1, 1);
        using D = CColorLedDialog;
        // The reply to the editor's read comes once its window is open, as
        // on the controller's line.
        programs.Answer(fake::ProgramController::ReadAnswer::Silence);
        // Registered before the click at the end of the test, since that click runs the window and
        // returns only once the Escape in here has closed it.
        driver.OnModal(resources::kColorLedDialog, [&](ui::Dialog& d) {
            ASSERT_TRUE(WaitUntilSent({0xFA, 0x08, 0x35, 0xB3, 0x01, 0x01, 0x00, 0xEC}));
            // The fake was told to stay silent, so the reply is sent by hand after the read has
            // been seen, when the window is already there to show it.
            line.Send(programs.FullReply(1, 1));
            // The 15 values lie in [61] to [75], and this waits for the last of them.
            ASSERT_TRUE(PumpUntil([&] { return d.Item(D::kValueCombos[14]).CurSel() == step[75]; }));
            PassesOn();
            driver.Pump();
            for (size_t j = 0; j < 15; ++j) {
                SCOPED_TRACE(j);
                EXPECT_EQ(d.Item(D::kKeepCombos[j]).CurSel(), 1) << "开";
                EXPECT_EQ(d.Item(D::kValueCombos[j]).CurSel(), step[61 + j]);
                // These sliders are also upside down, but over the full byte: 255 less the value,
                // not 100 less as on the voice tab.
                EXPECT_EQ(d.Item(D::kSliders[j]).Pos(), 255 - step[61 + j]);
            }
            SentBeforeMarker();
            input::ChooseItem(d, D::kValueCombos[4], 0x7F);  // LED2 speed
            const auto sent = SentBeforeMarker();
            ASSERT_EQ(sent.size(), 1u);
            // Unlike a level edit on the voice tab, which sends FF here, this editor sends back
            // the total of 6 it received; the controller's total is the same afterwards.
            EXPECT_EQ(sent[0][16], 6) << "the total as received";
            EXPECT_EQ(programs.Step(1, 1)[65], 0x7F);
            // Value 4 is [65], and its keep flag lies 15 bytes further on, in [80]; it stays on
            // when the value is changed.
            EXPECT_EQ(programs.Step(1, 1)[80], 0x01);
            EXPECT_EQ(programs.TotalOf(1), 6);
            input::KeyDown(d, ui::kKeyEscape);
        });
        input::Click(g_VoiceProgDlg, CVoiceProg::kFullColorLedButton);
        EXPECT_EQ(g_ColorLedForProgram, 0);
        EXPECT_EQ(g_ColorLedForScene, 0);
    });
}

TEST_F(VoiceProgE2eTest, AShortRecordWithABadSumChangesNothingAndAGoodOneFillsThePageButNotTheRecord) {
    fake::Controller controller(line, {.model = kModel});
    fake::ProgramController programs(line, {.model = kModel});
    programs.SetTotal(2, 20);
    programs.SetStepByte(2, 1, 11, 2);  // "双步"
    RunConnected([&](ui::Dialog& main) {
        ShowVoiceTab(main);
        // The full record of mode 1, step 1, kept for comparison: neither kind of short reply in
        // this test may alter it.
        const Bytes record = Held(g_ProgramFrame);
        const auto& leds = CVoiceProg::kLedChannels;
        const int ledShown = Page(leds[0].slider).Pos();
        // Removes the boxes shown so far, so that index 0 below is the warning about the
        // incomplete data.
        driver.ClearBoxes();

        programs.Answer(fake::ProgramController::ReadAnswer::ShortBadSum);
        input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kModeCombo, 1);
        ASSERT_TRUE(PumpUntil([&] { return BoxShown("数据未接收完全，请重新发送！"); }));
        PassesOn();
        driver.Pump();
        EXPECT_EQ(driver.Boxes()[0].request.caption, main.WindowText()) << "under the application's title";
        EXPECT_EQ(Page(leds[0].slider).Pos(), ledShown);
        // The combo already stands on mode 2, but the rejected reply must not change the step
        // list, which keeps mode 1's 6 entries and not the 20 set above.
        EXPECT_EQ(Page(CVoiceProg::kStepCombo).Count(), 6) << "mode 1's list";
        EXPECT_EQ(Held(g_ProgramFrame), record);

        programs.Answer(fake::ProgramController::ReadAnswer::Short);
        const fake::ProgramStepBytes step = programs.Step(2, 1);
        // The same item is chosen again, which sends a new read; this time the short reply has a
        // good sum.
        input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kModeCombo, 1);
        ASSERT_TRUE(PumpUntil([&] { return Page(CVoiceProg::kStepCombo).Count() == 20; }));
        PassesOn();
        driver.Pump();
        for (size_t c = 0; c < leds.size(); ++c) EXPECT_EQ(Page(leds[c].slider).Pos(), 100 - step[31 + c]) << c;
        EXPECT_EQ(Page(CVoiceProg::kRunDoubleRadio).Check(), 1);
        EXPECT_EQ(Page(CVoiceProg::kRunAllRadio).Check(), 0);
        // The duration is two bytes, high byte first: 3 and 1 make 769.
        EXPECT_EQ(Page(CVoiceProg::kDurationEdit).Text(), std::to_string(3 * 256 + 1));
        EXPECT_EQ(Held(g_ProgramFrame), record) << "the full record stays";
        // The short record is held in the follow-up buffer instead, where [4] is its mode.
        EXPECT_EQ(Held(g_ProgramFollowUpFrame)[4], 2);

        // Step 9 of six: the follow-up read of step 1.
        programs.SetTotal(2, 6);
        SentBeforeMarker();
        input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kStepCombo, 8);
        // After a short reply the return to step 1 is asked for with E2, where the full record's
        // case in the earlier test uses 35. The list is cut to 6 entries all the same.
        ASSERT_TRUE(WaitUntilSent({0xFA, 0x08, 0xE2, 0xB3, 0x02, 0x01, 0x00, 0x9A}));
        EXPECT_EQ(Page(CVoiceProg::kStepCombo).Count(), 6);
        EXPECT_EQ(Held(g_ProgramFrame), record);
    });
}

TEST_F(VoiceProgE2eTest, DisconnectingDisablesTheTab) {
    fake::Controller controller(line, {.model = kModel});
    fake::ProgramController programs(line, {.model = kModel});
    RunConnected([&](ui::Dialog& main) {
        ShowVoiceTab(main);
        const int controls[] = {CVoiceProg::kModeCombo,
                                CVoiceProg::kStepCombo,
                                CVoiceProg::kLedPage2Button,
                                CVoiceProg::kFullColorLedButton,
                                CVoiceProg::kTestButton,
                                CVoiceProg::kDurationSlider,
                                CVoiceProg::kLampColumns[0].slider,
                                CVoiceProg::kLedChannels[0].levelCombo};
        // Checked as enabled first, since a control that was off from the start would pass the
        // check after the disconnect. The list takes one or two controls of each kind, not the
        // whole tab.
        for (int id : controls) EXPECT_TRUE(Page(id).Enabled()) << id;
        input::Click(main, CVelmoraDlg::kSerialConnectButton);
        // The button's text going back to \"connect\" marks the end of the disconnect.
        ASSERT_TRUE(PumpUntil([&] { return main.Item(CVelmoraDlg::kSerialConnectButton).Text() == "连接"; }));
        for (int id : controls) EXPECT_FALSE(Page(id).Enabled()) << id;
    });
}

TEST_F(VoiceProgE2eTest, TheCheerEditorFillsAfterItsPauseAndItsEditsBooAndEffectButtonSend) {
    fake::Controller controller(line, {.model = kModel});
    fake::ProgramController programs(line, {.model = kModel});
    // Mode 7 is cheer. Four steps make the total combo's item 3, the value the clock looks for,
    // and it differs from the total of one that the window's set-up shows.
    programs.SetTotal(7, 4);
    CheerPauseClock clock;
    platform::SetClock(&clock);
    RunConnected([&](ui::Dialog& main) {
        input::ChooseTab(main, CVelmoraDlg::kTabControl, kCentralTab);
        PassesOn();
        SentBeforeMarker();
        using C = CCheerProg;
        driver.OnModal(resources::kCheerProgDialog, [&](ui::Dialog& d) {
            ASSERT_TRUE(PumpUntil([&] { return d.Item(C::kStepCombo).Count() == 4; }));
            PassesOn();
            driver.Pump();
            // The clock must have caught at least one pause begun while the window did not yet
            // show the total of four; a fill before the pause would leave the count at 0.
            EXPECT_GE(clock.unfilledPauses, 1) << "the window was filled only after its pause";
            // This editor's read has FF in [6], where the voice tab's has 00.
            EXPECT_EQ(Hex(SentBeforeMarker()), (std::vector<std::string>{"FA 08 35 B3 07 01 FF F1"}));
            EXPECT_EQ(d.Item(C::kTotalStepsCombo).CurSel(), 3);
            EXPECT_EQ(d.Item(C::kLoopRoundsCombo).CurSel(), 1);
            const fake::ProgramStepBytes step = programs.Step(7, 1);
            EXPECT_EQ(d.Item(C::kLampColumns[0].slider).Pos(), 100 - step[19]);

            input::ChooseItem(d, C::kLoopRoundsCombo, 4);
            const auto rounds = SentBeforeMarker();
            ASSERT_EQ(rounds.size(), 1u);
            // The rounds go to [17], item 4 being 5. [16] carries the real total of 4 and not FF,
            // and the controller's total stays as it was.
            EXPECT_EQ(rounds[0][16], 0x04);
            EXPECT_EQ(rounds[0][17], 0x05);
            EXPECT_EQ(programs.TotalOf(7), 4);

            // Item 1 is boo, mode 8. Its record is awaited so that the effect button acts on the
            // new mode.
            ShownAfter([&] { input::ChooseItem(d, C::kModeCombo, 1); });  // "倒彩"
            input::Click(d, C::kEffectLightButton);
            EXPECT_EQ(g_VoiceLibraryJustOpened, 1);
            // The read of mode 8 comes first, then the select of step 1, page 1 in that mode's
            // library, so the button follows the mode shown and not the cheer mode the window
            // opened with.
            EXPECT_EQ(Hex(SentBeforeMarker()),
                      (std::vector<std::string>{"FA 08 35 B3 08 01 FF F2", "FA 0A 25 B3 08 01 01 01 00 E7"}));
            input::CloseWindow(d);
        });
        // Armed only now, right before the click that opens the editor, so pauses taken during the
        // connect and the change of tab are not counted.
        clock.armed = true;
        input::Click(g_CentralTabDlg, Dialog4::kCheerBooButton);
    });
}

}  // namespace
