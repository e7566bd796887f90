#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

constexpr int kStatic = -1;

// The split air-conditioner bus test: the log across the whole window, wide
// enough for one 136-character line per row in a fixed-pitch font, the
// buttons and the rate found below it. The dialog sets its own caption.
constexpr ControlTemplate kControls[] = {
    {ControlKind::Edit, 1816, "", 7, 7, 666, 250, ui::kMultiLine | ui::kVScroll | ui::kBorder | ui::kTabStop},
    {ControlKind::PushButton, 1817, "测试", 7, 266, 56, 16, ui::kTabStop},
    {ControlKind::PushButton, 1818, "退出测试", 71, 266, 56, 16, ui::kTabStop},
    {ControlKind::PushButton, 1822, "清空", 135, 266, 56, 16, ui::kTabStop},
    {ControlKind::PushButton, 1820, "备份", 199, 266, 56, 16, ui::kTabStop},
    {ControlKind::Static, kStatic, "波特率:", 275, 270, 32, 8},
    {ControlKind::Static, 1821, "", 309, 270, 48, 8},
    {ControlKind::DefPushButton, 1, "退出", 617, 266, 56, 16, ui::kTabStop},
};

}  // namespace

const ui::DialogTemplate& AirtestTemplate() {
    static const ui::DialogTemplate t{
        kAirtestDialog, 680, 290, "对话", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame, kControls};
    return t;
}

}  // namespace resources
