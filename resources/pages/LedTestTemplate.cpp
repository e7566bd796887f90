/*
 * Lays out the modal LED decoder test as one flat list of 66 controls: an outer frame and, for
 * each of the five LEDs, a frame with three colour columns. The groups repeat one pattern every
 * 107 units and the columns every 32. An address follows from the position: LED n and colour c (0
 * red, 1 green, 2 blue) stand for 301 + 3 * (n - 1) + c, so green of LED 4 is address 311. The
 * table sets places, ids and flags, while list entries, slider ranges and starting levels are left
 * to the code that runs the dialog.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// The LED decoder test: the five RGB LEDs of DMX addresses 301 to 315, each
// colour with its switch, its level slider (the top is level 100) and its
// level list.
constexpr ControlTemplate kControls[] = {
    {ControlKind::GroupBox, -1, "RGB测试", 7, 7, 546, 228},
    {ControlKind::GroupBox, 1740, "LED1<地址: 301~303>", 14, 20, 102, 208},
    {ControlKind::Static, -1, "红", 20, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1307, "", 20, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1351, "", 24, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1644, "", 20, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::Static, -1, "绿", 52, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1308, "", 52, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1074, "", 56, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1645, "", 52, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::Static, -1, "蓝", 84, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1309, "", 84, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1075, "", 88, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1014, "", 84, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::GroupBox, 1741, "LED2<地址: 304~306>", 121, 20, 102, 208},
    {ControlKind::Static, -1, "红", 127, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1310, "", 127, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1352, "", 131, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1646, "", 127, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::Static, -1, "绿", 159, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1311, "", 159, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1356, "", 163, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1650, "", 159, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::Static, -1, "蓝", 191, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1312, "", 191, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1360, "", 195, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1015, "", 191, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::GroupBox, 1742, "LED3<地址: 307~309>", 228, 20, 102, 208},
    {ControlKind::Static, -1, "红", 234, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1313, "", 234, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1353, "", 238, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1647, "", 234, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::Static, -1, "绿", 266, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1314, "", 266, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1357, "", 270, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1651, "", 266, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::Static, -1, "蓝", 298, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1315, "", 298, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1361, "", 302, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1016, "", 298, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::GroupBox, 1743, "LED4<地址: 310~312>", 335, 20, 102, 208},
    {ControlKind::Static, -1, "红", 341, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1316, "", 341, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1354, "", 345, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1648, "", 341, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::Static, -1, "绿", 373, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1317, "", 373, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1358, "", 377, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1652, "", 373, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::Static, -1, "蓝", 405, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1318, "", 405, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1362, "", 409, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1017, "", 405, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::GroupBox, 1744, "LED5<地址: 313~315>", 442, 20, 102, 208},
    {ControlKind::Static, -1, "红", 448, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1319, "", 448, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1355, "", 452, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1649, "", 448, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::Static, -1, "绿", 480, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1320, "", 480, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1359, "", 484, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1653, "", 480, 206, 28, 100, ui::kVScroll | ui::kTabStop},
    {ControlKind::Static, -1, "蓝", 512, 34, 28, 8, ui::kCenter},
    {ControlKind::ComboBox, 1321, "", 512, 46, 28, 40, ui::kTabStop},
    {ControlKind::Slider, 1363, "", 516, 64, 20, 138, ui::kVertical | ui::kTickMarks | ui::kTabStop},
    {ControlKind::ComboBox, 1018, "", 512, 206, 28, 100, ui::kVScroll | ui::kTabStop},
};

}  // namespace

// Only the switches can be computed from the address order: they run from 1307 to 1321, three for
// each LED. The other ids go by colour and have breaks. Red sliders are 1351 to 1355, green ones
// 1074 and then 1356 to 1359, blue ones 1075 and then 1360 to 1363. Red lists are 1644 and then
// 1646 to 1649, green ones 1645 and then 1650 to 1653, blue ones 1014 to 1018. Mixing up two of
// them would move the wrong colour, so keep slider, list and switch of a column together.
const ui::DialogTemplate& LedTestTemplate() {
    // The outer frame ends at 553 and the last LED frame at 442 + 102 = 544, so the width of 560
    // has no room for a sixth LED. Within a column the slider is 20 wide against 28 for the lists,
    // hence its offset of 4. Levels end at 100 here, unlike the 255 of the full-colour LED dialog,
    // so value handling cannot be shared between the two without converting.
    static const ui::DialogTemplate t{
        kLedTestDialog, 560, 242, "LED测试", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame, kControls};
    // Built once, on the first call, and the same for every later one. The reference stays valid
    // until the program ends.
    return t;
}

}  // namespace resources
