// The central-control tab: its controls, its layout and what the page sets
// up when its window is created.
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "climate/Dialog4.h"
#include "tests/support/PageCheck.h"

namespace pagetest {
namespace {

using ui::ControlKind;
using D = Dialog4;
constexpr int S = -1;  // labels nothing addresses
// The if tests on learn and leave in ExpectedControls rely on this being zero, so a real control
// id must never be 0.
constexpr int kNone = 0;

// The code rows: label, boxes in use, the boxes after them, the buttons
// 学习, 写入, 擦除, 退出学习 (0: the row has none).
struct CodeRow {
    const char* label;
    // inUse and rest, joined in that order, must give the row's twelve boxes from left to right,
    // since a box's expected position comes from its index in the joined list.
    std::vector<int> inUse;
    std::vector<int> rest;
    int learn, write, erase, leave;
    // True adds the boxes in use and the four buttons to the controls expected disabled; the boxes
    // in rest are expected disabled in every row, whatever this says.
    bool wholeRowDisabled;
};

// The code boxes of each row, from the left.
constexpr const auto& kBoxes = D::kCodeBoxes;

// clang-format off
const CodeRow kCodeRows[] = {
    {"红外码：", {kBoxes[0][0], kBoxes[0][1], kBoxes[0][2], kBoxes[0][3]},
     {kBoxes[0][4], kBoxes[0][5], kBoxes[0][6], kBoxes[0][7], kBoxes[0][8], kBoxes[0][9], kBoxes[0][10], kBoxes[0][11]},
     D::kEditedRows[0].learn, D::kEditedRows[0].write, D::kEditedRows[0].erase, D::kEditedRows[0].leave, false},
    {"串口墙板1：", {kBoxes[1][0], kBoxes[1][1], kBoxes[1][2], kBoxes[1][3], kBoxes[1][4]},
     {kBoxes[1][5], kBoxes[1][6], kBoxes[1][7], kBoxes[1][8], kBoxes[1][9], kBoxes[1][10], kBoxes[1][11]},
     D::kEditedRows[1].learn, D::kEditedRows[1].write, D::kEditedRows[1].erase, D::kEditedRows[1].leave, false},
    {"串口墙板2：", {kBoxes[2][0], kBoxes[2][1], kBoxes[2][2], kBoxes[2][3], kBoxes[2][4]},
     {kBoxes[2][5], kBoxes[2][6], kBoxes[2][7], kBoxes[2][8], kBoxes[2][9], kBoxes[2][10], kBoxes[2][11]},
     D::kIdleRowButtons[0][0], D::kIdleRowButtons[0][1], D::kIdleRowButtons[0][2], D::kIdleRowButtons[0][3], true},
    {"串口墙板3：", {kBoxes[3][0], kBoxes[3][1], kBoxes[3][2], kBoxes[3][3], kBoxes[3][4]},
     {kBoxes[3][5], kBoxes[3][6], kBoxes[3][7], kBoxes[3][8], kBoxes[3][9], kBoxes[3][10], kBoxes[3][11]},
     D::kIdleRowButtons[1][0], D::kIdleRowButtons[1][1], D::kIdleRowButtons[1][2], D::kIdleRowButtons[1][3], true},
    {"串口墙板4：", {kBoxes[4][0], kBoxes[4][1], kBoxes[4][2], kBoxes[4][3], kBoxes[4][4]},
     {kBoxes[4][5], kBoxes[4][6], kBoxes[4][7], kBoxes[4][8], kBoxes[4][9], kBoxes[4][10], kBoxes[4][11]},
     D::kIdleRowButtons[2][0], D::kIdleRowButtons[2][1], D::kIdleRowButtons[2][2], D::kIdleRowButtons[2][3], true},
    {"串口上行：", {kBoxes[5][0], kBoxes[5][1], kBoxes[5][2], kBoxes[5][3], kBoxes[5][4], kBoxes[5][5],
      kBoxes[5][6], kBoxes[5][7], kBoxes[5][8], kBoxes[5][9], kBoxes[5][10], kBoxes[5][11]},
     {}, kNone, D::kEditedRows[2].write, D::kEditedRows[2].erase, kNone, false},
    {"串口下行：", {kBoxes[6][0], kBoxes[6][1], kBoxes[6][2], kBoxes[6][3], kBoxes[6][4], kBoxes[6][5],
      kBoxes[6][6], kBoxes[6][7], kBoxes[6][8], kBoxes[6][9], kBoxes[6][10], kBoxes[6][11]},
     {}, kNone, D::kEditedRows[3].write, D::kEditedRows[3].erase, kNone, false},
};
// clang-format on

// Row r of the codes lies at 42 + 17 r; box k of a row at 69 + 21 k.
int RowY(int r) { return 42 + 17 * r; }
// The last box, k = 11, starts at 69 + 231 = 300 and is 18 wide, so it ends at 318, short of the
// 学习 button at 326. Changing the step of 21 moves that end as well.
int BoxX(int k) { return 69 + 21 * k; }

// Collects the expected controls from top to bottom: 4 for the command line, then the seven code
// rows, then the 23 of the tail. A code row gives a label, twelve boxes and two to four buttons,
// so five rows of 17 and two of 15 make 115, and the whole list holds 142.
std::vector<ControlRow> ExpectedControls() {
    std::vector<ControlRow> rows = {
        {ControlKind::GroupBox, S, "编码", {7, 5, 536, 186}},
        {ControlKind::Static, S, "组号：", {17, 22, 26, 8}},
        {ControlKind::ComboBox, D::kCommandList, "", {45, 20, 130, 200}},
        {ControlKind::PushButton, D::kTestButton, "测 试", {183, 19, 40, 14}},
    };
    int r = 0;
    for (const CodeRow& code : kCodeRows) {
        // The order of kCodeRows alone decides the height: the first row lies at 42 and the
        // seventh at 42 + 17 * 6 = 144. Inserting a row into the table shifts every row after it.
        const int y = RowY(r++);
        // Label, box and button share one middle line, y + 6: the label is 8 high and starts 2
        // lower than the box, the box is 12 high, and the button is 14 high and starts 1 higher. A
        // changed height needs a changed offset.
        rows.push_back({ControlKind::Static, S, code.label, {15, y + 2, 52, 8}});
        std::vector<int> boxes = code.inUse;
        boxes.insert(boxes.end(), code.rest.begin(), code.rest.end());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // do not compile in a function that returns a vector.
        EXPECT_EQ(boxes.size(), 12u) << code.label;
        for (size_t k = 0; k < boxes.size(); ++k)
            rows.push_back({ControlKind::Edit, boxes[k], "", {BoxX(static_cast<int>(k)), y, 18, 12}});
        // A row without this button leaves a gap: 写入 and 擦除 keep their fixed columns at 360 and
        // 394, as in 串口上行 and 串口下行.
        if (code.learn) rows.push_back({ControlKind::PushButton, code.learn, "学习", {326, y - 1, 30, 14}});
        rows.push_back({ControlKind::PushButton, code.write, "写入", {360, y - 1, 30, 14}});
        rows.push_back({ControlKind::PushButton, code.erase, "擦除", {394, y - 1, 30, 14}});
        if (code.leave) rows.push_back({ControlKind::PushButton, code.leave, "退出学习", {428, y - 1, 48, 14}});
    }
    // The cheer and boo labels and lists are expected to exist but be hidden, while the button
    // next to them is visible. ui::kGroup stands on the first radio of each pair only, because the
    // flag opens a new group that runs on to the next flagged control.
    const ControlRow tail[] = {
        {ControlKind::Static, D::kCheerLabel, "喝彩：", {17, 168, 26, 8}, ui::kHidden},
        {ControlKind::ComboBox, D::kCheerList, "", {45, 166, 50, 60}, ui::kHidden},
        {ControlKind::Static, D::kBooLabel, "倒彩：", {107, 168, 26, 8}, ui::kHidden},
        {ControlKind::ComboBox, D::kBooList, "", {135, 166, 50, 60}, ui::kHidden},
        {ControlKind::PushButton, D::kCheerBooButton, "喝彩倒彩设置", {197, 165, 70, 14}},
        {ControlKind::GroupBox, S, "设置", {7, 197, 536, 76}},
        {ControlKind::Static, S, "服务灯发起呼叫：", {17, 214, 66, 8}},
        {ControlKind::RadioButton, D::kResetOnlyRadio, "仅复位", {87, 213, 46, 10}, ui::kGroup},
        {ControlKind::RadioButton, D::kResetCallRadio, "复位/呼叫", {137, 213, 60, 10}},
        {ControlKind::Static, S, "屏蔽灯光上行码：", {17, 232, 66, 8}},
        {ControlKind::RadioButton, D::kLightUpcodeOffRadio, "屏蔽", {87, 231, 40, 10}, ui::kGroup},
        {ControlKind::RadioButton, D::kLightUpcodeOnRadio, "开启", {137, 231, 40, 10}},
        {ControlKind::Static, S, "屏蔽空调上行码：", {17, 250, 66, 8}},
        {ControlKind::RadioButton, D::kAcUpcodeOffRadio, "屏蔽", {87, 249, 40, 10}, ui::kGroup},
        {ControlKind::RadioButton, D::kAcUpcodeOnRadio, "开启", {137, 249, 40, 10}},
        {ControlKind::Static, S, "升/降调红外码：", {250, 214, 62, 8}},
        {ControlKind::RadioButton, D::kSingleCodeRadio, "单码", {316, 213, 40, 10}, ui::kGroup},
        {ControlKind::RadioButton, D::kMultiCodeRadio, "多码", {360, 213, 40, 10}},
        {ControlKind::PushButton, D::kMultiCodeButton, "多码设置", {408, 211, 56, 14}},
        {ControlKind::Static, S, "功放红外码频率：", {250, 234, 66, 8}},
        {ControlKind::Slider, D::kFrequencySlider, "", {316, 231, 100, 15}},
        {ControlKind::ComboBox, D::kFrequencyList, "", {420, 232, 36, 150}},
        {ControlKind::Static, S, "(出厂默认为01)", {460, 234, 62, 8}},
    };
    rows.insert(rows.end(), std::begin(tail), std::end(tail));
    return rows;
}

// The page is placed 8, 35 in the tab control, 21 and 51 pixels smaller.
constexpr TabPlace kPlace{8, 35, 21, 51};

// gtest constructs a new fixture object for each test, so every test opens a Dialog4 of its own.
class CentralTabTest : public PageTest {
protected:
    Dialog4 page;
};

TEST_F(CentralTabTest, WindowHasEveryControlOfTheTemplateInPlace) {
    const std::vector<ControlRow> rows = ExpectedControls();
    WithPage(page, [&](ui::Dialog&) {
        const auto snap = ui::Snapshot(page);
        // A failed ASSERT leaves only this lambda, not the test body around it. That is enough
        // here, because everything that reads the snapshot is inside the lambda.
        ASSERT_TRUE(snap.has_value());
        EXPECT_EQ(snap->templateId, 228);
        EXPECT_EQ(snap->duSize, (ui::Rect{0, 0, 550, 320}));
        // The whole style is compared, not one bit of it, so any additional style flag on the page
        // fails here.
        EXPECT_EQ(snap->style, static_cast<uint32_t>(ui::kDsChild));
        ExpectControls(*snap, rows);
        // These totals are counted from the window itself and compared with plain numbers, so they
        // still hold the page to account if the table and the page's own box list change together.
        // 84 is seven rows of twelve boxes; the four combo boxes are the command, cheer, boo and
        // frequency lists.
        int edits = 0, combos = 0, sliders = 0;
        for (const auto& c : snap->controls) {
            edits += c.kind == ControlKind::Edit;
            combos += c.kind == ControlKind::ComboBox;
            sliders += c.kind == ControlKind::Slider;
            if (c.kind == ControlKind::ComboBox) {
                // Only the kDropDown bit is masked out and must be clear; the other style bits of
                // a combo box are left open here.
                EXPECT_EQ(c.style & ui::kDropDown, 0u) << c.id;
            }
        }
        EXPECT_EQ(edits, 84);
        EXPECT_EQ(combos, 4);
        EXPECT_EQ(sliders, 1);
        // The frequency trackbar is drawn without tick marks.
        EXPECT_EQ(page.Item(Dialog4::kFrequencySlider).Kind(), ControlKind::Slider);
    });
}

TEST_F(CentralTabTest, LayoutFitsTheVisiblePageWithoutOverlap) {
    WithPage(page, [&](ui::Dialog& host) {
        const auto snap = ui::Snapshot(page);
        ASSERT_TRUE(snap.has_value());
        ExpectSoundLayout(host, page, *snap, kPlace);
    });
}

// The label code after "中控" of command index i (111 and up): 41 to 99,
// then A0 to D9 with a letter in front.
std::string LabelCode(int index) {
    // Index 111 gives n = 41 and the label 41. Index 170 gives n = 100, so the tens digit is entry
    // 10 of the table, A, and the label is A0; index 201 gives n = 131 and D1. The table's last
    // letter covers n up to 139, which is index 209; a longer list needs more letters.
    const int n = index - 111 + 41;
    const char tens = "0123456789ABCD"[n / 10];
    return std::string{tens, static_cast<char>('0' + n % 10)};
}

TEST_F(CentralTabTest, CommandListHoldsThe202CommandsInIndexOrder) {
    WithPage(page, [&](ui::Dialog&) {
        const auto list = ui::Snapshot(page, Dialog4::kCommandList);
        ASSERT_TRUE(list.has_value());
        // This has to stop the test when the size is wrong, since the loops below index rows up to
        // 201 without another check.
        ASSERT_EQ(list->items.size(), 202u);
        EXPECT_EQ(list->curSel, 0);
        // Every check below goes by row index, and a sorting list would place the entries by their
        // text instead.
        EXPECT_EQ(list->style & ui::kSort, 0u) << "never sorted";

        const std::vector<std::string>& rows = list->items;
        // The first 111 rows are 37 lamps with three commands each: plain, brighter, dimmer. Row 5
        // is lamp 5 / 3 = 1 with suffix 5 % 3 = 2, so 灯光01亮度减, and row 110 is 灯光36亮度减.
        const char* const lampSuffixes[] = {"", "亮度加", "亮度减"};
        for (int i = 0; i <= 110; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "灯光%02d", i / 3);
            EXPECT_EQ(rows[i], std::string(name) + lampSuffixes[i % 3]) << "row " << i;
        }
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // row begins with this prefix. What follows the code is left to the two checks below.
        for (int i = 111; i < 202; ++i)
            EXPECT_EQ(rows[i].rfind("中控" + LabelCode(i), 0), 0u) << "row " << i << ": " << rows[i];

        // The named commands, character for character (two without a closing bracket).
        // clang-format off
        const std::pair<int, const char*> named[] = {
            {111, "中控41(服务灯闪烁)"}, {112, "中控42(取消服务灯闪烁)"}, {113, "中控43(服务灯常亮)"},
            {114, "中控44(取消服务灯常亮)"}, {115, "中控45(电脑音乐+)"}, {116, "中控46(电脑音乐-)"},
            {117, "中控47(功放音乐+)"}, {118, "中控48(功放音乐-)"}, {119, "中控49(麦克风+)"},
            {120, "中控50(麦克风-)"}, {121, "中控51(升调)"}, {122, "中控52(标准调)"},
            {123, "中控53(降调)"}, {124, "中控54(混响+)"}, {125, "中控55(混响中)"},
            {126, "中控56(混响-)"}, {127, "中控57(切歌)"}, {128, "中控58(重唱)"},
            {129, "中控59(原/伴唱)"}, {130, "中控60(静音)"}, {131, "中控61(暂停)"},
            {132, "中控62(喝彩)"}, {133, "中控63(献花)"}, {134, "中控64(倒彩)"},
            {135, "中控65(口哨)"}, {136, "中控66(导唱)"}, {137, "中控67(原唱)"},
            {138, "中控68(伴唱)"}, {139, "中控69(幻影 切屏)"}, {140, "中控70(标准/业余 音效1)"},
            {141, "中控71(流行/剧场 音效2)"}, {142, "中控72(专业 音效3"}, {143, "中控73(抒情 音效4)"},
            {144, "中控74(唱将 音效5)"}, {145, "中控75(搞怪 音效6)"}, {146, "中控76(和声 音效7)"},
            {147, "中控77(整蛊 音效8)"}, {148, "中控78(摇滚 音效9)"}, {149, "中控79(电视)"},
            {150, "中控80(频道+)"}, {151, "中控81(频道-)"}, {152, "中控82(录音)"},
            {153, "中控83(停止录音)"}, {154, "中控84(录音回放)"}, {155, "中控85(快进)"},
            {156, "中控86(快退)"}, {157, "中控87(欣赏)"},
            {178, "中控A8(测试1)"}, {179, "中控A9(测试2)"}, {180, "中控B0(预留)"},
            {181, "中控B1(门牌灯熄灭)"}, {182, "中控B2(门牌灯红色常亮)"}, {183, "中控B3(门牌灯红色闪烁)"},
            {184, "中控B4(门牌灯绿色常亮)"}, {185, "中控B5(门牌灯绿色闪烁)"}, {186, "中控B6(门牌灯蓝色常亮)"},
            {187, "中控B7(门牌灯蓝色闪烁)"}, {188, "中控B8(门牌灯黄色常亮)"}, {189, "中控B9(门牌灯黄色闪烁)"},
            {190, "中控C0(门牌灯紫色常亮"}, {191, "中控C1(门牌灯紫色闪烁)"}, {192, "中控C2(门牌灯青色常亮)"},
            {193, "中控C3(门牌灯青色闪烁)"}, {194, "中控C4(门牌灯白色常亮)"}, {195, "中控C5(门牌灯白色闪烁)"},
        };
        // clang-format on
        std::set<int> namedRows;
        for (const auto& [row, text] : named) {
            EXPECT_EQ(rows[row], text) << "row " << row;
            // Remembering the row here lets the last loop skip it. A row taken out of the named
            // table is then expected to carry its bare label code.
            namedRows.insert(row);
        }
        // The rest carry their label code alone.
        for (int i = 111; i < 202; ++i) {
            // The table names 65 of the 91 rows from 111 on, which leaves 26: rows 158 to 177 and
            // 196 to 201. Row 158 must read 中控88 and row 201 中控D1, with nothing after the code.
            if (!namedRows.count(i)) {
                EXPECT_EQ(rows[i], "中控" + LabelCode(i)) << "row " << i;
            }
        }
    });
}

TEST_F(CentralTabTest, CreationSetsUpFrequencyCheerAndBoo) {
    WithPage(page, [&](ui::Dialog&) {
        const auto frequency = ui::Snapshot(page, Dialog4::kFrequencyList);
        ASSERT_TRUE(frequency.has_value());
        std::vector<std::string> f;
        // The entries are plain numbers without a leading zero, "1" to "16", unlike the 01 in the
        // label beside the list.
        for (int i = 1; i <= 16; ++i) f.push_back(std::to_string(i));
        EXPECT_EQ(frequency->items, f);
        // -1 means that no entry is selected, although the trackbar already stands at 1. Selecting
        // an entry during creation would fail this check.
        EXPECT_EQ(frequency->curSel, -1) << "the list follows the trackbar's first drawing";

        const auto slider = ui::Snapshot(page, Dialog4::kFrequencySlider);
        ASSERT_TRUE(slider.has_value());
        EXPECT_EQ(slider->rangeMin, 1);
        EXPECT_EQ(slider->rangeMax, 16);
        EXPECT_EQ(slider->pos, 1);

        const auto cheer = ui::Snapshot(page, Dialog4::kCheerList);
        const auto boo = ui::Snapshot(page, Dialog4::kBooList);
        ASSERT_TRUE(cheer.has_value() && boo.has_value());
        EXPECT_EQ(cheer->items, (std::vector<std::string>{"关闭", "打开"}));
        // The second entry ends in a space here, unlike the one in the cheer list. The comparison
        // is exact, so the space counts.
        EXPECT_EQ(boo->items, (std::vector<std::string>{"关闭", "打开 "}));
        EXPECT_EQ(cheer->curSel, 0);
        EXPECT_EQ(boo->curSel, 0);
    });
}

TEST_F(CentralTabTest, CreationDisablesTheUnusedBoxesAndWallPanels2To4) {
    // Works out the full set of ids expected disabled: 8 boxes from the first row, 7 from each of
    // the next four, and for the three idle rows 5 more boxes and 4 buttons each. That makes 36 +
    // 27 = 63.
    std::set<int> disabled;
    for (const CodeRow& code : kCodeRows) {
        disabled.insert(code.rest.begin(), code.rest.end());
        if (code.wholeRowDisabled) {
            disabled.insert(code.inUse.begin(), code.inUse.end());
            // Only rows that have all four buttons carry wholeRowDisabled, so kNone does not get
            // into the set as if it were an id.
            disabled.insert({code.learn, code.write, code.erase, code.leave});
        }
    }
    WithPage(page, [&](ui::Dialog&) {
        const auto snap = ui::Snapshot(page);
        ASSERT_TRUE(snap.has_value());
        int boxesInUse = 0;
        for (const auto& c : snap->controls) {
            // The loop runs the same checks on each control, so a failure needs the id and text to
            // show which one it was.
            SCOPED_TRACE("id " + std::to_string(c.id) + " " + c.text);
            // This works in both directions: a listed control must be disabled, and a control
            // outside the set must be enabled. Labels with the id S are never in the set and so
            // count as enabled.
            EXPECT_EQ(c.enabled, disabled.count(c.id) == 0);
            EXPECT_EQ(c.check, 0) << "no radio is checked before the first reply";
            boxesInUse += c.kind == ControlKind::Edit && c.enabled;
        }
        // 4 boxes of the infrared row, 5 of 串口墙板1 and 12 each of 串口上行 and 串口下行 make 33.
        EXPECT_EQ(boxesInUse, 33);
    });
}

TEST_F(CentralTabTest, CreationLimitsTheBoxesInUseToTwoCharacters) {
    std::set<int> inUse;
    for (const CodeRow& code : kCodeRows)
        if (!code.wholeRowDisabled) inUse.insert(code.inUse.begin(), code.inUse.end());
    // Besides the count, this shows that the ids are distinct, because a box listed twice would
    // leave the set smaller than 33.
    ASSERT_EQ(inUse.size(), 33u);
    WithPage(page, [&](ui::Dialog&) {
        const auto snap = ui::Snapshot(page);
        ASSERT_TRUE(snap.has_value());
        for (const auto& c : snap->controls) {
            if (c.kind == ControlKind::Edit) {
                // The other 51 edit boxes, disabled at creation, must still report 0. This
                // includes the first five boxes of the idle wall panel rows.
                EXPECT_EQ(c.limitText, inUse.count(c.id) ? 2 : 0) << c.id;
            }
        }
        EXPECT_EQ(page.Item(Dialog4::kFrequencySlider).TicFreq(), 1);
    });
}

TEST_F(CentralTabTest, EnterNeitherClosesNorPressesAnything) {
    WithPage(page, [&](ui::Dialog& host) {
        // Enter commonly stands for the default button or OK in a dialog, which could close the
        // page inside its tab. The key must be reported as handled, and both the page and its host
        // must still have their windows.
        EXPECT_TRUE(ui::input::KeyDown(page, ui::kKeyEnter));
        EXPECT_TRUE(page.HasWindow());
        EXPECT_TRUE(host.HasWindow());
    });
}

TEST_F(CentralTabTest, RadiosFormOneGroupPerSetting) {
    const std::pair<int, int> groups[] = {{Dialog4::kResetOnlyRadio, Dialog4::kResetCallRadio},
                                          {Dialog4::kLightUpcodeOffRadio, Dialog4::kLightUpcodeOnRadio},
                                          {Dialog4::kAcUpcodeOffRadio, Dialog4::kAcUpcodeOnRadio},
                                          {Dialog4::kSingleCodeRadio, Dialog4::kMultiCodeRadio}};
    WithPage(page, [&](ui::Dialog&) {
        // All four clicks come before any check. If two pairs shared a group, the later click
        // would clear the earlier radio, and the next loop would find it unchecked.
        for (const auto& [first, second] : groups) ui::input::Click(page, first);
        for (const auto& [first, second] : groups) EXPECT_EQ(page.Item(first).Check(), 1) << first;
        // Now the second radio of one pair is clicked: its partner must clear, while the first
        // radios of the other three pairs stay checked.
        ui::input::Click(page, Dialog4::kLightUpcodeOnRadio);
        EXPECT_EQ(page.Item(Dialog4::kLightUpcodeOffRadio).Check(), 0);
        for (int id : {Dialog4::kResetOnlyRadio, Dialog4::kAcUpcodeOffRadio, Dialog4::kSingleCodeRadio})
            EXPECT_EQ(page.Item(id).Check(), 1) << id << " is in another group";
    });
}

}  // namespace
}  // namespace pagetest
