// The main window: its template, its title and system menu, the about box and
// the exit rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/ComLink.h"
#include "platform/ui/TestDriver.h"
#include "resources/Templates.h"
#include "tests/support/MainWindowIds.h"
#include "tests/support/PageLayout.h"
#include "tests/support/PortDirectory.h"

namespace {

using ui::ControlKind;

// Fixture for tests that drive the one global g_MainDlg, so whatever that object keeps from one
// run is still there in the next. The driver and the port directory are new for each test, because
// gtest builds a fresh fixture every time.
class MainWindowTest : public ::testing::Test {
protected:
    // Both steps must come before DoModal: the window is built from a registered template, and the
    // port directory has to be in place before start-up could list ports from it.
    void SetUp() override {
        resources::RegisterTemplates();
        // No port of the machine shows up in the window.
        g_ComLink.SetPortDirectory(noPorts.Path());
    }
    // g_ComLink outlives the fixture, so it is pointed back at /dev before noPorts is destroyed.
    // Otherwise later tests would inherit this test's directory.
    void TearDown() override { g_ComLink.SetPortDirectory("/dev"); }

    // Runs the main window modally with `work` inside the run.
    int RunMain(std::function<void(ui::Dialog&)> work) {
        // 102 is the template number of g_MainDlg. The callback has to be registered first,
        // because DoModal returns only when the run is over. Some callers never call EndDialog in
        // their work and count on the driver to finish the run.
        driver.OnModal(102, std::move(work));
        return g_MainDlg.DoModal();
    }

    ui::test::Driver driver;
    fake::PortDirectory noPorts;
};

// One expected control. The rectangle is left, top, width, height in dialog units, not pixels, and
// -1 is the id of labels and group boxes that share it, so such rows can be told apart only by
// position and text.
struct ControlRow {
    ControlKind kind;
    int id;
    const char* text;
    ui::Rect du;
};

// The controls of the main window, in template order.
const ControlRow kMainControls[] = {
    {ControlKind::GroupBox, -1, "连接", {7, 7, 228, 52}},
    {ControlKind::Static, -1, "IP地址：", {13, 18, 33, 8}},
    {ControlKind::ComboBox, CVelmoraDlg::kDeviceList, "", {49, 18, 75, 55}},
    {ControlKind::PushButton, CVelmoraDlg::kNetworkConnectButton, "连接", {129, 18, 32, 14}},
    {ControlKind::Static, -1, "串口：", {13, 38, 25, 8}},
    {ControlKind::ComboBox, CVelmoraDlg::kPortList, "", {49, 38, 76, 71}},
    {ControlKind::PushButton, CVelmoraDlg::kSerialConnectButton, "连接", {129, 38, 32, 14}},
    {ControlKind::Static, -1, "机型：", {169, 19, 25, 8}},
    {ControlKind::Static, -1, "机型：", {169, 41, 25, 8}},
    {ControlKind::Static, CVelmoraDlg::kNetworkModelText, "", {194, 22, 36, 8}},
    {ControlKind::Static, CVelmoraDlg::kSerialModelText, "", {194, 41, 35, 8}},
    {ControlKind::RadioButton, CVelmoraDlg::kLoadLightsRadio, "灯光", {295, 18, 32, 10}},
    {ControlKind::RadioButton, CVelmoraDlg::kLoadAirconRadio, "空调", {329, 18, 32, 10}},
    {ControlKind::RadioButton, CVelmoraDlg::kLoadCentralRadio, "中控", {361, 18, 32, 10}},
    {ControlKind::RadioButton, CVelmoraDlg::kLoadAllRadio, "全部", {395, 18, 32, 10}},
    {ControlKind::GroupBox, -1, "系统", {234, 7, 195, 52}},
    {ControlKind::PushButton, CVelmoraDlg::kLoadConfigButton, "加载配置", {239, 17, 50, 14}},
    {ControlKind::PushButton, CVelmoraDlg::kBackupConfigButton, "备份配置", {239, 39, 50, 14}},
    {ControlKind::Progress, CVelmoraDlg::kProgressBar, "", {294, 37, 126, 9}},
    {ControlKind::Static, CVelmoraDlg::kStatusText, "", {297, 49, 96, 8}},
    {ControlKind::Static, CVelmoraDlg::kBlockText, "", {418, 49, 15, 8}},
    {ControlKind::GroupBox, -1, "效果灯", {473, 7, 96, 52}},
    {ControlKind::PushButton, CVelmoraDlg::kLoadEffectLightsButton, "加载效果灯数据", {487, 17, 63, 14}},
    {ControlKind::PushButton, CVelmoraDlg::kBackupEffectLightsButton, "备份效果灯数据", {487, 37, 63, 14}},
    {ControlKind::GroupBox, -1, "速度选择", {428, 7, 46, 52}},
    {ControlKind::RadioButton, CVelmoraDlg::kHighSpeedRadio, "高速", {435, 21, 32, 10}},
    {ControlKind::RadioButton, CVelmoraDlg::kLowSpeedRadio, "低速", {435, 41, 32, 10}},
    {ControlKind::GroupBox, -1, "总控", {15, 59, 561, 33}},
    {ControlKind::PushButton, CVelmoraDlg::kAllOnButton, "全开", {345, 72, 55, 17}},
    {ControlKind::PushButton, CVelmoraDlg::kAllOffButton, "全关", {415, 71, 55, 17}},
    {ControlKind::PushButton, CVelmoraDlg::kRestartButton, "重启设备(&R)", {485, 71, 55, 17}},
    {ControlKind::Tab, CVelmoraDlg::kTabControl, "", {7, 99, 569, 362}},
};

// The controls a connection enables, and "重启设备(&R)".
const std::vector<int> kDisabledAtStart = [] {
    // The list is copied from the shared link controls, so a control added there is expected to be
    // disabled here too. The restart button is appended because that shared list does not supply
    // it.
    std::vector<int> ids(std::begin(mainwindow_test::kLinkControls), std::end(mainwindow_test::kLinkControls));
    ids.push_back(CVelmoraDlg::kRestartButton);
    return ids;
}();

// Takes one snapshot while the window is open and compares it with kMainControls row by row.
// Moving, renaming or reordering a control in the template therefore needs the same change in the
// table.
TEST_F(MainWindowTest, WindowIsBuiltFromTheTemplateWithEveryControl) {
    std::optional<ui::WindowSnapshot> snap;
    RunMain([&](ui::Dialog& dlg) { snap = ui::Snapshot(dlg); });
    // The snapshot stays empty if the callback never ran, so the test must stop here before it is
    // dereferenced.
    ASSERT_TRUE(snap.has_value());

    EXPECT_EQ(snap->duSize.width, 583);
    EXPECT_EQ(snap->duSize.height, 465);
    EXPECT_EQ(snap->font, "宋体");
    EXPECT_EQ(snap->pointSize, 9);
    // The whole style word is compared, so an extra style bit fails just as a missing one does.
    EXPECT_EQ(snap->style, ui::kDsCaption | ui::kDsSysMenu | ui::kDsMinimizeBox);

    std::vector<pagetest::NamedControl> table;
    for (const ControlRow& row : kMainControls) table.push_back({row.id, row.text});
    // Ids and texts are compared as a whole list first. A control inserted near the top then gives
    // one clear failure, and the loop below does not go on to pair rows by an index that no longer
    // matches.
    ASSERT_TRUE(pagetest::SameControls(pagetest::NamedControls(*snap), table));
    for (size_t i = 0; i < snap->controls.size(); ++i) {
        const ui::ControlSnapshot& got = snap->controls[i];
        const ControlRow& want = kMainControls[i];
        SCOPED_TRACE("row " + std::to_string(i) + ", id " + std::to_string(want.id) + " " + want.text);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.duRect, want.du);
        // The status text is hidden in the template, the progress bar by the
        // window's start; the controls that need a controller start disabled.
        EXPECT_EQ(got.visible, want.id != CVelmoraDlg::kStatusText && want.id != CVelmoraDlg::kProgressBar);
        // Reaching the end of the list means the id is not in it, so the control must be enabled.
        // The restart button is found in the list, the comparison gives false, and a disabled
        // control is expected.
        EXPECT_EQ(got.enabled, std::find(std::begin(kDisabledAtStart), std::end(kDisabledAtStart), want.id) ==
                                   std::end(kDisabledAtStart));
        if (got.kind == ControlKind::ComboBox) {
            EXPECT_EQ(got.style & ui::kDropDown, 0u) << "a drop list";
        }
    }
}

// Clicks alternate between the two groups, and after a click the other group is checked as well.
// Within a group a new choice must clear the old one; across groups it must change nothing.
TEST_F(MainWindowTest, RadiosFormTwoGroups) {
    RunMain([](ui::Dialog& dlg) {
        const auto checked = [&](int id) { return dlg.Item(id).Check(); };
        // They wait for a controller; enabled here as a connect leaves them.
        for (int id : {CVelmoraDlg::kLoadLightsRadio, CVelmoraDlg::kLoadAllRadio, CVelmoraDlg::kHighSpeedRadio,
                       CVelmoraDlg::kLowSpeedRadio})
            dlg.Item(id).Enable(true);
        ui::input::Click(dlg, CVelmoraDlg::kLoadLightsRadio);
        ui::input::Click(dlg, CVelmoraDlg::kHighSpeedRadio);
        EXPECT_EQ(checked(CVelmoraDlg::kLoadLightsRadio), 1) << "the speed radios are a group of their own";
        // The first and the last load radio in template order are used, so a group that broke off
        // between them would leave the first one checked and fail the next line.
        ui::input::Click(dlg, CVelmoraDlg::kLoadAllRadio);
        EXPECT_EQ(checked(CVelmoraDlg::kLoadLightsRadio), 0);
        EXPECT_EQ(checked(CVelmoraDlg::kHighSpeedRadio), 1);
        ui::input::Click(dlg, CVelmoraDlg::kLowSpeedRadio);
        EXPECT_EQ(checked(CVelmoraDlg::kHighSpeedRadio), 0);
        EXPECT_EQ(checked(CVelmoraDlg::kLoadAllRadio), 1);
    });
}

TEST_F(MainWindowTest, TitleIconAndSystemMenuAreSetWhenTheWindowOpens) {
    std::optional<ui::WindowSnapshot> snap;
    RunMain([&](ui::Dialog& dlg) { snap = ui::Snapshot(dlg); });
    ASSERT_TRUE(snap.has_value());
    EXPECT_EQ(snap->title, "Zentra智能控制器管理系统V1.30");
    EXPECT_EQ(ui::ApplicationTitle(), "Zentra智能控制器管理系统V1.30");
    EXPECT_EQ(snap->icon, 128);
    // Guards the index below: with one entry, size() - 2 would wrap round to a huge unsigned
    // value, and with none, back() would be undefined.
    ASSERT_GE(snap->systemMenu.size(), 2u);
    const auto& menu = snap->systemMenu;
    EXPECT_EQ(menu[menu.size() - 2].first, 0) << "a separator before the about item";
    // The about item must be the last entry. Its id 16 is the command that the next test sends
    // through the system menu.
    EXPECT_EQ(menu.back(), (std::pair<int, std::string>{16, "关于 Zentra智能控制器管理系统V1.30(&A)..."}));
}

TEST_F(MainWindowTest, SystemCommand16OpensTheAboutBox) {
    // The command 16 | 0x3 is 19; with its low four bits cleared it is 16 again and must open the
    // box. 32 stays 32 and must not.
    struct Case {
        int command;
        bool opensAbout;
    };
    // The low four bits of a system command are the system's own.
    const Case cases[] = {{16, true}, {16 | 0x3, true}, {32, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("command " + std::to_string(c.command));
        // Declared inside the loop so that each round starts empty. The handler holds a reference
        // to it and is registered anew each round, so it writes to the current one.
        std::optional<ui::WindowSnapshot> about;
        driver.OnModal(100, [&](ui::Dialog& dlg) {
            about = ui::Snapshot(dlg);
            dlg.EndDialog(ui::IDOK);
        });
        // The driver's list of runs grows over the rounds, so only the difference counts: 2 is the
        // main window plus the about box, 1 is the main window alone.
        const size_t runsBefore = driver.ModalRuns().size();
        RunMain([&](ui::Dialog& dlg) { ui::input::SystemMenu(dlg, c.command); });
        const std::vector<int> runs = driver.ModalRuns();
        ASSERT_EQ(runs.size() - runsBefore, c.opensAbout ? 2u : 1u);
        if (!c.opensAbout) {
            EXPECT_FALSE(about.has_value());
            continue;
        }
        EXPECT_EQ(runs.back(), 100);
        ASSERT_TRUE(about.has_value());
        EXPECT_EQ(about->title, "智能控制器管理系统");
        // Each flag is gathered over all controls, so the order of controls in the about box does
        // not matter.
        bool productLine = false, icon = false, okButton = false;
        for (const auto& c2 : about->controls) {
            productLine |= c2.kind == ControlKind::Static && c2.text == "Zentra智能控制器管理系统V1.30";
            icon |= c2.kind == ControlKind::Picture && c2.picture == 128;
            okButton |= c2.id == ui::IDOK;
        }
        EXPECT_TRUE(productLine);
        EXPECT_TRUE(icon);
        EXPECT_TRUE(okButton);
    }
}

// Inside the run, after the action, the test ends the window with this result
// itself: a run that the action had already ended keeps the result it ended with.
constexpr int kStillRunning = 42;

TEST_F(MainWindowTest, ExitRules) {
    // The answers are queued for message boxes, boxes is how many must appear, and result is what
    // DoModal must return.
    struct Case {
        const char* name;
        std::function<void(ui::Dialog&)> act;
        std::vector<int> answers;
        size_t boxes;
        int result;
    };
    const Case cases[] = {
        {"close, answered No", [](ui::Dialog& d) { ui::input::CloseWindow(d); }, {ui::IDNO}, 1, kStillRunning},
        {"close, answered Yes", [](ui::Dialog& d) { ui::input::CloseWindow(d); }, {ui::IDYES}, 1, ui::IDCANCEL},
        {"Escape", [](ui::Dialog& d) { EXPECT_TRUE(ui::input::KeyDown(d, ui::kKeyEscape)); }, {}, 0, ui::IDCANCEL},
        {"Enter", [](ui::Dialog& d) { EXPECT_TRUE(ui::input::KeyDown(d, ui::kKeyEnter)); }, {}, 0, kStillRunning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes recorded in an earlier round would otherwise be counted in this one.
        driver.ClearBoxes();
        driver.AnswerBoxes(c.answers);
        // With No the window is still open, so the EndDialog here takes effect and the result is
        // 42. With Yes the action has already ended the run with IDCANCEL, and the later 42 does
        // not replace it.
        const int result = RunMain([&](ui::Dialog& dlg) {
            c.act(dlg);
            dlg.EndDialog(kStillRunning);
        });
        EXPECT_EQ(result, c.result);
        const auto boxes = driver.Boxes();
        ASSERT_EQ(boxes.size(), c.boxes);
        for (const auto& box : boxes) {
            EXPECT_EQ(box.request.text, "是否确定退出？");
            EXPECT_EQ(box.request.caption, "警告！");
            EXPECT_EQ(box.request.flags, static_cast<unsigned>(ui::MB_YESNO));
        }
    }
}

// The tray event is handed straight to the handler. Icon and window must always be in opposite
// states: icon shown with the window hidden, then the reverse after the double click.
TEST_F(MainWindowTest, TrayIconHidesTheWindowAndBringsItBack) {
    RunMain([&](ui::Dialog& dlg) {
        g_MainDlg.AddTrayIcon();
        EXPECT_TRUE(driver.TrayIconShown(dlg, 128));
        EXPECT_FALSE(dlg.IsWindowVisible());

        g_MainDlg.OnTrayNotify(ui::TrayEvent::LeftDoubleClick);
        EXPECT_FALSE(driver.TrayIconShown(dlg, 128));
        EXPECT_TRUE(dlg.IsWindowVisible());
        dlg.EndDialog(kStillRunning);
    });
}

// The menu answer is queued before the run, because the right-button event opens the menu at once.
// IDCANCEL as the result, instead of 42, proves that the menu choice ended the run before the
// callback did.
TEST_F(MainWindowTest, TrayMenuExitEndsTheWindowWithoutTheQuestion) {
    driver.AnswerPopupMenus({ui::IDCANCEL});
    const int result = RunMain([&](ui::Dialog& dlg) {
        g_MainDlg.AddTrayIcon();
        g_MainDlg.OnTrayNotify(ui::TrayEvent::RightButtonUp);
        dlg.EndDialog(kStillRunning);
    });
    EXPECT_EQ(result, ui::IDCANCEL);
    EXPECT_TRUE(driver.Boxes().empty());
    // Checked after the run has ended: the icon must not stay behind once the window is gone.
    EXPECT_FALSE(driver.TrayIconShown(g_MainDlg, 128));
}

}  // namespace
