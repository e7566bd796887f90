// The scene tab's two modes by model, what a scene button leaves in the
// shared state in each, and the scene buttons' font. No port is open: what a
// recall sends is read back from its buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "scenes/SceneRecords.h"
#include "tests/support/PageLayout.h"

namespace {

class SceneTabModesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::RegisterTemplates();
        g_SceneTestMode = 0;
        g_PendingRequest = 0;
        const auto lock = LockFrames();
        g_SceneRecallFrame.fill(0);
    }
    void TearDown() override {
        g_SceneTestMode = 0;
        g_DeviceModel = 0;
    }
    ui::test::Driver driver;
};

TEST_F(SceneTabModesTest, EachModeShowsItsControlsByModel) {
    struct Row {
        uint8_t model;
        bool brightnessOn;  // in test mode
        bool dimmingOn;     // back in programming mode
    };
    const Row rows[] = {{0xB2, true, true}, {0xB3, true, true},   {0xB4, true, false},
                        {0xB5, true, true}, {0xAC, false, false}, {0xAD, false, false}};
    pagetest::WithPage(driver, g_SceneTabDlg, [&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(static_cast<int>(row.model));
            g_DeviceModel = row.model;
            ui::input::Click(g_SceneTabDlg, Dialog1::kTestModeRadio);
            EXPECT_EQ(g_SceneTestMode, 1);
            EXPECT_FALSE(g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enabled());
            for (int id : {Dialog1::kBrightnessUpButton, Dialog1::kBrightnessDownButton}) {
                EXPECT_TRUE(g_SceneTabDlg.Item(id).Visible());
                EXPECT_EQ(g_SceneTabDlg.Item(id).Enabled(), row.brightnessOn);
            }
            EXPECT_TRUE(g_SceneTabDlg.Item(Dialog1::kStatusNumberStatic).Visible());
            EXPECT_TRUE(g_SceneTabDlg.Item(Dialog1::kCurrentSceneStatic).Visible());

            ui::input::Click(g_SceneTabDlg, Dialog1::kProgramModeRadio);
            EXPECT_EQ(g_SceneTestMode, 0);
            EXPECT_EQ(g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enabled(), row.dimmingOn);
            for (int id : {Dialog1::kBrightnessUpButton, Dialog1::kBrightnessDownButton, Dialog1::kStatusNumberStatic,
                           Dialog1::kCurrentSceneStatic})
                EXPECT_FALSE(g_SceneTabDlg.Item(id).Visible()) << id;
            // The next model starts from enabled brightness buttons, as a new
            // connect leaves them.
            for (int id : {Dialog1::kBrightnessUpButton, Dialog1::kBrightnessDownButton})
                g_SceneTabDlg.Item(id).Enable(true);
        }
    });
}

TEST_F(SceneTabModesTest, ATestModeRecallKeepsItsSceneAndTheGradientSwitchMarksItsRequest) {
    pagetest::WithPage(driver, g_SceneTabDlg, [&] {
        ui::input::Click(g_SceneTabDlg, Dialog1::kTestModeRadio);
        struct Row {
            size_t button;  // index into kSceneButtons
            uint8_t scene;
            int pending;
        };
        const Row rows[] = {{0, 0x00, 0}, {24, 0x18, 0}, {25, 0x1A, PENDING_OTHER}, {35, 0x24, 0}};
        for (const Row& row : rows) {
            g_PendingRequest = 0;
            ui::input::Click(g_SceneTabDlg, Dialog1::kSceneButtons[row.button]);
            const auto lock = LockFrames();
            EXPECT_EQ(g_SceneRecallFrame, (std::array<uint8_t, 3>{0xFB, row.scene, 0xC0})) << row.button;
            EXPECT_EQ(g_PendingRequest, row.pending) << row.button;
        }
        // The brightness steps leave the last recall in the buffer.
        ui::input::Click(g_SceneTabDlg, Dialog1::kBrightnessUpButton);
        const auto lock = LockFrames();
        EXPECT_EQ(g_SceneRecallFrame[1], 0x24);
    });
    const auto runs = driver.ModalRuns();
    EXPECT_EQ(std::count(runs.begin(), runs.end(), resources::kSceneProgDialog), 0) << "test mode opens no dialog";
}

TEST_F(SceneTabModesTest, TheSceneButtonsDrawInA12PointKaiFaceAndTheOthersInTheDialogFont) {
    pagetest::WithPage(driver, g_SceneTabDlg, [&] {
        for (int id : Dialog1::kSceneButtons) {
            const auto font = g_SceneTabDlg.Item(id).GetFont();
            ASSERT_TRUE(font.has_value()) << id;
            EXPECT_EQ(font->face, "正楷");
            EXPECT_EQ(font->pointSize, 12);
            EXPECT_FALSE(font->fallbacks.empty());
        }
        for (int id : {Dialog1::kDimmingButton, Dialog1::kSimulationButton, Dialog1::kBrightnessUpButton})
            EXPECT_FALSE(g_SceneTabDlg.Item(id).GetFont().has_value()) << id;
    });
}

}  // namespace
