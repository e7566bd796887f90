// The presenter's methods that fill the device tests: the channel values of
// the DMX test and the switches and levels of the LED decoder test.
#include <cstddef>
#include <string>

#include "presenters/LightFunction.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CLedDialog.h"
#include "settings/SettingsFrames.h"

namespace {

constexpr int kFullDmxValue = CDmxTestDialog::kFullValue;

using settings::kFirstLevelByte;
using settings::kFirstSwitchByte;
// Frame length that takes in the last level byte; both LED methods compare the frame with it
// before they index anything.
constexpr size_t kLedFrameShown = kFirstLevelByte + CLedDialog::kLevelSliders.size();

}  // namespace

// Each slider is turned over while its edit shows the plain number: a value of 0 puts the slider
// at kFullDmxValue, a full value puts it at 0.
void LightFunction::ShowDmxTestChannels(std::span<const uint8_t, 20> values) {
    const ui::Dialog& dlg = g_DmxTestDlg;
    for (size_t k = 0; k < values.size(); ++k)
        dlg.Item(CDmxTestDialog::kChannelSliders[k]).SetPos(kFullDmxValue - values[k]);
    for (size_t k = 0; k < values.size(); ++k)
        dlg.Item(CDmxTestDialog::kChannelEdits[k]).SetText(std::to_string(values[k]));
}

void LightFunction::ResetDmxTestSliders() {
    for (int id : CDmxTestDialog::kChannelSliders) g_DmxTestDlg.Item(id).SetPos(0);
}

// A frame that is too short leaves the dialog as it was, with no combo half updated.
void LightFunction::ShowLedTestSwitches(std::span<const uint8_t> frame) {
    if (frame.size() < kLedFrameShown) return;
    for (size_t k = 0; k < CLedDialog::kSwitchCombos.size(); ++k) {
        const uint8_t code = frame[kFirstSwitchByte + k];
        // Codes count from kLedSwitchOn, so that code selects entry 0 and the next one entry 1; a
        // code outside the kLedSwitchStates values keeps the combo's present selection.
        if (code >= settings::kLedSwitchOn && code < settings::kLedSwitchOn + settings::kLedSwitchStates)
            g_LedTestDlg.Item(CLedDialog::kSwitchCombos[k]).SetCurSel(code - settings::kLedSwitchOn);
    }
}

// Turned over like the DMX sliders: a byte equal to kLevelMax gives position 0.
void LightFunction::ShowLedTestLevels(std::span<const uint8_t> frame) {
    if (frame.size() < kLedFrameShown) return;
    for (size_t k = 0; k < CLedDialog::kLevelSliders.size(); ++k)
        g_LedTestDlg.Item(CLedDialog::kLevelSliders[k]).SetPos(CLedDialog::kLevelMax - frame[kFirstLevelByte + k]);
}
