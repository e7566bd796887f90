// The global settings tab: its controls, its layout, what the page sets up
// when its window is created, and the data exchange of its two list rows.
#include <string>
#include <vector>

#include "link/TransferState.h"
#include "settings/CStaticSetDialog.h"
#include "tests/support/PageCheck.h"

namespace pagetest {
namespace {

using ui::ControlKind;
using D = CStaticSetDialog;
constexpr int S = -1;  // labels nothing addresses

// Positions are in dialog units: x, y, width, height. A combo's height includes its dropped list,
// which is why the one at y 19 is 150 high though the next starts at y 37. The page is 550 by 320,
// so the fixture list ends at 7 + 536 = 543 and the button at 294 + 14 = 308, both inside it. The
// style at the end of a row is given just for the lists that start disabled.
const ControlRow kControls[] = {
    {ControlKind::GroupBox, S, "DMX512频率设置", {7, 5, 145, 52}},
    {ControlKind::Static, S, "字节间隔：", {15, 21, 42, 8}},
    {ControlKind::ComboBox, D::kByteIntervalList, "", {59, 19, 45, 150}},
    {ControlKind::Static, S, "（微秒）", {108, 21, 36, 8}},
    {ControlKind::Static, S, "帧包间隔：", {15, 39, 42, 8}},
    {ControlKind::ComboBox, D::kFrameIntervalList, "", {59, 37, 45, 150}},
    {ControlKind::Static, S, "（毫秒）", {108, 39, 36, 8}},
    {ControlKind::GroupBox, S, "波特率", {160, 5, 120, 52}},
    {ControlKind::Static, S, "串口波特率:", {168, 30, 46, 8}},
    {ControlKind::ComboBox, D::kBaudRateList, "", {216, 28, 56, 60}},
    {ControlKind::GroupBox, S, "协议类型", {288, 5, 136, 52}},
    {ControlKind::Static, S, "灯光协议类型:", {296, 30, 56, 8}},
    {ControlKind::ComboBox, D::kProtocolTypeList, "", {354, 28, 62, 60}},
    {ControlKind::GroupBox, 1915, "DMX内外置设置", {7, 63, 536, 38}},
    {ControlKind::Static, S, "DMX数据源:", {15, 82, 46, 8}},
    {ControlKind::ComboBox, D::kDmxSourceList, "", {63, 80, 45, 60}, ui::kDisabled},
    {ControlKind::Static, S, "摇麦场景1模式", {120, 82, 56, 8}},
    {ControlKind::ComboBox, D::kShakeScene1ModeList, "", {178, 80, 45, 60}, ui::kDisabled},
    {ControlKind::Static, S, "摇麦场景2模式", {235, 82, 56, 8}},
    {ControlKind::ComboBox, D::kShakeScene2ModeList, "", {293, 80, 45, 60}, ui::kDisabled},
    {ControlKind::Static, S, "单次退出时间", {350, 82, 52, 8}},
    {ControlKind::ComboBox, D::kSingleRunExitTimeList, "", {404, 80, 40, 150}, ui::kDisabled},
    {ControlKind::Static, S, "(秒)", {448, 82, 20, 8}},
    {ControlKind::ListView, D::kFixtureList, "", {7, 108, 536, 180}},
    {ControlKind::PushButton, D::kResetLibraryButton, "一键取消灯库设置", {7, 294, 80, 14}},
};

// The page is placed 8, 35 in the tab control, 21 and 51 pixels smaller.
constexpr TabPlace kPlace{8, 35, 21, 51};

// GoogleTest builds a new fixture object for each test, so member values set on `page` before its
// window exists do not reach another test.
class StaticSetTest : public PageTest {
protected:
    CStaticSetDialog page;
};

// Both ends are included: Numbers(200) has 201 rows and row n shows n, and Numbers(60) has 61.
std::vector<std::string> Numbers(int last) {
    std::vector<std::string> out;
    for (int n = 0; n <= last; ++n) out.push_back(std::to_string(n));
    return out;
}

TEST_F(StaticSetTest, WindowHasEveryControlOfTheTemplateInPlace) {
    WithPage(page, [&](ui::Dialog&) {
        const auto snap = ui::Snapshot(page);
        // An empty optional must not be dereferenced, so a missing window ends the test here.
        ASSERT_TRUE(snap.has_value());
        EXPECT_EQ(snap->templateId, 214);
        EXPECT_EQ(snap->duSize, (ui::Rect{0, 0, 550, 320}));
        EXPECT_EQ(snap->style, static_cast<uint32_t>(ui::kDsChild));
        ExpectControls(*snap, kControls);
        for (const auto& c : snap->controls) {
            if (c.kind == ControlKind::ComboBox) {
                // A drop list offers rows to pick and takes no typed text, so a row index is
                // enough to describe the user's choice.
                EXPECT_EQ(c.style & ui::kDropDown, 0u) << c.id << " is a drop list";
            }
        }
    });
}

TEST_F(StaticSetTest, LayoutFitsTheVisiblePageWithoutOverlap) {
    WithPage(page, [&](ui::Dialog& host) {
        const auto snap = ui::Snapshot(page);
        ASSERT_TRUE(snap.has_value());
        ExpectSoundLayout(host, page, *snap, kPlace);
    });
}

TEST_F(StaticSetTest, CreationFillsTheListsAndTheFixtureColumns) {
    struct Case {
        int id;
        std::vector<std::string> rows;
        int selected;
        bool enabled;
    };
    // The four cases with `enabled` false are the ones with ui::kDisabled in kControls, and
    // creation leaves them that way. Row 1 of the baud list is 9600, the rate the page starts
    // with.
    const Case cases[] = {
        {CStaticSetDialog::kByteIntervalList, Numbers(200), 0, true},
        {CStaticSetDialog::kFrameIntervalList, Numbers(200), 0, true},
        {CStaticSetDialog::kBaudRateList, {"4800", "9600"}, 1, true},
        {CStaticSetDialog::kProtocolTypeList, {"Kovra", "S Y", "q-51"}, 0, true},
        {CStaticSetDialog::kDmxSourceList, {"外置", "内置"}, 0, false},
        {CStaticSetDialog::kShakeScene1ModeList, {"单次", "循环"}, 0, false},
        {CStaticSetDialog::kShakeScene2ModeList, {"单次", "循环"}, 0, false},
        {CStaticSetDialog::kSingleRunExitTimeList, Numbers(60), 0, false},
    };
    WithPage(page, [&](ui::Dialog&) {
        for (const Case& c : cases) {
            SCOPED_TRACE("list " + std::to_string(c.id));
            const auto snap = ui::Snapshot(page, c.id);
            ASSERT_TRUE(snap.has_value());
            EXPECT_EQ(snap->items, c.rows);
            EXPECT_EQ(snap->curSel, c.selected);
            EXPECT_EQ(snap->enabled, c.enabled);
        }
        const auto list = ui::Snapshot(page, CStaticSetDialog::kFixtureList);
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->columns, (std::vector<std::string>{"序号", "灯具名称", "起始地址", "占用通道数"}));
        EXPECT_EQ(list->columnWidths, (std::vector<int>{50, 240, 180, 250}));
        EXPECT_TRUE(list->rows.empty()) << "the tab switch fills the rows";
        EXPECT_TRUE(page.Item(CStaticSetDialog::kResetLibraryButton).Enabled());
    });
    // Read after the window is gone: the two members belong to the page object and keep the value
    // creation gave them.
    EXPECT_EQ(page.m_BaudIndex.load(), CStaticSetDialog::kBaud9600);
    EXPECT_EQ(page.m_ProtocolIndex.load(), 0);
}

TEST_F(StaticSetTest, CreationEndsAnyFixtureReset) {
    // Set before the window is created, since it is creation that has to clear it.
    g_FixtureRestoreActive = 1;
    WithPage(page, [&](ui::Dialog&) { EXPECT_EQ(g_FixtureRestoreActive.load(), 0); });
}

TEST_F(StaticSetTest, CreationStartsAt9600BaudWhateverTheIndexWas) {
    // Both members get values that differ from the starting ones, so a page that merely showed
    // what it found would select 4800 and q-51 here.
    page.m_BaudIndex = CStaticSetDialog::kBaud4800;
    page.m_ProtocolIndex = 2;
    WithPage(page, [&](ui::Dialog&) {
        EXPECT_EQ(page.Item(CStaticSetDialog::kBaudRateList).CurSel(), 1);
        EXPECT_EQ(page.Item(CStaticSetDialog::kProtocolTypeList).CurSel(), 0);
    });
    EXPECT_EQ(page.m_BaudIndex.load(), CStaticSetDialog::kBaud9600);
}

TEST_F(StaticSetTest, DataExchangeMovesTheRowsBothWays) {
    WithPage(page, [&](ui::Dialog&) {
        // From the lists: the user's choice.
        ui::input::ChooseItem(page, CStaticSetDialog::kBaudRateList, 0);
        ui::input::ChooseItem(page, CStaticSetDialog::kProtocolTypeList, 2);
        // With true the rows go from the lists into the members, with false from the members into
        // the lists, so the second call below replaces the choices made here.
        page.UpdateData(true);
        EXPECT_EQ(page.m_BaudIndex.load(), CStaticSetDialog::kBaud4800);
        EXPECT_EQ(page.m_ProtocolIndex.load(), 2);

        // Into the lists: a reply or a transfer end changed the members.
        page.m_BaudIndex = CStaticSetDialog::kBaud9600;
        page.m_ProtocolIndex = 1;
        page.UpdateData(false);
        EXPECT_EQ(page.Item(CStaticSetDialog::kBaudRateList).Text(), "9600");
        EXPECT_EQ(page.Item(CStaticSetDialog::kProtocolTypeList).Text(), "S Y");

        // A list without a selection reads back as -1.
        page.Item(CStaticSetDialog::kProtocolTypeList).SetCurSel(-1);
        // -1 is kept as the sign for no choice and is not turned into row 0, so code that uses the
        // member as an index has to expect it.
        page.UpdateData(true);
        EXPECT_EQ(page.m_ProtocolIndex.load(), -1);
    });
}

}  // namespace
}  // namespace pagetest
