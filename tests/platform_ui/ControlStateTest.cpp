// Control state: values as the controls keep them, reads and writes from any
// thread, and calls that find no window or no control.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/Runs.h"
#include "tests/platform_ui/TestDialogs.h"

namespace ui::testing_support {
namespace {

using ControlStateTest = UiTest;

TEST_F(ControlStateTest, SlidersClampToTheirRange) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        Control slider = dlg.Item(kSlider);
        slider.SetRange(0, 255);
        slider.SetPos(300);
        EXPECT_EQ(slider.Pos(), 255);
        slider.SetPos(-5);
        EXPECT_EQ(slider.Pos(), 0);
        slider.SetPos(200);
        slider.SetRange(0, 100);  // a narrower range pulls the thumb in
        EXPECT_EQ(slider.Pos(), 100);
        input::DragSlider(dlg, kSlider, 1000);
        EXPECT_EQ(slider.Pos(), 100);
    });
}

TEST_F(ControlStateTest, ComboSelectionOutsideTheItemsIsNone) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        Control combo = dlg.Item(kCombo);
        combo.SetCurSel(1);
        EXPECT_EQ(combo.Text(), "一");  // a drop list shows its chosen item
        for (int bad : {3, -1, -7, 100}) {
            combo.SetCurSel(1);
            combo.SetCurSel(bad);
            EXPECT_EQ(combo.CurSel(), -1) << bad;
            EXPECT_EQ(combo.Text(), "") << bad;
        }
        combo.SetCurSel(2);
        combo.DeleteString(0);  // the selection moves with its item
        EXPECT_EQ(combo.CurSel(), 1);
        EXPECT_EQ(combo.ItemText(1), "二");
        combo.DeleteString(1);
        EXPECT_EQ(combo.CurSel(), -1);
        combo.SetText("一");  // a drop list takes only a text it lists
        EXPECT_EQ(combo.CurSel(), 0);
        combo.SetText("不在");
        EXPECT_EQ(combo.CurSel(), 0);

        Control editable = dlg.Item(kEditCombo);
        editable.SetCurSel(2);
        EXPECT_EQ(editable.Text(), "二");
        editable.SetText("自由");
        EXPECT_EQ(editable.Text(), "自由");

        Control sorted = dlg.Item(kSortedCombo);
        for (const char* s : {"COM3", "COM1", "COM2"}) sorted.AddString(s);
        EXPECT_EQ(sorted.ItemText(0), "COM1");
        EXPECT_EQ(sorted.ItemText(2), "COM3");
        sorted.ResetContent();
        EXPECT_EQ(sorted.Count(), 0);
        EXPECT_EQ(sorted.CurSel(), -1);
    });
}

// Radios 1010, 1011 and 1012 form one group (with a label among them);
// 1013 starts the next.
// A run of numbers goes after the items a combo already has, from the
// first up to the last the step reaches.
TEST_F(ControlStateTest, FilledNumbersFollowTheItemsUpToTheLastTheStepReaches) {
    struct Case {
        int first, last, step;
        std::vector<std::string> added;
    };
    const Case cases[] = {
        {1, 3, 1, {"1", "2", "3"}},
        {0, 10, 4, {"0", "4", "8"}},
        {0, 8, 4, {"0", "4", "8"}},
        {-2, 0, 2, {"-2", "0"}},
        {5, 4, 1, {}},
    };
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        Control combo = dlg.Item(kCombo);
        for (const Case& c : cases) {
            combo.ResetContent();
            combo.AddString("保持");
            FillNumbers(combo, c.first, c.last, c.step);
            std::vector<std::string> items;
            for (int i = 0; i < combo.Count(); ++i) items.push_back(combo.ItemText(i));
            std::vector<std::string> expected{"保持"};
            expected.insert(expected.end(), c.added.begin(), c.added.end());
            EXPECT_EQ(items, expected) << c.first << " to " << c.last << " by " << c.step;
        }
    });
}

TEST_F(ControlStateTest, AutoRadiosOfOneGroupUncheckEachOther) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        auto checks = [&] {
            std::vector<int> v;
            for (int id : {kRadioA, kRadioB, kRadioC, kRadioD, kRadioE}) v.push_back(dlg.Item(id).Check());
            return v;
        };
        input::Click(dlg, kRadioD);
        input::Click(dlg, kRadioA);
        EXPECT_EQ(checks(), (std::vector<int>{1, 0, 0, 1, 0}));
        input::Click(dlg, kRadioC);
        EXPECT_EQ(checks(), (std::vector<int>{0, 0, 1, 1, 0}));
        // Code checks or unchecks one radio alone.
        dlg.Item(kRadioB).SetCheck(1);
        EXPECT_EQ(checks(), (std::vector<int>{0, 1, 1, 1, 0}));
        dlg.Item(kRadioC).SetCheck(0);
        EXPECT_EQ(checks(), (std::vector<int>{0, 1, 0, 1, 0}));
        input::Click(dlg, kRadioE);
        EXPECT_EQ(checks(), (std::vector<int>{0, 1, 0, 0, 1}));
        // A check box toggles.
        input::Click(dlg, kCheck);
        EXPECT_EQ(dlg.Item(kCheck).Check(), 1);
        input::Click(dlg, kCheck);
        EXPECT_EQ(dlg.Item(kCheck).Check(), 0);
    });
}

// What an edit with a length limit keeps of what the user types: the part
// that fits, as the edit refuses the characters beyond its limit, counted
// in characters or in GBK bytes.
struct LimitCase {
    const char* name;
    int limit;
    LimitUnit unit;
    const char* before;  // the edit's text, set by code
    const char* typed;   // the whole text after the user's keystroke
    const char* kept;
    bool reported;  // an edit change reaches the page
};

// clang-format off
const LimitCase kLimitCases[] = {
    {"characters: the third of two is refused",   2,  LimitUnit::Characters, "",   "A1F",                "A1",               true},
    {"characters: a Chinese one counts one",      2,  LimitUnit::Characters, "",   "灯具名",              "灯具",              true},
    {"GBK bytes: eight Chinese fill sixteen",      16, LimitUnit::GbkBytes,   "",   "一二三四五六七八九",   "一二三四五六七八",   true},
    {"GBK bytes: ASCII counts one",                16, LimitUnit::GbkBytes,   "",   "ABCDEFGHIJKLMNOPQ",  "ABCDEFGHIJKLMNOP", true},
    {"GBK bytes: no half of a Chinese character",  5,  LimitUnit::GbkBytes,   "",   "ab灯具",              "ab灯",              true},
    {"GBK bytes: what GBK lacks ends the text",    16, LimitUnit::GbkBytes,   "",   "灯\xF0\x9F\x98\x80具", "灯",        true},
    {"within the limit",                           16, LimitUnit::GbkBytes,   "",   "灯具01",              "灯具01",            true},
    {"a keystroke refused whole reports nothing",  2,  LimitUnit::Characters, "AB", "ABC",                "AB",               false},
    {"a text code made longer may shrink",         2,  LimitUnit::Characters, "1000", "100",              "100",              true},
    {"but never grow",                             2,  LimitUnit::Characters, "1000", "10005",            "1000",             false},
    {"nor grow in GBK bytes",                      4,  LimitUnit::GbkBytes,   "灯具名称", "灯具名称a",      "灯具名称",          false},
    {"no limit",                                   0,  LimitUnit::Characters, "",   "一二三四五六七八九十", "一二三四五六七八九十", true},
};
// clang-format on

TEST_F(ControlStateTest, TypingIntoALimitedEditKeepsWhatFits) {
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.name);
        Recorder dlg;
        RunModal(dlg, [&](Dialog&) {
            Control edit = dlg.Item(kEdit);
            edit.SetLimitText(c.limit, c.unit);
            edit.SetText(c.before);
            driver.Pump();
            dlg.delivered.clear();
            input::Type(dlg, kEdit, c.typed);
            EXPECT_EQ(edit.Text(), c.kept);
            const std::vector<Delivered> change{{Notify::EditChange, kEdit, true}};
            EXPECT_EQ(dlg.delivered, c.reported ? change : std::vector<Delivered>{});
        });
    }
}

// The limit is the user's: code puts any text into the edit, as the
// framework's SetWindowText does past EM_LIMITTEXT.
TEST_F(ControlStateTest, CodeSettingTheTextIsNotLimited) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        Control edit = dlg.Item(kEdit);
        edit.SetLimitText(2);
        edit.SetText("1000");
        EXPECT_EQ(edit.Text(), "1000");
        std::thread([&] { edit.SetText("灯具名称很长"); }).join();
        EXPECT_EQ(edit.Text(), "灯具名称很长");
        EXPECT_EQ(edit.LimitText(), 2);
    });
}

TEST_F(ControlStateTest, AppendingGrowsAnEditAndAsksItsEndIntoView) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        Control edit = dlg.Item(kEdit);
        edit.AppendText("A");
        edit.AppendText("");
        EXPECT_EQ(edit.Text(), "初始A");
        EXPECT_EQ(edit.EndShownRequests(), 2u) << "every append asks, an empty one too";
        // Only edits take appended text.
        dlg.Item(kButton).AppendText("x");
        EXPECT_EQ(dlg.Item(kButton).Text(), "按钮");
        EXPECT_EQ(dlg.Item(kButton).EndShownRequests(), 0u);
        // Rows of a fixed length are for multi-line edits only.
        edit.SetRowLength(136);
        EXPECT_EQ(edit.RowLength(), 0);
        dlg.Item(kButton).SetFaceColor(Color{100, 100, 255});
        EXPECT_EQ(dlg.Item(kButton).FaceColor(), (Color{100, 100, 255}));
    });
    RunModal(dlg, [&](Dialog&) {
        EXPECT_EQ(dlg.Item(kEdit).Text(), "初始") << "the template's text again";
        EXPECT_EQ(dlg.Item(kEdit).EndShownRequests(), 0u);
        EXPECT_FALSE(dlg.Item(kButton).FaceColor().has_value());
    });
}

// What a view has of a control (its mark) leaves that out of the next
// snapshot: a text only appended to comes from where the view stopped, items
// and rows that did not change stay out; anything set anew comes whole.
TEST_F(ControlStateTest, ASnapshotTakenWithAMarkHoldsOnlyWhatChangedSince) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        auto markOf = [](const ControlSnapshot& s, size_t textLength) {
            return ShownMark{s.textSets, textLength, s.itemChanges, s.rowChanges};
        };
        const auto first = Snapshot(dlg, kEdit, ShownMark{});
        ASSERT_TRUE(first);
        EXPECT_EQ(first->text, "初始");
        EXPECT_EQ(first->textFrom, 0u);
        const ShownMark shown = markOf(*first, first->text.size());

        Control edit = dlg.Item(kEdit);
        edit.AppendText("EE0000    ");
        edit.AppendText("30  ");
        auto tail = Snapshot(dlg, kEdit, shown);
        EXPECT_EQ(tail->text, "EE0000    30  ");
        EXPECT_EQ(tail->textFrom, first->text.size());
        EXPECT_EQ(edit.Text(), "初始EE0000    30  ") << "a read has the whole text";
        // A mark with no length takes the whole text each time.
        EXPECT_EQ(Snapshot(dlg, kEdit, markOf(*first, 0))->text, "初始EE0000    30  ");

        const struct {
            const char* name;
            std::function<void()> set;
            std::string whole;
        } sets[] = {
            {"code sets the text", [&] { edit.SetText("新"); }, "新"},
            {"the log is emptied", [&] { edit.SetText({}); }, ""},
            {"the user types", [&] { input::Type(dlg, kEdit, "键入"); }, "键入"},
        };
        for (const auto& c : sets) {
            SCOPED_TRACE(c.name);
            const auto before = Snapshot(dlg, kEdit, ShownMark{});
            c.set();
            const auto after = Snapshot(dlg, kEdit, markOf(*before, before->text.size()));
            EXPECT_EQ(after->text, c.whole);
            EXPECT_EQ(after->textFrom, 0u);
        }

        Control combo = dlg.Item(kCombo);
        const auto combo0 = Snapshot(dlg, kCombo, ShownMark{});
        ASSERT_EQ(combo0->items.size(), 3u);
        combo.SetCurSel(1);
        auto combo1 = Snapshot(dlg, kCombo, markOf(*combo0, 0));
        EXPECT_TRUE(combo1->items.empty()) << "a new selection copies no items";
        EXPECT_EQ(combo1->curSel, 1);
        EXPECT_EQ(combo1->text, "一");
        combo.AddString("三");
        combo1 = Snapshot(dlg, kCombo, markOf(*combo0, 0));
        EXPECT_EQ(combo1->items, (std::vector<std::string>{"零", "一", "二", "三"}));

        Control list = dlg.Item(kList);
        const auto list0 = Snapshot(dlg, kList, ShownMark{});
        ASSERT_FALSE(list0->rows.empty());
        list.SelectRow(1);
        auto list1 = Snapshot(dlg, kList, markOf(*list0, 0));
        EXPECT_TRUE(list1->rows.empty() && list1->columns.empty());
        EXPECT_EQ(list1->selectedRow, 1);
        list.SetItemText(1, 1, "灯1");
        list1 = Snapshot(dlg, kList, markOf(*list0, 0));
        ASSERT_EQ(list1->rows.size(), list0->rows.size());
        EXPECT_EQ(list1->rows[1][1], "灯1");
        EXPECT_EQ(list1->columns, list0->columns);
    });
}

TEST_F(ControlStateTest, ListRowsAndColumns) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        Control list = dlg.Item(kList);
        list.SetItemText(1, 1, "灯1");
        list.SetItemText(1, 2, "no such column");
        list.SetItemText(7, 0, "no such row");
        EXPECT_EQ(list.ItemText(1, 0), "2");
        EXPECT_EQ(list.ItemText(1, 1), "灯1");
        EXPECT_EQ(list.ItemText(1, 2), "");
        EXPECT_EQ(list.ItemCount(), 3);
        list.SelectRow(2);
        EXPECT_EQ(list.InsertItem(0, "0"), 0);  // the selection moves with its row
        EXPECT_EQ(list.SelectedRow(), 3);
        list.SelectRow(9);
        EXPECT_EQ(list.SelectedRow(), -1);
        list.DeleteAllItems();
        EXPECT_EQ(list.ItemCount(), 0);
        EXPECT_EQ(list.ColumnHeading(1), "名称");
    });
}

TEST_F(ControlStateTest, ColumnsKeepTheirAlignmentAndGridLinesAreTheLists) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        Control list = dlg.Item(kList);
        EXPECT_FALSE(list.GridLines());  // off in every new window
        list.SetGridLines(true);
        EXPECT_TRUE(list.GridLines());
        dlg.Item(kEdit).SetGridLines(true);  // no list, no lines
        EXPECT_FALSE(dlg.Item(kEdit).GridLines());

        // Inserted before the two columns of the window: the alignments move
        // with their columns, and a column given none is left-aligned.
        list.InsertColumn(0, "中", 30, ColumnAlign::Center);
        list.InsertColumn(3, "右", 30, ColumnAlign::Right);
        EXPECT_EQ(list.ColumnAlignment(0), ColumnAlign::Center);
        EXPECT_EQ(list.ColumnAlignment(1), ColumnAlign::Left);
        EXPECT_EQ(list.ColumnAlignment(2), ColumnAlign::Left);
        EXPECT_EQ(list.ColumnAlignment(3), ColumnAlign::Right);
        EXPECT_EQ(list.ColumnAlignment(4), ColumnAlign::Left);
        EXPECT_EQ(list.ColumnHeading(2), "名称");
        const auto snap = Snapshot(dlg, kList);
        ASSERT_TRUE(snap.has_value());
        EXPECT_TRUE(snap->gridLines);
        EXPECT_EQ(snap->columnAligns, (std::vector<ColumnAlign>{ColumnAlign::Center, ColumnAlign::Left,
                                                                ColumnAlign::Left, ColumnAlign::Right}));
    });
}

TEST_F(ControlStateTest, TheFocusFollowsTheUserAndStartsNowhere) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        EXPECT_EQ(dlg.GetFocus(), 0);
        input::TakeFocus(dlg, kButton);
        EXPECT_EQ(dlg.GetFocus(), kButton);
        input::Type(dlg, kEdit, "12");  // typing goes where the focus is
        EXPECT_EQ(dlg.GetFocus(), kEdit);
        input::LeaveFocus(dlg, kButton);  // not the focus: it stays
        EXPECT_EQ(dlg.GetFocus(), kEdit);
        input::LeaveFocus(dlg, kEdit);
        EXPECT_EQ(dlg.GetFocus(), 0);
        input::TakeFocus(dlg, 4242);  // no such control
        EXPECT_EQ(dlg.GetFocus(), 0);
        input::TakeFocus(dlg, kSlider);
    });
    // A new window starts without a focus.
    RunModal(dlg, [&](Dialog&) { EXPECT_EQ(dlg.GetFocus(), 0); });
}

// The driver reckons a list's cells from its state: the header and each row
// 16 pixels high (the font's 12 and 4), the columns at their widths. The
// panel's list has columns of 40 and 80 pixels and three rows.
TEST_F(ControlStateTest, ListCellsUnderAPointAndTheirRectangles) {
    struct Case {
        const char* where;
        Point point;  // the list's client pixels
        ListCell cell;
    };
    const Case cases[] = {
        {"first cell", {0, 16}, {0, 0}},
        {"second column, last row", {119, 63}, {2, 1}},
        {"the header", {10, 15}, {}},
        {"below the last row", {10, 64}, {}},
        {"right of the last column", {120, 20}, {}},
        {"left of the list", {-1, 20}, {}},
    };
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.where);
            EXPECT_EQ(dlg.Item(kList).SubItemHitTest(c.point), c.cell);
        }
        EXPECT_EQ(dlg.Item(kList).SubItemRect(1, 1), (Rect{40, 32, 80, 16}));
        EXPECT_EQ(dlg.Item(kList).SubItemRect(3, 0), Rect{});              // no such row
        EXPECT_EQ(dlg.Item(kList).SubItemRect(0, 2), Rect{});              // no such column
        EXPECT_EQ(dlg.Item(kButton).SubItemHitTest({0, 16}), ListCell{});  // not a list
    });
}

// A control made at run time reads and takes input as a template's does,
// once per window; a new window starts without it.
TEST_F(ControlStateTest, AControlMadeLaterLivesAsLongAsItsWindow) {
    constexpr int kLater = 1500;
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        ASSERT_TRUE(dlg.CreateControl(ControlKind::Edit, kLater, kHidden));
        EXPECT_FALSE(dlg.CreateControl(ControlKind::Edit, kLater));  // one per id
        EXPECT_FALSE(dlg.CreateControl(ControlKind::Edit, kButton));
        Control later = dlg.Item(kLater);
        EXPECT_EQ(later.Kind(), ControlKind::Edit);
        EXPECT_FALSE(later.Visible());
        EXPECT_EQ(later.PixelRect(), Rect{});
        later.MoveWindow({50, 60, 70, 16});
        later.Show(true);
        EXPECT_EQ(later.PixelRect(), (Rect{50, 60, 70, 16}));
        later.SetText("ab");
        later.SetFocus();
        later.SetCaretToEnd();
        EXPECT_EQ(dlg.GetFocus(), kLater);
        EXPECT_EQ(later.EndShownRequests(), 1u);
        input::Type(dlg, kLater, "abc");
        input::LeaveFocus(dlg, kLater);
        EXPECT_EQ(later.Text(), "abc");
        EXPECT_EQ(dlg.GetFocus(), 0);
        // The template's rows keep their places; the new one comes after them.
        const auto snap = Snapshot(dlg);
        ASSERT_TRUE(snap);
        EXPECT_EQ(snap->controls.back().id, kLater);
        EXPECT_EQ(snap->controls.back().placed, (Rect{50, 60, 70, 16}));
        EXPECT_EQ(dlg.Item(kButton).PixelRect(), (Rect{10, 10, 75, 21}));
    });
    EXPECT_EQ(std::count(dlg.delivered.begin(), dlg.delivered.end(), Delivered{Notify::KillFocus, kLater, true}), 1);
    EXPECT_FALSE(dlg.CreateControl(ControlKind::Edit, kLater));  // no window
    RunModal(dlg, [&](Dialog&) { EXPECT_FALSE(dlg.Item(kLater).Exists()); });
}

TEST_F(ControlStateTest, MinimisingKeepsTheWindowShownAndCountsTheRequests) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        EXPECT_EQ(dlg.MinimizeRequests(), 0u);
        dlg.MinimizeWindow();
        EXPECT_EQ(dlg.MinimizeRequests(), 1u);
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_EQ(Snapshot(dlg)->minimizeRequests, 1u);
    });
    RunModal(dlg, [&](Dialog&) { EXPECT_EQ(dlg.MinimizeRequests(), 0u); });
}

// A browser shows the address it is sent to and hands it to the desktop's
// browser, again on a click on its link; only web addresses go there. Any
// other control ignores the call.
TEST_F(ControlStateTest, ABrowserShowsItsAddressAndHandsOnlyWebAddressesOn) {
    const struct {
        const char* address;
        bool handed;
    } cases[] = {
        {"https://share.example/s/abc", true},
        {"http://www.example.com/", true},
        {"HTTPS://WWW.EXAMPLE.COM", true},
        {"file:///usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"ftp://files.example/setup.exe", false},
        {"/tmp/setup.sh", false},
        {"http://", false},
        {"", false},
    };
    Dialog d(kBrowserDlg);
    RunModal(d, [&](Dialog&) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.address);
            const size_t before = driver.OpenedUrls().size();
            d.Item(kBrowser).Navigate(c.address);
            EXPECT_EQ(d.Item(kBrowser).Text(), c.address);
            input::Click(d, kBrowser);
            const auto urls = driver.OpenedUrls();
            ASSERT_EQ(urls.size(), before + (c.handed ? 2 : 0));
            if (c.handed) {
                EXPECT_EQ(urls.back(), c.address);
            }
        }
        d.Item(kStatic).Navigate("https://share.example/s/abc");
        EXPECT_EQ(d.Item(kStatic).Text(), "标签");
        const size_t opened = driver.OpenedUrls().size();
        input::Click(d, kStatic);
        EXPECT_EQ(driver.OpenedUrls().size(), opened);
    });
}

TEST_F(ControlStateTest, DialogUnitsMapThroughTheBaseUnits) {
    Recorder dlg;
    // The driver's font: 6 x 12 pixels; x * 6 / 4, y * 12 / 8.
    EXPECT_EQ(dlg.MapDialogRect({4, 8, 40, 16}), (Rect{6, 12, 60, 24}));
    RunModal(dlg, [&](Dialog&) {
        EXPECT_EQ(dlg.Item(kButton).PixelRect(), (Rect{10, 10, 75, 21}));
        EXPECT_EQ(dlg.ClientRect(), (Rect{0, 0, 480, 465}));
        EXPECT_EQ(dlg.WindowText(), "面板");
    });
}

// Every call on a dialog without a window, or on an id its template lacks,
// does nothing, reads as empty and queues nothing for the view.
TEST_F(ControlStateTest, CallsThatFindNoControlAreHarmless) {
    auto exercise = [](Control c) {
        c.SetText("x");
        c.Enable(true);
        c.Show(true);
        c.SetCheck(1);
        c.ResetContent();
        EXPECT_EQ(c.AddString("a"), -1);
        EXPECT_EQ(c.InsertString(0, "a"), -1);
        c.DeleteString(0);
        c.SetCurSel(0);
        c.SetRange(0, 10);
        c.SetPos(5);
        c.InsertColumn(0, "h", 10);
        c.DeleteAllItems();
        EXPECT_EQ(c.InsertItem(-1, "r"), -1);
        c.SetItemText(0, 0, "t");
        c.SelectRow(0);
        c.SetPicture(3);
        c.SetFont(Font{"正楷", {}, 12});
        c.SetCursor(kCursorHand);
        c.SetLimitText(2);
        c.SetTicFreq(5);
        EXPECT_FALSE(c.Exists());
        EXPECT_EQ(c.Text(), "");
        EXPECT_FALSE(c.Enabled());
        EXPECT_FALSE(c.Visible());
        EXPECT_EQ(c.Check(), 0);
        EXPECT_EQ(c.Count(), 0);
        EXPECT_EQ(c.ItemText(0), "");
        EXPECT_EQ(c.CurSel(), -1);
        EXPECT_EQ(c.Pos(), 0);
        EXPECT_EQ(c.RangeMax(), 0);
        EXPECT_EQ(c.ColumnCount(), 0);
        EXPECT_EQ(c.ItemText(0, 0), "");
        EXPECT_EQ(c.ItemCount(), 0);
        EXPECT_EQ(c.SelectedRow(), -1);
        EXPECT_EQ(c.Picture(), 0);
        EXPECT_FALSE(c.GetFont().has_value());
        EXPECT_EQ(c.Cursor(), 0);
        EXPECT_EQ(c.LimitText(), 0);
        EXPECT_EQ(c.TicFreq(), 0);
        EXPECT_EQ(c.PixelRect(), Rect{});
    };

    Recorder closed;
    exercise(closed.Item(kEdit));
    std::thread([&] { exercise(closed.Item(kSlider)); }).join();
    closed.SetWindowText("t");
    closed.ShowWindow(true);
    closed.SetTimer(1, 100);
    closed.EndDialog(IDOK);
    closed.PostClose();
    closed.DestroyWindow();
    EXPECT_EQ(closed.WindowText(), "");
    EXPECT_FALSE(closed.IsWindowVisible());
    EXPECT_EQ(closed.Parent(), nullptr);
    EXPECT_FALSE(Snapshot(closed).has_value());
    input::Click(closed, kButton);
    EXPECT_FALSE(input::KeyDown(closed, kKeyEscape));
    EXPECT_EQ(driver.Pump(), 0);
    EXPECT_FALSE(driver.TimerRunning(closed, 1));

    RunModal(closed, [&](Dialog&) {
        driver.Pump();  // the window's first paint
        closed.delivered.clear();
        exercise(closed.Item(4242));
        exercise(closed.Item(-1));  // the labels nobody addresses
        exercise(closed.Item(0));
        input::Click(closed, 4242);
        EXPECT_EQ(driver.Pump(), 0);
        EXPECT_TRUE(closed.delivered.empty());
    });
}

TEST_F(ControlStateTest, UnregisteredTemplateOpensAnEmptyWindow) {
    Recorder dlg(kUnregisteredDlg);
    bool ran = false;
    RunModal(dlg, [&](Dialog&) {
        ran = true;
        auto snap = Snapshot(dlg);
        ASSERT_TRUE(snap.has_value());
        EXPECT_TRUE(snap->controls.empty());
    });
    EXPECT_TRUE(ran);
}

// A write is visible to a read on the writing thread at once; the view
// hears of it only when the GUI thread runs its queue.
TEST_F(ControlStateTest, WriteFromAnotherThreadReadsBackAtOnceAndReachesTheViewAfterAPump) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        driver.Pump();
        const int textBefore = driver.RefreshCount(dlg, kStatic);
        const int windowBefore = driver.RefreshCount(dlg, 0);
        std::string readBack;
        int posBack = -1;
        std::thread worker([&] {
            dlg.Item(kStatic).SetText("HX-940");
            readBack = dlg.Item(kStatic).Text();
            dlg.Item(kSlider).SetPos(33);
            posBack = dlg.Item(kSlider).Pos();
            dlg.SetWindowText("新标题");
        });
        worker.join();
        EXPECT_EQ(readBack, "HX-940");
        EXPECT_EQ(posBack, 33);
        EXPECT_EQ(dlg.Item(kStatic).Text(), "HX-940");
        EXPECT_EQ(driver.RefreshCount(dlg, kStatic), textBefore);
        driver.Pump();
        EXPECT_EQ(driver.RefreshCount(dlg, kStatic), textBefore + 1);
        EXPECT_EQ(driver.RefreshCount(dlg, 0), windowBefore + 1);
        EXPECT_EQ(Snapshot(dlg, kStatic)->text, "HX-940");
        EXPECT_EQ(Snapshot(dlg)->title, "新标题");
    });
}

// Refreshes queued for a window that closed before they ran never reach the
// view, nor the next window of the same dialog.
TEST_F(ControlStateTest, RefreshesOfAClosedWindowAreDropped) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) { dlg.Item(kStatic).SetText("old"); });
    RunModal(dlg, [&](Dialog&) {
        driver.Pump();
        EXPECT_EQ(driver.RefreshCount(dlg, kStatic), 0);
        EXPECT_EQ(dlg.Item(kStatic).Text(), "标签");
    });
}

// Writes queued while the GUI thread is busy: each control's refresh still
// queued shows every later write to it, once, at its place in the queue; a
// write after its refresh ran queues a new one.
TEST_F(ControlStateTest, WritesToAControlWhoseRefreshWaitsAreShownByIt) {
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        driver.Pump();
        const int staticBefore = driver.RefreshCount(dlg, kStatic);
        const int sliderBefore = driver.RefreshCount(dlg, kSlider);
        const int windowBefore = driver.RefreshCount(dlg, 0);
        std::vector<std::pair<int, std::string>> order;
        driver.OnRefresh([&](Dialog& d, int id) {
            const auto snap = Snapshot(d, id);
            order.emplace_back(id, id == 0 ? Snapshot(d)->title : snap ? snap->text + std::to_string(snap->pos) : "");
        });
        std::thread watch([&] {
            for (int i = 1; i <= 100; ++i) dlg.Item(kStatic).SetText("第" + std::to_string(i) + "行");
            dlg.Item(kSlider).SetPos(40);
            dlg.SetWindowText("甲");
            dlg.Item(kStatic).SetText("最后");
            dlg.Item(kSlider).SetPos(60);
            dlg.SetWindowText("乙");
        });
        watch.join();
        EXPECT_EQ(dlg.Item(kStatic).Text(), "最后") << "the layer's state is exact after every write";
        driver.Pump();
        driver.OnRefresh(nullptr);
        EXPECT_EQ(driver.RefreshCount(dlg, kStatic), staticBefore + 1);
        EXPECT_EQ(driver.RefreshCount(dlg, kSlider), sliderBefore + 1);
        EXPECT_EQ(driver.RefreshCount(dlg, 0), windowBefore + 1);
        // In the order of each control's first write, each showing its latest state.
        const std::vector<std::pair<int, std::string>> want{{kStatic, "最后0"}, {kSlider, "60"}, {0, "乙"}};
        EXPECT_EQ(order, want);

        dlg.Item(kStatic).SetText("再一次");
        driver.Pump();
        EXPECT_EQ(driver.RefreshCount(dlg, kStatic), staticBefore + 2);
    });
}

// Several threads write while the GUI thread pumps and reads: every write
// arrives in order, the view never shows a value go back and ends at the
// last one, nothing tears.
TEST_F(ControlStateTest, ManyWritersWhileTheGuiThreadPumps) {
    constexpr int kWrites = 2000;
    Recorder dlg;
    RunModal(dlg, [&](Dialog&) {
        driver.Pump();
        dlg.delivered.clear();
        const int ids[] = {kStatic, kSlider, kCheck, kProgress};
        std::map<int, int> before;
        for (int id : ids) before[id] = driver.RefreshCount(dlg, id);
        // What each refresh shows: the text and the position as the view reads them.
        std::map<int, std::vector<int>> shown;
        driver.OnRefresh([&](Dialog& d, int id) {
            const auto snap = Snapshot(d, id);
            if (!snap) return;
            shown[id].push_back(id == kStatic ? std::stoi("0" + snap->text) : id == kCheck ? snap->check : snap->pos);
        });

        std::atomic<int> finished{0};
        std::vector<std::thread> writers;
        writers.emplace_back([&] {
            for (int i = 1; i <= kWrites; ++i) dlg.Item(kStatic).SetText(std::to_string(i));
            ++finished;
        });
        writers.emplace_back([&] {
            for (int i = 1; i <= kWrites; ++i) dlg.Item(kSlider).SetPos(i % 101);
            ++finished;
        });
        writers.emplace_back([&] {
            for (int i = 1; i <= kWrites; ++i) dlg.Item(kCheck).SetCheck(i % 2);
            ++finished;
        });
        writers.emplace_back([&] {
            int last = 0;
            for (int i = 1; i <= kWrites; ++i) {
                dlg.Item(kProgress).SetPos(i % 100);
                // A reader on another thread never sees a value go back.
                const int edit = std::stoi("0" + dlg.Item(kStatic).Text());
                EXPECT_GE(edit, last);
                last = edit;
                dlg.Item(kEdit).SetText(std::to_string(i));
            }
            ++finished;
        });

        int lastSeen = 0;
        ASSERT_TRUE(driver.PumpUntil(
            [&] {
                auto snap = Snapshot(dlg, kStatic);
                const int seen = std::stoi("0" + snap->text);
                EXPECT_GE(seen, lastSeen);
                lastSeen = seen;
                return finished.load() == static_cast<int>(writers.size());
            },
            60000));
        for (auto& t : writers) t.join();
        driver.Pump();

        EXPECT_EQ(dlg.Item(kStatic).Text(), std::to_string(kWrites));
        EXPECT_EQ(dlg.Item(kSlider).Pos(), kWrites % 101);
        EXPECT_EQ(dlg.Item(kCheck).Check(), kWrites % 2);
        EXPECT_EQ(dlg.Item(kEdit).Text(), std::to_string(kWrites));
        driver.OnRefresh(nullptr);
        for (int id : ids) {
            // Writes that found their control's refresh still queued were shown by it.
            const int refreshes = driver.RefreshCount(dlg, id) - before[id];
            EXPECT_GE(refreshes, 1) << id;
            EXPECT_LE(refreshes, kWrites) << id;
            ASSERT_FALSE(shown[id].empty()) << id;
        }
        EXPECT_TRUE(std::is_sorted(shown[kStatic].begin(), shown[kStatic].end()));
        EXPECT_EQ(shown[kStatic].back(), kWrites);
        EXPECT_EQ(shown[kSlider].back(), kWrites % 101);
        EXPECT_EQ(shown[kCheck].back(), kWrites % 2);
        EXPECT_EQ(shown[kProgress].back(), kWrites % 100);
        // Every change of an edit's text is told to its page.
        const auto edits =
            std::count(dlg.delivered.begin(), dlg.delivered.end(), Delivered{Notify::EditChange, kEdit, true});
        EXPECT_EQ(edits, kWrites);
        EXPECT_TRUE(
            std::all_of(dlg.delivered.begin(), dlg.delivered.end(), [](const Delivered& d) { return d.onGuiThread; }));
    });
}

}  // namespace
}  // namespace ui::testing_support
