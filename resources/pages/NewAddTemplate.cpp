/*
 * Lays out a small framed dialog that asks for a fixture's name, start address and channel count,
 * and hands out one shared template of it by reference.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// Shared by the captions, so an id lookup cannot tell them apart; a label that code must change
// needs an id of its own.
constexpr int kStatic = -1;

// The fixture editor: one page of the controller's fixture library.
constexpr ControlTemplate kControls[] = {
    {ControlKind::Static, kStatic, "灯具名称", 14, 16, 40, 8},
    {ControlKind::Edit, 1951, "", 62, 14, 110, 12, ui::kTabStop},
    {ControlKind::Static, kStatic, "起始地址", 14, 36, 40, 8},
    {ControlKind::Edit, 1536, "", 62, 34, 110, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::Static, kStatic, "占用通道数", 14, 56, 40, 8},
    {ControlKind::Edit, 1537, "", 62, 54, 110, 12, ui::kNumber | ui::kTabStop},
    {ControlKind::DefPushButton, ui::IDOK, "确定", 36, 80, 50, 14, ui::kGroup | ui::kTabStop},
    {ControlKind::PushButton, ui::IDCANCEL, "取消", 106, 80, 50, 14, ui::kTabStop},
};

}  // namespace

const ui::DialogTemplate& NewAddTemplate() {
    // Built on the first call only; later calls return the same object.
    static const ui::DialogTemplate t{
        kNewAddDialog, 190, 104, "", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame, kControls};
    return t;
}

}  // namespace resources
