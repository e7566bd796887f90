// The older voice-mode editor against a controller on a pseudo-terminal,
// through the real link, watch thread and dispatcher, opened as the tool
// would open it: the mode in the last request, [5..6] zero, and the opening
// sending nothing. The controller's system parameters are the default
// fake's, FD 14 D5 B3 00 96 00 01 01 00 00 00 00 00 01 00 00 00 FF 31. What
// the opening shows by its mode, the page byte before and after a page
// button, all steps cleared, the copy from another mode and the step copy.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "libraries/Dialog9.h"
#include "libraries/LibraryState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "replies/BlockTransfer.h"
#include "resources/ResourceIds.h"
#include "scenes/SceneRecords.h"
#include "tests/e2e/LibraryFileTest.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/ConfigMemory.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/LibraryController.h"

namespace {

using e2e::Bytes;
using e2e::Held;
using fake::Library;
using fake::Sealed;
using D = Dialog9;
namespace input = ui::input;

constexpr uint8_t kModel = 0xB3;
constexpr uint8_t kSelect = 0xF5;
// 32 records of 527 bytes make the 16864 of a whole library file, which holds one mode.
constexpr size_t kLibraryFileBytes = 16864;
constexpr size_t kRecordBytes = 527;

// Fixture for the editor tests. Three fakes share the one line, and a test's work runs inside
// nested modal windows: InEditor connects, OpenEditor opens the editor, and the work gets its
// dialog. Expected writes are built from the record held just before an edit, so a test names only
// the bytes that the edit should change.
class OldVoiceLightsE2eTest : public e2e::LibraryFileTest {
protected:
    // A fatal failure in the base set-up returns only from that function, so it is checked here
    // before going on. The two globals outlive a test, and a copy state left over from an earlier
    // one would carry into the next opening.
    void SetUp() override {
        LibraryFileTest::SetUp();
        if (HasFatalFailure()) return;
        g_OldVoiceLightsCopy = 0;
        g_LearnState = 0;
    }

    // The editor opened on `mode`; `work` runs once the controller's step 1
    // of page 1, sent unasked, is held and its step count read, and Escape
    // ends it.
    void OpenEditor(int mode, const std::function<void(ui::Dialog&)>& work) {
        // The handler has to be registered before DoModal below, which returns only when the
        // window has ended; the waits and the test's work therefore run inside it.
        driver.OnModal(resources::kOldVoiceLightsDialog, [&](ui::Dialog& lib) {
            SentBeforeMarker();
            // Counted before the step is sent, so that the wait below needs a new F8 read and
            // cannot be met by an earlier one. Since the frames sent so far were taken just above,
            // that read is also the first frame a test finds when its work begins.
            const size_t reads = libraries.Heard(0xF8).size();
            line.Send(fake::LightStepReply(kSelect, kModel, libraries.Step(Library::OldVoice, mode, 1, 1)));
            ASSERT_TRUE(PumpUntil([&] {
                return libraries::HoldsStepOf(g_OldVoiceLightsDlg.EditorOfOpening()) &&
                       libraries.Heard(0xF8).size() > reads;
            }));
            // The controller's answers must have gone out before the passes and the pump,
            // otherwise the step count could still be on its way when the work starts.
            ASSERT_TRUE(line.WaitForRepliesSent());
            PassesOn();
            driver.Pump();
            work(lib);
            input::KeyDown(lib, ui::kKeyEscape);
        });
        {
            // The frame is shared with the link's side, so it is filled under the lock. The inner
            // scope releases the lock before DoModal, during which the handler waits for frames to
            // arrive. [4] is where the requests carry the mode, as the 07 in FA 08 F8 B3 07 00 00
            // B4.
            const auto lock = LockFrames();
            g_RequestFrame[4] = static_cast<uint8_t>(mode);
            g_RequestFrame[5] = 0;
            g_RequestFrame[6] = 0;
        }
        g_OldVoiceLightsDlg.DoModal();
    }

    void InEditor(int mode, const std::function<void(ui::Dialog&)>& work) {
        MainWindowTest::RunConnected([&](ui::Dialog&) { OpenEditor(mode, work); });
    }

    Bytes StepOf(int mode, int step, int page) const {
        const auto bytes = libraries.Step(Library::OldVoice, mode, step, page);
        return Bytes(bytes.begin(), bytes.end());
    }

    // The step write of the held step with the bytes given changed.
    static std::string WriteOf(Bytes step, const std::vector<std::pair<size_t, uint8_t>>& changes) {
        // Turns a held reply into the write expected for it: FA for an outgoing frame, F7 for the
        // command, then the changes, and the sum last because it covers the bytes before it. The
        // step is taken by value, so the caller's copy stays as it was and can serve again.
        step[0] = 0xFA;
        step[2] = 0xF7;
        for (const auto& [index, value] : changes) step[index] = value;
        return fake::Hex(Sealed(step));
    }

    // The order of these members matters: memory's callback uses controller, which is therefore
    // built before it and destroyed after it. Through that callback the block memory leaves the
    // question of the line's rate to the controller, so the two fakes follow one rate.
    fake::Controller controller{line, {.model = kModel}};
    fake::LibraryController libraries{line, {.model = kModel}};
    fake::ConfigMemory memory{
        line, {.model = kModel, .seed = 7}, [this](std::optional<unsigned> rate) { return controller.Hears(rate); }};
};

TEST_F(OldVoiceLightsE2eTest, TheCheerModeOpensWithItsTitleAndCopiesFromAnotherMode) {
    InEditor(7, [&](ui::Dialog& lib) {
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{"FA 08 F8 B3 07 00 00 B4"});
        EXPECT_EQ(lib.WindowText(), "效果灯喝彩设置");
        // Mode 7 hides the run styles and offers the loop count. Mode 3, in the next test, does
        // the reverse: its run styles are visible and its loop count is disabled.
        for (int id : D::kRunStyleRadios) EXPECT_FALSE(lib.Item(id).Visible()) << id;
        EXPECT_FALSE(lib.Item(D::kRunStyleLabel).Visible());
        EXPECT_TRUE(lib.Item(D::kLoopCountCombo).Enabled());
        EXPECT_EQ(lib.Item(D::kLoopCountCombo).Count(), 10);
        EXPECT_EQ(g_OldVoiceLibraryMode, 7);
        EXPECT_FALSE(lib.Item(D::kCopyStatus).Visible());

        // The loop count at "10": [59] 0A, the slider's duration, [6] as held.
        const Bytes held = Held(g_LightStepFrame);
        input::ChooseItem(lib, D::kLoopCountCombo, 9);
        // The duration is read from the slider, so the expectation follows whatever the
        // controller's step holds. It is split high byte first: 300 would give 01 in [8] and 2C in
        // [9].
        const int ms = lib.Item(D::kDurationSlider).Pos();
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{WriteOf(held, {{8, static_cast<uint8_t>(ms >> 8)},
                                                                                  {9, static_cast<uint8_t>(ms & 0xFF)},
                                                                                  {59, 0x0A},
                                                                                  {61, 0x55},
                                                                                  {62, 0xFF}})});
        // Waits until the controller has kept the write, then lets its answer through and takes
        // the sent frames, so that the clearing below starts from a quiet line.
        ASSERT_TRUE(PumpUntil([&] { return libraries.Step(Library::OldVoice, 7, 1, 1)[59] == 0x0A; }));
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        SentBeforeMarker();

        input::Click(lib, D::kClearAllButton);
        ASSERT_TRUE(PumpUntil([&] { return !libraries.Heard(0x9C).empty(); }));
        // After the model come mode 7, step 1 and page 1. The last byte is the sum of those before
        // it, 25D, cut to 5D.
        EXPECT_EQ(fake::Hex(libraries.Heard(0x9C).front()), "FA 0A 9C B3 07 01 01 01 00 5D");
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        driver.Pump();
        SentBeforeMarker();

        // From "喝彩", step 3, all pages: this copy names it 8.
        driver.ClearBoxes();
        input::ChooseItem(lib, D::kCopySourceModeCombo, 6);
        // Item 3 of this list is step 3, whereas item 2 of the editor's own step list is step 3,
        // as the next test shows.
        input::ChooseItem(lib, D::kCopySourceStepCombo, 3);
        input::Click(lib, D::kCopyToCurrentButton);
        ASSERT_FALSE(driver.Boxes().empty());
        EXPECT_EQ(driver.Boxes().front().request.text, "是否从源场景复制到当前场景？");
        ASSERT_TRUE(PumpUntil([&] { return !libraries.Heard(0x9B).empty(); }));
        // The source stands at [4..6]: 08, step 3, and FF for all pages. The target, mode 7, step
        // 1, page 1, stands at [9..11] and again at [13..15].
        EXPECT_EQ(fake::Hex(libraries.Heard(0x9B).front()),
                  "FA 14 9B B3 08 03 FF 01 FF 07 01 01 FF 07 01 01 FF FF FF 74");
        EXPECT_EQ(g_OldCopyRequester, 2);
    });
}

TEST_F(OldVoiceLightsE2eTest, AVoiceModeNamesPageOneUntilAPageButtonAndItsStepCopyEndsOnTheStep) {
    InEditor(3, [&](ui::Dialog& lib) {
        EXPECT_EQ(lib.WindowText(), "效果灯声控设置  模式3");
        EXPECT_TRUE(lib.Item(D::kRunSingleRadio).Visible());
        EXPECT_TRUE(lib.Item(D::kRunAllRadio).Visible());
        EXPECT_FALSE(lib.Item(D::kLoopCountCombo).Enabled());
        SentBeforeMarker();

        // Before any page button the page byte is 1, whatever the fixture.
        g_CurrentFixture = 4;
        const Bytes held = Held(g_LightStepFrame);
        input::Click(lib, D::kRunDoubleRadio);
        // The three run styles exclude one another, so the two that were not clicked are checked
        // as well.
        EXPECT_EQ(lib.Item(D::kRunDoubleRadio).Check(), 1);
        EXPECT_EQ(lib.Item(D::kRunSingleRadio).Check(), 0);
        EXPECT_EQ(lib.Item(D::kRunAllRadio).Check(), 0);
        EXPECT_EQ(SentTextBeforeMarker(),
                  std::vector<std::string>{WriteOf(held, {{6, 0x01}, {7, 0x02}, {61, 0x55}, {62, 0xFF}})});

        // Page 3: the select names it, and so does the next write.
        input::Click(lib, D::kChannelPageButtons[2]);
        ASSERT_TRUE(PumpUntil([&] { return Held(g_LightStepFrame) == StepOf(3, 1, 3); }));
        // Page 3 starts at channel 41, that is 2 * 20 + 1 with twenty channels to a page.
        EXPECT_EQ(lib.Item(D::kChannelNumbers[0]).Text(), "41");
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        driver.Pump();
        // Only the first frame is compared, because the step's arrival may cause further reads. It
        // names mode 3, step 1, page 3.
        EXPECT_EQ(SentTextBeforeMarker().front(), "FA 08 F5 B3 03 01 03 B1");

        // The step copy at step 3 from all pages of step 2: the controller
        // returns the step, written back as 92, and the editor ends on the
        // step and page shown selected again.
        input::ChooseItem(lib, D::kStepCombo, 2);
        // Item 2 is step 3, and the page chosen before stays 3.
        ASSERT_TRUE(PumpUntil([&] { return Held(g_LightStepFrame) == StepOf(3, 3, 3); }));
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        driver.Pump();
        SentBeforeMarker();
        driver.ClearBoxes();
        input::Click(lib, D::kCopyPrevAllButton);
        ASSERT_FALSE(driver.Boxes().empty());
        EXPECT_EQ(driver.Boxes().front().request.text, "是否复制上一步骤号到当前步骤号？");
        // SetUp left this at 0, so the 3 comes from the copy just started.
        EXPECT_EQ(g_LearnState, 3);
        ASSERT_TRUE(PumpUntil([&] { return !libraries.Heard(0x9B).empty(); }));
        EXPECT_EQ(fake::Hex(libraries.Heard(0x9B).front()),
                  "FA 14 9B B3 03 02 FF 01 FF 03 03 03 FF 03 03 03 FF FF FF 6E");
        // The frames of the step choice were taken before the click, so a select of step 3, page 3
        // found here belongs to the copy's end. The wait is four times the usual one, since the
        // copy and the write back must finish first.
        ASSERT_TRUE(PumpUntil([&] { return Sent(fake::FromHex("FA 08 F5 B3 03 03 03 B3")); }, 4 * fake::kGenerousMs));
        EXPECT_FALSE(libraries.Heard(0x92).empty());
        ASSERT_TRUE(PumpUntil([&] { return !lib.Item(D::kCopyStatus).Visible(); }));
        // Page 5 is not the page shown. Finding step 2's first channel there too shows that the
        // copy went beyond page 3.
        EXPECT_EQ(libraries.Step(Library::OldVoice, 3, 3, 5)[10], libraries.Step(Library::OldVoice, 3, 2, 5)[10]);
    });
}

TEST_F(OldVoiceLightsE2eTest, EnterWritesTheTypedValueOnThePageAndNeverEndsTheWindow) {
    InEditor(3, [&](ui::Dialog& lib) {
        SentBeforeMarker();
        const Bytes held = Held(g_LightStepFrame);
        driver.ClearBoxes();
        input::Type(lib, D::kDurationEdit, "12000");
        input::KeyDown(lib, ui::kKeyEnter);
        // 12000 is brought down to 10000, 27 10 in hex, and is still written; the message comes in
        // addition to the write.
        EXPECT_EQ(SentTextBeforeMarker(),
                  std::vector<std::string>{WriteOf(held, {{6, 0x01}, {8, 0x27}, {9, 0x10}, {61, 0x55}, {62, 0xFF}})});
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "输入错误,输入范围为(0-10000)");
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        driver.Pump();
        SentBeforeMarker();

        // Channel 2 at 300: 255 in [11], its slider at the top, no message.
        driver.ClearBoxes();
        // Taken again, because the controller's echo is now the record: the next write carries the
        // duration 27 10 along without naming it as a change.
        const Bytes echoed = Held(g_LightStepFrame);
        input::Type(lib, D::kChannelEdits[1], "300");
        input::KeyDown(lib, ui::kKeyEnter);
        EXPECT_EQ(SentTextBeforeMarker(),
                  std::vector<std::string>{WriteOf(echoed, {{6, 0x01}, {11, 0xFF}, {61, 0x55}, {62, 0xFF}})});
        // The sliders run upside down, position = 255 - value, so 255 stands at 0.
        EXPECT_EQ(lib.Item(D::kChannelSliders[1]).Pos(), 0);
        EXPECT_TRUE(driver.Boxes().empty());
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        driver.Pump();
        SentBeforeMarker();

        // Enter on a button sends nothing and keeps the window.
        input::TakeFocus(lib, D::kFillButton);
        input::KeyDown(lib, ui::kKeyEnter);
        // Pumped before the checks, so that a close or a write set off by the key would have
        // happened by then.
        driver.Pump();
        EXPECT_TRUE(SentTextBeforeMarker().empty());
        EXPECT_TRUE(lib.IsWindowVisible());
    });
}

// Mode 7's library lies in blocks 793 to 824 and mode 8's in 825 to 856. The file records the
// numbers it was read from, yet the load must write to the blocks of the mode that is open.
TEST_F(OldVoiceLightsE2eTest, TheCheerModeBackedUpLoadsIntoTheBooMode) {
    const std::string path = dir + "/cheer.kvr";
    MainWindowTest::RunConnected([&](ui::Dialog&) {
        OpenEditor(7, [&](ui::Dialog& lib) {
            driver.ClearFileDialogs();
            // The answer is queued before the click, which asks for the file name while it is
            // being handled.
            driver.AnswerFileDialogs({std::vector<std::string>{path}});
            driver.ClearBoxes();
            input::Click(lib, D::kBackupButton);
            ASSERT_EQ(driver.FileDialogs().size(), 1u);
            EXPECT_EQ(driver.FileDialogs()[0].request.defaultName, "HX-930声控效果灯喝彩模式.kvr");
            ASSERT_TRUE(PumpLongUntil([&] { return BoxShown("备份完成!") && lib.Item(D::kLoadButton).Enabled(); }));
            // The block number goes high byte first: 03 19 is 3 * 256 + 25 = 793.
            EXPECT_TRUE(Sent(fake::FromHex("FA 08 81 B3 04 03 19 56"))) << "block 793";
            const Bytes file = ReadFile(path);
            ASSERT_EQ(file.size(), kLibraryFileBytes);
            for (size_t r = 0; r < 32; ++r) {
                EXPECT_EQ(file[r * kRecordBytes + 6], 0x80) << r;
                // Record r keeps its block number in [9..10], high byte first. Record 7, for
                // example, holds 03 20, which is 800.
                EXPECT_EQ(file[r * kRecordBytes + 9] * 256 + file[r * kRecordBytes + 10], static_cast<int>(793 + r));
            }
            // The line and the controller must both be back at 9600 before the second editor
            // opens, since its opening exchange runs at the normal speed.
            ASSERT_TRUE(PumpLongUntil([&] { return line.BaudRate() == 9600u && controller.CurrentBaud() == 9600u; }));
        });
        OpenEditor(8, [&](ui::Dialog& lib) {
            driver.ClearFileDialogs();
            driver.AnswerFileDialogs({std::vector<std::string>{path}});
            driver.ClearBoxes();
            // The memory's list of writes covers the whole test, so the load's own are counted
            // from here.
            const size_t writesBefore = memory.Writes().size();
            input::Click(lib, D::kLoadButton);
            EXPECT_EQ(lib.Item(D::kCopyStatus).Text(), "正在加载,请稍候…………");
            ASSERT_TRUE(PumpLongUntil([&] { return BoxShown("加载完成!") && lib.Item(D::kLoadButton).Enabled(); }));
            const auto writes = memory.Writes();
            // Fatal if the count differs, because the loop below indexes 32 entries from
            // writesBefore on.
            ASSERT_EQ(writes.size(), writesBefore + 32);
            for (int i = 0; i < 32; ++i) {
                // The blocks must arrive in rising order, the first of the file going from 793 to
                // 825 and the last from 824 to 856. The contents are then compared block by block
                // in the controller's memory.
                EXPECT_EQ(writes[writesBefore + static_cast<size_t>(i)],
                          (std::pair<uint8_t, int>{fake::kKindEffectLights, 825 + i}));
                EXPECT_TRUE(memory.Block(fake::kKindEffectLights, 825 + i) ==
                            memory.Block(fake::kKindEffectLights, 793 + i));
            }
            // The normal-speed reply ends the load: the flags cleared, the
            // mode's first step selected again.
            ASSERT_TRUE(PumpLongUntil([&] {
                return g_OldVoiceLoadActive + g_OldVoiceBackupActive == 0 &&
                       Sent(fake::FromHex("FA 08 F5 B3 08 01 01 B4"));
            }));
        });
    });
}

}  // namespace
