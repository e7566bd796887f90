#include "voice/CVoiceProg.h"

#include <string>

#include "resources/ResourceIds.h"

namespace {

constexpr int kModeCount = 6;
constexpr int kMaxSteps = 20;
// Lamp columns 7 to 12 (灯3 to 灯8) start disabled.
constexpr size_t kFirstDisabledLampColumn = 6;

void FillNumbers(ui::Control combo, int count) {
    for (int n = 1; n <= count; ++n) combo.AddString(std::to_string(n));
}

}  // namespace

std::atomic<int> g_VoiceLedPage{0};
std::atomic<int> g_VoiceLibraryJustOpened{0};

CVoiceProg::CVoiceProg() : ui::Dialog(resources::kVoiceProgDialog) {}

bool CVoiceProg::OnInitDialog() {
    auto forEachColumn = [](auto&& fn) {
        for (const LevelColumn& c : kLampColumns) fn(c);
        for (const LevelColumn& c : kLedChannels) fn(c);
    };

    // Level combos: item i is level 2i; nothing chosen until a step arrives.
    forEachColumn([this](const LevelColumn& c) {
        ui::Control combo = Item(c.levelCombo);
        for (int level = 0; level <= kLevelSliderMax; level += 2) combo.AddString(std::to_string(level));
    });

    FillNumbers(Item(kModeCombo), kModeCount);
    Item(kModeCombo).SetCurSel(0);
    FillNumbers(Item(kSourceModeCombo), kModeCount);
    Item(kSourceModeCombo).SetCurSel(0);
    FillNumbers(Item(kStepCombo), kMaxSteps);
    Item(kStepCombo).SetCurSel(0);
    Item(kSourceStepCombo).AddString("全部");
    FillNumbers(Item(kSourceStepCombo), kMaxSteps);
    Item(kSourceStepCombo).SetCurSel(1);
    FillNumbers(Item(kTotalStepsCombo), kMaxSteps);
    Item(kTotalStepsCombo).SetCurSel(0);

    forEachColumn([this](const LevelColumn& c) {
        ui::Control hold = Item(c.holdCombo);
        hold.AddString("开");
        hold.AddString("保持");
        hold.SetCurSel(0);
        ui::Control slider = Item(c.slider);
        slider.SetRange(0, kLevelSliderMax);
        slider.SetPos(kLevelSliderMax);  // level 0
    });
    Item(kDurationSlider).SetRange(0, kDurationMaxMs);
    Item(kDurationEdit).SetText(std::to_string(kStartDurationMs));

    for (size_t k = kFirstDisabledLampColumn; k < kLampColumns.size(); ++k) {
        const LevelColumn& c = kLampColumns[k];
        Item(c.holdCombo).Enable(false);
        Item(c.slider).Enable(false);
        Item(c.levelCombo).Enable(false);
    }
    Item(kEffectLightVoiceButton).Enable(true);
    Item(kLedPage2Button).Enable(false);
    Item(kLedPage1Button).Enable(false);
    Item(kFullColorLedButton).Enable(false);
    return true;
}
