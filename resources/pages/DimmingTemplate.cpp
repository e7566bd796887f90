/*
 * Lays out the modal dialog for the dimming limits as four groups of eight controls and returns it
 * as a shared template. Each group repeats the first one 94 units further right, so the last ends
 * at 377 in a dialog 384 wide. The table gives places and ids only; the levels, the flag's choices
 * and the slider ranges are filled in by the code that runs the dialog.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;

// Each slider is 20 wide under a label of 36, so it starts 8 units further right than the label
// (12 becomes 20, 54 becomes 62).
constexpr uint32_t kLimitSlider = ui::kVertical | ui::kTabStop;
constexpr uint32_t kValueList = ui::kVScroll | ui::kTabStop;

// The dimming limits of lamp slots 1 to 4, labelled "灯9" to "灯12": in each
// group the adjustable flag on top, the upper limit on the left and the
// lower limit on the right, each slider above its level list (the top is
// level 100).
constexpr ControlTemplate kControls[] = {
    {ControlKind::GroupBox, -1, "灯9", 7, 7, 88, 186},
    {ControlKind::ComboBox, 1002, "", 15, 20, 72, 40, ui::kTabStop},
    {ControlKind::Static, -1, "灯光上限", 12, 40, 36, 8, ui::kCenter},
    {ControlKind::Static, -1, "灯光下限", 54, 40, 36, 8, ui::kCenter},
    {ControlKind::Slider, 1282, "", 20, 52, 20, 112, kLimitSlider},
    {ControlKind::Slider, 1278, "", 62, 52, 20, 112, kLimitSlider},
    {ControlKind::ComboBox, 1661, "", 13, 170, 34, 100, kValueList},
    {ControlKind::ComboBox, 1673, "", 55, 170, 34, 100, kValueList},

    {ControlKind::GroupBox, -1, "灯10", 101, 7, 88, 186},
    {ControlKind::ComboBox, 1011, "", 109, 20, 72, 40, ui::kTabStop},
    {ControlKind::Static, -1, "灯光上限", 106, 40, 36, 8, ui::kCenter},
    {ControlKind::Static, -1, "灯光下限", 148, 40, 36, 8, ui::kCenter},
    {ControlKind::Slider, 1304, "", 114, 52, 20, 112, kLimitSlider},
    {ControlKind::Slider, 1293, "", 156, 52, 20, 112, kLimitSlider},
    {ControlKind::ComboBox, 1662, "", 107, 170, 34, 100, kValueList},
    {ControlKind::ComboBox, 1674, "", 149, 170, 34, 100, kValueList},

    {ControlKind::GroupBox, 1794, "灯11", 195, 7, 88, 186},
    {ControlKind::ComboBox, 1012, "", 203, 20, 72, 40, ui::kTabStop},
    {ControlKind::Static, 1790, "灯光上限", 200, 40, 36, 8, ui::kCenter},
    {ControlKind::Static, 1791, "灯光下限", 242, 40, 36, 8, ui::kCenter},
    {ControlKind::Slider, 1283, "", 208, 52, 20, 112, kLimitSlider},
    {ControlKind::Slider, 1294, "", 250, 52, 20, 112, kLimitSlider},
    {ControlKind::ComboBox, 1663, "", 201, 170, 34, 100, kValueList},
    {ControlKind::ComboBox, 1675, "", 243, 170, 34, 100, kValueList},

    {ControlKind::GroupBox, 1795, "灯12", 289, 7, 88, 186},
    {ControlKind::ComboBox, 1097, "", 297, 20, 72, 40, ui::kTabStop},
    {ControlKind::Static, 1793, "灯光上限", 294, 40, 36, 8, ui::kCenter},
    {ControlKind::Static, 1792, "灯光下限", 336, 40, 36, 8, ui::kCenter},
    {ControlKind::Slider, 1284, "", 302, 52, 20, 112, kLimitSlider},
    {ControlKind::Slider, 1295, "", 344, 52, 20, 112, kLimitSlider},
    {ControlKind::ComboBox, 1664, "", 295, 170, 34, 100, kValueList},
    {ControlKind::ComboBox, 1676, "", 337, 170, 34, 100, kValueList},
};

}  // namespace

// Slider ids must be looked up per group: the upper limits are 1282, 1304, 1283 and 1284, the
// lower ones 1278, 1293, 1294 and 1295. The level lists do run in order, from 1661 for the upper
// and from 1673 for the lower limits. The frames and limit labels of the last two groups have ids
// of their own, so they can be addressed singly, unlike those of the first two. Mind the order
// there: "灯11" has 1790 for upper and 1791 for lower, "灯12" has 1793 and 1792.
const ui::DialogTemplate& DimmingTemplate() {
    static const ui::DialogTemplate t{
        kDimmingDialog, 384, 200, "调光设置", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame,
        kControls};
    return t;
}

}  // namespace resources
