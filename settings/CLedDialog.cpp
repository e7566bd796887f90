/*
 * Links a slider, a level list and a switch list per LED channel and sends each change through the
 * settings frame functions. The slider holds the level that is sent: a list choice is written to
 * it first, and both sends read it through LevelOfSlider. Handlers receive a control's index in
 * its array, counted from 0, so one index must mean the same channel in all three arrays.
 */
#include "settings/CLedDialog.h"

#include <string>
#include <string_view>

#include "link/StringControl.h"
#include "platform/ui/Runs.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsFrames.h"

namespace {

constexpr std::string_view kSwitchTexts[] = {"开", "关"};

size_t At(int channel) { return static_cast<size_t>(channel); }

}  // namespace

CLedDialog::CLedDialog() : ui::Dialog(resources::kLedTestDialog) {
    MapRun<CLedDialog>(ui::Notify::SelChange, kSwitchCombos, &CLedDialog::OnSwitchChange);
    MapRun<CLedDialog>(ui::Notify::SelChange, kLevelCombos, &CLedDialog::OnLevelComboChange);
    MapRun<CLedDialog>(ui::Notify::SliderDraw, kLevelSliders, &CLedDialog::OnLevelSliderDraw);
    MapRun<CLedDialog>(ui::Notify::SliderReleased, kLevelSliders, &CLedDialog::OnLevelSliderReleased);
}

bool CLedDialog::OnInitDialog() {
    for (int id : kSwitchCombos) {
        for (std::string_view text : kSwitchTexts) Item(id).AddString(text);
        Item(id).SetCurSel(0);
    }
    for (int id : kLevelSliders) {
        Item(id).SetRange(0, kLevelMax);
        Item(id).SetTicFreq(kLevelStep);
        Item(id).SetPos(kLevelMax);
    }
    for (int id : kLevelCombos) {
        ui::FillNumbers(Item(id), 0, kLevelMax, kLevelStep);
        Item(id).SetCurSel(0);
    }
    return true;
}

int CLedDialog::LevelOfSlider(int channel) const {
    return StringControl().RoundDownEven(kLevelMax - Item(kLevelSliders[At(channel)]).Pos());
}

void CLedDialog::OnSwitchChange(int channel) {
    settings::SendLedTestSwitch(channel, Item(kSwitchCombos[At(channel)]).CurSel(), LevelOfSlider(channel));
}

// Integer division picks the even level at or below an odd one: position 37 gives 63 / 2 = item
// 31, which reads "62".
void CLedDialog::OnLevelSliderDraw(int channel) {
    // The list follows the slider while it moves; only the release sends.
    const int item = (kLevelMax - Item(kLevelSliders[At(channel)]).Pos()) / kLevelStep;
    Item(kLevelCombos[At(channel)]).SetCurSel(item);
}

void CLedDialog::OnLevelSliderReleased(int channel) { settings::SendLedTestLevel(channel, LevelOfSlider(channel)); }

void CLedDialog::OnLevelComboChange(int channel) {
    const int index = Item(kLevelCombos[At(channel)]).CurSel();
    // A negative index means no item is selected, so there is no level to send.
    if (index < 0) return;
    // The slider must move before the send, which reads the level back from it: item 31 sets
    // position 38, level 62.
    Item(kLevelSliders[At(channel)]).SetPos(kLevelMax - kLevelStep * index);
    OnLevelSliderReleased(channel);
}
