// The older scene-mode editor against a controller on a pseudo-terminal,
// through the real link, watch thread and dispatcher, opened as the older
// scene editor opens it: the mode handed over, the page select left to the
// watch thread. The controller's system parameters are the default fake's,
// FD 14 D5 B3 00 96 00 01 01 00 00 00 00 00 01 00 00 00 FF 31. What the
// opening shows, the edits, all steps filled, the step copy, and a mode
// backed up and loaded into another mode.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "libraries/Dialog8.h"
#include "libraries/LibraryState.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "replies/BlockTransfer.h"
#include "resources/ResourceIds.h"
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
using fake::FromHex;
using fake::Library;
using fake::Sealed;
using D = Dialog8;
namespace input = ui::input;

constexpr uint8_t kModel = 0xB3;
// 32 records of 527 bytes, one for each block of a mode: 32 * 527 = 16864.
constexpr size_t kLibraryFileBytes = 16864;
constexpr size_t kRecordBytes = 527;

class OldSceneLightsE2eTest : public e2e::LibraryFileTest {
protected:
    // The editor opened for `mode` as the older scene editor opens it; `work`
    // runs once the controller's answers to the opening are shown (the page,
    // then its steps), and Escape ends it.
    void OpenEditor(int mode, const std::function<void(ui::Dialog&)>& work) {
        // Counted before the dialog opens: a second opening in the same run would otherwise pass
        // the wait below on the F3 requests of the first.
        const size_t reads = libraries.Heard(0xF3).size();
        driver.OnModal(resources::kOldSceneLightsDialog, [&](ui::Dialog& lib) {
            ASSERT_TRUE(PumpUntil([&] {
                return libraries::HoldsStepOf(g_OldSceneLightsDlg.EditorOfOpening()) &&
                       libraries.Heard(0xF3).size() > reads && lib.Item(D::kStepCombo).Count() == 16;
            }));
            // The order follows the data: the controller's answers leave, the watch thread
            // dispatches them, then the window handles its messages. Without all three, `work`
            // could read fields not yet filled.
            ASSERT_TRUE(line.WaitForRepliesSent());
            PassesOn();
            driver.Pump();
            work(lib);
            input::KeyDown(lib, ui::kKeyEscape);
        });
        g_OldSceneLightsDlg.SetMode(mode);
        g_OldSceneLightsCopy = 0;
        {
            // The inner scope frees the frame lock before DoModal blocks; `Held`, called inside
            // `work`, takes the same lock.
            const auto lock = LockFrames();
            g_RequestFrame[libraries::kModeByte] = 0;
        }
        // Set after the mode and the request byte, so that both are ready when the watch thread
        // picks the request up.
        g_PendingRequest = PENDING_OLD_PAGE_SELECT;
        g_OldSceneLightsDlg.DoModal();
    }

    void InEditor(int mode, const std::function<void(ui::Dialog&)>& work) {
        MainWindowTest::RunConnected([&](ui::Dialog&) { OpenEditor(mode, work); });
    }

    // The step record the controller holds, as it would send it back to a
    // select.
    Bytes StepOf(int mode, int step, int page) const {
        // Modes count from 1 here and from 0 in the controller's library: mode 3 is read at index
        // 2. Step and page are passed on unchanged.
        const auto bytes = libraries.Step(Library::OldScene, mode - 1, step, page);
        return Bytes(bytes.begin(), bytes.end());
    }

    // Declared before `memory`, whose callback asks it whether a rate is heard: members are built
    // in this order and destroyed in reverse, so the callback finds it alive.
    fake::Controller controller{line, {.model = kModel}};
    fake::LibraryController libraries{line, {.model = kModel}};
    fake::ConfigMemory memory{
        line, {.model = kModel, .seed = 7}, [this](std::optional<unsigned> rate) { return controller.Hears(rate); }};
};

TEST_F(OldSceneLightsE2eTest, TheOpeningSelectsTheHandedModeAndEachEditSendsTheHeldStep) {
    EXPECT_EQ(fake::Hex(fake::SystemParamReply(kModel)), "FD 14 D5 B3 00 96 00 01 01 00 00 00 00 00 01 00 00 00 FF 31");
    InEditor(3, [&](ui::Dialog& lib) {
        // Mode 3 goes out as 02, followed by step 01 and page 01. The second byte is the frame's
        // length and the last is the low byte of the sum of the others: the F2 frame adds up to
        // 0x2AB and ends in AB.
        EXPECT_EQ(SentTextBeforeMarker(),
                  (std::vector<std::string>{"FA 08 F2 B3 02 01 01 AB", "FA 08 F3 B3 02 01 01 AC"}));
        EXPECT_EQ(lib.WindowText(), "效果灯模式  模式3");
        const Bytes opening = StepOf(3, 1, 1);
        EXPECT_EQ(Held(g_LightStepFrame), opening);
        for (size_t k = 0; k < D::kChannels.size(); ++k) {
            SCOPED_TRACE(k + 1);
            // Row k + 1 shows byte 10 + k of the step, so row 2 is byte 11, the one the drag below
            // changes.
            EXPECT_EQ(lib.Item(D::kChannelEdits[k]).Text(), std::to_string(opening[10 + k]));
            EXPECT_EQ(lib.Item(D::kChannelNumbers[k]).Text(), std::to_string(k + 1));
        }
        EXPECT_EQ(lib.Item(D::kSlideBoxes[1]).Check(), 1);
        EXPECT_EQ(lib.Item(D::kTotalStepsCombo).CurSel(), 15);

        // Row 2 released at 55: the held step with [6] 01 and [11] C8.
        input::DragSlider(lib, D::kChannelSliders[1], 55);
        input::ReleaseSlider(lib, D::kChannelSliders[1]);
        // The expected write starts as a copy of the held step, so a byte the edit altered by
        // mistake would show up as a difference.
        Bytes write = opening;
        write[0] = 0xFA;
        write[2] = 0xF1;
        write[6] = 0x01;
        write[11] = 0xC8;
        write[30] = 0xFF;
        write[31] = 0xFF;
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{fake::Hex(Sealed(write))});
        ASSERT_TRUE(PumpUntil([&] { return libraries.Step(Library::OldScene, 2, 1, 1)[11] == 0xC8; }));

        // "全部满值": after its echo the step is selected again, so that the
        // next edit starts from the controller's filled step.
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        // Counted once the drag's echo has been dispatched and before the click, so only an F3
        // request caused by the fill ends the wait.
        const size_t reads = libraries.Heard(0xF3).size();
        input::Click(lib, D::kFillAllButton);
        ASSERT_TRUE(PumpUntil([&] { return libraries.Heard(0xF3).size() > reads; }));
        EXPECT_EQ(SentTextBeforeMarker(),
                  (std::vector<std::string>{"FA 0A 9C B3 02 01 01 02 FF 58", "FA 08 F2 B3 02 01 01 AB",
                                            "FA 08 F3 B3 02 01 01 AC"}));
        // The filled step is held only after the answer to the new select. The passes and the pump
        // then bring it into the edit fields, which is why the text is read last.
        ASSERT_TRUE(PumpUntil([&] { return Held(g_LightStepFrame) == StepOf(3, 1, 1); }));
        PassesOn();
        driver.Pump();
        EXPECT_EQ(lib.Item(D::kChannelEdits[0]).Text(), "255");
    });
}

TEST_F(OldSceneLightsE2eTest, TheStepCopyAtStepThreeEndsWithTheControllersReport) {
    InEditor(3, [&](ui::Dialog& lib) {
        // The result is dropped on purpose: the call clears the opening's frames, so the lists
        // below hold only what this test causes.
        SentBeforeMarker();
        driver.ClearBoxes();
        EXPECT_FALSE(lib.Item(D::kCopyPrevAllButton).Enabled()) << "step 1 has no step before it";
        // Entry 2 is step 3, since the list starts at step 1.
        input::ChooseItem(lib, D::kStepCombo, 2);
        ASSERT_TRUE(PumpUntil([&] { return Held(g_LightStepFrame) == StepOf(3, 3, 1); }));
        PassesOn();
        driver.Pump();
        EXPECT_EQ(SentTextBeforeMarker(), std::vector<std::string>{"FA 08 F2 B3 02 03 01 AD"});
        input::Click(lib, D::kCopyPrevAllButton);
        ASSERT_TRUE(PumpUntil([&] { return BoxShown("复制完成!"); }));
        EXPECT_EQ(driver.Boxes().front().request.text, "是否复制上一步骤号到当前步骤号？");
        // One frame is all the tool sends for the copy; the controller moves the step's data
        // itself.
        EXPECT_EQ(SentTextBeforeMarker(),
                  std::vector<std::string>{"FA 14 9B B3 02 02 FF 02 FF 02 03 01 FF 02 03 01 FF FF FF 68"});
        EXPECT_EQ(fake::Hex(fake::CopyReport(kModel, true, 0x9B)), "FD 08 9B B3 64 00 00 B7");
        EXPECT_FALSE(lib.Item(D::kCopyStatus).Visible());
        // Page 7 was not shown in the editor, so equal bytes here mean the copy reached beyond the
        // page on screen.
        EXPECT_EQ(libraries.Step(Library::OldScene, 2, 3, 7)[10], libraries.Step(Library::OldScene, 2, 2, 7)[10]);
    });
}

TEST_F(OldSceneLightsE2eTest, AModeBackedUpLoadsIntoTheModeOfAnotherOpening) {
    const std::string path = dir + "/mode3.kvr";
    // Both openings share one connected run, so the controller's memory and the link carry over
    // from the backup to the load.
    MainWindowTest::RunConnected([&](ui::Dialog&) {
        OpenEditor(3, [&](ui::Dialog& lib) {
            driver.ClearFileDialogs();
            // The answer is queued before the click, because the file dialog opens while the click
            // is being handled.
            driver.AnswerFileDialogs({std::vector<std::string>{path}});
            driver.ClearBoxes();
            input::Click(lib, D::kBackupButton);
            ASSERT_EQ(driver.FileDialogs().size(), 1u);
            EXPECT_EQ(driver.FileDialogs()[0].request.defaultName, "HX-930场景效果灯模式3.kvr");
            EXPECT_EQ(lib.Item(D::kCopyStatus).Text(), "正在备份,请稍候…………");
            // The box alone is not enough: the load button has to be enabled again as well.
            ASSERT_TRUE(PumpLongUntil([&] { return BoxShown("备份完成!") && lib.Item(D::kLoadButton).Enabled(); }));
            // 0x49 is 73, the first block of mode 3. Each mode takes 32 blocks, so mode 5 starts
            // 64 further on, at 137.
            EXPECT_TRUE(Sent(FromHex("FA 08 81 B3 04 00 49 83")));
            // The block number is shown in hex: the last block is 73 + 31 = 104, or 68.
            EXPECT_EQ(lib.Item(D::kBlockText).Text(), "68") << "block 104";
            const Bytes file = ReadFile(path);
            ASSERT_EQ(file.size(), kLibraryFileBytes);
            for (size_t r = 0; r < 32; ++r) {
                EXPECT_EQ(file[r * kRecordBytes + 6], 0x80) << r;
                // Bytes 9 and 10 hold the block number, high byte first: record 0 has 00 49 for 73
                // and record 31 has 00 68 for 104.
                EXPECT_EQ(file[r * kRecordBytes + 9] * 256 + file[r * kRecordBytes + 10], static_cast<int>(73 + r));
            }
            // Both ends have to be at 9600 before this editor closes, or the next opening could
            // send at a rate the controller is not set to.
            ASSERT_TRUE(PumpLongUntil([&] { return line.BaudRate() == 9600u && controller.CurrentBaud() == 9600u; }));
        });
        OpenEditor(5, [&](ui::Dialog& lib) {
            // Opening mode 5 sends the same select that is awaited after the load. Without this
            // clear, `Sent(select)` would be true from the start.
            SentBeforeMarker();
            driver.ClearFileDialogs();
            driver.AnswerFileDialogs({std::vector<std::string>{path}});
            driver.ClearBoxes();
            // Taken before the click, so the load's own writes are counted from here.
            const size_t writesBefore = memory.Writes().size();
            input::Click(lib, D::kLoadButton);
            EXPECT_EQ(lib.Item(D::kCopyStatus).Text(), "正在加载,请稍候…………");
            const Bytes select = FromHex("FA 08 F2 B3 04 01 01 AD");
            ASSERT_TRUE(PumpLongUntil([&] { return BoxShown("加载完成!") && Sent(select); }));
            const auto writes = memory.Writes();
            ASSERT_EQ(writes.size(), writesBefore + 32);
            for (int i = 0; i < 32; ++i) {
                // The file carries block numbers 73 to 104, yet the writes go to 137 to 168 in
                // order: the target follows the mode that is open, not the number stored in the
                // record.
                EXPECT_EQ(writes[writesBefore + static_cast<size_t>(i)],
                          (std::pair<uint8_t, int>{fake::kKindEffectLights, 137 + i}));
                // Blocks 73 to 104 still hold what was backed up, so each written block is
                // compared with its source 64 places below.
                EXPECT_TRUE(memory.Block(fake::kKindEffectLights, 137 + i) ==
                            memory.Block(fake::kKindEffectLights, 73 + i));
            }
            EXPECT_TRUE(lib.Item(D::kLoadButton).Enabled());
            // A sum of 0 shows that neither the load nor the backup is still marked as running.
            EXPECT_EQ(g_OldSceneLoadActive + g_OldSceneBackupActive, 0);
        });
    });
}

}  // namespace
