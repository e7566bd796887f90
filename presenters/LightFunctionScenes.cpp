// The presenter's methods that show the scene records on the scene
// programming dialog, the dimming-limits dialog and the full-colour LED
// editor.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "presenters/LightFunction.h"
#include "presenters/LightFunctionParts.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog5.h"
#include "scenes/SceneRecords.h"
#include "voice/CColorLedDialog.h"

using namespace presenter;

namespace {

constexpr int kFullLevel = 100;
constexpr int kFullValue = 255;
// Also the offset of the first LED byte in records that carry a single run of LED bytes after the
// lamps.
constexpr size_t kOlderLamps = 12;
// Such records hold two runs of LED bytes, one after the other, one run for each LED page.
constexpr size_t kLedModes = 2 * scenes::kLedChannels;
constexpr uint8_t kMaskTop = 0x80;
constexpr int kBitsPerByte = 8;
constexpr int kPausedLamps = 2;
constexpr int kKeepItem = 0;
constexpr int kApplyItem = 1;

// Record lamp k - 1 that v[i] of the 12 lamp modes is on the models that
// shift them (models::ShiftedLampModes).
constexpr std::array<size_t, scenes::kLampSlots> kShiftedLampOfByte{2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 10, 11};

// The channels of the full-colour editor in the order they are set.
constexpr std::array<size_t, 15> kColorLedOrder{0, 3, 6, 9, 12, 1, 4, 7, 10, 13, 2, 5, 8, 11, 14};

// Selects item code - 10 for a mode code; true when it did.
bool ShowModeCode(const ui::Dialog& dlg, int id, uint8_t code) {
    // A code outside the range leaves the combo on its present item, and the result lets the
    // caller tell that nothing was set.
    if (code < scenes::kModeOn || code > scenes::kModeKeep) return false;
    dlg.Item(id).SetCurSel(code - scenes::kModeOn);
    return true;
}

// Sliders have the full level at position 0: level 30 is shown at position 70.
void ShowLevel(const ui::Dialog& dlg, int id, uint8_t level) { dlg.Item(id).SetPos(kFullLevel - level); }

// Lamp modes in the order given: v[i] to record lamp lampOf(i), with the
// pause after each of the first two set.
template <class LampOf>
void ShowLampModes(std::span<const uint8_t> v, LampOf lampOf) {
    // Counts the modes that were accepted, not the bytes read: if v[0] is out of range and the
    // rest are valid, the pauses follow v[1] and v[2]. The pause blocks the caller.
    int set = 0;
    for (size_t i = 0; i < scenes::kLampSlots; ++i) {
        if (!ShowModeCode(g_SceneProgDlg, CSceneProg::kLampModeCombos[lampOf(i)], v[i])) continue;
        if (++set <= kPausedLamps) platform::Sleep(LightFunction::kLampModePauseMs);
    }
}

// Channels run from the top bit down: channel 0 is 0x80 of v[0], channel 8 is 0x80 of v[1] and
// channel 14 is 0x02 of v[1]. The lowest bit of v[1] is not read.
void ShowMask(const std::array<int, 15>& toggles, std::span<const uint8_t> v) {
    if (v.size() < 2) return;
    for (size_t c = 0; c < toggles.size(); ++c) {
        const uint8_t bit = static_cast<uint8_t>(kMaskTop >> (c % kBitsPerByte));
        g_SceneProgDlg.Item(toggles[c]).SetText((v[c / kBitsPerByte] & bit) != 0 ? "开" : "关");
    }
}

// Takes one level per slider in order; with fewer levels than sliders none of them moves.
void ShowLimits(const std::array<int, 4>& sliders, std::span<const uint8_t> v) {
    if (v.size() < sliders.size()) return;
    for (size_t k = 0; k < sliders.size(); ++k) ShowLevel(g_DimmingDlg, sliders[k], v[k]);
}

// An earlier lamp layout: the lamps (1-based, record order) whose controls
// it enables or disables and whose sliders it sets; lamps past a range are
// left as they are.
struct LevelLayout {
    int modeOn, modeOff;    // mode combos 1..modeOn enabled, modeOn+1..modeOff disabled
    int levelOn, levelOff;  // level combos and sliders likewise
    int comboOn;            // level combos 1..comboOn enabled (beyond levelOn)
    int fromRecord;         // sliders 1..fromRecord from the record
    int zeroed;             // sliders fromRecord+1..zeroed at position 0
};
// clang-format off
constexpr LevelLayout kLevelLayouts[] = {
    /* A */ {12, 12, 6, 6, 6, 6, 12},
    /* B */ {10, 12, 6, 6, 6, 6, 12},
    /* C */ {8, 12, 4, 12, 4, 4, 12},
    /* D */ {8, 12, 2, 12, 2, 2, 12},
    /* E */ {8, 12, 6, 12, 6, 6, 12},
    /* F */ {10, 12, 10, 12, 10, 4, 10},
    /* G */ {12, 12, 6, 6, 6, 2, 12},
    /* H */ {12, 12, 6, 6, 12, 2, 12},
    /* I */ {6, 6, 6, 6, 6, 4, 12},
};
// clang-format on
constexpr size_t kLayoutLevels = kOlderLamps + scenes::kLedChannels;
constexpr int kLedSliderLamps = 6;

constexpr int kSixModes = 6;

// Does no length check of its own: callers must have made sure that v holds kLayoutLevels bytes,
// since the LED levels are read from behind the 12 lamp levels.
void ShowLedLevelsOfLayout(std::span<const uint8_t> v) {
    for (size_t c = 0; c < scenes::kLedChannels; ++c)
        ShowLevel(g_SceneProgDlg, CSceneProg::kLedLevelSliders[c], v[kOlderLamps + c]);
}

}  // namespace

// On the shifting models v[0] goes to the third lamp, v[8] to the first, and v[10] and v[11] stay
// in place; on the others byte i belongs to lamp i + 1.
void LightFunction::ShowSceneLampModes(std::span<const uint8_t> v) {
    if (v.size() < scenes::kLampSlots) return;
    if (models::ShiftedLampModes(g_DeviceModel))
        ShowLampModes(v, [](size_t i) { return kShiftedLampOfByte[i]; });
    else
        ShowLampModes(v, [](size_t i) { return i; });
}

// Works from the model passed in, not from g_DeviceModel, and does nothing for a model without
// lamp controls. The levels are in record order for each model: no shift as for the modes.
void LightFunction::ShowSceneLampLevels(std::span<const uint8_t> v, uint8_t model) {
    if (v.size() < scenes::kLampSlots) return;
    const std::optional<models::LampControls>& lamps = models::Row(model).lamps;
    if (!lamps) return;
    for (int k = 1; k <= scenes::kLampSlots; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        g_SceneProgDlg.Item(CSceneProg::kLampModeCombos[i])
            .Enable(k >= lamps->firstModeLamp && k <= lamps->lastModeLamp);
        // Lamps are counted from 1 here, to match the model's limits, while the arrays are indexed
        // from 0.
        const bool dimmed = k <= lamps->levelLamps;
        // For lamps past levelLamps, keepsOtherLevelControls leaves the combo and slider enabled
        // or disabled as they were; their slider still goes to position 0 below.
        if (dimmed || !lamps->keepsOtherLevelControls) {
            g_SceneProgDlg.Item(CSceneProg::kLampLevelCombos[i]).Enable(dimmed);
            g_SceneProgDlg.Item(CSceneProg::kLampLevelSliders[i]).Enable(dimmed);
        }
        if (dimmed)
            ShowLevel(g_SceneProgDlg, CSceneProg::kLampLevelSliders[i], v[i]);
        else
            g_SceneProgDlg.Item(CSceneProg::kLampLevelSliders[i]).SetPos(0);
    }
}

void LightFunction::ShowSceneLedModes(std::span<const uint8_t> v) {
    if (v.size() < kLedModes) return;
    // Page 0 shows the first run of the record and any other page the second, so after a page
    // change the record has to be shown again for the combos to match.
    const size_t first = g_SceneLedPage == 0 ? 0 : scenes::kLedChannels;
    for (size_t c = 0; c < scenes::kLedChannels; ++c)
        ShowModeCode(g_SceneProgDlg, CSceneProg::kLedModeCombos[c], v[first + c]);
}

// Takes the run by page as the LED modes do, but each byte is a level and is shown upside down.
void LightFunction::ShowSceneLedLevels(std::span<const uint8_t> v) {
    if (v.size() < kLedModes) return;
    const size_t first = g_SceneLedPage == 0 ? 0 : scenes::kLedChannels;
    for (size_t c = 0; c < scenes::kLedChannels; ++c)
        ShowLevel(g_SceneProgDlg, CSceneProg::kLedLevelSliders[c], v[first + c]);
}

// Any mode other than kModeSwitchOrInherit checks the fixed radio. Both radios are written each
// time, so exactly one of them is asked to be checked.
void LightFunction::ShowSceneSwitchMode(uint8_t mode) {
    g_SceneProgDlg.Item(CSceneProg::kSwitchToggleRadio).SetCheck(mode == scenes::kModeSwitchOrInherit ? 1 : 0);
    g_SceneProgDlg.Item(CSceneProg::kSwitchFixedRadio).SetCheck(mode == scenes::kModeSwitchOrInherit ? 0 : 1);
}

// The code that means toggling for the switch means inheriting here; every other value counts as
// fixed.
void LightFunction::ShowSceneBrightnessMode(uint8_t mode) {
    g_SceneProgDlg.Item(CSceneProg::kBrightnessInheritRadio).SetCheck(mode == scenes::kModeSwitchOrInherit ? 1 : 0);
    g_SceneProgDlg.Item(CSceneProg::kBrightnessFixedRadio).SetCheck(mode == scenes::kModeSwitchOrInherit ? 0 : 1);
}

void LightFunction::ShowSceneGlobalBrightness(uint8_t brightness) {
    // The brightness is the slider position itself, not subtracted from the full level as for the
    // lamp and LED sliders.
    g_SceneProgDlg.Item(CSceneProg::kGlobalBrightnessSlider).SetPos(brightness);
}

// Here the lamp modes go to the lamps in record order whatever the model, and one run of LED modes
// follows from v[12], independent of the LED page.
void LightFunction::ShowSceneChannelModes(std::span<const uint8_t> v) {
    if (v.size() < kOlderLamps + scenes::kLedChannels) return;
    ShowLampModes(v, [](size_t i) { return i; });
    for (size_t c = 0; c < scenes::kLedChannels; ++c)
        ShowModeCode(g_SceneProgDlg, CSceneProg::kLedModeCombos[c], v[kOlderLamps + c]);
}

void LightFunction::ShowGradientLedMask(std::span<const uint8_t> v) { ShowMask(CSceneProg::kFirstGradientToggles, v); }

void LightFunction::ShowSecondLedMask(std::span<const uint8_t> v) { ShowMask(CSceneProg::kSecondGradientToggles, v); }

// The record is 15 values followed by 15 keep bytes, so channel j has its keep byte at v[j + 15].
// A value of 40 that is not kept selects item 40 and slider position 215.
void LightFunction::ShowColorLedValues(std::span<const uint8_t> v) {
    constexpr size_t kChannels = kColorLedOrder.size();
    if (v.size() < 2 * kChannels) return;
    for (size_t j : kColorLedOrder) {
        const uint8_t value = v[j];
        const bool keep = v[j + kChannels] == scenes::kKeep;
        g_ColorLedDlg.Item(CColorLedDialog::kKeepCombos[j]).SetCurSel(keep ? kKeepItem : kApplyItem);
        // A kept channel gets the same item and slider position as a value of 0, so the keep combo
        // alone tells the two apart.
        g_ColorLedDlg.Item(CColorLedDialog::kValueCombos[j]).SetCurSel(keep ? 0 : value);
        g_ColorLedDlg.Item(CColorLedDialog::kSliders[j]).SetPos(keep ? kFullValue : kFullValue - value);
    }
}

// The flags are mode codes: kModeOn selects item 0 and the code after it item 1.
void LightFunction::ShowDimmingAdjustableFlags(std::span<const uint8_t> v) {
    if (v.size() < Dialog5::kAdjustableCombos.size()) return;
    for (size_t k = 0; k < Dialog5::kAdjustableCombos.size(); ++k)
        g_DimmingDlg.Item(Dialog5::kAdjustableCombos[k]).SetCurSel(v[k] - scenes::kModeOn);
}

void LightFunction::ShowDimmingLowerLimits(std::span<const uint8_t> v) { ShowLimits(Dialog5::kLowerLimitSliders, v); }

void LightFunction::ShowDimmingUpperLimits(std::span<const uint8_t> v) { ShowLimits(Dialog5::kUpperLimitSliders, v); }

// Shows one row of the layout table. With row F, lamps 1 to 10 are enabled, 1 to 4 take their
// slider from the record and 5 to 10 go to position 0; lamps 11 and 12 are disabled and their
// sliders keep their position.
void LightFunction::ShowSceneLevelsLayout(models::LampLayout name, std::span<const uint8_t> v) {
    if (v.size() < kLayoutLevels) return;
    // The enumerator is the row index, so the rows must stay in the order of models::LampLayout.
    const LevelLayout& l = kLevelLayouts[static_cast<size_t>(name)];
    for (int k = 1; k <= scenes::kLampSlots; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        if (k <= l.modeOff) g_SceneProgDlg.Item(CSceneProg::kLampModeCombos[i]).Enable(k <= l.modeOn);
        if (k <= l.levelOff) {
            g_SceneProgDlg.Item(CSceneProg::kLampLevelCombos[i]).Enable(k <= l.levelOn);
            g_SceneProgDlg.Item(CSceneProg::kLampLevelSliders[i]).Enable(k <= l.levelOn);
        }
        // Comes after the range above so that it can widen it: in row H the level combos of lamps
        // 7 to 12 are enabled although levelOn is 6, and the enabled state of their sliders is not
        // touched.
        if (k <= l.comboOn) g_SceneProgDlg.Item(CSceneProg::kLampLevelCombos[i]).Enable(true);
        if (k <= l.fromRecord)
            ShowLevel(g_SceneProgDlg, CSceneProg::kLampLevelSliders[i], v[i]);
        else if (k <= l.zeroed)
            g_SceneProgDlg.Item(CSceneProg::kLampLevelSliders[i]).SetPos(0);
    }
    ShowLedLevelsOfLayout(v);
}

// A layout takes precedence over the six mode combos, and a model with neither changes nothing.
// The levels in v are used on the layout path alone.
void LightFunction::ShowSceneLampLevelsForModel(std::span<const uint8_t> v, uint8_t model) {
    const models::Model& row = models::Row(model);
    if (row.earlierLampLayout) {
        ShowSceneLevelsLayout(*row.earlierLampLayout, v);
    } else if (row.earlierSixModeCombos) {
        // Enabling comes first so that whatever DisableSceneControlsForModel sets has the last
        // word on these combos.
        for (size_t i = 0; i < kSixModes; ++i) g_SceneProgDlg.Item(CSceneProg::kLampModeCombos[i]).Enable(true);
        DisableSceneControlsForModel();
    }
}

// The first six lamp levels go to the level combos, not to the sliders: level 25 selects item 75.
// The LED levels then go to their sliders.
void LightFunction::ShowSceneLedSliders(std::span<const uint8_t> v) {
    if (v.size() < kLayoutLevels) return;
    for (size_t i = 0; i < kLedSliderLamps; ++i)
        g_SceneProgDlg.Item(CSceneProg::kLampLevelCombos[i]).SetCurSel(kFullLevel - v[i]);
    ShowLedLevelsOfLayout(v);
}
