/*
 * Turns channel bytes into what the effect-light library dialogs show: an upside-down slider and a
 * decimal text for each of 20 channels. The four channel methods differ in the dialog they hand to
 * one shared helper. The flag method sets the voice editor's check boxes and derives the two
 * summary boxes from them.
 */
#include <string>

#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "presenters/LightFunction.h"

namespace {

constexpr int kTopValue = 255;

void ShowLibraryChannels(const ui::Dialog& dlg, std::span<const uint8_t, 20> values) {
    for (size_t k = 0; k < values.size(); ++k) {
        // The slider runs upside down while the text shows the plain value: 200 gives position 55
        // and text "200".
        dlg.Item(CLibraryEditor::kChannelSliders[k]).SetPos(kTopValue - values[k]);
        dlg.Item(CLibraryEditor::kChannelEdits[k]).SetText(std::to_string(values[k]));
    }
}

}  // namespace

void LightFunction::ShowSceneEffectLibraryChannels(std::span<const uint8_t, 20> values) {
    ShowLibraryChannels(g_SceneLightsDlg, values);
}

void LightFunction::ShowVoiceEffectLibraryChannels(std::span<const uint8_t, 20> values) {
    ShowLibraryChannels(g_VoiceLightsDlg, values);
}

void LightFunction::ShowSceneEffectChannels(std::span<const uint8_t, 20> values) {
    ShowLibraryChannels(g_OldSceneLightsDlg, values);
}

void LightFunction::ShowVoiceEffectChannels(std::span<const uint8_t, 20> values) {
    ShowLibraryChannels(g_OldVoiceLightsDlg, values);
}

void LightFunction::ShowVoiceLibrarySlideFlags(std::span<const uint8_t, 20> flags) {
    const CVoiceLights& dlg = g_VoiceLightsDlg;
    // Both start true and flags can just clear them, so a mix of 0 and 1, or one other value,
    // leaves both summary boxes unchecked.
    bool all = true;
    bool none = true;
    for (size_t k = 0; k < flags.size(); ++k) {
        dlg.Item(CVoiceLights::kEnableBoxes[k]).SetCheck(flags[k]);
        all = all && flags[k] == 1;
        none = none && flags[k] == 0;
    }
    dlg.Item(CVoiceLights::kEnableAllBox).SetCheck(all ? 1 : 0);
    dlg.Item(CVoiceLights::kEnableNoneBox).SetCheck(none ? 1 : 0);
}
