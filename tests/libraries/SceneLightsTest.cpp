// The scene-mode library editor opened as the user opens it: the scene
// dialog run, a mode chosen, "效果灯场景设置" clicked; the controller's
// answers routed as the dispatcher routes them, the frames read off a fake
// line. On virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Globals.h"
#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "libraries/LibraryCopy.h"
#include "libraries/LibraryState.h"
#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/CSceneProg.h"
#include "tests/libraries/LibraryLine.h"
#include "tests/support/PageLayout.h"

namespace {

using librarytest::Bytes;
using librarytest::Short;
using librarytest::StepReply;
using L = CSceneLights;

// Drives the scene-mode library editor through its real windows, with a fake line that collects
// the frames sent and a virtual clock. A test hands InEditor a piece of work; that work routes
// controller answers in, operates controls, and compares the frames drained by SentUpToMarker with
// the bytes expected. The editors share global state with the dispatcher: the fixture arrays, the
// held step, the current page and the copy requester. SetUp therefore puts the first of these into
// a known state, and tests set the requester themselves where it matters.
class SceneLightsTest : public librarytest::LibraryLine {
protected:
    void SetUp() override {
        LibraryLine::SetUp();
        resources::RegisterTemplates();
        platform::SetClock(&clock);
        // These globals outlive a test, so a page or step chosen by an earlier one would change
        // the first select frame. Page index 0 goes out as page 01.
        g_CurrentFixture = 0;
        g_LibraryStep = 0;
        // The three arrays are parallel, one entry per page: page 1 starts at address 1 with 20
        // channels, so page 2 starts at 21. Pages from 3 on have no entry, which the copy tests
        // rely on.
        std::lock_guard lock(g_FixtureArraysMutex);
        g_FixtureNames = {"灯具01", "摇头灯"};
        g_FixtureStartAddresses = {"1", "21"};
        g_FixtureChannelCounts = {"20", "16"};
    }
    void TearDown() override {
        {
            // The inner block gives the mutex back before the clock and the base class are taken
            // down.
            std::lock_guard lock(g_FixtureArraysMutex);
            g_FixtureNames.clear();
            g_FixtureStartAddresses.clear();
            g_FixtureChannelCounts.clear();
        }
        // The clock is a member of the fixture, so the global pointer to it must be withdrawn
        // before the fixture is destroyed.
        platform::SetClock(nullptr);
        LibraryLine::TearDown();
    }

    // Mode `modeItem` chosen in the scene dialog, "效果灯场景设置" clicked, `work` run
    // inside the editor, which then ends by Escape.
    void InEditor(int modeItem, const std::function<void(ui::Dialog&)>& work) {
        // Each handler is registered before the call that opens its window, because DoModal and
        // the click return only after the window has ended. The editor's handler is nested so that
        // it runs while the scene dialog is still open.
        driver.OnModal(resources::kSceneProgDialog, [&](ui::Dialog& prog) {
            ui::input::ChooseItem(prog, CSceneProg::kEffectModeCombo, modeItem);
            // Drops whatever the mode choice sent, so that the work's first look at the line
            // begins with the editor's own frames.
            SentUpToMarker();
            driver.OnModal(resources::kSceneLightsDialog, [&](ui::Dialog& lib) {
                work(lib);
                // Enter never ends the editor; Escape does.
                ui::input::KeyDown(lib, ui::kKeyEnter);
                EXPECT_TRUE(libraries::OpenEditor());
                ui::input::KeyDown(lib, ui::kKeyEscape);
            });
            ui::input::Click(prog, CSceneProg::kEffectLibraryButton);
            // Without this the scene dialog would stay open after the editor has closed, and
            // DoModal below would not return.
            prog.EndDialog(ui::IDCANCEL);
        });
        g_SceneProgDlg.DoModal();
    }

    static void Route(const Bytes& reply) { replies::RouteBurst(reply); }

    platform::VirtualClock clock{1};
};

// Follows the opening exchange: select frames go out, the step answer triggers a request for the
// number of steps, and that answer fills the step lists. Modes count from 0 on the line, so mode 5
// is 04. The last byte of a frame is the low byte of the sum of the others: FA+0A+22+B3+04+01+01
// is 1DF, sent as DF.
TEST_F(SceneLightsTest, TheOpeningSelectsStepOneOfTheModeAndShowsTheControllersAnswer) {
    InEditor(5, [&](ui::Dialog& lib) {
        EXPECT_EQ(lib.WindowText(), "场景灯库设置  模式5");
        EXPECT_EQ(SentUpToMarker(),
                  (std::vector<std::string>{"FA 0A 22 B3 04 01 01 00 00 DF", "FA 0A 22 B3 04 01 01 00 00 DF"}));
        Route(StepReply(0x22, 4, 1, 1));
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{"FA 08 23 B3 04 00 00 DC"});
        // 0x10 is 16 steps. The lists count from 0, so a total of 16 is item 15, and the step list
        // gets 16 entries with step 1 selected.
        Route(Short(0x08, 0x23, {0x04, 0x10, 0xC0}));
        EXPECT_EQ(lib.Item(L::kTotalStepsCombo).CurSel(), 15);
        EXPECT_EQ(lib.Item(L::kStepCombo).Count(), 16);
        EXPECT_EQ(lib.Item(L::kStepCombo).CurSel(), 0);
        EXPECT_EQ(lib.Item(L::kConsoleModeCombo).CurSel(), 0);
        for (size_t k = 0; k < L::kChannels.size(); ++k) {
            EXPECT_EQ(lib.Item(L::kChannelEdits[k]).Text(), std::to_string(k + 1)) << k;
            // Sliders run upside down: the position is 255 less the value. Channel 1 holds 1 and
            // stands at 254.
            EXPECT_EQ(lib.Item(L::kChannelSliders[k]).Pos(), static_cast<int>(254 - k)) << k;
        }
        EXPECT_EQ(lib.Item(L::kDurationEdit).Text(), "500");
        EXPECT_EQ(lib.Item(L::kSlideBoxes[1]).Check(), 1);
        // Step 1 has no step before it, so there is nothing these buttons could copy from.
        for (int id : L::kEarlierStepButtons) EXPECT_FALSE(lib.Item(id).Enabled()) << id;
        EXPECT_EQ(lib.Item(L::kAddressLabels[0]).Text(), "1");
        EXPECT_EQ(lib.Item(L::kPageButtons[0]).Text(), "灯具01");
    });
    EXPECT_FALSE(libraries::OpenEditor()) << "closed by Escape";
}

// The two editors share one layout; the voice editor's run-style group and
// channel enables add to it.
TEST_F(SceneLightsTest, BothEditorsLookFinished) {
    InEditor(5, [&](ui::Dialog& lib) {
        const auto snap = ui::Snapshot(lib);
        ASSERT_TRUE(snap.has_value());
        pagetest::ExpectFinishedLayout(*snap);
    });
    {
        // The lock lives in its own block because the voice editor's opening takes the frame lock
        // itself. Byte 4 is where the frames carry the mode.
        const auto lock = LockFrames();
        g_CommandFrame10[4] = 3;
    }
    driver.OnModal(resources::kVoiceLightsDialog, [&](ui::Dialog& lib) {
        const auto snap = ui::Snapshot(lib);
        // EXPECT with an if, not ASSERT: an ASSERT would leave the handler before Escape is sent,
        // and the window would stay open. In the scene half above an ASSERT is fine, since
        // InEditor sends Escape after the work returns.
        EXPECT_TRUE(snap.has_value());
        if (snap) pagetest::ExpectFinishedLayout(*snap);
        ui::input::KeyDown(lib, ui::kKeyEscape);
    });
    g_VoiceLightsDlg.DoModal();
}

// The voice editor's opener sends the select before the window stands; an
// answer quicker than the window still shows in it, and one from before
// this opening does not.
TEST_F(SceneLightsTest, TheVoiceEditorShowsAnAnswerThatCameBeforeItsWindow) {
    struct Row {
        const char* what;
        bool answerSinceOpening;
    };
    for (const Row& row : {Row{"answered first", true}, Row{"an answer older than the opening", false}}) {
        SCOPED_TRACE(row.what);
        {
            const auto lock = LockFrames();
            // Empties the step buffer, so that the first row's answer cannot be what the second
            // row finds there.
            g_LightStepFrame.fill(0);
            g_CommandFrame10[4] = 3;
        }
        Bytes answer = StepReply(0x25, 3, 1, 1);
        answer[7] = 2;   // "双步"
        answer[59] = 4;  // four rounds
        answer[60] = 1;  // "运行"
        // The three bytes changed above make the sum from StepReply stale. The last byte is set to
        // 0 first because the loop adds the sum up in that very byte, wrapping at 256.
        answer.back() = 0;
        for (size_t i = 0; i + 1 < answer.size(); ++i) answer.back() = static_cast<uint8_t>(answer.back() + answer[i]);
        if (!row.answerSinceOpening) Route(answer);
        // The two rows differ only in which side of this call the answer is routed on. In the
        // second row the buffer does hold a step, so only its age can keep it out of the window,
        // which then shows zeros and an empty duration.
        libraries::NoteVoiceEditorOpening();
        if (row.answerSinceOpening) Route(answer);
        driver.OnModal(resources::kVoiceLightsDialog, [&](ui::Dialog& lib) {
            for (size_t k = 0; k < CVoiceLights::kChannels.size(); ++k)
                EXPECT_EQ(lib.Item(CVoiceLights::kChannelEdits[k]).Text(),
                          row.answerSinceOpening ? std::to_string(k + 1) : "0")
                    << k;
            EXPECT_EQ(lib.Item(CVoiceLights::kRunDoubleRadio).Check(), row.answerSinceOpening ? 1 : 0);
            // The lists count from 0: four rounds is item 3, while byte 60 is the item number
            // itself.
            EXPECT_EQ(lib.Item(CVoiceLights::kLoopCountCombo).CurSel(), row.answerSinceOpening ? 3 : 0);
            EXPECT_EQ(lib.Item(CVoiceLights::kRunModeCombo).CurSel(), row.answerSinceOpening ? 1 : 0);
            EXPECT_EQ(lib.Item(CVoiceLights::kDurationEdit).Text(), row.answerSinceOpening ? "500" : "");
            ui::input::KeyDown(lib, ui::kKeyEscape);
        });
        g_VoiceLightsDlg.DoModal();
    }
}

// The watch thread writes the step buffer under the frame lock whenever an
// answer comes; the voice editor's opening takes its copy of the answer under
// the same lock. A copy taken beside the lock is a race ThreadSanitizer sees
// where the watch thread writes between the opening's look at what is held
// and its copy: many openings beside a writing thread give it that chance.
TEST_F(SceneLightsTest, TheVoiceEditorCopiesTheAnswerUnderTheFrameLockWhileItIsWritten) {
    {
        const auto lock = LockFrames();
        g_CommandFrame10[4] = 3;
    }
    const Bytes answer = StepReply(0x25, 3, 1, 1);
    // Noted once, before the answer is routed, so the answer counts as newer than the opening for
    // every DoModal in the loop below.
    libraries::NoteVoiceEditorOpening();
    Route(answer);
    std::atomic<bool> done{false};
    // The thread writes the same bytes the buffer already holds, so the values shown stay right
    // whatever the timing. The inner block releases the lock before the yield, which gives the
    // opening its turn.
    std::thread watch([&] {
        while (!done) {
            {
                const auto lock = LockFrames();
                std::copy(answer.begin(), answer.end(), g_LightStepFrame.begin());
            }
            std::this_thread::yield();
        }
    });
    driver.OnModal(resources::kVoiceLightsDialog, [&](ui::Dialog& lib) {
        for (size_t k = 0; k < CVoiceLights::kChannels.size(); ++k)
            EXPECT_EQ(lib.Item(CVoiceLights::kChannelEdits[k]).Text(), std::to_string(k + 1)) << k;
        ui::input::KeyDown(lib, ui::kKeyEscape);
    });
    // One handler serves all the openings. The loop stops at the first failure instead of
    // repeating it up to 200 times.
    for (int opening = 0; opening < 200 && !HasFailure(); ++opening) g_VoiceLightsDlg.DoModal();
    // The thread refers to locals of this test and must be joined before they go; destroying a
    // joinable std::thread ends the program. That is why nothing between its start and the join
    // may return early.
    done = true;
    watch.join();
}

// Enter acts on the edit that has the focus. Text that is not a whole number sends nothing; a
// number out of range is clamped and sent; an empty edit counts as 0. The duration edit also shows
// a box for bad text and for clamped numbers, but not for an empty edit.
TEST_F(SceneLightsTest, EnterTakesWholeNumbersOnly) {
    InEditor(5, [&](ui::Dialog& lib) {
        Route(StepReply(0x22, 4, 1, 1));
        SentUpToMarker();
        struct Row {
            const char* typed;
            bool box;
            std::string duration;  // [8..9] and the sum, or nothing sent
        };
        // 12000 is clamped to 10000, which is 27 10 in hex with the high byte first; 300 is 01 2C.
        // The twenty-digit number is too large for a 64-bit integer and must still end at the
        // upper limit, not wrap.
        const Row rows[] = {
            {"12000", true, "27 10"}, {"-5", true, "00 00"}, {"300", false, "01 2C"},
            {"12a", true, ""},        {"", false, "00 00"},  {"99999999999999999999", true, "27 10"},
        };
        for (const Row& row : rows) {
            driver.ClearBoxes();
            ui::input::Type(lib, L::kDurationEdit, row.typed);
            ui::input::TakeFocus(lib, L::kDurationEdit);
            EXPECT_TRUE(ui::input::KeyDown(lib, ui::kKeyEnter));
            const auto sent = SentUpToMarker();
            if (row.duration.empty()) {
                EXPECT_TRUE(sent.empty()) << row.typed;
            } else {
                ASSERT_EQ(sent.size(), 1u) << row.typed;
                // A byte takes three characters in the hex text, two digits and a space, so byte 8
                // starts at character 24, and five characters cover two bytes.
                EXPECT_EQ(sent[0].substr(24, 5), row.duration) << row.typed;
            }
            EXPECT_EQ(driver.Boxes().size(), row.box ? 1u : 0u) << row.typed;
            if (row.box) {
                EXPECT_EQ(driver.Boxes()[0].request.text, "输入错误,输入范围为(0-10000)");
            }
        }

        // A channel edit: "12a" sends nothing and shows its slider's value.
        ui::input::Type(lib, L::kChannelEdits[2], "12a");
        ui::input::TakeFocus(lib, L::kChannelEdits[2]);
        ui::input::KeyDown(lib, ui::kKeyEnter);
        EXPECT_TRUE(SentUpToMarker().empty());
        // The rejected text is replaced by the value the slider stands for: channel 3 was answered
        // as 3, so its slider is at 252.
        EXPECT_EQ(lib.Item(L::kChannelEdits[2]).Text(), "3");
        // A number goes out clamped, an empty edit as 0.
        const struct {
            const char* typed;
            const char* channels;  // bytes 10 to 12 sent
            int slider;
        } channelRows[] = {{"300", "01 02 FF", 0}, {"", "01 02 00", 255}};
        for (const auto& row : channelRows) {
            ui::input::Type(lib, L::kChannelEdits[2], row.typed);
            ui::input::KeyDown(lib, ui::kKeyEnter);
            const auto sent = SentUpToMarker();
            ASSERT_EQ(sent.size(), 1u) << row.typed;
            EXPECT_EQ(sent[0].substr(30, 8), row.channels) << row.typed;
            EXPECT_EQ(lib.Item(L::kChannelSliders[2]).Pos(), row.slider) << row.typed;
        }
    });
}

// Until the controller has answered there is no held step to write back, so moving sliders, lists
// and boxes must send nothing. A page button still sends its select, since that is how an answer
// is asked for.
TEST_F(SceneLightsTest, WithoutAnAnswerOnlyThePageButtonsAndTheStepListSelect) {
    InEditor(5, [&](ui::Dialog& lib) {
        SentUpToMarker();
        ui::input::DragSlider(lib, L::kChannelSliders[2], 55);
        ui::input::ReleaseSlider(lib, L::kChannelSliders[2]);
        ui::input::ClickSliderTrack(lib, L::kDurationSlider, 300);
        ui::input::ChooseItem(lib, L::kRunModeCombo, 1);
        ui::input::Click(lib, L::kSlideBoxes[4]);
        ui::input::ChooseItem(lib, L::kConsoleModeCombo, 1);
        EXPECT_TRUE(SentUpToMarker().empty());
        // Position 55 is the value 255 - 55 = 200.
        EXPECT_EQ(lib.Item(L::kChannelEdits[2]).Text(), "200") << "the edit follows its slider all the same";
        ui::input::Click(lib, L::kPageButtons[1]);
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{"FA 0A 22 B3 04 01 02 00 00 E0"});
        EXPECT_EQ(lib.Item(L::kAddressLabels[0]).Text(), "21");
    });
}

// A release writes the whole step, not just the channel moved: the mode, step and page answered,
// the duration 01 F4 (500), then the channels. Only the third differs from the answer, C8 for 200.
TEST_F(SceneLightsTest, ASliderReleaseWritesTheStepOnThePageChosen) {
    InEditor(5, [&](ui::Dialog& lib) {
        Route(StepReply(0x22, 4, 1, 1));
        SentUpToMarker();
        ui::input::DragSlider(lib, L::kChannelSliders[2], 55);
        ui::input::ReleaseSlider(lib, L::kChannelSliders[2]);
        const auto sent = SentUpToMarker();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].substr(0, 45), "FA 40 21 B3 04 01 01 00 01 F4 01 02 C8 04 05 ");
        EXPECT_EQ(sent[0].substr(sent[0].size() - 8), "55 FF F2");
    });
}

// Runs one copy from question to end. A No leaves the line and the status text untouched; a Yes
// sends the frame and shows the status until the controller reports the end.
TEST_F(SceneLightsTest, AnEarlierStepCopyAsksShowsItsProgressAndEndsOnTheControllersWord) {
    InEditor(5, [&](ui::Dialog& lib) {
        Route(StepReply(0x22, 4, 5, 3));
        SentUpToMarker();
        // Queues a single answer, for the first click. The second click's box finds none queued,
        // and the copy goes ahead.
        driver.AnswerBoxes({ui::IDNO});
        ui::input::Click(lib, L::kCopyPrev2PageButton);
        EXPECT_TRUE(SentUpToMarker().empty());
        EXPECT_FALSE(lib.Item(L::kCopyStatus).Visible());

        ui::input::Click(lib, L::kCopyPrev2PageButton);
        ASSERT_EQ(driver.Boxes().size(), 2u);
        EXPECT_EQ(driver.Boxes()[1].request.text, "是否复制前一步骤当前通道到当前步骤通道号？");
        EXPECT_EQ(driver.Boxes()[1].request.caption, "警告！");
        EXPECT_EQ(lib.Item(L::kCopyStatus).Text(), "正在复制,请稍候…………");
        EXPECT_TRUE(lib.Item(L::kCopyStatus).Visible());
        // The source is step 3 of page 3, two steps before the held step 5; the target, step 5 of
        // page 3, follows after the FF.
        EXPECT_EQ(SentUpToMarker(),
                  std::vector<std::string>{"FA 14 2B B3 04 03 03 02 FF 04 05 03 FF 04 05 03 FF FF FF 0B"});
        // 0x63 is 99 and leaves the status showing; 0x64 is 100 and ends the copy, hiding the
        // status and opening the third box.
        Route(Short(0x08, 0x2B, {0x63, 0x00, 0x00}));
        EXPECT_TRUE(lib.Item(L::kCopyStatus).Visible());
        Route(Short(0x08, 0x2B, {0x64, 0x00, 0x00}));
        EXPECT_FALSE(lib.Item(L::kCopyStatus).Visible());
        ASSERT_EQ(driver.Boxes().size(), 3u);
        EXPECT_EQ(driver.Boxes()[2].request.text, "复制完成!");
    });
}

// A copy from an earlier step that cannot go out (no step held, or no step
// that far before it) leaves the copy's requester as it was: the end of a
// copy the other editor runs still goes to that editor.
TEST_F(SceneLightsTest, AnEarlierStepCopyThatCannotGoOutLeavesTheRequesterAsItWas) {
    struct Row {
        const char* what;
        uint8_t step;   // held, 0 none
        size_t button;  // in the order of L::kEarlierStepButtons
        bool sent;
    };
    // The button numbers are places in kEarlierStepButtons: 0 and 2 go back one step, 1 goes back
    // two. A source step must be at least 1, so two before step 2 would be step 0 and is not sent.
    const Row rows[] = {
        {"no step held", 0, 2, false},
        {"one before step 1", 1, 0, false},
        {"two before step 2", 2, 1, false},
        {"one before step 2", 2, 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        InEditor(5, [&](ui::Dialog& lib) {
            if (row.step != 0) Route(StepReply(0x22, 4, row.step, 1));
            SentUpToMarker();
            // Set to the other editor beforehand, so that a requester changed too early, before it
            // is known whether the frame can go out, shows up.
            g_CopyRequester = libraries::kVoiceCopyRequester;
            const int id = L::kEarlierStepButtons[row.button];
            // The editor disables these buttons when there is no earlier step. Enabling the button
            // by hand lets the click through, so that the refusal is tested in the copy itself.
            lib.Item(id).Enable(true);
            ui::input::Click(lib, id);
            EXPECT_EQ(SentUpToMarker().size(), row.sent ? 1u : 0u);
            EXPECT_EQ(g_CopyRequester, row.sent ? libraries::kSceneCopyRequester : libraries::kVoiceCopyRequester);
            EXPECT_EQ(lib.Item(L::kCopyStatus).Visible(), row.sent);
        });
    }
}

// The learned count follows each report: 0x3F shows 63 and sends nothing, 0x40 shows 64, opens the
// closing box and selects the step again. That select has 04 in byte 7, as the learning frame had,
// where the opening's select has 00.
TEST_F(SceneLightsTest, BatchLearningCountsItsStepsAndShowsTheStepAgainAtItsEnd) {
    InEditor(5, [&](ui::Dialog& lib) {
        Route(StepReply(0x22, 4, 1, 1));
        SentUpToMarker();
        ui::input::Click(lib, L::kLearnBatchButton);
        EXPECT_EQ(driver.Boxes().at(0).request.text, "批量学习将会重置通道数据,确定要继续吗?");
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{"FA 0A 9E B3 04 01 01 04 00 5F"});
        Route(Short(0x0A, 0x9D, {0x04, 0x3F, 0x00, 0x04}));
        EXPECT_EQ(lib.Item(L::kLearnedSteps).Text(), "63");
        EXPECT_TRUE(SentUpToMarker().empty());
        Route(Short(0x0A, 0x9D, {0x04, 0x40, 0x00, 0x04}));
        EXPECT_EQ(lib.Item(L::kLearnedSteps).Text(), "64");
        EXPECT_EQ(driver.Boxes().back().request.text, "批量学习已完成 !");
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{"FA 0A 22 B3 04 01 01 04 00 E3"});
    });
}

// "复制到当前" from the copy group: the source as chosen, the channel counts of
// the two pages compared as the fixture list gives them (pages 1 and 2 hold
// 20 and 16 channels, pages past them have no entry), the frame over the
// editor's own step only.
TEST_F(SceneLightsTest, CopyToCurrentSendsTheChosenSourceOrRefusesUnequalOrEmptyPages) {
    struct Row {
        const char* what;
        int recordPage;  // the page of the step the controller answered; 0: no answer yet
        int modeItem, stepItem, pageItem;
        int answer;
        const char* sent;     // the frame, or nothing sent
        const char* refusal;  // the second box, or none
    };
    // Item 0 of the step and page lists means all and goes out as FF; mode items go out as they
    // are, so item 2 is mode 3. With all pages chosen no channel counts are compared, so the third
    // row is sent even though its target has no entry. Before any answer the target counts as a
    // page without an entry: page 1 is then unequal, page 3 is empty against empty, and all pages
    // passes the comparison but has no step to go to.
    const Row rows[] = {
        {"mode 3, all steps, all pages", 1, 2, 0, 0, ui::IDYES,
         "FA 14 2B B3 02 FF FF 02 FF 04 01 01 FF 04 01 01 FF FF FF F5", nullptr},
        {"mode 1, step 5 of page 1, as many channels", 1, 0, 5, 1, ui::IDYES,
         "FA 14 2B B3 00 05 01 02 FF 04 01 01 FF 04 01 01 FF FF FF FB", nullptr},
        {"all pages onto a page without an entry", 3, 15, 64, 0, ui::IDYES,
         "FA 14 2B B3 0F 40 FF 02 FF 04 01 03 FF 04 01 03 FF FF FF 47", nullptr},
        {"page 2 of 16 channels onto 20", 1, 0, 5, 2, ui::IDYES, nullptr, "占用通道数不相等,不可复制!"},
        {"a page without an entry onto 20", 1, 0, 5, 3, ui::IDYES, nullptr, "占用通道数不相等,不可复制!"},
        {"between two pages without entries", 3, 0, 5, 4, ui::IDYES, nullptr, "空灯具之间,不可复制!"},
        {"before any answer, page 1", 0, 0, 5, 1, ui::IDYES, nullptr, "占用通道数不相等,不可复制!"},
        {"before any answer, a page without an entry", 0, 0, 5, 3, ui::IDYES, nullptr, "空灯具之间,不可复制!"},
        {"before any answer, all pages", 0, 2, 0, 0, ui::IDYES, nullptr, nullptr},
        {"answered No", 1, 2, 0, 0, ui::IDNO, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Back to page 1, so that the page of one row does not carry over into the next opening.
        g_CurrentFixture = 0;
        InEditor(5, [&](ui::Dialog& lib) {
            if (row.recordPage != 0) Route(StepReply(0x22, 4, 1, static_cast<uint8_t>(row.recordPage)));
            ui::input::ChooseItem(lib, L::kCopySourceModeCombo, row.modeItem);
            ui::input::ChooseItem(lib, L::kCopySourceStepCombo, row.stepItem);
            ui::input::ChooseItem(lib, L::kCopySourcePageCombo, row.pageItem);
            // Clears the line and the boxes just before the click, so that what is checked below
            // comes from the copy alone.
            SentUpToMarker();
            driver.ClearBoxes();
            g_CopyRequester = libraries::kVoiceCopyRequester;
            driver.AnswerBoxes({row.answer});
            ui::input::Click(lib, L::kCopyToCurrentButton);

            const auto boxes = driver.Boxes();
            // The question comes first in every row, even where the copy is then refused; the
            // refusal is a second box.
            ASSERT_EQ(boxes.size(), row.refusal ? 2u : 1u);
            EXPECT_EQ(boxes[0].request.text, "是否复制源摇头灯模式到当前当前？");
            EXPECT_EQ(boxes[0].request.caption, "警告！");
            if (row.refusal) {
                EXPECT_EQ(boxes[1].request.text, row.refusal);
                EXPECT_EQ(boxes[1].request.caption, "警告！");
            }
            const bool sent = row.sent != nullptr;
            EXPECT_EQ(SentUpToMarker(), sent ? std::vector<std::string>{row.sent} : std::vector<std::string>{});
            EXPECT_EQ(g_CopyRequester, sent ? libraries::kSceneCopyRequester : libraries::kVoiceCopyRequester);
            EXPECT_EQ(lib.Item(L::kCopyStatus).Visible(), sent);
            if (sent) {
                EXPECT_EQ(lib.Item(L::kCopyStatus).Text(), "正在复制,请稍候…………");
            }
        });
    }
}

// The voice-side copy through the same function: the mode list counts from
// 1 ("喝彩" is item 6, mode 7), [7] is 01 and the voice editor asks.
TEST_F(SceneLightsTest, CopyToCurrentOfAVoiceOpeningNumbersTheModesFromOne) {
    {
        std::lock_guard lock(g_FixtureArraysMutex);
        // Gives page 3 an entry with 20 channels, as many as page 1, so that the first row's copy
        // from page 3 onto page 1 passes the comparison of counts.
        g_FixtureNames = {"灯具01", "摇头灯", "灯具03"};
        g_FixtureStartAddresses = {"1", "21", "37"};
        g_FixtureChannelCounts = {"20", "16", "20"};
    }
    struct Row {
        int modeItem, stepItem, pageItem;
        const char* sent;
    };
    const Row rows[] = {
        {6, 5, 3, "FA 14 2B B3 07 05 03 01 FF 03 01 01 FF 03 01 01 FF FF FF 01"},
        {0, 0, 0, "FA 14 2B B3 01 FF FF 01 FF 03 01 01 FF 03 01 01 FF FF FF F1"},
    };
    InEditor(5, [&](ui::Dialog& lib) {
        // The voice editor is described by hand and works on the scene window's controls.
        // NextArrival is taken before the answer is routed; taken after it, the answer would count
        // as older than this editor and there would be no target step.
        const libraries::Editor voice{libraries::Library::Voice, 3, records::NextArrival()};
        Route(StepReply(0x27, 3, 1, 1));
        for (const Row& row : rows) {
            SCOPED_TRACE(row.sent);
            ui::input::ChooseItem(lib, L::kCopySourceModeCombo, row.modeItem);
            ui::input::ChooseItem(lib, L::kCopySourceStepCombo, row.stepItem);
            ui::input::ChooseItem(lib, L::kCopySourcePageCombo, row.pageItem);
            SentUpToMarker();
            // Starts from the scene editor's requester, so that the check below proves the copy
            // claimed its end for the voice editor.
            g_CopyRequester = libraries::kSceneCopyRequester;
            libraries::CopyToCurrent(lib, voice);
            EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{row.sent});
            EXPECT_EQ(g_CopyRequester, libraries::kVoiceCopyRequester);
        }
    });
}

}  // namespace
