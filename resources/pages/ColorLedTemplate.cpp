/*
 * Lays out the modal dialog for the five full-colour LEDs as one flat list of 65 controls, 13 for
 * each LED, and returns it as a shared template. The groups are copies of one pattern moved 114
 * units to the right each time, with columns 34 units apart inside a group. The DMX address
 * follows from the position: LED n and column c (0 to 2) stand for 331 + 3 * (n - 1) + c, so the
 * brightness of LED 4 is address 342. List entries and slider ranges are not part of the table and
 * must be set by the code that runs the dialog.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// For the keep lists, which have two entries and so need no scroll bar.
constexpr uint32_t kList = ui::kTabStop;
// The slider is 20 wide in a column of 32, hence its offset of 6 from the column's left edge (12
// becomes 18).
constexpr uint32_t kValueSlider = ui::kVertical | ui::kTabStop;
// The 256 values cannot all be seen at once in a list 100 units high, so this one scrolls.
constexpr uint32_t kValueList = ui::kVScroll | ui::kTabStop;

// The five full-colour LEDs, one group each, with the DMX addresses of their
// three channels: mode, speed and brightness from left to right, each
// column a keep list ("保持", "开") above its slider (the top is 255) and
// the value list (00 to FF) below.
constexpr ControlTemplate kControls[] = {
    {ControlKind::GroupBox, 1777, "全彩LED1<地址: 331~333>", 7, 7, 110, 190},
    {ControlKind::Static, -1, "模式", 12, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1342, "", 12, 31, 32, 40, kList},
    {ControlKind::Slider, 1389, "", 18, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1672, "", 12, 172, 32, 100, kValueList},
    {ControlKind::Static, -1, "速度", 46, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1343, "", 46, 31, 32, 40, kList},
    {ControlKind::Slider, 1082, "", 52, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1673, "", 46, 172, 32, 100, kValueList},
    {ControlKind::Static, -1, "亮度", 80, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1344, "", 80, 31, 32, 40, kList},
    {ControlKind::Slider, 1083, "", 86, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1024, "", 80, 172, 32, 100, kValueList},

    {ControlKind::GroupBox, 1778, "全彩LED2<地址: 334~336>", 121, 7, 110, 190},
    {ControlKind::Static, -1, "模式", 126, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1345, "", 126, 31, 32, 40, kList},
    {ControlKind::Slider, 1390, "", 132, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1674, "", 126, 172, 32, 100, kValueList},
    {ControlKind::Static, -1, "速度", 160, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1346, "", 160, 31, 32, 40, kList},
    {ControlKind::Slider, 1391, "", 166, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1675, "", 160, 172, 32, 100, kValueList},
    {ControlKind::Static, -1, "亮度", 194, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1347, "", 194, 31, 32, 40, kList},
    {ControlKind::Slider, 1392, "", 200, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1025, "", 194, 172, 32, 100, kValueList},

    {ControlKind::GroupBox, 1779, "全彩LED3<地址: 337~339>", 235, 7, 110, 190},
    {ControlKind::Static, -1, "模式", 240, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1380, "", 240, 31, 32, 40, kList},
    {ControlKind::Slider, 1393, "", 246, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1676, "", 240, 172, 32, 100, kValueList},
    {ControlKind::Static, -1, "速度", 274, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1381, "", 274, 31, 32, 40, kList},
    {ControlKind::Slider, 1394, "", 280, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1677, "", 274, 172, 32, 100, kValueList},
    {ControlKind::Static, -1, "亮度", 308, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1382, "", 308, 31, 32, 40, kList},
    {ControlKind::Slider, 1395, "", 314, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1026, "", 308, 172, 32, 100, kValueList},

    {ControlKind::GroupBox, 1780, "全彩LED4<地址: 340~342>", 349, 7, 110, 190},
    {ControlKind::Static, -1, "模式", 354, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1383, "", 354, 31, 32, 40, kList},
    {ControlKind::Slider, 1396, "", 360, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1678, "", 354, 172, 32, 100, kValueList},
    {ControlKind::Static, -1, "速度", 388, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1384, "", 388, 31, 32, 40, kList},
    {ControlKind::Slider, 1397, "", 394, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1679, "", 388, 172, 32, 100, kValueList},
    {ControlKind::Static, -1, "亮度", 422, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1385, "", 422, 31, 32, 40, kList},
    {ControlKind::Slider, 1398, "", 428, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1027, "", 422, 172, 32, 100, kValueList},

    {ControlKind::GroupBox, 1781, "全彩LED5<地址: 343~345>", 463, 7, 110, 190},
    {ControlKind::Static, -1, "模式", 468, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1386, "", 468, 31, 32, 40, kList},
    {ControlKind::Slider, 1399, "", 474, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1680, "", 468, 172, 32, 100, kValueList},
    {ControlKind::Static, -1, "速度", 502, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1387, "", 502, 31, 32, 40, kList},
    {ControlKind::Slider, 1400, "", 508, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1681, "", 502, 172, 32, 100, kValueList},
    {ControlKind::Static, -1, "亮度", 536, 20, 32, 8, ui::kCenter},
    {ControlKind::ComboBox, 1388, "", 536, 31, 32, 40, kList},
    {ControlKind::Slider, 1401, "", 542, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1028, "", 536, 172, 32, 100, kValueList},
};

}  // namespace

// The ids do not follow one formula, so code that loops over the LEDs needs a table of them. The
// sliders of LED 1 are 1389, 1082 and 1083, while those of LEDs 2 to 5 run on from 1390 to 1401.
// The keep lists go from 1342 to 1347 and then from 1380 to 1388. The value lists of mode and
// speed alternate from 1672 to 1681, but those of brightness are 1024 to 1028. Several of these
// numbers also appear on the central tab for other controls, so an id means something only
// together with its dialog.
const ui::DialogTemplate& ColorLedTemplate() {
    // The last group ends at 463 + 110 = 573 and the groups' lower edge is at 197, which leaves
    // the same margin of 7 units on the right and at the bottom as on the left and at the top. A
    // sixth group would need a width of 694.
    static const ui::DialogTemplate t{
        kColorLedDialog, 580, 204, "全彩LED", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame,
        kControls};
    return t;
}

}  // namespace resources
