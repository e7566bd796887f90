#include "settings/CDmxTestDialog.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsFrames.h"
#include "settings/TypedNumber.h"

std::atomic<int> g_DmxTestOpen{0};
std::atomic<int> g_DmxTestPage{1};

namespace {

constexpr int kFirstPage = 1;

int ValueOfSlider(const ui::Dialog& dlg, int slot) {
    return CDmxTestDialog::kFullValue - dlg.Item(CDmxTestDialog::kChannelSliders[static_cast<size_t>(slot)]).Pos();
}

}  // namespace

const ui::Dialog::Entry<CDmxTestDialog> CDmxTestDialog::kMessageMap[] = {
    {ui::Notify::Clicked, kClearPageButton, &CDmxTestDialog::OnClearPage},
    {ui::Notify::Clicked, kFullPageButton, &CDmxTestDialog::OnFullPage},
};

CDmxTestDialog::CDmxTestDialog() : ui::Dialog(resources::kDmxTestDialog) {
    UseMessageMap<CDmxTestDialog>(kMessageMap);
    MapRun<CDmxTestDialog>(ui::Notify::Clicked, kPageButtons, &CDmxTestDialog::OnPageButton);
    MapRun<CDmxTestDialog>(ui::Notify::SliderDraw, kChannelSliders, &CDmxTestDialog::OnSliderDraw);
    MapRun<CDmxTestDialog>(ui::Notify::SliderReleased, kChannelSliders, &CDmxTestDialog::OnSliderReleased);
}

bool CDmxTestDialog::OnInitDialog() {
    g_DmxTestOpen = 1;
    for (int id : kChannelSliders) {
        Item(id).SetRange(0, kFullValue);
        Item(id).SetPos(kFullValue);
    }
    for (int id : kPageMarkers) Item(id).SetTextColor(kMarkerColor);
    Item(kPageMarkers.front()).Show(true);
    g_DmxTestPage = kFirstPage;
    // Asked for only now: an answer that came before the window stood would
    // have nowhere to show, and the start positions would stand instead.
    settings::SendDmxTestPageSelect(kFirstPage);
    return true;
}

bool CDmxTestDialog::PreTranslateKey(int key) {
    if (key != ui::kKeyEnter) return false;
    const int focus = GetFocus();
    const auto edit = std::find(kChannelEdits.begin(), kChannelEdits.end(), focus);
    if (focus == 0 || edit == kChannelEdits.end()) {
        SendPage(settings::kNoChannel, 0);
        return true;
    }
    const int slot = static_cast<int>(std::distance(kChannelEdits.begin(), edit));
    const std::optional<int> typed = settings::ParseTypedNumber(Item(focus).Text());
    // Only digits reach the edit; a text code put there that is no number
    // sends nothing.
    if (!typed) return true;
    const int value = std::clamp(*typed, 0, kFullValue);
    Item(kChannelSliders[static_cast<size_t>(slot)]).SetPos(kFullValue - value);
    SendPage(slot, value);
    // Passed on, Enter would end the test after every value typed.
    return true;
}

void CDmxTestDialog::OnDestroy() {
    // However the test ended (the close box, Escape, its run ended), the page
    // replies after it are the older scene editor's again.
    g_DmxTestOpen = 0;
}

void CDmxTestDialog::OnPageButton(int index) {
    const int page = index + kFirstPage;
    g_DmxTestPage = page;
    g_LightFunction.ShowDmxTestPage(page);
    settings::SendDmxTestPageSelect(page);
}

void CDmxTestDialog::OnSliderDraw(int slot) {
    // Only the slider's own edit follows it: what is typed in the others stays.
    ui::Control edit = Item(kChannelEdits[static_cast<size_t>(slot)]);
    const std::string text = std::to_string(ValueOfSlider(*this, slot));
    if (edit.Text() != text) edit.SetText(text);
}

void CDmxTestDialog::OnSliderReleased(int slot) { SendPage(slot, ValueOfSlider(*this, slot)); }

void CDmxTestDialog::OnClearPage() { SendPage(settings::kAllChannels, 0); }

void CDmxTestDialog::OnFullPage() { SendPage(settings::kAllChannels, kFullValue); }

void CDmxTestDialog::SendPage(int slot, int value) {
    settings::SendDmxTestChannels(g_DmxTestPage, slot, static_cast<uint8_t>(value));
}
