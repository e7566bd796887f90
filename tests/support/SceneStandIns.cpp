/*
 * Builds a plain dialog template from the slider and combo ids of CColorLedDialog, registers it
 * under that dialog's id, and later gives its controls their ranges and items. Registration must
 * come before the dialog is created, while filling needs the live dialog, since it works on the
 * controls themselves.
 */
#include "tests/support/SceneStandIns.h"

#include <array>
#include <string>
#include <vector>

#include "platform/ui/Template.h"
#include "resources/ResourceIds.h"
#include "voice/CColorLedDialog.h"

namespace scenetest {

namespace {

using ui::ControlKind;

// Controls in rows of 20, 30 by 12 units each; the layout does not matter.
void Add(std::vector<ui::ControlTemplate>& controls, ControlKind kind, int id) {
    // The position follows from how many controls the list already holds: with 45 there, the next
    // lands in column 5 of row 2, at 157, 28.
    const int n = static_cast<int>(controls.size());
    controls.push_back({kind, id, "", 2 + 31 * (n % 20), 2 + 13 * (n / 20), 30, 12, ui::kNone});
}

template <size_t N>
void AddAll(std::vector<ui::ControlTemplate>& controls, ControlKind kind, const std::array<int, N>& ids) {
    for (int id : ids) Add(controls, kind, id);
}

std::vector<ui::ControlTemplate>& ColorLedControls() {
    static std::vector<ui::ControlTemplate> controls = [] {
        std::vector<ui::ControlTemplate> c;
        AddAll(c, ControlKind::Slider, CColorLedDialog::kSliders);
        AddAll(c, ControlKind::ComboBox, CColorLedDialog::kKeepCombos);
        AddAll(c, ControlKind::ComboBox, CColorLedDialog::kValueCombos);
        return c;
    }();
    return controls;
}

void Items(ui::Dialog& dlg, int id, int count) {
    ui::Control combo = dlg.Item(id);
    // Clearing first lets a second fill replace the items instead of doubling them; each text
    // equals its index.
    combo.ResetContent();
    for (int i = 0; i < count; ++i) combo.AddString(std::to_string(i));
}

template <size_t N>
void ItemsAll(ui::Dialog& dlg, const std::array<int, N>& ids, int count) {
    for (int id : ids) Items(dlg, id, count);
}

}  // namespace

void RegisterSceneStandIns() {
    constexpr uint32_t kPopup = ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame;
    ui::RegisterTemplate({resources::kColorLedDialog, 640, 200, "", "宋体", 9, kPopup, ColorLedControls()});
}

void FillColorLed(ui::Dialog& dlg) {
    for (int id : CColorLedDialog::kSliders) dlg.Item(id).SetRange(0, 255);
    ItemsAll(dlg, CColorLedDialog::kKeepCombos, 2);
    ItemsAll(dlg, CColorLedDialog::kValueCombos, 256);
}

}  // namespace scenetest
