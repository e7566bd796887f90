/*
 * Describes the child page with the controller's own report and the four test buttons; the five
 * report lines start empty and have consecutive ids, 1796 to 1800, so line i, counted from 0, can
 * be filled through 1796 + i.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr int kStatic = -1;

// The device information tab: five lines the controller reports about
// itself (up to 84 bytes each), and the device tests.
constexpr ControlTemplate kControls[] = {
    {ControlKind::GroupBox, kStatic, "设备信息", 20, 10, 510, 120},
    {ControlKind::Static, 1796, "", 36, 28, 480, 10},
    {ControlKind::Static, 1797, "", 36, 46, 480, 10},
    {ControlKind::Static, 1798, "", 36, 64, 480, 10},
    {ControlKind::Static, 1799, "", 36, 82, 480, 10},
    {ControlKind::Static, 1800, "", 36, 100, 480, 10},
    {ControlKind::GroupBox, kStatic, "设备测试", 20, 140, 510, 50},
    {ControlKind::PushButton, 1801, "全开测试", 40, 160, 80, 20},
    {ControlKind::PushButton, 1002, "全关测试", 150, 160, 80, 20},
    {ControlKind::PushButton, 1802, "DMX测试", 260, 160, 80, 20},
    {ControlKind::PushButton, 1003, "LED解码器测试", 370, 160, 90, 20},
};

}  // namespace

const ui::DialogTemplate& DeviceInfoTabTemplate() {
    // As a child page it has no caption. The button ids do not run in order (1801, 1002, 1802,
    // 1003), so they must be handled one by one.
    static const ui::DialogTemplate t{kDeviceInfoTabDialog, 550, 290, "", "宋体", 9, ui::kDsChild, kControls};
    return t;
}

}  // namespace resources
