#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// The instruction pages: a 480 x 320 sheet and the two page buttons under
// it, previous on the left. The dialog sets its caption by the protocol.
constexpr ControlTemplate kControls[] = {
    {ControlKind::Picture, 1901, "", 7, 7, 320, 214, ui::kDisabled},
    {ControlKind::PushButton, 1900, "上一页", 130, 226, 24, 22, ui::kTabStop},
    {ControlKind::PushButton, 1899, "下一页", 180, 226, 24, 22, ui::kTabStop},
};

}  // namespace

const ui::DialogTemplate& InstructTemplate() {
    static const ui::DialogTemplate t{
        kInstructDialog, 334, 254, "", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame, kControls};
    return t;
}

}  // namespace resources
