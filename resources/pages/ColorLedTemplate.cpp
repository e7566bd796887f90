#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr uint32_t kList = ui::kTabStop;
constexpr uint32_t kValueSlider = ui::kVertical | ui::kTabStop;
constexpr uint32_t kValueList = ui::kVScroll | ui::kTabStop;

// The five full-colour LEDs, one group each, with the DMX addresses of their
// three channels: mode, speed and brightness from left to right, each
// column a keep list ("保持", "开") above its slider (the top is 255) and
// the value list (00 to FF) below.
constexpr ControlTemplate kControls[] = {
    {ControlKind::GroupBox, 1777, "全彩LED1<地址: 331~333>", 7, 7, 98, 190},
    {ControlKind::Static, -1, "模式", 12, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1342, "", 12, 31, 26, 40, kList},
    {ControlKind::Slider, 1389, "", 15, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1672, "", 12, 172, 26, 100, kValueList},
    {ControlKind::Static, -1, "速度", 43, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1343, "", 43, 31, 26, 40, kList},
    {ControlKind::Slider, 1082, "", 46, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1673, "", 43, 172, 26, 100, kValueList},
    {ControlKind::Static, -1, "亮度", 74, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1344, "", 74, 31, 26, 40, kList},
    {ControlKind::Slider, 1083, "", 77, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1024, "", 74, 172, 26, 100, kValueList},

    {ControlKind::GroupBox, 1778, "全彩LED2<地址: 334~336>", 111, 7, 98, 190},
    {ControlKind::Static, -1, "模式", 116, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1345, "", 116, 31, 26, 40, kList},
    {ControlKind::Slider, 1390, "", 119, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1674, "", 116, 172, 26, 100, kValueList},
    {ControlKind::Static, -1, "速度", 147, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1346, "", 147, 31, 26, 40, kList},
    {ControlKind::Slider, 1391, "", 150, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1675, "", 147, 172, 26, 100, kValueList},
    {ControlKind::Static, -1, "亮度", 178, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1347, "", 178, 31, 26, 40, kList},
    {ControlKind::Slider, 1392, "", 181, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1025, "", 178, 172, 26, 100, kValueList},

    {ControlKind::GroupBox, 1779, "全彩LED3<地址: 337~339>", 215, 7, 98, 190},
    {ControlKind::Static, -1, "模式", 220, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1380, "", 220, 31, 26, 40, kList},
    {ControlKind::Slider, 1393, "", 223, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1676, "", 220, 172, 26, 100, kValueList},
    {ControlKind::Static, -1, "速度", 251, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1381, "", 251, 31, 26, 40, kList},
    {ControlKind::Slider, 1394, "", 254, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1677, "", 251, 172, 26, 100, kValueList},
    {ControlKind::Static, -1, "亮度", 282, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1382, "", 282, 31, 26, 40, kList},
    {ControlKind::Slider, 1395, "", 285, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1026, "", 282, 172, 26, 100, kValueList},

    {ControlKind::GroupBox, 1780, "全彩LED4<地址: 340~342>", 319, 7, 98, 190},
    {ControlKind::Static, -1, "模式", 324, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1383, "", 324, 31, 26, 40, kList},
    {ControlKind::Slider, 1396, "", 327, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1678, "", 324, 172, 26, 100, kValueList},
    {ControlKind::Static, -1, "速度", 355, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1384, "", 355, 31, 26, 40, kList},
    {ControlKind::Slider, 1397, "", 358, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1679, "", 355, 172, 26, 100, kValueList},
    {ControlKind::Static, -1, "亮度", 386, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1385, "", 386, 31, 26, 40, kList},
    {ControlKind::Slider, 1398, "", 389, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1027, "", 386, 172, 26, 100, kValueList},

    {ControlKind::GroupBox, 1781, "全彩LED5<地址: 343~345>", 423, 7, 98, 190},
    {ControlKind::Static, -1, "模式", 428, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1386, "", 428, 31, 26, 40, kList},
    {ControlKind::Slider, 1399, "", 431, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1680, "", 428, 172, 26, 100, kValueList},
    {ControlKind::Static, -1, "速度", 459, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1387, "", 459, 31, 26, 40, kList},
    {ControlKind::Slider, 1400, "", 462, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1681, "", 459, 172, 26, 100, kValueList},
    {ControlKind::Static, -1, "亮度", 490, 20, 26, 8, ui::kCenter},
    {ControlKind::ComboBox, 1388, "", 490, 31, 26, 40, kList},
    {ControlKind::Slider, 1401, "", 493, 48, 20, 120, kValueSlider},
    {ControlKind::ComboBox, 1028, "", 490, 172, 26, 100, kValueList},
};

}  // namespace

const ui::DialogTemplate& ColorLedTemplate() {
    static const ui::DialogTemplate t{
        kColorLedDialog, 528, 204, "全彩LED", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame,
        kControls};
    return t;
}

}  // namespace resources
