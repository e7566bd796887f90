// What the presenter shows of the program steps the controller reported, on
// the voice tab (CVoiceProg) and in the cheer and boo editor (CCheerProg).
#include <array>
#include <cstddef>
#include <optional>

#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "platform/ui/Dialog.h"
#include "presenters/LightFunction.h"
#include "voice/CCheerProg.h"
#include "voice/CVoiceProg.h"
#include "voice/ProgramFrames.h"

namespace {

using Column = CVoiceProg::LevelColumn;

constexpr int kHoldItem = 1;       // "保持"
constexpr int kOnItem = 0;         // "开"
constexpr size_t kLedOffset = 12;  // the LED levels after the 12 lamp levels

// The program columns of the model's lamp controls; none without them.
size_t LampColumnsOf(uint8_t model) {
    const std::optional<models::LampControls>& lamps = models::Row(model).lamps;
    return lamps ? static_cast<size_t>(lamps->programColumns) : 0;
}

// Lamps are set before the length needed for the LEDs is checked, so a record that is long enough
// for the lamps but not for the chosen LED page still updates the lamps.
void ShowLevels(LightFunction& lf, const ui::Dialog& page, std::span<const uint8_t> levels, int ledPage) {
    const size_t lamps = LampColumnsOf(g_DeviceModel);
    if (levels.size() < CVoiceProg::kLampColumns.size()) return;
    for (size_t k = 0; k < lamps; ++k) {
        const Column& c = CVoiceProg::kLampColumns[k];
        lf.ShowLevelWithKeep(levels[k], page.Item(c.slider), page.Item(c.holdCombo));
    }
    // LED page 0 starts at byte 12; any other page number starts one page of kLedPageBytes further
    // on.
    const size_t first = kLedOffset + (ledPage == 0 ? 0 : voice::kLedPageBytes);
    if (levels.size() < first + CVoiceProg::kLedChannels.size()) return;
    for (size_t k = 0; k < CVoiceProg::kLedChannels.size(); ++k) {
        const Column& c = CVoiceProg::kLedChannels[k];
        lf.ShowLevelWithKeep(levels[first + k], page.Item(c.slider), page.Item(c.holdCombo));
    }
}

}  // namespace

// The slider is upside down, so a held level parks it at kLevelSliderMax, the position a level of
// 0 works out to as well. The combo and the disabled slider are what mark the hold.
void LightFunction::ShowLevelWithKeep(uint8_t level, ui::Control slider, ui::Control holdCombo) {
    const bool hold = level == voice::PROGRAM_LEVEL_HOLD;
    holdCombo.SetCurSel(hold ? kHoldItem : kOnItem);
    slider.SetPos(hold ? CVoiceProg::kLevelSliderMax : CVoiceProg::kLevelSliderMax - level);
    // Set on both paths, so a step with a real level makes the slider usable again after a held
    // one.
    slider.Enable(!hold);
}

void LightFunction::ShowVoiceProgramLevels(std::span<const uint8_t> levels) {
    ShowLevels(*this, g_VoiceProgDlg, levels, g_VoiceLedPage);
}

void LightFunction::ShowCheerProgramLevels(std::span<const uint8_t> levels) {
    ShowLevels(*this, g_CheerProgDlg, levels, g_CheerLedPage);
}

// Reads the channels straight after the 12 lamp levels, whatever g_VoiceLedPage says, and leaves
// the lamp controls as they are. Data too short for all the channels changes nothing.
void LightFunction::ShowVoiceLedLevels(std::span<const uint8_t> data) {
    if (data.size() < kLedOffset + CVoiceProg::kLedChannels.size()) return;
    for (size_t k = 0; k < CVoiceProg::kLedChannels.size(); ++k) {
        const Column& c = CVoiceProg::kLedChannels[k];
        ShowLevelWithKeep(data[kLedOffset + k], g_VoiceProgDlg.Item(c.slider), g_VoiceProgDlg.Item(c.holdCombo));
    }
}
