// The scene-mode library editor against a controller on a pseudo-terminal,
// through the real link, watch thread and dispatcher, opened as a user opens
// it: scene 5's programming window, effect mode "5", "效果灯场景设置". What the
// opening shows of the controller's step, what each edit sends and changes
// there, the earlier-step copy, batch learning, an opening left unanswered,
// late replies, and the voice library's follow-up reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "libraries/CSceneLights.h"
#include "libraries/LibraryState.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "resources/ResourceIds.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/LibraryController.h"
#include "tests/support/SceneController.h"

namespace {

using e2e::Bytes;
using e2e::Held;
using fake::Library;
using L = CSceneLights;
namespace input = ui::input;

constexpr uint8_t kModel = 0xB3;
constexpr int kMode5Item = 5;
constexpr uint8_t kMode5 = 4;  // as the library's frames carry it
// The caption of the page shown is drawn red, the other pages' black.
constexpr ui::Color kRed{255, 0, 0};
constexpr ui::Color kBlack{0, 0, 0};

using fake::Sealed;

using fake::FromHex;

// Fixture that reaches the editor through the windows a user passes. InEditor nests the modal
// handlers and runs a test's work in the innermost, and the helpers wait until the controller's
// answers have been received and shown. Frames sent are taken at set points, so a comparison
// covers just what went out since the last one.
class SceneLightsE2eTest : public e2e::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        g_SceneTestMode = 0;
        g_PendingRequest = 0;
        g_CurrentFixture = 0;
        g_LibraryStep = 0;
        g_VoiceLibraryJustOpened = 0;
        // The frames are shared with the link's side and so are cleared under the lock. A zeroed
        // step record belongs to no step of the mode, which the test of the unanswered opening
        // relies on.
        const auto lock = LockFrames();
        g_CommandFrame10.fill(0);
        g_CommandFrame20.fill(0);
        g_LightStepFrame.fill(0);
    }

    // Connected; scene 5's programming window open on mode "5"; `work` runs
    // in the library editor once 1531 has opened it, and Escape ends it.
    void InEditor(const std::function<void(ui::Dialog&)>& work) {
        MainWindowTest::RunConnected([&](ui::Dialog&) {
            // The reply expected for scene 5's effect record. The handler waits until exactly this
            // is held, so the mode is chosen on a window already filled from the controller.
            const Bytes effect = fake::EffectRecordReply(0x33, kModel, scenes.Effect(5));
            driver.OnModal(resources::kSceneProgDialog, [&](ui::Dialog& prog) {
                ASSERT_TRUE(PumpUntil([&] { return Held(g_SceneEffectFrame) == effect; }));
                PassesOn();
                driver.Pump();
                input::ChooseItem(prog, CSceneProg::kEffectModeCombo, kMode5Item);
                // The mode's write has to reach the controller and its frames have to be taken
                // before the library opens; the frames a test then counts start with the library
                // button's own select.
                ASSERT_TRUE(PumpUntil([&] { return scenes.EffectWritesOf(5) == 1; }));
                PassesOn();
                SentBeforeMarker();
                // Registered before the click on the library button, which opens the editor
                // modally: the click returns only after the work and Escape are done. That is why
                // afterClosing, called next, finds the editor ended but the programming window
                // still open.
                driver.OnModal(resources::kSceneLightsDialog, [&](ui::Dialog& lib) {
                    work(lib);
                    input::KeyDown(lib, ui::kKeyEscape);
                });
                input::Click(prog, CSceneProg::kEffectLibraryButton);
                afterClosing();
                prog.EndDialog(ui::IDCANCEL);
            });
            input::Click(g_SceneTabDlg, Dialog1::kSceneButtons[5]);
        });
    }

    // Once the controller has answered the opening's two selects and the
    // two step reads that follow, and the dispatcher has shown them.
    void WaitForTheOpeningsAnswers(ui::Dialog& lib) {
        // Waits for exactly two reads, so it fits only directly after the opening; once an edit or
        // a page button has caused a third, it could not succeed. The sixteen entries of the step
        // list show that the step count has been taken in too.
        ASSERT_TRUE(
            PumpUntil([&] { return libraries.Heard(0x23).size() == 2 && lib.Item(L::kStepCombo).Count() == 16; }));
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        driver.Pump();
    }

    // Waits until the tool has received the controller's answer to a
    // request: the record it holds is `reply`.
    bool RecordIs(const Bytes& reply) {
        // When the wait fails, the right-hand side is skipped and the result is false. When it
        // succeeds, the passes and the pump run first, so that the window has also shown the
        // record by the time this returns true.
        return PumpUntil([&] { return Held(g_LightStepFrame) == reply; }) && (PassesOn(), driver.Pump(), true);
    }

    // Gives the colour of the first text drawn on the control. If nothing was painted or no text
    // was drawn, it gives {1, 2, 3}, which is neither red nor black and so fails either
    // comparison.
    ui::Color CaptionColour(ui::Dialog& lib, int id) {
        const auto ops = driver.Paint(lib, id);
        if (!ops) return {1, 2, 3};
        for (const auto& op : *ops)
            if (op.kind == ui::test::DrawOp::Kind::Text) return op.color;
        return {1, 2, 3};
    }

    // The fakes share one line, and more than one may hear the same frame: the select 22 reaches
    // the scene side as well as the libraries.
    fake::Controller controller{line, {.model = kModel}};
    fake::SceneController scenes{line, {.model = kModel}};
    fake::LibraryController libraries{line, {.model = kModel}};
    // Runs between the editor's end and the programming window's. It does nothing unless a test
    // sets it, which must happen before InEditor is called.
    std::function<void()> afterClosing = [] {};
};

TEST_F(SceneLightsE2eTest, TheOpeningSelectsStepOneOfModeFiveAndShowsTheControllersStep) {
    InEditor([&](ui::Dialog& lib) {
        WaitForTheOpeningsAnswers(lib);
        const Bytes select = FromHex("FA 0A 22 B3 04 01 01 00 00 DF");
        const Bytes read = FromHex("FA 08 23 B3 04 00 00 DC");
        EXPECT_EQ(CountSent(select), 2u) << "the button's select and the set-up's";
        EXPECT_EQ(CountSent(read), 2u) << "one for each answer of step 1, page 1";
        // The total of four frames checked next leaves no room for anything besides the two
        // selects and the two reads.
        EXPECT_EQ(SentFrames().size(), 4u);
        EXPECT_EQ(scenes.FramesOf(0x22), 2) << "the scene side still hears them";
        EXPECT_EQ(fake::Hex(Held(g_LightStepFrame)),
                  fake::Hex(fake::LightStepReply(0x22, kModel, libraries.Step(Library::Scene, kMode5, 1, 1))));
        EXPECT_EQ(Held(g_LightStepFrame).back(), 0x34);

        EXPECT_EQ(lib.WindowText(), "场景灯库设置  模式5");
        // The list counts from zero, so selection 15 means 16 steps.
        EXPECT_EQ(lib.Item(L::kTotalStepsCombo).CurSel(), 15);
        EXPECT_EQ(lib.Item(L::kStepCombo).CurSel(), 0);
        EXPECT_EQ(lib.Item(L::kConsoleModeCombo).CurSel(), 0);
        EXPECT_EQ(lib.Item(L::kConsoleModeCombo).ItemText(0), "192");
        // Page 1 is a fixture of 16 channels at address 1.
        for (size_t k = 0; k < 16; ++k) {
            SCOPED_TRACE(k + 1);
            EXPECT_EQ(lib.Item(L::kChannelEdits[k]).Text(), std::to_string(k + 1));
            // A slider stands at 255 - value. Channel 3, for example, holds 3 and its slider is at
            // 252.
            EXPECT_EQ(lib.Item(L::kChannelSliders[k]).Pos(), static_cast<int>(254 - k));
            EXPECT_EQ(lib.Item(L::kAddressLabels[k]).Text(), std::to_string(k + 1));
        }
        EXPECT_EQ(lib.Item(L::kDurationEdit).Text(), "500");
        EXPECT_EQ(lib.Item(L::kDurationSlider).Pos(), 500);
        // The slide flags start at [30], one byte a box. The controller's step has 1 in [31], so
        // only the second box is checked.
        for (size_t k = 0; k < L::kSlideBoxes.size(); ++k)
            EXPECT_EQ(lib.Item(L::kSlideBoxes[k]).Check(), k == 1 ? 1 : 0) << "slide box " << k + 1;
        // Step 1 has no earlier step to copy from.
        for (int id : L::kEarlierStepButtons) EXPECT_FALSE(lib.Item(id).Enabled()) << id;
        EXPECT_EQ(lib.Item(L::kPageButtons[0]).Text(), "摇头灯");
        EXPECT_EQ(CaptionColour(lib, L::kPageButtons[0]), kRed);
        for (size_t p = 1; p < L::kPageButtons.size(); ++p)
            EXPECT_EQ(CaptionColour(lib, L::kPageButtons[p]), kBlack) << "page " << p + 1;
    });
}

TEST_F(SceneLightsE2eTest, EachEditFromTheControllersStepSendsItsFrameAndTheControllerKeepsIt) {
    const Bytes opening = fake::LightStepReply(0x22, kModel, libraries.Step(Library::Scene, kMode5, 1, 1));
    InEditor([&](ui::Dialog& lib) {
        WaitForTheOpeningsAnswers(lib);
        // Every row starts from the opening's step: kept in the controller
        // again and selected by the page button.
        const auto fromTheOpeningsStep = [&] {
            // SetStep changes the fake's memory directly and sends nothing, so the page button has
            // to select the step again before the tool holds it.
            fake::LightStepBytes first{};
            std::copy(opening.begin(), opening.end(), first.begin());
            libraries.SetStep(Library::Scene, kMode5, 1, 1, first);
            // The record may already equal the opening's step, in which case RecordIs succeeds at
            // once, before the new answer is in. The count taken here makes the wait below look
            // for the read that follows that answer; without it the read could turn up among the
            // next row's frames.
            const size_t reads = libraries.Heard(0x23).size();
            input::Click(lib, L::kPageButtons[0]);
            ASSERT_TRUE(RecordIs(opening));
            ASSERT_TRUE(PumpUntil([&] { return libraries.Heard(0x23).size() > reads; }));
            ASSERT_TRUE(line.WaitForRepliesSent());
            PassesOn();
            driver.Pump();
            SentTextBeforeMarker();
            driver.ClearBoxes();
        };

        // Channel 3 released at 200: the whole step back with [12] = C8, and
        // the controller keeps it.
        fromTheOpeningsStep();
        // Position 55 is the value 255 - 55 = 200, C8 in hex. The drag only moves the slider; the
        // release is what writes.
        input::DragSlider(lib, L::kChannelSliders[2], 55);
        input::ReleaseSlider(lib, L::kChannelSliders[2]);
        // The expected write is the step as it came, with FA and the command 21 at its head,
        // channel 3 in [12] and FF in both slide bytes. It is sealed last, since the sum covers
        // these changes.
        Bytes write = opening;
        write[0] = 0xFA;
        write[2] = 0x21;
        write[12] = 0xC8;
        write[30] = 0xFF;
        write[31] = 0xFF;
        write = Sealed(write);
        EXPECT_EQ(fake::Hex(write).substr(fake::Hex(write).size() - 8), "55 FF F2");
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{fake::Hex(write)});
        ASSERT_TRUE(PumpUntil([&] { return libraries.Step(Library::Scene, kMode5, 1, 1)[12] == 0xC8; }));
        EXPECT_EQ(libraries.Step(Library::Scene, kMode5, 1, 1)[31], 1) << "FF FF changes no slide flag";

        // Enter in the duration edit: whole numbers only, saturating at 10000.
        struct Row {
            const char* typed;
            const char* duration;  // [8..9] and the sum, or nothing sent
            bool box;
        };
        // 12000 is cut to 10000, 27 10, and sent with a message. 12a is no whole number, so it
        // brings the message and no frame. 300 goes out as 01 2C without a message.
        const Row rows[] = {{"12000", "27 10", true}, {"12a", "", true}, {"300", "01 2C", false}};
        for (const Row& row : rows) {
            SCOPED_TRACE(row.typed);
            fromTheOpeningsStep();
            input::Type(lib, L::kDurationEdit, row.typed);
            input::TakeFocus(lib, L::kDurationEdit);
            EXPECT_TRUE(input::KeyDown(lib, ui::kKeyEnter));
            const auto sent = SentTextBeforeMarker();
            if (std::string(row.duration).empty()) {
                EXPECT_TRUE(sent.empty());
            } else {
                ASSERT_EQ(sent.size(), 1u);
                // In the hex text a byte takes three characters with its space, so [8] starts at
                // 24 and five characters cover [8..9].
                EXPECT_EQ(sent[0].substr(24, 5), row.duration);
                if (row.box) {
                    // Within the rows that send, only 12000 shows a box, so this sum belongs to
                    // the duration 27 10.
                    EXPECT_EQ(sent[0].substr(sent[0].size() - 2), "6F");
                }
            }
            EXPECT_EQ(BoxShown("输入错误,输入范围为(0-10000)"), row.box);
        }
        // 2C is the low byte of 300, the last row's value. The controller must have kept it before
        // the step is put back below.
        ASSERT_TRUE(PumpUntil([&] { return libraries.Step(Library::Scene, kMode5, 1, 1)[9] == 0x2C; }));

        // "200以上": the console form of the step count, echoed and shown.
        fromTheOpeningsStep();
        input::ChooseItem(lib, L::kConsoleModeCombo, 1);
        // [5] repeats the 16 steps as 10, and [6] carries C8, which is 200.
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{"FA 0A 24 B3 04 10 C8 00 00 B7"});
        ASSERT_TRUE(PumpUntil([&] { return libraries.ConsoleModeOf(Library::Scene, kMode5, 1) == 0xC8; }));

        // "全部满值": the fill, and on its answer the step selected again,
        // which now shows every channel full.
        fromTheOpeningsStep();
        // Both the shown 255 and a further read are waited for: the read follows the second
        // select's answer, and the three frames compared next are complete only once it has gone
        // out.
        const size_t reads = libraries.Heard(0x23).size();
        input::Click(lib, L::kFillAllButton);
        ASSERT_TRUE(PumpUntil(
            [&] { return lib.Item(L::kChannelEdits[0]).Text() == "255" && libraries.Heard(0x23).size() > reads; }));
        // The select after the fill still carries the fill's 02 FF in [7..8], so its sum is E0
        // where the opening's was DF.
        EXPECT_EQ(SentTextBeforeMarker(),
                  (std::vector<std::string>{"FA 0A 2C B3 04 01 01 02 FF EA", "FA 0A 22 B3 04 01 01 02 FF E0",
                                            "FA 08 23 B3 04 00 00 DC"}));
        EXPECT_EQ(Held(g_LightStepFrame)[2], 0x22) << "the fill's answer is not the record";
        EXPECT_EQ(Held(g_LightStepFrame)[10], 0xFF);
        // Step 64 lies beyond the 16 steps in use, and [29] is the last of the twenty channel
        // bytes that start at [10], beyond the fixture's 16 channels. The fill reaches both.
        EXPECT_EQ(libraries.Step(Library::Scene, kMode5, 64, 1)[29], 0xFF);
    });
}

TEST_F(SceneLightsE2eTest, AnEarlierStepCopyAsksAndEndsWhenTheControllerHasCopied) {
    InEditor([&](ui::Dialog& lib) {
        WaitForTheOpeningsAnswers(lib);
        // Page 3, then step 5 of it.
        input::Click(lib, L::kPageButtons[2]);
        // [6] of the record is its page and [5] its step. Each choice is waited for before the
        // next, because the step is to be chosen on page 3.
        ASSERT_TRUE(PumpUntil([&] { return Held(g_LightStepFrame)[6] == 3; }));
        PassesOn();
        driver.Pump();
        input::ChooseItem(lib, L::kStepCombo, 4);
        ASSERT_TRUE(
            PumpUntil([&] { return Held(g_LightStepFrame)[5] == 5 && lib.Item(L::kCopyPrev2PageButton).Enabled(); }));
        PassesOn();
        driver.Pump();
        SentTextBeforeMarker();
        driver.ClearBoxes();

        const fake::LightStepBytes source = libraries.Step(Library::Scene, kMode5, 3, 3);
        // The target must differ from the source beforehand, or the comparison at the end would
        // pass without a copy.
        ASSERT_NE(libraries.Step(Library::Scene, kMode5, 5, 3)[10], source[10]);
        input::Click(lib, L::kCopyPrev2PageButton);
        ASSERT_FALSE(driver.Boxes().empty());
        EXPECT_EQ(driver.Boxes()[0].request.text, "是否复制前一步骤当前通道到当前步骤通道号？");
        EXPECT_EQ(driver.Boxes()[0].request.caption, "警告！");
        EXPECT_EQ(lib.Item(L::kCopyStatus).Text(), "正在复制,请稍候…………");
        EXPECT_TRUE(lib.Item(L::kCopyStatus).Visible());
        // The source is mode 4, step 3, page 3 at [4..6], two steps before the current one. The
        // target, step 5 of the same page, stands at [9..11] and again at [13..15].
        EXPECT_EQ(SentTextBeforeMarker(),
                  std::vector<std::string>{"FA 14 2B B3 04 03 03 02 FF 04 05 03 FF 04 05 03 FF FF FF 0B"});

        // The copy's end is reported by a box of its own, after which the status line must be
        // hidden again. The boxes were cleared before the click, so the count below covers this
        // copy alone.
        ASSERT_TRUE(PumpUntil([&] { return BoxShown("复制完成!"); }));
        PassesOn();
        driver.Pump();
        EXPECT_FALSE(lib.Item(L::kCopyStatus).Visible());
        const auto boxes = driver.Boxes();
        EXPECT_EQ(
            std::count_if(boxes.begin(), boxes.end(), [](const auto& b) { return b.request.text == "复制完成!"; }), 1)
            << "the progress report shows nothing";
        EXPECT_EQ(boxes.back().request.caption, "提示");
        const fake::LightStepBytes copied = libraries.Step(Library::Scene, kMode5, 5, 3);
        // Compares [7] to [60]. The bytes before name the step, and so differ between source and
        // target, and the sum at the very end differs with them.
        EXPECT_TRUE(std::equal(copied.begin() + 7, copied.begin() + 61, source.begin() + 7));
    });
}

TEST_F(SceneLightsE2eTest, BatchLearningRightAfterTheOpeningCountsToSixtyFourAndShowsTheStepAgain) {
    InEditor([&](ui::Dialog& lib) {
        WaitForTheOpeningsAnswers(lib);
        // Takes the opening's frames, so that the learn command is the first one in the list
        // checked at the end.
        SentTextBeforeMarker();
        input::Click(lib, L::kLearnBatchButton);
        ASSERT_TRUE(PumpUntil([&] { return BoxShown("批量学习已完成 !"); }));
        // The select still carries the 04 of the learn command in [7], so its sum is E3 and it
        // cannot be mistaken for the opening's select, which ends in DF.
        ASSERT_TRUE(WaitUntilSent(FromHex("FA 0A 22 B3 04 01 01 04 00 E3")));
        PassesOn();
        driver.Pump();
        EXPECT_EQ(lib.Item(L::kLearnedSteps).Text(), "64");
        const auto sent = SentFrames();
        // At least two rather than exactly two, since the select's answer can bring a step read
        // after it. The check is fatal because both entries are used below.
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(fake::Hex(sent[0]), "FA 0A 9E B3 04 01 01 04 00 5F");
        EXPECT_EQ(fake::Hex(sent[1]), "FA 0A 22 B3 04 01 01 04 00 E3") << "nothing between, the step once at the end";
        // One command starts the whole batch; the count to 64 comes from the controller's reports,
        // not from a request for each step.
        EXPECT_EQ(libraries.Heard(0x9E).size(), 1u);
    });
}

TEST_F(SceneLightsE2eTest, WithoutAnAnswerToTheOpeningNoWriteGoesOutAndLateRepliesChangeOnlyTheRecord) {
    // Only the answers for page 1 are held back. The selects are still heard, and page 2 is
    // answered, which the second half of the test needs.
    libraries.Withhold({.cmd = 0x22, .mode = kMode5, .page = 1});
    const Bytes page2 = fake::LightStepReply(0x22, kModel, libraries.Step(Library::Scene, kMode5, 1, 2));
    // After the editor has ended, a select's answer and a fill's answer
    // arrive late: the first becomes the record, and nothing is selected
    // again.
    afterClosing = [&] {
        EXPECT_FALSE(libraries::OpenEditor());
        PassesOn();
        SentTextBeforeMarker();
        // Step 3 of page 2 is not the step held when the editor ends, so its arrival can be told
        // from the old record.
        const Bytes late = fake::LightStepReply(0x22, kModel, libraries.Step(Library::Scene, kMode5, 3, 2));
        line.Send(late);
        // The fill's answer is sent second, after a genuine step. The closing 0 only keeps the
        // place that Sealed fills with the sum.
        line.Send(Sealed({0xFD, 0x0A, 0x2C, kModel, kMode5, 3, 2, 2, 0xFF, 0}));
        ASSERT_TRUE(RecordIs(late));
        // RecordIs needs only the first reply, so the second is waited for here; otherwise the two
        // checks below could run before it arrives.
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        EXPECT_TRUE(SentTextBeforeMarker().empty());
        EXPECT_EQ(Held(g_LightStepFrame), late) << "the fill's answer is no record";
    };
    InEditor([&](ui::Dialog& lib) {
        ASSERT_TRUE(PumpUntil([&] { return libraries.Heard(0x22).size() == 2; }));
        PassesOn();
        driver.Pump();
        SentTextBeforeMarker();
        // Goes through a channel, the duration, the run mode, a slide box, the console form and
        // the fill in turn. The record is still the one SetUp zeroed, so none of them may send.
        input::DragSlider(lib, L::kChannelSliders[2], 55);
        input::ReleaseSlider(lib, L::kChannelSliders[2]);
        input::ClickSliderTrack(lib, L::kDurationSlider, 300);
        input::ChooseItem(lib, L::kRunModeCombo, 1);
        input::Click(lib, L::kSlideBoxes[4]);
        input::ChooseItem(lib, L::kConsoleModeCombo, 1);
        input::Click(lib, L::kFillAllButton);
        EXPECT_TRUE(SentTextBeforeMarker().empty()) << "a record from no step of this mode";

        input::Click(lib, L::kPageButtons[1]);
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{"FA 0A 22 B3 04 01 02 00 00 E0"});
        ASSERT_TRUE(RecordIs(page2));
        // The fixture on page 1 takes addresses 1 to 16, so page 2 starts at 17.
        EXPECT_EQ(lib.Item(L::kAddressLabels[0]).Text(), "17");
        // Now the step of page 2 is the record: a release writes it.
        input::DragSlider(lib, L::kChannelSliders[0], 100);
        input::ReleaseSlider(lib, L::kChannelSliders[0]);
        const auto sent = SentTextBeforeMarker();
        ASSERT_EQ(sent.size(), 1u);
        // Twenty characters are the first seven bytes, up to the page: the write goes to step 1 of
        // page 2, the record just received.
        EXPECT_EQ(sent[0].substr(0, 20), "FA 40 21 B3 04 01 02");
    });
}

TEST_F(SceneLightsE2eTest, TheVoiceLibrarysOpeningAsksForItsStepsAndThenForItsChannelEnables) {
    // With the steps read left unanswered, the test itself decides when its answer comes and can
    // look at the state before it.
    libraries.Withhold({.cmd = 0x28});
    MainWindowTest::RunConnected([&](ui::Dialog&) {
        // What the voice library's openers do: the flag, then the select of
        // step 1, page 1 of mode 3.
        g_VoiceLibraryJustOpened = 1;
        const Bytes select = FromHex("FA 0A 25 B3 03 01 01 01 00 E2");
        {
            // The lock covers only the copy into the shared command frame and is released before
            // the port is written.
            const auto lock = LockFrames();
            std::copy(select.begin(), select.end(), g_CommandFrame10.begin());
        }
        g_ComLink.WritePort(select);
        const Bytes step = fake::LightStepReply(0x25, kModel, libraries.Step(Library::Voice, 3, 1, 1));
        EXPECT_EQ(step.back(), 0x39);
        ASSERT_TRUE(RecordIs(step));
        // The steps read names the answer's mode; the channel enables wait
        // for the steps' answer while the opening's flag is set.
        EXPECT_EQ(SentTextBeforeMarker(),
                  (std::vector<std::string>{"FA 0A 25 B3 03 01 01 01 00 E2", "FA 08 28 B3 03 00 00 E0"}));
        EXPECT_EQ(g_VoiceLibraryJustOpened, 1);

        // The steps' answer, sent by hand: mode 3, 16 steps (10) and C0, which is 192. It releases
        // the request for the channel enables and clears the flag.
        line.Send(Sealed({0xFD, 0x08, 0x28, kModel, 3, 0x10, 0xC0, 0}));
        ASSERT_TRUE(WaitUntilSent(FromHex("FA 0A 71 B3 03 01 FF 01 00 2C")));
        EXPECT_EQ(g_VoiceLibraryJustOpened, 0);
        Bytes enables{0xFD, 0x23, 0x71, kModel, 3, 1, 0xFF, 1, 0};
        // Fills [9..28] with 1, twenty channels enabled, and then [29..34] with 0. That makes the
        // 35 bytes announced by 23 in [1], the last one being replaced by the sum.
        enables.resize(29, 1);
        enables.resize(35, 0);
        ASSERT_TRUE(PumpUntil([&] { return Held(g_ChannelEnableFrame) == Sealed(enables); }));
        PassesOn();
        // The first request for the enables is taken here. The one expected below is the same byte
        // for byte, so the wait would otherwise be met by the old frame.
        SentTextBeforeMarker();

        // A later select asks for the channel enables itself, and for no steps.
        const Bytes step4 = FromHex("FA 0A 25 B3 03 04 01 01 00 E5");
        // The flag is now 0, so the answer to this select leads straight to the enables, with no
        // read of the steps in between.
        g_ComLink.WritePort(step4);
        ASSERT_TRUE(WaitUntilSent(FromHex("FA 0A 71 B3 03 01 FF 01 00 2C")));
        EXPECT_EQ(SentTextBeforeMarker(),
                  (std::vector<std::string>{"FA 0A 25 B3 03 04 01 01 00 E5", "FA 0A 71 B3 03 01 FF 01 00 2C"}));
    });
}

}  // namespace
