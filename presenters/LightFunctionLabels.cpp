// The presenter's methods that set texts: the model names, the rows of the
// fixture list, the DMX test's channel labels and page markers, the LED
// group captions and the channel labels of the library editors.
#include "presenters/LightFunction.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "link/ControllerState.h"
#include "link/DeviceModels.h"
#include "presenters/LightFunctionParts.h"
#include "scenes/CSceneProg.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CStaticSetDialog.h"
#include "voice/CCheerProg.h"
#include "voice/CVoiceProg.h"

// The pieces the presenter's files share (LightFunctionParts.h) by their own
// names.
using namespace presenter;

namespace {

// --- global settings tab (CStaticSetDialog) -------------------------------------

// --- DMX channel test (CDmxTestDialog) ----------------------------------------------
constexpr const auto& kDmxTestChannelLabels = CDmxTestDialog::kChannelLabels;
constexpr int kDmxTestPages = 26;
constexpr int kChannelsPerPage = static_cast<int>(std::size(kDmxTestChannelLabels));
// Pages whose marker is that of page button page - firstPage + 1; the pages
// between the runs and after them have no button and so no marker.
struct MarkerRun {
    int firstPage, lastPage;
};
constexpr MarkerRun kDmxMarkerRuns[] = {{1, 10}, {14, 23}};
// The pages whose marker reads "当前页码"; the others keep the text the
// marker has (the template's "当前通道" until a page has changed it).
constexpr int kDmxPagesNamedPage[] = {1, 2, 3, 4, 14};
constexpr std::string_view kPageMarkerText = "当前页码";

// Index into kEffectPageMarkers, nothing for a page without a marker.
std::optional<size_t> DmxMarkerOfPage(int page) {
    for (const MarkerRun& run : kDmxMarkerRuns) {
        if (page >= run.firstPage && page <= run.lastPage) return static_cast<size_t>(page - run.firstPage);
    }
    return std::nullopt;
}

// --- LED group captions ---------------------------------------------------------------
constexpr const auto& kCheerLedGroups = CCheerProg::kLedGroupBoxes;
constexpr std::string_view kLedCaptions[][5] = {
    {"LED1<地址: 301~303>", "LED2<地址: 304~306>", "LED3<地址: 307~309>", "LED4<地址: 310~312>", "LED5<地址: 313~315>"},
    {"LED6<地址: 316~318>", "LED7<地址: 319~321>", "LED8<地址: 322~324>", "LED9<地址: 325~327>",
     "LED10<地址: 328~330>"},
};

void SetLedCaptions(const ui::Dialog& dlg, Ids groups, int page) {
    if (page < 0 || page >= static_cast<int>(std::size(kLedCaptions))) return;
    for (size_t i = 0; i < groups.size(); ++i) dlg.Item(groups[i]).SetText(kLedCaptions[page][i]);
}

// --- effect-light library editors (CSceneLights, CVoiceLights): the same ids ----------
// Channels 1 to 20 in order.
constexpr const auto& kLibraryChannelLabels = CLibraryEditor::kAddressLabels;
constexpr const auto& kLibraryChannelFlags = CLibraryEditor::kChannelBoxes;
constexpr int kLibraryChannels = static_cast<int>(std::size(kLibraryChannelLabels));
static_assert(std::size(kChannelSliders) == std::size(kLibraryChannelLabels));
static_assert(std::size(kLibraryChannelFlags) == std::size(kLibraryChannelLabels));
// A channel slider shows 255 - value: this position is DMX value 0.
constexpr int kSliderAtValueZero = 255;
constexpr std::string_view kBlankLabel = " ";

// The editors have 20 channels and the fixture dialog refuses more, but a
// count from the controller's library may be anything: only the 20 channels
// there are get a label. An address past the DMX universe is shown as the
// number it is (the label is only a reading aid and nothing is sent from it);
// the sum is formed wide so no start overflows.
void RelabelLibraryChannels(const ui::Dialog& dlg, bool hasFlags, int start, int count) {
    const int numbered = std::clamp(count, 0, kLibraryChannels);
    for (int i = 0; i < numbered; ++i) {
        dlg.Item(kLibraryChannelLabels[i]).SetText(std::to_string(static_cast<long long>(start) + i));
        if (hasFlags) dlg.Item(kLibraryChannelFlags[i]).Show(true);
    }
    for (int i = numbered; i < kLibraryChannels; ++i) {
        ui::Control slider = dlg.Item(kChannelSliders[i]);
        slider.SetPos(kSliderAtValueZero);
        if (hasFlags) dlg.Item(kLibraryChannelFlags[i]).Show(false);
        slider.Enable(false);
    }
}

// --- fixture entries -------------------------------------------------------------------
// Start address and channel count of fixture `index` (0-based); a fixture the
// controller has not reported, or whose texts are not numbers, has no
// channels.
struct FixtureChannels {
    int start = 0;
    int count = 0;
};

int NumberOrZero(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && end == text.data() + text.size()) ? value : 0;
}

// Fixture page index + 1 as the controller reported it; nothing for an index
// outside the library.
std::optional<fixtures::Entry> EntryOfIndex(int index) {
    if (index < 0 || index >= fixtures::kPages) return std::nullopt;
    return fixtures::EntryOfPage(index + 1);
}

FixtureChannels ChannelsOfFixture(int index) {
    const std::optional<fixtures::Entry> entry = EntryOfIndex(index);
    if (!entry) return {};
    return {NumberOrZero(entry->start), NumberOrZero(entry->count)};
}

}  // namespace

// --- model names ----------------------------------------------------------------

std::string LightFunction::GetModelName(uint8_t model) { return std::string(models::SerialName(model)); }

void LightFunction::GetModelName(uint8_t model, std::string& text) { models::SerialNameInto(model, text); }

// --- fixture list --------------------------------------------------------------------

void LightFunction::SetFixtureRowTexts(int row, std::string_view name, std::string_view start, std::string_view count) {
    ui::Control list = g_StaticSetDlg.Item(CStaticSetDialog::kFixtureList);
    list.SetItemText(row, 1, name);
    list.SetItemText(row, 2, start);
    list.SetItemText(row, 3, count);
    list.EnsureVisible(row);
}

void LightFunction::SetFixtureRowTexts(int row) {
    const std::optional<fixtures::Entry> entry = EntryOfIndex(row);
    if (!entry) {
        SetFixtureRowTexts(row, {}, {}, {});
        return;
    }
    SetFixtureRowTexts(row, entry->name, entry->start, entry->count);
}

void LightFunction::SetFixtureRowValues(int row, std::string_view name, uint8_t start, uint8_t count) {
    SetFixtureRowTexts(row, name, std::to_string(start), std::to_string(count));
}

// --- DMX channel test ---------------------------------------------------------------

void LightFunction::ShowDmxTestPage(int page) {
    const ui::Dialog& dlg = g_DmxTestDlg;
    const std::optional<size_t> marker = DmxMarkerOfPage(page);
    for (size_t i = 0; i < std::size(kEffectPageMarkers); ++i) {
        dlg.Item(kEffectPageMarkers[i]).Show(marker == i);
    }
    if (page < 1 || page > kDmxTestPages) return;

    if (marker &&
        std::find(std::begin(kDmxPagesNamedPage), std::end(kDmxPagesNamedPage), page) != std::end(kDmxPagesNamedPage)) {
        dlg.Item(kEffectPageMarkers[*marker]).SetText(kPageMarkerText);
    }
    const int first = (page - 1) * kChannelsPerPage + 1;
    for (int c = 0; c < kChannelsPerPage; ++c) {
        dlg.Item(kDmxTestChannelLabels[c]).SetText(std::to_string(first + c));
    }
}

// --- LED group captions -----------------------------------------------------------------

void LightFunction::SetSceneLedCaptions(int page) { SetLedCaptions(g_SceneProgDlg, kSceneLedGroups, page); }

void LightFunction::SetVoiceLedCaptions(int page) { SetLedCaptions(g_VoiceProgDlg, CVoiceProg::kLedGroupBoxes, page); }

void LightFunction::SetCheerLedCaptions(int page) { SetLedCaptions(g_CheerProgDlg, kCheerLedGroups, page); }

// --- effect-light library editors -----------------------------------------------------

void LightFunction::RelabelSceneLibraryChannels(int start, int count) {
    ClearSceneLibraryChannelLabels();
    EnableSceneLibrarySliders();
    RelabelLibraryChannels(g_SceneLightsDlg, false, start, count);
}

void LightFunction::RelabelVoiceLibraryChannels(int start, int count) {
    ClearVoiceLibraryChannelLabels();
    EnableVoiceLibrarySliders();
    RelabelLibraryChannels(g_VoiceLightsDlg, true, start, count);
}

void LightFunction::RelabelSceneLibraryForFixture(int index) {
    const FixtureChannels fixture = ChannelsOfFixture(index);
    RelabelSceneLibraryChannels(fixture.start, fixture.count);
}

void LightFunction::RelabelVoiceLibraryForFixture(int index) {
    const FixtureChannels fixture = ChannelsOfFixture(index);
    RelabelVoiceLibraryChannels(fixture.start, fixture.count);
}

void LightFunction::ClearSceneLibraryChannelLabels() {
    for (int id : kLibraryChannelLabels) g_SceneLightsDlg.Item(id).SetText(kBlankLabel);
}

void LightFunction::ClearVoiceLibraryChannelLabels() {
    for (int id : kLibraryChannelLabels) g_VoiceLightsDlg.Item(id).SetText(kBlankLabel);
}

void LightFunction::EnableSceneLibrarySliders() { EnableAll(g_SceneLightsDlg, kChannelSliders, true); }

void LightFunction::EnableVoiceLibrarySliders() { EnableAll(g_VoiceLightsDlg, kChannelSliders, true); }
