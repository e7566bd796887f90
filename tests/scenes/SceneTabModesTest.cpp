// The scene tab's two modes by model, what a scene button leaves in the
// shared state in each, and the scene buttons' font. No port is open: what a
// recall sends is read back from its buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>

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

// Every scene button by its scene. In programming mode it reads the scene's
// record (bytes 3, 5 and 6 as the buffer held them) with the scene's pending
// code and opens the programming dialog on it; in test mode it recalls the
// scene, and scenes 0 to 28 first hide and show the 29 buttons of scenes 0
// to 24 and 26 to 29 again, which repaints them.
TEST_F(SceneTabModesTest, EveryButtonReadsOrRecallsItsScene) {
    struct Row {
        int button;
        uint8_t scene;
    };
    const Row rows[] = {
        {Dialog1::kSceneButtons[0], 0},   {Dialog1::kSceneButtons[1], 1},   {Dialog1::kSceneButtons[2], 2},
        {Dialog1::kSceneButtons[3], 3},   {Dialog1::kSceneButtons[4], 4},   {Dialog1::kSceneButtons[5], 5},
        {Dialog1::kSceneButtons[6], 6},   {Dialog1::kSceneButtons[7], 7},   {Dialog1::kSceneButtons[8], 8},
        {Dialog1::kSceneButtons[9], 9},   {Dialog1::kSceneButtons[10], 10}, {Dialog1::kSceneButtons[11], 11},
        {Dialog1::kSceneButtons[12], 12}, {Dialog1::kSceneButtons[13], 13}, {Dialog1::kSceneButtons[14], 14},
        {Dialog1::kSceneButtons[15], 15}, {Dialog1::kSceneButtons[16], 16}, {Dialog1::kSceneButtons[17], 17},
        {Dialog1::kSceneButtons[18], 18}, {Dialog1::kSceneButtons[19], 19}, {Dialog1::kSceneButtons[20], 20},
        {Dialog1::kSceneButtons[21], 21}, {Dialog1::kSceneButtons[22], 22}, {Dialog1::kSceneButtons[23], 23},
        {Dialog1::kSceneButtons[24], 24}, {Dialog1::kSceneButtons[25], 26}, {Dialog1::kSceneButtons[26], 27},
        {Dialog1::kSceneButtons[27], 28}, {Dialog1::kSceneButtons[28], 29}, {Dialog1::kSceneButtons[29], 30},
        {Dialog1::kSceneButtons[30], 31}, {Dialog1::kSceneButtons[31], 32}, {Dialog1::kSceneButtons[32], 33},
        {Dialog1::kSceneButtons[33], 34}, {Dialog1::kSceneButtons[34], 35}, {Dialog1::kSceneButtons[35], 36},
    };
    ASSERT_EQ(std::size(rows), Dialog1::kSceneButtons.size());
    constexpr std::array<uint8_t, 8> kHeld{0xFA, 0x08, 0xD3, 0xB3, 0x00, 0xAA, 0x55, 0x00};
    auto sceneButtonRefreshes = [&] {
        driver.Pump();
        int n = 0;
        for (int id : Dialog1::kSceneButtons) n += driver.RefreshCount(g_SceneTabDlg, id);
        return n;
    };
    pagetest::WithPage(driver, g_SceneTabDlg, [&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.scene);
            {
                const auto lock = LockFrames();
                g_RequestFrame = kHeld;
            }
            g_PendingRequest = 0;
            std::array<uint8_t, 8> read{};
            int pending = 0;
            std::string title;
            driver.OnModal(resources::kSceneProgDialog, [&](ui::Dialog& prog) {
                {
                    const auto lock = LockFrames();
                    read = g_RequestFrame;
                }
                pending = g_PendingRequest;
                title = prog.WindowText();
                prog.EndDialog(ui::IDCANCEL);
            });
            ui::input::Click(g_SceneTabDlg, row.button);
            const uint8_t sum = static_cast<uint8_t>(0xFA + 0x08 + 0x31 + 0xB3 + row.scene + 0xAA + 0x55);
            EXPECT_EQ(read, (std::array<uint8_t, 8>{0xFA, 0x08, 0x31, 0xB3, row.scene, 0xAA, 0x55, sum}));
            EXPECT_EQ(pending, 1000 + row.scene);
            EXPECT_EQ(title, "场景" + std::to_string(row.scene) + "  编程");
        }

        ui::input::Click(g_SceneTabDlg, Dialog1::kTestModeRadio);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.scene);
            g_PendingRequest = 0;
            const int before = sceneButtonRefreshes();
            ui::input::Click(g_SceneTabDlg, row.button);
            // The click itself refreshes its button; the repaint hides and
            // shows each of the 29, which reaches the view as one refresh of
            // each (the clicked one's among them), all shown at the end.
            EXPECT_EQ(sceneButtonRefreshes() - before, row.scene <= 28 ? 29 : 1);
            for (int id : Dialog1::kSceneButtons) EXPECT_TRUE(g_SceneTabDlg.Item(id).Visible()) << id;
            const auto lock = LockFrames();
            EXPECT_EQ(g_SceneRecallFrame, (std::array<uint8_t, 3>{0xFB, row.scene, 0xC0}));
            EXPECT_EQ(g_PendingRequest, row.scene == 26 ? PENDING_OTHER : 0);
        }
    });
    const auto runs = driver.ModalRuns();
    EXPECT_EQ(std::count(runs.begin(), runs.end(), resources::kSceneProgDialog), 36);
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
