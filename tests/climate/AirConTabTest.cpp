// The air-conditioner tab: its controls, its layout and what the page sets
// up when its window is created.
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "climate/Dialog2.h"
#include "tests/support/PageCheck.h"

namespace pagetest {
namespace {

using D = Dialog2;

using ui::ControlKind;
// Rows that share this id can't be told apart by it, and the visibility test expects such controls
// to stay shown. A control that is hidden or written to needs an id of its own, which is why even
// the empty labels of the template have one.
constexpr int S = -1;  // labels nothing addresses

// Each row gives kind, id, text, rectangle and, where needed, a style. Rectangles are left, top,
// width and height in the units of the 560 by 310 page: the first box starts at 7, is 200 wide and
// so ends at 207, before its neighbour at 215. ui::kGroup stands on the first radio of each
// setting, the same five that RadiosFormOneGroupPerSetting clicks first. Moving a control in the
// template means changing its row here.
const ControlRow kControls[] = {
    {ControlKind::GroupBox, S, "参数", {7, 5, 200, 62}},
    {ControlKind::PushButton, D::kReadParametersButton, "读取参数", {15, 18, 88, 14}},
    {ControlKind::PushButton, D::kStoreDefaultButton, "设为开机默认值", {109, 18, 88, 14}},
    {ControlKind::PushButton, D::kCancelDefaultButton, "取消开机默认值", {109, 36, 88, 14}},
    {ControlKind::PushButton, D::kFactorySettingsButton, "恢复出厂设置", {15, 36, 88, 14}},
    {ControlKind::Static, D::kUnusedLabels[0], "", {15, 54, 40, 8}, ui::kHidden},
    {ControlKind::Static, D::kUnusedLabels[1], "", {60, 54, 40, 8}, ui::kHidden},
    {ControlKind::Static, D::kUnusedLabels[2], "", {105, 54, 40, 8}, ui::kHidden},
    {ControlKind::Static, D::kUnusedLabels[3], "", {150, 54, 40, 8}, ui::kHidden},
    {ControlKind::GroupBox, S, "控制方式", {215, 5, 150, 62}},
    {ControlKind::RadioButton, D::kIndependentRadio, "独立", {225, 22, 40, 10}, ui::kGroup},
    {ControlKind::RadioButton, D::kSynchronisedRadio, "同步（空调1与空调2参数同步）", {225, 40, 132, 10}},
    {ControlKind::GroupBox, S, "运行模式", {373, 5, 177, 62}},
    {ControlKind::RadioButton, D::kCoolingRadio, "制冷", {385, 31, 44, 10}, ui::kGroup},
    {ControlKind::RadioButton, D::kHeatingRadio, "制热", {437, 31, 44, 10}},
    {ControlKind::RadioButton, D::kFanOnlyRadio, "送风", {489, 31, 44, 10}},
    {ControlKind::GroupBox, S, "空调类型", {7, 72, 543, 108}},
    {ControlKind::GroupBox, S, "风机盘管类型", {15, 84, 170, 88}},
    {ControlKind::Static, S, "风机类型:", {23, 102, 40, 8}},
    {ControlKind::ComboBox, D::kFanCoilTypeList, "", {65, 100, 112, 60}},
    {ControlKind::PushButton, D::kSplitAcTestButton, "分体空调测试", {23, 124, 80, 14}},
    {ControlKind::GroupBox, S, "中央空调", {193, 84, 349, 88}},
    {ControlKind::Static, D::kWallPanelTemperatureLabel, "墙板温度显示:", {201, 124, 60, 8}},
    {ControlKind::RadioButton, D::kWallPanelTemperatureRadio, "取墙板", {263, 123, 48, 10}, ui::kGroup},
    {ControlKind::RadioButton, D::kAcTemperatureRadio, "取空调", {315, 123, 48, 10}},
    {ControlKind::Static, D::kCentralModeLabel, "中央空调模式：", {201, 102, 60, 8}},
    {ControlKind::ComboBox, D::kProtocolList, "", {263, 100, 150, 200}},
    {ControlKind::PushButton, D::kInstructionsButton, "功能介绍", {421, 99, 56, 14}},
    {ControlKind::Static, D::kAddressLabel, "空调地址:", {375, 124, 40, 8}},
    {ControlKind::ComboBox, D::kAddressList, "", {421, 122, 56, 150}},
    {ControlKind::PushButton, D::kModeSearchButton, "模式搜索", {201, 146, 56, 14}},
    {ControlKind::Static, D::kModeSearchLabel, "", {263, 149, 120, 8}},
    {ControlKind::GroupBox, S, "排风控制", {423, 188, 127, 84}},
    {ControlKind::PushButton, D::kExhaust1Button, "排风1", {433, 206, 44, 14}},
    {ControlKind::Picture, D::kExhaust1Picture, "", {483, 200, 32, 28}},
    {ControlKind::PushButton, D::kExhaust2Button, "排风2", {433, 240, 44, 14}},
    {ControlKind::Picture, D::kExhaust2Picture, "", {483, 234, 32, 28}},
    {ControlKind::Static, 1596, "", {519, 210, 26, 8}},
    {ControlKind::GroupBox, S, "空调1", {7, 188, 200, 84}},
    {ControlKind::RadioButton, D::kUnit1FanRadios[0], "1档", {17, 206, 34, 10}, ui::kGroup},
    {ControlKind::RadioButton, D::kUnit1FanRadios[1], "2档", {53, 206, 34, 10}},
    {ControlKind::RadioButton, D::kUnit1FanRadios[2], "3档", {89, 206, 34, 10}},
    {ControlKind::RadioButton, D::kUnit1FanRadios[3], "自动", {125, 206, 34, 10}},
    {ControlKind::RadioButton, D::kUnit1FanRadios[4], "关机", {161, 206, 34, 10}},
    {ControlKind::Static, S, "设定温度：", {17, 230, 42, 8}},
    {ControlKind::ComboBox, D::kSetTemperature1List, "", {61, 228, 40, 100}},
    {ControlKind::Static, S, "当前温度：", {17, 254, 42, 8}},
    {ControlKind::Static, D::kCurrentTemperature1Label, "", {61, 254, 30, 8}},
    {ControlKind::GroupBox, 1811, "空调2", {215, 188, 200, 84}},
    {ControlKind::RadioButton, D::kUnit2FanRadios[0], "1档", {225, 206, 34, 10}, ui::kGroup},
    {ControlKind::RadioButton, D::kUnit2FanRadios[1], "2档", {261, 206, 34, 10}},
    {ControlKind::RadioButton, D::kUnit2FanRadios[2], "3档", {297, 206, 34, 10}},
    {ControlKind::RadioButton, D::kUnit2FanRadios[3], "自动", {333, 206, 34, 10}},
    {ControlKind::RadioButton, D::kUnit2FanRadios[4], "关机", {369, 206, 34, 10}},
    {ControlKind::Static, 1812, "设定温度：", {225, 230, 42, 8}},
    {ControlKind::ComboBox, D::kSetTemperature2List, "", {269, 228, 40, 100}},
    {ControlKind::Static, 1813, "当前温度：", {225, 254, 42, 8}},
    {ControlKind::Static, D::kCurrentTemperature2Label, "", {269, 254, 30, 8}},
};

// Hidden once the page is created: the central air-conditioning controls
// until a global status shows them, the second exhaust fan for good, and the
// unused labels of the template.
const std::set<int> kHiddenAfterCreation = {D::kProtocolList,     D::kWallPanelTemperatureRadio, D::kAcTemperatureRadio,
                                            D::kCentralModeLabel, D::kWallPanelTemperatureLabel, D::kAddressList,
                                            D::kAddressLabel,     D::kInstructionsButton,        D::kSplitAcTestButton,
                                            D::kExhaust2Button,   D::kExhaust2Picture,           D::kUnusedLabels[0],
                                            D::kUnusedLabels[1],  D::kUnusedLabels[2],           D::kUnusedLabels[3]};

// The page is placed 13, 45 in the tab control, 21 and 61 pixels smaller.
constexpr TabPlace kPlace{13, 45, 21, 61};

// GoogleTest builds a new fixture for each test, so no test sees lists, checks or visibility that
// another one left in the page. The global flags are not part of the fixture and do outlive a
// test.
class AirConTabTest : public PageTest {
protected:
    // Constructed before the test body starts. A test of what the constructor does therefore needs
    // a second page, as ConstructionAndCreationClearTheStatusFlags makes.
    Dialog2 page;
};

// Both ends are included: Numbers(18, 30) gives 13 rows, "18" to "30". A first above last gives an
// empty list.
std::vector<std::string> Numbers(int first, int last) {
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n) out.push_back(std::to_string(n));
    return out;
}

// Compares the created window with kControls and checks the properties of the page as a whole,
// which the table does not hold.
TEST_F(AirConTabTest, WindowHasEveryControlOfTheTemplateInPlace) {
    WithPage(page, [&](ui::Dialog& host) {
        const auto snap = ui::Snapshot(page);
        ASSERT_TRUE(snap.has_value());
        EXPECT_EQ(snap->templateId, 130);
        EXPECT_EQ(snap->duSize, (ui::Rect{0, 0, 560, 310}));
        // The whole style word is compared, so an additional style bit on the page fails here as
        // well as a missing one.
        EXPECT_EQ(snap->style, static_cast<uint32_t>(ui::kDsChild));
        EXPECT_EQ(snap->font, "宋体");
        // The page must be hosted by the very dialog that WithPage hands to the callback, not
        // merely by some window.
        EXPECT_EQ(snap->host, &host);
        ExpectControls(*snap, kControls);
        for (const auto& c : snap->controls) {
            if (c.kind == ControlKind::ComboBox) {
                // Applies to each combo box in the snapshot, so a list added to the template is
                // checked without a change here.
                EXPECT_EQ(c.style & ui::kDropDown, 0u) << c.id << " is a drop list";
            }
        }
    });
}

// These labels are empty in a fresh page, so the layout check gets sample texts for them. The
// samples use 255 because three digits are the widest a byte value needs.
TEST_F(AirConTabTest, LayoutFitsTheVisiblePageWithoutOverlap) {
    // The mode-search result and the current temperatures are written later.
    const LaterText later[] = {{D::kModeSearchLabel, "模式: 255 地址: 255"},
                               {D::kCurrentTemperature1Label, "255"},
                               {D::kCurrentTemperature2Label, "255"}};
    WithPage(page, [&](ui::Dialog& host) {
        const auto snap = ui::Snapshot(page);
        ASSERT_TRUE(snap.has_value());
        ExpectSoundLayout(host, page, *snap, kPlace, later);
    });
}

// Row 0 stands for something different in each list: protocol 1, address 0 or a set temperature of
// 18. Rows and numbers are thus offset by 1, 0 and 18, and a list that starts at another number
// would shift each choice made by row.
TEST_F(AirConTabTest, CreationFillsTheListsAndSelectsTheirFirstRows) {
    // clang-format off
    std::vector<std::string> protocols = {
        "1(格力4835)", "2(美的红外)", "3(奥克斯红外)", "4(大金转换器 TYC-VRV)", "5(格力红外)",
        "6(海尔红外)", "7(约克红外)", "8(格力XK27)", "9(格力Z4535)", "10(LG红外6711A20091M)",
        "11(美的红外RN02H-BG)", "12(志高红外ZH/JT-01)", "13(海尔红外)", "14(海信红外HYC_Q01)",
        "15(海信红外Y_H1_02C)", "16(YAIR红外-TY_DQ_10045)", "17(CHEBLO红外-KK28A-1)",
        "18(麦克维尔红外-MCGS01)", "19(春兰红外)", "20(大金红外-BRC4C158)", "21(格力红外-YAPOF)",
        "22(长虹红外-KK22A)", "23(日立红外-PC_LH6Q)", "24(海信485-集控盒B541)"};
    // clang-format on
    for (const std::string& n : Numbers(25, 255)) protocols.push_back(n);
    // Checks the expected list itself before the page is compared with it: 24 named protocols and
    // the 231 bare numbers from 25 to 255 make 255 rows. A name dropped from the table above stops
    // the test here.
    ASSERT_EQ(protocols.size(), 255u);

    struct Case {
        int id;
        std::vector<std::string> rows;
    };
    // Covers all five combo boxes of kControls. A new list in the template needs a case here to
    // have its rows checked.
    const Case cases[] = {
        {D::kFanCoilTypeList, {"盘管式单线阀", "盘管式双线阀", "盘管式冷热水管"}},
        {D::kSetTemperature1List, Numbers(18, 30)},
        {D::kSetTemperature2List, Numbers(18, 30)},
        {D::kAddressList, Numbers(0, 254)},
        {D::kProtocolList, protocols},
    };
    WithPage(page, [&](ui::Dialog&) {
        for (const Case& c : cases) {
            SCOPED_TRACE("list " + std::to_string(c.id));
            const auto snap = ui::Snapshot(page, c.id);
            // A fatal assertion inside the lambda leaves only the lambda, so the remaining lists
            // are skipped while WithPage still returns normally.
            ASSERT_TRUE(snap.has_value());
            // Comparing whole vectors checks number, order and text of the rows at once.
            EXPECT_EQ(snap->items, c.rows);
            EXPECT_EQ(snap->curSel, 0);
        }
    });
}

TEST_F(AirConTabTest, CreationHidesTheCentralControlsAndTheSecondExhaustFan) {
    WithPage(page, [&](ui::Dialog&) {
        const auto snap = ui::Snapshot(page);
        ASSERT_TRUE(snap.has_value());
        for (const auto& c : snap->controls) {
            SCOPED_TRACE("id " + std::to_string(c.id) + " " + c.text);
            // One expression covers both directions: the 15 ids in kHiddenAfterCreation must be
            // hidden and each other control must be shown. The mode search button, for example, is
            // not in the set and so must stay visible among the hidden central controls.
            EXPECT_EQ(c.visible, c.id < 0 || kHiddenAfterCreation.count(c.id) == 0);
            EXPECT_TRUE(c.enabled) << "the main window disables the page, not the page itself";
            // No radio is preselected, so a fresh page shows no setting as chosen.
            EXPECT_EQ(c.check, 0);
        }
        // Both exhaust pictures show the still fan.
        EXPECT_EQ(page.Item(D::kExhaust1Picture).Picture(), 148);
        // The second picture is checked although it is hidden, because its content is set
        // independently of its visibility.
        EXPECT_EQ(page.Item(D::kExhaust2Picture).Picture(), 148);
        EXPECT_EQ(page.Item(D::kModeSearchLabel).Text(), "");
        EXPECT_EQ(page.Item(D::kCurrentTemperature1Label).Text(), "");
    });
}

// Each flag is set to 1 before the step under test, since a flag that was already 0 would pass
// without being cleared. The order matters: construction must clear both, creation only
// g_AirconStatusShown.
TEST_F(AirConTabTest, ConstructionAndCreationClearTheStatusFlags) {
    g_AirconStatusShown = 1;
    g_PowerOnDefaultCleared = 1;
    Dialog2 fresh;
    EXPECT_EQ(g_AirconStatusShown.load(), 0);
    EXPECT_EQ(g_PowerOnDefaultCleared.load(), 0);

    // A status shown since construction counts again only after the page is
    // created; creation leaves the power-on default flag alone.
    g_AirconStatusShown = 1;
    g_PowerOnDefaultCleared = 1;
    WithPage(fresh, [&](ui::Dialog&) {
        EXPECT_EQ(g_AirconStatusShown.load(), 0);
        EXPECT_EQ(g_PowerOnDefaultCleared.load(), 1);
    });
    // Creation left this global at 1, so it is put back by hand for the tests that follow.
    // g_AirconStatusShown needs no such line, being 0 again after creation.
    g_PowerOnDefaultCleared = 0;
}

TEST_F(AirConTabTest, RadiosFormOneGroupPerSetting) {
    // First and second radio of each group, from the page's groups.
    const std::pair<int, int> groups[] = {{D::kIndependentRadio, D::kSynchronisedRadio},
                                          {D::kCoolingRadio, D::kHeatingRadio},
                                          {D::kWallPanelTemperatureRadio, D::kAcTemperatureRadio},
                                          {D::kUnit1FanRadios[0], D::kUnit1FanRadios[1]},
                                          {D::kUnit2FanRadios[0], D::kUnit2FanRadios[1]}};
    WithPage(page, [&](ui::Dialog&) {
        page.Item(D::kWallPanelTemperatureRadio).Show(true);  // as a global status shows them
        page.Item(D::kAcTemperatureRadio).Show(true);
        // All five groups are clicked before any is checked. If two settings shared a group, the
        // later click would have cleared the earlier radio, and the next loop would find a 0.
        for (const auto& [first, second] : groups) ui::input::Click(page, first);
        for (const auto& [first, second] : groups) EXPECT_EQ(page.Item(first).Check(), 1) << first;
        // Choosing the second radio in two of the groups must clear the first one there, while the
        // three groups left alone keep theirs.
        ui::input::Click(page, D::kSynchronisedRadio);
        ui::input::Click(page, D::kUnit2FanRadios[1]);
        EXPECT_EQ(page.Item(D::kIndependentRadio).Check(), 0);
        EXPECT_EQ(page.Item(D::kUnit2FanRadios[0]).Check(), 0);
        for (int id :
             std::initializer_list<int>{D::kCoolingRadio, D::kWallPanelTemperatureRadio, D::kUnit1FanRadios[0]})
            EXPECT_EQ(page.Item(id).Check(), 1) << id << " is in another group";
        // The fan radios of a unit are one group of five.
        ui::input::Click(page, D::kUnit1FanRadios[4]);
        // Index 4 was clicked, so first(4) covers the others, 0 to 3. Index 0 was checked until
        // then and must have changed from 1 to 0.
        for (int id : std::span(D::kUnit1FanRadios).first(4)) EXPECT_EQ(page.Item(id).Check(), 0) << id;
    });
}

}  // namespace
}  // namespace pagetest
