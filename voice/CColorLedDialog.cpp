/*
 * Turns combo and slider events of fifteen channels into patches of one or two bytes and sends
 * them to the record of the current target. An opener raises a target flag first, and for a scene
 * also passes the editor through EditSceneEffects. Every edit then ends in Write, which tests the
 * program flag before the scene flag and sends nothing if neither is 1. Closing by OK, Cancel or
 * Enter drops the target, so each opening has to set it again.
 */
#include "voice/CColorLedDialog.h"

#include <cstdio>
#include <string>

#include "link/HeldRecords.h"
#include "resources/ResourceIds.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"
#include "voice/ProgramFrames.h"

std::atomic<int> g_ColorLedForProgram{0};

namespace {

constexpr int kKeepItem = 0;   // "保持"
constexpr int kApplyItem = 1;  // "开"

// Only item 0 gives kKeep; every other index counts as applying the value.
uint8_t FlagOf(int keepItem) { return keepItem == kKeepItem ? scenes::kKeep : scenes::kColorLedApplies; }

}  // namespace

// The three id arrays must stay in the same channel order, since handlers use one index for all of
// them: channel 4, the speed of LED 2, is slider 1391, keep combo 1346 and value combo 1675.
CColorLedDialog::CColorLedDialog() : ui::Dialog(resources::kColorLedDialog) {
    MapRun<CColorLedDialog>(ui::Notify::SelChange, kKeepCombos, &CColorLedDialog::OnHoldChange);
    MapRun<CColorLedDialog>(ui::Notify::SelChange, kValueCombos, &CColorLedDialog::OnValueComboChange);
    MapRun<CColorLedDialog>(ui::Notify::SliderDraw, kSliders, &CColorLedDialog::OnValueSliderDraw);
    MapRun<CColorLedDialog>(ui::Notify::SliderReleased, kSliders, &CColorLedDialog::OnValueSliderReleased);
}

// Does not raise g_ColorLedForScene; until that flag is 1, Write ignores the editor stored here.
void CColorLedDialog::EditSceneEffects(const scenes::Editor& editor) { m_SceneEditor = editor; }

void CColorLedDialog::ClearTargets() {
    g_ColorLedForScene = 0;
    g_ColorLedForProgram = 0;
    m_SceneEditor = {-1, 0};
}

bool CColorLedDialog::OnInitDialog() {
    for (size_t j = 0; j < kSliders.size(); ++j) {
        ui::Control keep = Item(kKeepCombos[j]);
        keep.AddString("保持");
        keep.AddString("开");
        keep.SetCurSel(kKeepItem);
        ui::Control values = Item(kValueCombos[j]);
        // Adds 256 items in ascending order, so an item's index is its byte value: item 200 reads
        // "C8".
        for (int v = 0; v <= kValueMax; ++v) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", v);
            values.AddString(hex);
        }
        Item(kSliders[j]).SetRange(0, kValueMax);
    }
    return true;
}

void CColorLedDialog::OnOK() {
    // The target is dropped before the base class closes the dialog.
    ClearTargets();
    ui::Dialog::OnOK();
}

void CColorLedDialog::OnCancel() {
    ClearTargets();
    ui::Dialog::OnCancel();
}

bool CColorLedDialog::PreTranslateKey(int key) {
    if (key != ui::kKeyEnter) return false;
    OnOK();
    return true;
}

void CColorLedDialog::Write(int channel, std::optional<uint8_t> value) {
    const size_t j = static_cast<size_t>(channel);
    // The flag is read afresh from the combo, so a value edit also carries the channel's current
    // keep state.
    const uint8_t flag = FlagOf(Item(kKeepCombos[j]).CurSel());
    if (g_ColorLedForProgram == 1) {
        // Without a value the 0 is only a filler: first(1) cuts the second patch off, so the
        // stored value byte is not overwritten.
        const scenes::Patch patches[] = {{voice::kColorLedFlags + j, flag},
                                         {voice::kColorLedValues + j, value.value_or(0)}};
        voice::SendProgramEdit(voice::kAllModes, std::span(patches).first(value ? 2 : 1), voice::TotalByte::Carried);
    } else if (g_ColorLedForScene == 1) {
        const scenes::Patch patches[] = {{scenes::kColorLedFlags + j, flag},
                                         {scenes::kColorLedValues + j, value.value_or(0)}};
        scenes::SendEffectRecordEdit(m_SceneEditor, std::span(patches).first(value ? 2 : 1));
    }
}

void CColorLedDialog::OnHoldChange(int channel) { Write(channel, std::nullopt); }

void CColorLedDialog::OnValueComboChange(int channel) {
    const int item = Item(kValueCombos[static_cast<size_t>(channel)]).CurSel();
    if (item < 0 || item > kValueMax) return;
    Write(channel, static_cast<uint8_t>(item));
}

void CColorLedDialog::OnValueSliderDraw(int channel) {
    const size_t j = static_cast<size_t>(channel);
    // Dragging only moves the combo along, and the record is sent on release. Position 55 selects
    // item 200.
    Item(kValueCombos[j]).SetCurSel(kValueMax - Item(kSliders[j]).Pos());
}

void CColorLedDialog::OnValueSliderReleased(int channel) {
    const int value = kValueMax - Item(kSliders[static_cast<size_t>(channel)]).Pos();
    if (value < 0 || value > kValueMax) return;
    Write(channel, static_cast<uint8_t>(value));
}
