// The voice-control tab against a controller on a pseudo-terminal, through
// the real link, watch thread and dispatcher: the read as the tab is chosen,
// what the page shows of the reply, and what its edits change in the
// controller.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/ProgramController.h"
#include "voice/CVoiceProg.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace input = ui::input;
constexpr uint8_t kModel = 0xB3;

class VoiceProgE2eTest : public e2e::MainWindowTest {
protected:
    void TearDown() override {
        records::CopyIn(records::Buffer::Program, Bytes(95, 0), records::Held::Nothing, -1);
        MainWindowTest::TearDown();
    }
    static ui::Control Page(int id) { return g_VoiceProgDlg.Item(id); }
};

TEST_F(VoiceProgE2eTest, TheTabReadsModeOneStepOneAndItsEditsChangeTheControllersStep) {
    fake::Controller controller(line, {.model = kModel});
    fake::ProgramController programs(line, {.model = kModel});
    RunConnected([&](ui::Dialog& main) {
        const fake::ProgramStepBytes step = programs.Step(1, 1);
        input::ChooseTab(main, CVelmoraDlg::kTabControl, 1);
        ASSERT_TRUE(WaitUntilSent({0xFA, 0x08, 0x35, 0xB3, 0x01, 0x01, 0x00, 0xEC}));
        ASSERT_TRUE(
            PumpUntil([&] { return records::HeldIn(records::Buffer::Program).kind == records::Held::ProgramStep; }));
        PassesOn();
        driver.Pump();
        const auto& lamps = CVoiceProg::kLampColumns;
        EXPECT_EQ(Page(lamps[0].slider).Pos(), 100 - step[19]);
        EXPECT_TRUE(Page(lamps[1].slider).Enabled()) << "灯10 on this model";
        EXPECT_FALSE(Page(lamps[2].slider).Enabled()) << "灯11 off on this model";
        EXPECT_EQ(Page(CVoiceProg::kStepCombo).Count(), 6);
        SentBeforeMarker();

        input::ChooseItem(g_VoiceProgDlg, lamps[1].levelCombo, 31);  // "62" under 灯10
        ASSERT_TRUE(PumpUntil([&] { return programs.Step(1, 1)[20] == 0x3E; }));
        EXPECT_EQ(programs.TotalOf(1), 6) << "[16] FF leaves the total";
        input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kTotalStepsCombo, 11);
        ASSERT_TRUE(PumpUntil([&] { return programs.TotalOf(1) == 12; }));
        const auto sent = SentBeforeMarker();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0][16], 0xFF);
        EXPECT_EQ(sent[1][16], 0x0C);

        input::ChooseItem(g_VoiceProgDlg, CVoiceProg::kModeCombo, 1);  // a read of mode 2, its total 6
        ASSERT_TRUE(PumpUntil([&] { return records::HeldIn(records::Buffer::Program).key == 2; }));
    });
}

}  // namespace
