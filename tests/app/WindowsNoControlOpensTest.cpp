// The windows that no control opens: the exit prompt and the main window's
// way to the notification area, the data-grid test dialog, the list whose
// cells are edited in place, and the test hook's table that opens them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/CExitDialog.h"
#include "app/CTestDilaog.h"
#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/OpenHook.h"
#include "link/ComLink.h"
#include "platform/ui/TestDriver.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "tests/app/EditListDialog.h"
#include "tests/support/PageLayout.h"
#include "tests/support/PortDirectory.h"

namespace {

using ui::ControlKind;

constexpr int kStillRunning = 77;  // ends the main window's run in a test

class WindowsNoControlOpensTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::RegisterTemplates();
        apptest::RegisterEditListTemplate();
        g_ComLink.SetPortDirectory(noPorts.Path());
    }
    void TearDown() override { g_ComLink.SetPortDirectory("/dev"); }

    // Runs the main window with `work` inside its run; its result.
    int RunMain(std::function<void(ui::Dialog&)> work) {
        driver.OnModal(resources::kMainDialog, std::move(work));
        return g_MainDlg.DoModal();
    }
    // Runs the exit prompt over the main window and presses `button`.
    int PressInExitPrompt(int button) {
        driver.OnModal(resources::kExitDialog, [button](ui::Dialog& dlg) { ui::input::Click(dlg, button); });
        return g_ExitDlg.DoModal();
    }

    ui::test::Driver driver;
    fake::PortDirectory noPorts;
};

// --- the exit prompt --------------------------------------------------------------

TEST_F(WindowsNoControlOpensTest, TheExitPromptOffersItsTwoWaysOutUnderACaptionWithoutSystemMenu) {
    std::optional<ui::WindowSnapshot> snap;
    driver.OnModal(resources::kExitDialog, [&](ui::Dialog& dlg) { snap = ui::Snapshot(dlg); });
    g_ExitDlg.DoModal();
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->title, "退出提示");
    EXPECT_TRUE(snap->style & ui::kDsCaption);
    EXPECT_FALSE(snap->style & ui::kDsSysMenu);
    ASSERT_TRUE(pagetest::HoldsControls(*snap, 3));
    EXPECT_EQ(snap->controls[0].text, "选择以下操作:");
    EXPECT_TRUE(snap->controls[0].style & ui::kCenter);
    const auto* exit = pagetest::FindById(*snap, CExitDialog::kExitButton);
    const auto* toTray = pagetest::FindById(*snap, CExitDialog::kToTrayButton);
    ASSERT_TRUE(exit && toTray);
    EXPECT_EQ(exit->kind, ControlKind::DefPushButton);
    EXPECT_EQ(exit->text, "退出程序");
    EXPECT_EQ(toTray->kind, ControlKind::PushButton);
    EXPECT_EQ(toTray->text, "最小化到后台");
    pagetest::ExpectFinishedLayout(*snap);
}

// "退出程序" ends the prompt and brings the main window's own question:
// No keeps the program, Yes ends it.
TEST_F(WindowsNoControlOpensTest, ExitAsksTheMainWindowsQuestionAndOnlyYesEndsIt) {
    driver.AnswerBoxes({ui::IDNO, ui::IDYES});
    const int result = RunMain([&](ui::Dialog& main) {
        EXPECT_EQ(PressInExitPrompt(CExitDialog::kExitButton), ui::IDOK);
        driver.Pump();
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "是否确定退出？");
        EXPECT_EQ(driver.Boxes()[0].request.caption, "警告！");
        EXPECT_TRUE(main.IsWindowVisible());  // No: still running

        PressInExitPrompt(CExitDialog::kExitButton);
        driver.Pump();
        EXPECT_EQ(driver.Boxes().size(), 2u);
        main.EndDialog(kStillRunning);  // ignored when Yes ended the run
    });
    EXPECT_EQ(result, ui::IDCANCEL);
}

// "最小化到后台" puts the main window into the notification area and ends
// the prompt; where the desktop has none, the window is minimised and stays
// shown, so that it always comes back.
TEST_F(WindowsNoControlOpensTest, ToTheBackgroundHidesBehindTheTrayIconOrMinimisesWithoutOne) {
    struct Case {
        const char* desktop;
        bool trayAvailable;
        bool iconShown;
        bool windowVisible;
        unsigned minimized;
    };
    const Case cases[] = {
        {"with a notification area", true, true, false, 0},
        {"without a notification area", false, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        driver.SetTrayIconsAvailable(c.trayAvailable);
        RunMain([&](ui::Dialog& main) {
            EXPECT_EQ(PressInExitPrompt(CExitDialog::kToTrayButton), ui::IDCANCEL);
            EXPECT_FALSE(g_ExitDlg.HasWindow());
            EXPECT_EQ(driver.TrayIconShown(main, CVelmoraDlg::kTrayIconId), c.iconShown);
            EXPECT_EQ(main.IsWindowVisible(), c.windowVisible);
            EXPECT_EQ(main.MinimizeRequests(), c.minimized);
            EXPECT_TRUE(main.HasWindow());
            // Back from the icon, the window takes input again.
            if (c.iconShown) g_MainDlg.OnTrayNotify(ui::TrayEvent::LeftDoubleClick);
            EXPECT_TRUE(main.IsWindowVisible());
            main.EndDialog(kStillRunning);
        });
        EXPECT_TRUE(driver.Boxes().empty());
    }
}

// --- the test dialog ----------------------------------------------------------------

TEST_F(WindowsNoControlOpensTest, TheTestDialogHasItsButtonAndAnEmptyGrid) {
    std::optional<ui::WindowSnapshot> snap;
    driver.OnModal(resources::kTestDialog, [&](ui::Dialog& dlg) { snap = ui::Snapshot(dlg); });
    CTestDilaog dlg;
    dlg.DoModal();
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->title, "Dialog");
    const auto* ok = pagetest::FindById(*snap, CTestDilaog::kOkButton);
    const auto* grid = pagetest::FindById(*snap, CTestDilaog::kDataGrid);
    ASSERT_TRUE(ok && grid);
    EXPECT_EQ(ok->kind, ControlKind::DefPushButton);
    EXPECT_EQ(ok->text, "确定");
    EXPECT_EQ(grid->kind, ControlKind::ListView);
    EXPECT_TRUE(grid->columns.empty());
    EXPECT_TRUE(grid->rows.empty());
    pagetest::ExpectFinishedLayout(*snap);
}

// --- the list edited in place -----------------------------------------------------

// The test dialog's list lies at (10, 10) in the driver's pixels; its header
// and rows are 16 high, its columns 60, 140 and 100 wide.
ui::Point CellPoint(int row, int col) {
    const int lefts[] = {0, 60, 200};
    return {10 + lefts[col] + 5, 10 + 16 * (row + 1) + 5};
}

void DoubleClickAt(ui::Dialog& dlg, ui::Point p) {
    ui::input::LeftDoubleClick(dlg, apptest::kEditList, {.keys = 0, .point = p});
}

// Types into the edit over the cell and moves the focus away; the end of
// editing is posted to the list.
void TypeAndLeave(ui::test::Driver& driver, ui::Dialog& dlg, std::string_view text) {
    ui::input::Type(dlg, CListCtrlEdit::kId, text);
    ui::input::LeaveFocus(dlg, CListCtrlEdit::kId);
    driver.Pump();
}

std::vector<std::vector<std::string>> Cells(const ui::Dialog& dlg) {
    return ui::Snapshot(dlg, apptest::kEditList)->rows;
}

TEST_F(WindowsNoControlOpensTest, AnEditedCellKeepsItsText) {
    apptest::EditListDialog dlg;
    driver.OnModal(apptest::kEditListDialog, [&](ui::Dialog&) {
        DoubleClickAt(dlg, CellPoint(1, 1));
        const ui::Control editor = dlg.Item(CListCtrlEdit::kId);
        ASSERT_TRUE(editor.Visible());
        EXPECT_EQ(editor.Text(), "摇头灯");
        EXPECT_EQ(editor.PixelRect(), (ui::Rect{70, 42, 140, 16}));
        EXPECT_EQ(dlg.GetFocus(), CListCtrlEdit::kId);
        EXPECT_EQ(editor.EndShownRequests(), 1u);  // the caret after the text

        TypeAndLeave(driver, dlg, "光束灯");
        EXPECT_EQ(dlg.Item(apptest::kEditList).ItemText(1, 1), "光束灯");
        EXPECT_FALSE(editor.Visible());
        EXPECT_EQ(dlg.list.EditRow(), 1);
        EXPECT_EQ(dlg.list.EditColumn(), 1);
    });
    dlg.DoModal();
}

TEST_F(WindowsNoControlOpensTest, ADoubleClickOnNoCellChangesNothing) {
    apptest::EditListDialog dlg;
    driver.OnModal(apptest::kEditListDialog, [&](ui::Dialog&) {
        const auto before = Cells(dlg);
        for (ui::Point miss : {ui::Point{20, 15}, ui::Point{20, 80}, ui::Point{320, 30}}) {
            SCOPED_TRACE(miss.y);
            DoubleClickAt(dlg, miss);  // the header, below the rows, right of the columns
            EXPECT_FALSE(dlg.Item(CListCtrlEdit::kId).Exists());
        }
        EXPECT_EQ(Cells(dlg), before);
        EXPECT_EQ(dlg.list.EditRow(), -1);
    });
    dlg.DoModal();
}

TEST_F(WindowsNoControlOpensTest, ASecondCellReusesTheEditAndTheFirstKeepsItsText) {
    apptest::EditListDialog dlg;
    driver.OnModal(apptest::kEditListDialog, [&](ui::Dialog&) {
        DoubleClickAt(dlg, CellPoint(0, 1));
        TypeAndLeave(driver, dlg, "光束灯");
        DoubleClickAt(dlg, CellPoint(2, 2));
        const ui::Control editor = dlg.Item(CListCtrlEdit::kId);
        EXPECT_TRUE(editor.Visible());
        EXPECT_EQ(editor.Text(), "25");
        EXPECT_EQ(editor.PixelRect(), (ui::Rect{210, 58, 100, 16}));
        TypeAndLeave(driver, dlg, "33");

        const auto snap = ui::Snapshot(dlg);
        EXPECT_EQ(std::count_if(snap->controls.begin(), snap->controls.end(),
                                [](const ui::ControlSnapshot& c) { return c.id == CListCtrlEdit::kId; }),
                  1);
        const std::vector<std::vector<std::string>> expected{
            {"1", "光束灯", "1"}, {"2", "摇头灯", "9"}, {"3", "染色灯", "33"}};
        EXPECT_EQ(Cells(dlg), expected);
    });
    dlg.DoModal();
}

// --- the test hook's table --------------------------------------------------------

TEST_F(WindowsNoControlOpensTest, EachNameOfTheHookOpensItsWindowAndAnUnknownOneNothing) {
    struct Case {
        const char* request;
        bool named;  // the table has the name
        int window;  // 0: none
    };
    const Case cases[] = {
        {"CRdmDialog", true, resources::kRdmDialog},
        {"CExitDialog", true, resources::kExitDialog},
        {"CTestDilaog:ignored", true, resources::kTestDialog},
        {"Dialog6:5", true, resources::kOldSceneProgDialog},
        {"Dialog6:36", true, resources::kOldSceneProgDialog},
        {"Dialog8:16", true, resources::kOldSceneLightsDialog},
        {"Dialog9:7", true, resources::kOldVoiceLightsDialog},
        // A scene or mode that is none opens nothing.
        {"Dialog6:37", true, 0},
        {"Dialog6:", true, 0},
        {"Dialog6:5x", true, 0},
        {"Dialog8:0", true, 0},
        {"Dialog8:-3", true, 0},
        {"Dialog9:9", true, 0},
        {"Dialog9:0", true, 0},
        {"NoSuchWindow", false, 0},
        {"", false, 0},
    };
    EXPECT_EQ(app::OpenTable().size(), 6u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const size_t runs = driver.ModalRuns().size();
        EXPECT_EQ(app::OpenNamed(c.request), c.named);
        driver.Pump();
        const auto after = driver.ModalRuns();
        if (c.window == 0) {
            EXPECT_EQ(after.size(), runs);
        } else {
            ASSERT_EQ(after.size(), runs + 1);
            EXPECT_EQ(after.back(), c.window);
        }
    }
}

}  // namespace
