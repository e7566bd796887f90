/*
 * Lays out the air-conditioner page as a constant table of controls and wraps it in a child dialog
 * template. RegisterTemplates calls AirConTabTemplate and passes the result to the ui layer, which
 * files it under kAirConTabDialog. The rows carry only kinds, ids, captions, places and styles, so
 * the page's own code has to address its controls by the same ids. Row order matters for the radio
 * buttons: kGroup stands on the first button of each set (1447, 1010, 1458, 1051 and 1056), and
 * the rest of the set follows it directly.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// The shared id of frames and labels that no code addresses. Because it repeats, it cannot pick
// out one control; a label that must be hidden or changed needs a number of its own, as 1811 to
// 1813 have.
constexpr int kStatic = -1;

// The air-conditioner tab: parameters, control and work mode in the top row,
// the fan-coil and central air-conditioning settings below, then the two
// units and the exhaust fans. The central air-conditioning controls, the
// second exhaust fan and the split test button are hidden by the page itself
// when it is created.
constexpr ControlTemplate kControls[] = {
    {ControlKind::GroupBox, kStatic, "参数", 7, 5, 200, 62},
    {ControlKind::PushButton, 1453, "读取参数", 15, 18, 88, 14},
    {ControlKind::PushButton, 1454, "设为开机默认值", 109, 18, 88, 14},
    {ControlKind::PushButton, 1455, "取消开机默认值", 109, 36, 88, 14},
    {ControlKind::PushButton, 1456, "恢复出厂设置", 15, 36, 88, 14},
    {ControlKind::Static, 1693, "", 15, 54, 40, 8, ui::kHidden},
    {ControlKind::Static, 1694, "", 60, 54, 40, 8, ui::kHidden},
    {ControlKind::Static, 1695, "", 105, 54, 40, 8, ui::kHidden},
    {ControlKind::Static, 1696, "", 150, 54, 40, 8, ui::kHidden},

    {ControlKind::GroupBox, kStatic, "控制方式", 215, 5, 150, 62},
    {ControlKind::RadioButton, 1447, "独立", 225, 22, 40, 10, ui::kGroup},
    {ControlKind::RadioButton, 1448, "同步（空调1与空调2参数同步）", 225, 40, 132, 10},

    {ControlKind::GroupBox, kStatic, "运行模式", 373, 5, 177, 62},
    {ControlKind::RadioButton, 1010, "制冷", 385, 31, 44, 10, ui::kGroup},
    {ControlKind::RadioButton, 1049, "制热", 437, 31, 44, 10},
    {ControlKind::RadioButton, 1050, "送风", 489, 31, 44, 10},

    {ControlKind::GroupBox, kStatic, "空调类型", 7, 72, 543, 108},
    {ControlKind::GroupBox, kStatic, "风机盘管类型", 15, 84, 170, 88},
    {ControlKind::Static, kStatic, "风机类型:", 23, 102, 40, 8},
    {ControlKind::ComboBox, 1368, "", 65, 100, 112, 60, ui::kVScroll},
    {ControlKind::PushButton, 1814, "分体空调测试", 23, 124, 80, 14},
    {ControlKind::GroupBox, kStatic, "中央空调", 193, 84, 349, 88},
    {ControlKind::Static, 1823, "墙板温度显示:", 201, 124, 60, 8},
    {ControlKind::RadioButton, 1458, "取墙板", 263, 123, 48, 10, ui::kGroup},
    {ControlKind::RadioButton, 1459, "取空调", 315, 123, 48, 10},
    {ControlKind::Static, 1463, "中央空调模式：", 201, 102, 60, 8},
    {ControlKind::ComboBox, 1457, "", 263, 100, 150, 200, ui::kVScroll},
    {ControlKind::PushButton, 1894, "功能介绍", 421, 99, 56, 14},
    {ControlKind::Static, 1895, "空调地址:", 375, 124, 40, 8},
    {ControlKind::ComboBox, 1896, "", 421, 122, 56, 150, ui::kVScroll},
    {ControlKind::PushButton, 1997, "模式搜索", 201, 146, 56, 14},
    {ControlKind::Static, 1998, "", 263, 149, 120, 8},

    {ControlKind::GroupBox, kStatic, "排风控制", 423, 188, 127, 84},
    {ControlKind::PushButton, 1451, "排风1", 433, 206, 44, 14},
    {ControlKind::Picture, 1599, "", 483, 200, 32, 28},
    {ControlKind::PushButton, 1452, "排风2", 433, 240, 44, 14},
    {ControlKind::Picture, 1600, "", 483, 234, 32, 28},
    {ControlKind::Static, 1596, "", 519, 210, 26, 8},

    {ControlKind::GroupBox, kStatic, "空调1", 7, 188, 200, 84},
    {ControlKind::RadioButton, 1051, "1档", 17, 206, 34, 10, ui::kGroup},
    {ControlKind::RadioButton, 1052, "2档", 53, 206, 34, 10},
    {ControlKind::RadioButton, 1053, "3档", 89, 206, 34, 10},
    {ControlKind::RadioButton, 1054, "自动", 125, 206, 34, 10},
    {ControlKind::RadioButton, 1055, "关机", 161, 206, 34, 10},
    {ControlKind::Static, kStatic, "设定温度：", 17, 230, 42, 8},
    {ControlKind::ComboBox, 1369, "", 61, 228, 40, 100, ui::kVScroll},
    {ControlKind::Static, kStatic, "当前温度：", 17, 254, 42, 8},
    {ControlKind::Static, 1449, "", 61, 254, 30, 8},

    {ControlKind::GroupBox, 1811, "空调2", 215, 188, 200, 84},
    {ControlKind::RadioButton, 1056, "1档", 225, 206, 34, 10, ui::kGroup},
    {ControlKind::RadioButton, 1057, "2档", 261, 206, 34, 10},
    {ControlKind::RadioButton, 1058, "3档", 297, 206, 34, 10},
    {ControlKind::RadioButton, 1059, "自动", 333, 206, 34, 10},
    {ControlKind::RadioButton, 1060, "关机", 369, 206, 34, 10},
    {ControlKind::Static, 1812, "设定温度：", 225, 230, 42, 8},
    {ControlKind::ComboBox, 1370, "", 269, 228, 40, 100, ui::kVScroll},
    {ControlKind::Static, 1813, "当前温度：", 225, 254, 42, 8},
    {ControlKind::Static, 1450, "", 269, 254, 30, 8},
};

}  // namespace

// RegisterTemplates lists this function in one braced list with the other page functions and calls
// each through a pointer. The list deduces a single type, so a different return type or an added
// parameter here would not compile.
const ui::DialogTemplate& AirConTabTemplate() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The size must enclose the table: the widest frame ends at 7 + 543 = 550 of 560, the
    // lowest at 188 + 84 = 272 of 310. A control placed beyond 560 or 310 would fall outside the
    // page.
    static const ui::DialogTemplate t{kAirConTabDialog, 560, 310, "", "宋体", 9, ui::kDsChild, kControls};
    return t;
}

}  // namespace resources
