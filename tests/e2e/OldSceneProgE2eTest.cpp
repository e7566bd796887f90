// The older scene editor against a controller on a pseudo-terminal, through
// the real link, watch thread and dispatcher: its edits go out only over the
// older block the controller sent, and its copy runs the whole chain from
// the source's block to the switch masks written into the scene edited.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "resources/ResourceIds.h"
#include "scenes/Dialog6.h"
#include "scenes/SceneRecords.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/SceneController.h"

namespace {

using e2e::Bytes;
using e2e::Held;
using fake::Sealed;
using D = Dialog6;
namespace input = ui::input;

constexpr uint8_t kModel = 0xB3;

class OldSceneProgE2eTest : public e2e::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        g_PendingRequest = 0;
        g_LearnState = 0;
        const auto lock = LockFrames();
        g_DataFrame64.fill(0);
        g_CommandFrame20.fill(0);
    }

    // The editor opened on `scene`, `work` inside its run.
    void OpenScene(int scene, const std::function<void(ui::Dialog&)>& work) {
        g_SceneNumberText = std::to_string(scene);
        driver.OnModal(resources::kOldSceneProgDialog, [&](ui::Dialog& dlg) {
            driver.Pump();
            work(dlg);
            dlg.EndDialog(ui::IDCANCEL);
        });
        g_OldSceneProgDlg.DoModal();
    }
};

TEST_F(OldSceneProgE2eTest, Scene5EditsTheHeldOlderBlockAndCopiesScene12IntoIt) {
    fake::Controller controller(line, {.model = kModel});
    fake::SceneController scenes(line, {.model = kModel});
    ASSERT_EQ(fake::Hex(fake::SystemParamReply(kModel, controller.Parameters())),
              "FD 14 D5 B3 00 96 00 01 01 00 00 00 00 00 01 00 00 00 FF 31");
    RunConnected([&](ui::Dialog&) {
        OpenScene(5, [&](ui::Dialog& dlg) {
            EXPECT_EQ(dlg.WindowText(), "场景5  编程");
            SentTextBeforeMarker();

            // Nothing is held yet: the release sends nothing.
            const int lamp2 = D::kLampSlots[1].slider;
            input::DragSlider(dlg, lamp2, 37);
            input::ReleaseSlider(dlg, lamp2);
            EXPECT_TRUE(SentTextBeforeMarker().empty()) << "before a block is held";

            // The controller's block of scene 5 comes and is held.
            const Bytes block = scenes.OldBlockReply(0xC2, 5);
            ASSERT_EQ(fake::Hex(block).substr(0, 14), "FD 40 C2 B3 05");
            ASSERT_EQ(block.back(), 0x46);
            line.Send(block);
            ASSERT_TRUE(PumpUntil([&] { return Held(g_DataFrame64) == block; }));
            PassesOn();

            input::ReleaseSlider(dlg, lamp2);
            Bytes written = block;
            written[0] = 0xFA;
            written[33] = 0x3E;
            written = Sealed(written);
            EXPECT_EQ(written.back(), 0x81);
            EXPECT_EQ(SentTextBeforeMarker(), (std::vector<std::string>{fake::Hex(written)}));
            ASSERT_TRUE(PumpUntil([&] { return scenes.OldBlockReply(0xC2, 5)[33] == 0x3E; }));
            // The echo of the write is held in its turn.
            ASSERT_TRUE(PumpUntil([&] { return Held(g_DataFrame64)[33] == 0x3E && Held(g_DataFrame64)[0] == 0xFD; }));
            PassesOn();
            SentTextBeforeMarker();

            // The copy of scene 12, whose block differs: asked, then the
            // chain writes its block and its masks into scene 5.
            fake::OldBlockBytes source{};
            for (size_t i = 5; i + 1 < source.size(); ++i) source[i] = static_cast<uint8_t>(i % 7 + 10);
            scenes.SetOldBlock(12, source);
            const Bytes sourceBlock = scenes.OldBlockReply(0xC4, 12);
            const Bytes sourceMasks = scenes.SwitchesReply(0xCA, 12);
            input::ChooseItem(dlg, D::kCopySourceCombo, 12);
            driver.AnswerBoxes({ui::IDYES});
            input::Click(dlg, D::kCopyButton);
            ASSERT_TRUE(PumpUntil([&] {
                const Bytes masks5 = scenes.SwitchesReply(0xC8, 5);
                return std::equal(masks5.begin() + 5, masks5.end() - 1, sourceMasks.begin() + 5);
            }));
            PassesOn();
            Bytes blockWrite = sourceBlock;
            blockWrite[0] = 0xFA;
            blockWrite[2] = 0xC2;
            blockWrite[4] = 5;
            Bytes masksWrite = sourceMasks;
            masksWrite[0] = 0xFA;
            masksWrite[2] = 0xC8;
            masksWrite[4] = 5;
            EXPECT_EQ(SentTextBeforeMarker(),
                      (std::vector<std::string>{"FA 08 C4 B3 0C 00 00 85", fake::Hex(Sealed(blockWrite)),
                                                fake::Hex(Sealed({0xFA, 0x08, 0xCA, kModel, 0x0C, 0x00, 0x00, 0x00})),
                                                fake::Hex(Sealed(masksWrite))}));
            const Bytes block5 = scenes.OldBlockReply(0xC2, 5);
            EXPECT_TRUE(std::equal(block5.begin() + 5, block5.end() - 1, sourceBlock.begin() + 5));
            EXPECT_EQ(g_LearnState, 0);
        });
    });
}

}  // namespace
