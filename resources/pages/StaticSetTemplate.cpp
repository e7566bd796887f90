/*
 * Lays out the global settings page as a child dialog, with its parameter boxes in groups at the
 * top and a bordered fixture list with one button beneath. The function at the end builds the
 * template once and returns the same object to each caller. The two DMX timing boxes use different
 * units, microseconds for the byte gap (1905) and milliseconds for the packet gap (1906), so their
 * values cannot be handled alike.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// Labels and most group boxes share this id. The DMX source group has 1915 instead, so code can
// address that frame on its own.
constexpr int kStatic = -1;

// The global settings tab: the controller-wide parameters above, the fixture
// list below. The lists of the DMX source group are never enabled.
constexpr ControlTemplate kControls[] = {
    {ControlKind::GroupBox, kStatic, "DMX512频率设置", 7, 5, 145, 52},
    {ControlKind::Static, kStatic, "字节间隔：", 15, 21, 42, 8},
    {ControlKind::ComboBox, 1905, "", 59, 19, 45, 150, ui::kVScroll},
    {ControlKind::Static, kStatic, "（微秒）", 108, 21, 36, 8},
    {ControlKind::Static, kStatic, "帧包间隔：", 15, 39, 42, 8},
    {ControlKind::ComboBox, 1906, "", 59, 37, 45, 150, ui::kVScroll},
    {ControlKind::Static, kStatic, "（毫秒）", 108, 39, 36, 8},

    {ControlKind::GroupBox, kStatic, "波特率", 160, 5, 120, 52},
    {ControlKind::Static, kStatic, "串口波特率:", 168, 30, 46, 8},
    {ControlKind::ComboBox, 1247, "", 216, 28, 56, 60},

    {ControlKind::GroupBox, kStatic, "协议类型", 288, 5, 136, 52},
    {ControlKind::Static, kStatic, "灯光协议类型:", 296, 30, 56, 8},
    {ControlKind::ComboBox, 1248, "", 354, 28, 62, 60},

    {ControlKind::GroupBox, 1915, "DMX内外置设置", 7, 63, 536, 38},
    {ControlKind::Static, kStatic, "DMX数据源:", 15, 82, 46, 8},
    {ControlKind::ComboBox, 1249, "", 63, 80, 45, 60, ui::kDisabled},
    {ControlKind::Static, kStatic, "摇麦场景1模式", 120, 82, 56, 8},
    {ControlKind::ComboBox, 1938, "", 178, 80, 45, 60, ui::kDisabled},
    {ControlKind::Static, kStatic, "摇麦场景2模式", 235, 82, 56, 8},
    {ControlKind::ComboBox, 1003, "", 293, 80, 45, 60, ui::kDisabled},
    {ControlKind::Static, kStatic, "单次退出时间", 350, 82, 52, 8},
    {ControlKind::ComboBox, 1004, "", 404, 80, 40, 150, ui::kDisabled | ui::kVScroll},
    {ControlKind::Static, kStatic, "(秒)", 448, 82, 20, 8},

    {ControlKind::ListView, 1939, "", 7, 108, 536, 180, ui::kBorder},
    {ControlKind::PushButton, 1995, "一键取消灯库设置", 7, 294, 80, 14},
};

}  // namespace

const ui::DialogTemplate& StaticSetTemplate() {
    // The combo boxes and the fixture list start without contents, as the table has none to give;
    // they have to be filled once the page exists.
    static const ui::DialogTemplate t{kStaticSetDialog, 550, 320, "", "宋体", 9, ui::kDsChild, kControls};
    return t;
}

}  // namespace resources
