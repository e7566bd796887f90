// Dialogs and templates the layer's tests work on.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"

namespace ui::testing_support {

// Declares the dialogs, recording helper and fixture that the layer's tests share. Constexpr
// arrays describe the controls, and RegisterTestTemplates ties each array to a dialog id. UiTest's
// constructor makes that call, so the templates exist before a test body opens a window. RunModal
// hands the test body to the driver under the dialog's template id and then blocks in DoModal
// while the body plays the user. Recorder turns notifications into Delivered values that a test
// compares as a list.
enum : int {
    kPanelDlg = 9001,  // one control of each kind
    kPageDlg = 9002,   // a child page
    kDefButtonDlg = 9003,
    kOkOnlyDlg = 9004,
    kNoButtonDlg = 9005,
    kBrowserDlg = 9006,
    kScrollDlg = 9007,  // a window with its own vertical scroll bar
    kUnregisteredDlg = 9099,
};

// Ids are unique within a template, not across them: kEdit, kTab and kStatic recur. Keep new ids
// within 1000 to 1999, the range Recorder maps, or their notifications go unrecorded.
enum : int {
    kButton = 1001,
    kDisabledButton = 1002,
    kHiddenButton = 1003,
    kCheck = 1004,
    kRadioA = 1010,  // group 1: A, B, C
    kRadioB = 1011,
    kRadioC = 1012,
    kRadioD = 1013,  // group 2: D, E
    kRadioE = 1014,
    kCombo = 1020,  // drop list
    kEditCombo = 1021,
    kSortedCombo = 1022,
    kEdit = 1030,
    kNumberEdit = 1031,
    kReadOnlyEdit = 1032,
    kSlider = 1040,
    kProgress = 1041,
    kTab = 1050,
    kList = 1060,
    kNotifyStatic = 1070,
    kStatic = 1071,
    kDefButton = 1100,
    kPageButton = 1200,
    kBrowser = 1300,
};

// Order matters here: a radio group runs from one kGroup entry to the next. The static between B
// and C lies inside group 1, so a walk through the group has to step over it, and kCombo's kGroup
// closes group 2 after E.
inline constexpr std::array kPanelControls{
    ControlTemplate{ControlKind::PushButton, kButton, "按钮", 7, 7, 50, 14, kTabStop},
    ControlTemplate{ControlKind::PushButton, kDisabledButton, "禁用", 60, 7, 50, 14, kDisabled},
    ControlTemplate{ControlKind::PushButton, kHiddenButton, "隐藏", 113, 7, 50, 14, kHidden},
    ControlTemplate{ControlKind::CheckBox, kCheck, "选择", 7, 25, 40, 10},
    ControlTemplate{ControlKind::RadioButton, kRadioA, "A", 7, 40, 20, 10, kGroup},
    ControlTemplate{ControlKind::RadioButton, kRadioB, "B", 30, 40, 20, 10},
    ControlTemplate{ControlKind::Static, -1, "between", 53, 40, 20, 10},
    ControlTemplate{ControlKind::RadioButton, kRadioC, "C", 76, 40, 20, 10},
    ControlTemplate{ControlKind::RadioButton, kRadioD, "D", 7, 55, 20, 10, kGroup},
    ControlTemplate{ControlKind::RadioButton, kRadioE, "E", 30, 55, 20, 10},
    ControlTemplate{ControlKind::ComboBox, kCombo, "", 7, 70, 60, 50, kGroup},
    ControlTemplate{ControlKind::ComboBox, kEditCombo, "", 70, 70, 60, 50, kDropDown},
    ControlTemplate{ControlKind::ComboBox, kSortedCombo, "", 133, 70, 60, 50, kSort},
    ControlTemplate{ControlKind::Edit, kEdit, "初始", 7, 90, 60, 12},
    ControlTemplate{ControlKind::Edit, kNumberEdit, "", 70, 90, 60, 12, kNumber},
    ControlTemplate{ControlKind::Edit, kReadOnlyEdit, "", 133, 90, 60, 12, kReadOnly},
    ControlTemplate{ControlKind::Slider, kSlider, "", 7, 110, 20, 80, kVertical},
    ControlTemplate{ControlKind::Progress, kProgress, "", 30, 110, 80, 9},
    ControlTemplate{ControlKind::Tab, kTab, "", 7, 200, 200, 100},
    ControlTemplate{ControlKind::ListView, kList, "", 210, 7, 100, 100},
    ControlTemplate{ControlKind::Static, kNotifyStatic, "点我", 210, 110, 30, 8, kNotify},
    ControlTemplate{ControlKind::Static, kStatic, "标签", 210, 120, 30, 8},
};

inline constexpr std::array kPageControls{
    ControlTemplate{ControlKind::PushButton, kPageButton, "页", 5, 5, 40, 14},
    ControlTemplate{ControlKind::Edit, kEdit, "", 5, 25, 40, 12},
};

// The default button stands beside an IDOK button so that the Enter tests can tell a click on
// kDefButton from a run of OnOK.
inline constexpr std::array kDefButtonControls{
    ControlTemplate{ControlKind::PushButton, kButton, "按钮", 5, 5, 40, 14},
    ControlTemplate{ControlKind::DefPushButton, kDefButton, "默认", 50, 5, 40, 14},
    ControlTemplate{ControlKind::PushButton, IDOK, "确定", 95, 5, 40, 14},
    ControlTemplate{ControlKind::Tab, kTab, "", 5, 25, 200, 100},
};

// Both buttons are plain push buttons, so Enter finds no default and falls through to OnOK. The
// tab gives child pages a control to live in.
inline constexpr std::array kOkOnlyControls{
    ControlTemplate{ControlKind::PushButton, IDOK, "确定", 5, 5, 40, 14},
    ControlTemplate{ControlKind::PushButton, IDCANCEL, "取消", 50, 5, 40, 14},
    ControlTemplate{ControlKind::Tab, kTab, "", 5, 25, 200, 100},
};

inline constexpr std::array kNoButtonControls{
    ControlTemplate{ControlKind::Static, -1, "无按钮", 5, 5, 40, 8},
    ControlTemplate{ControlKind::Tab, kTab, "", 5, 25, 200, 100},
};

inline constexpr std::array kBrowserControls{
    ControlTemplate{ControlKind::Browser, kBrowser, "", 0, 0, 200, 100},
    ControlTemplate{ControlKind::Static, kStatic, "标签", 5, 105, 40, 8},
};

// Runs once for each test, because gtest builds a new fixture every time, so the same ids are
// registered repeatedly. The arrays have static storage and outlive every dialog. kUnregisteredDlg
// is left out, so this function gives that id no template.
inline void RegisterTestTemplates() {
    RegisterTemplate({kPanelDlg, 320, 310, "面板", "宋体", 9, kDsCaption | kDsSysMenu, kPanelControls});
    RegisterTemplate({kPageDlg, 100, 60, "", "宋体", 9, kDsChild, kPageControls});
    RegisterTemplate({kDefButtonDlg, 210, 130, "默认按钮", "宋体", 9, kDsCaption, kDefButtonControls});
    RegisterTemplate({kOkOnlyDlg, 210, 130, "确定", "宋体", 9, kDsCaption, kOkOnlyControls});
    RegisterTemplate({kNoButtonDlg, 210, 130, "无", "宋体", 9, kDsCaption, kNoButtonControls});
    RegisterTemplate({kBrowserDlg, 200, 120, "浏览", "宋体", 9, kDsCaption | kDsThickFrame, kBrowserControls});
    // Shares kNoButtonControls with kNoButtonDlg; apart from id and title, only the scroll bar
    // style differs.
    RegisterTemplate({kScrollDlg, 210, 130, "滚动", "宋体", 9, kDsCaption | kDsVScroll, kNoButtonControls});
}

// A test name from a case's description: letters and digits kept, the rest
// as underscores.
inline std::string CaseName(const char* description) {
    std::string name;
    // The cast is needed because isalnum is undefined for negative char values. The loop goes by
    // bytes, so "light uplink" becomes "light_uplink", while in the C locale a three-byte
    // character becomes three underscores. Descriptions that differ only in such characters
    // collide, and gtest refuses duplicate names.
    for (const char* c = description; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// Equality covers the thread flag too, so an expected list written with true also asserts that the
// handlers ran on the GUI thread.
struct Delivered {
    Notify notify;
    int id;
    bool onGuiThread;
    bool operator==(const Delivered&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Delivered& d) {
    return os << "{notify " << static_cast<int>(d.notify) << ", id " << d.id
              << (d.onGuiThread ? ", gui" : ", other thread") << "}";
}

// Records every notification any of its controls sends, and fills its
// lists the way a page's OnInitDialog does.
class Recorder : public Dialog {
public:
    explicit Recorder(int templateId = kPanelDlg) : Dialog(templateId) {
        for (Notify n : {Notify::Clicked, Notify::DoubleClicked, Notify::SelChange, Notify::EditChange,
                         Notify::KillFocus, Notify::SetFocus, Notify::SliderReleased, Notify::SliderDraw,
                         Notify::TabSelChange, Notify::RightClick, Notify::ItemChanged, Notify::MouseLost}) {
            // n is captured by value, so each handler keeps its own kind after the loop variable
            // is gone. The handlers append in the order they run.
            MapRange(n, 1000, 1999, [this, n](int id) { delivered.push_back({n, id, IsGuiThread()}); });
        }
    }

    bool OnInitDialog() override {
        ++initCount;
        for (const char* s : {"零", "一", "二"}) {
            // Recorder also runs on templates that lack these controls, such as kOkOnlyDlg, so
            // calls on an absent control have to be harmless. No combo gets a selection: CurSel
            // stays -1 until a test chooses an item.
            Item(kCombo).AddString(s);
            Item(kEditCombo).AddString(s);
            Item(kTab).AddString(s);
        }
        Item(kList).InsertColumn(0, "序号", 40);
        Item(kList).InsertColumn(1, "名称", 80);
        for (int row = 0; row < 3; ++row) Item(kList).InsertItem(-1, std::to_string(row + 1));
        // Selecting comes after the strings are added, since an empty tab control has nothing to
        // select.
        Item(kTab).SetCurSel(0);
        Item(kSlider).SetRange(0, 100);
        return true;
    }

    void OnClose() override {
        ++closeCount;
        // The base call carries out the close, which ends the run with IDCANCEL. Without it the
        // count would rise but the window would stay.
        Dialog::OnClose();
    }

    // The list and both counters carry over from one run of the same object to the next, so a test
    // that cares about one stretch clears the list first.
    std::vector<Delivered> delivered;
    int initCount = 0;
    int closeCount = 0;
};

// The test thread is the GUI thread; windows open inside modal runs whose
// callback is the body of the test.
class UiTest : public ::testing::Test {
protected:
    UiTest() { RegisterTestTemplates(); }

    // Runs dlg modally with `body` as the user; returns the modal result.
    int RunModal(Dialog& dlg, std::function<void(Dialog&)> body) {
        // The callback is stored first because DoModal does not return until the run is over. It
        // is keyed by template id, not by object, so a nested dialog with another template needs
        // its own OnModal call.
        driver.OnModal(dlg.TemplateId(), std::move(body));
        return dlg.DoModal();
    }

    ui::test::Driver driver;
};

}  // namespace ui::testing_support
