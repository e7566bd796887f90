// The model table of network mode, row by row: the name each code writes and
// exactly the controls and pages it takes away, with every window open.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog5.h"
#include "tests/presenters/PresenterFixture.h"
#include "tests/support/IdLists.h"
#include "voice/CVoiceProg.h"

namespace presenters_test {
namespace {

// --- what a row can take away --------------------------------------------------------
constexpr int kAcProbe[] = {Dialog2::kModeSearchButton, Dialog2::kSetTemperature1List};
// A single id kept in an array, so that it converts to the span a Probe holds.
constexpr int kDimmingButtonOnly[] = {kDimmingButton};
// The order matters: ProbesOf(kPagesOff) takes the cheer/boo button out of this list as entry 2,
// so an id inserted before it would make that effect probe another control.
constexpr int kCheerBoo[] = {Dialog4::kCheerList, Dialog4::kBooList, Dialog4::kCheerBooButton, Dialog4::kCheerLabel,
                             Dialog4::kBooLabel};
constexpr int kEffectTransfers[] = {CVelmoraDlg::kLoadEffectLightsButton, CVelmoraDlg::kBackupEffectLightsButton};
using P = CSceneProg;
using SceneColumn = sceneprog::LevelColumn;
const std::vector<int> kSceneLedControls = idlists::Joined({
    idlists::Column(P::kLedChannels, &SceneColumn::modeCombo),
    idlists::Column(P::kLedChannels, &SceneColumn::valueCombo),
    idlists::Column(P::kLedChannels, &SceneColumn::slider),
    P::kLedGroupBoxes,
});
const std::vector<int> kSceneEffectAreas = idlists::Joined({
    std::to_array<int>(
        {P::kGlobalGroup,         P::kGlobalBrightnessLabel, P::kGlobalBrightnessSlider, P::kGlobalBrightnessCombo,
         P::kBrightnessModeGroup, P::kBrightnessFixedRadio,  P::kBrightnessInheritRadio, P::kGradientGroup,
         P::kGradientModeLabel,   P::kGradientModeCombo,     P::kGradientSpeedLabel,     P::kGradientSpeedCombo,
         P::kGradientUpperLabel,  P::kGradientUpperSlider,   P::kGradientUpperCombo,     P::kGradientLowerLabel,
         P::kGradientLowerSlider, P::kGradientLowerCombo,    P::kGradientTestButton,     P::kGradientLedGroup}),
    P::kFirstGradientGroups,
    P::kFirstGradientToggles,
    std::to_array<int>({P::kBassVoiceGroup, P::kBassVoiceCombo, P::kBassVoiceLabel, P::kShakeMicGroup,
                        P::kShakeMicLabel, P::kShakeMicCombo, P::kEffectGroup, P::kEffectModeLabel, P::kEffectModeCombo,
                        P::kEffectLibraryButton}),
});
// Scene programming controls outside the disabling set.
constexpr int kSceneLampModes[] = {P::kLampSlots[0].modeCombo, P::kLampSlots[1].modeCombo, P::kLampSlots[2].modeCombo,
                                   P::kLampSlots[3].modeCombo, P::kLampSlots[4].modeCombo, P::kLampSlots[5].modeCombo};

const std::vector<int> kDimmingUpperLamps = DimmingControls({2, 3});  // lamps 11 and 12
// The two lower-limit sliders are also in kDimmingUpperLamps, so a control can belong to more than
// one effect. Names drops such duplicates before the comparison.
constexpr int kDimmingExtraGroups[] = {Dialog5::kLamp11Group,          Dialog5::kLamp12Group,
                                       Dialog5::kLowerLimitSliders[2], Dialog5::kLowerLimitSliders[3],
                                       Dialog5::kLamp11UpperLabel,     Dialog5::kLamp12UpperLabel,
                                       Dialog5::kLamp11LowerLabel,     Dialog5::kLamp12LowerLabel};
// Five columns for four lamp slots, 20 ids in all, with the ten of kDimmingUpperLamps among them.
const std::vector<int> kDimmingAll = DimmingControls({0, 1, 2, 3});

// A group of controls on one dialog. The span does not own its ids, so it must point at the
// namespace-scope lists and not at a temporary. The name goes into the failure text and keeps
// equal ids on different dialogs apart.
struct Probe {
    ui::Dialog* dlg;
    const char* name;
    std::span<const int> ids;
};

// One bit per effect, so that a row can combine them with |. The combination is held as unsigned,
// because a sum such as kSmallModel | kAllDimming (2 + 32 = 34) is no enumerator of its own. The
// two Hidden bits concern whole pages and have no controls to probe.
enum Effect : unsigned {
    kNone = 0,
    kPagesOff = 1u << 0,    // code boxes, voice page, air conditioning, scene buttons
    kSmallModel = 1u << 1,  // effect-light transfers, cheer/boo, scene LEDs and effects
    kDimmingButtonOff = 1u << 2,
    kUpperLamps = 1u << 3,
    kExtraGroups = 1u << 4,
    kAllDimming = 1u << 5,
    kVoicePageHidden = 1u << 6,
    kCentralPageHidden = 1u << 7,
};

// Expects a single bit and not a combination; callers walk kEnablingEffects and ask for one effect
// at a time. kNone, the Hidden bits and combined values give an empty list.
std::vector<Probe> ProbesOf(Effect e) {
    switch (e) {
        case kPagesOff:
            // The cheer/boo button is listed under this effect and again under kSmallModel,
            // because a code with either effect turns it off.
            return {{&g_CentralTabDlg, "central", kCodeBoxes},
                    {&g_CentralTabDlg, "central", std::span<const int>(kCheerBoo).subspan(2, 1)},
                    {&g_VoiceProgDlg, "voice", kVoiceCommonControls},
                    {&g_VoiceProgDlg, "voice", kVoiceLedPageButtons},
                    {&g_VoiceProgDlg, "voice", kLampSliders},
                    {&g_VoiceProgDlg, "voice", kLedValueCombos},
                    {&g_AirConTabDlg, "aircon", kAcProbe},
                    {&g_SceneTabDlg, "scene tab", kSceneButtons},
                    {&g_SceneTabDlg, "scene tab", kDimmingButtonOnly},
                    {&g_SceneTabDlg, "scene tab", kSceneNameLabels}};
        case kSmallModel:
            return {{&g_MainDlg, "main", kEffectTransfers},
                    {&g_CentralTabDlg, "central", kCheerBoo},
                    {&g_SceneProgDlg, "scene prog", kSceneLedControls},
                    {&g_SceneProgDlg, "scene prog", kSceneEffectAreas}};
        case kDimmingButtonOff:
            return {{&g_SceneTabDlg, "scene tab", kDimmingButtonOnly}};
        case kUpperLamps:
            return {{&g_DimmingDlg, "dimming", kDimmingUpperLamps}};
        case kExtraGroups:
            return {{&g_DimmingDlg, "dimming", kDimmingExtraGroups}};
        case kAllDimming:
            return {{&g_DimmingDlg, "dimming", kDimmingAll}};
        default:
            return {};
    }
}

// The effects that show in the enabled state of controls. The two Hidden bits are left out and
// checked through IsWindowVisible. A new enabling effect must be added here as well as in
// ProbesOf, or the test neither resets nor expects its controls.
constexpr Effect kEnablingEffects[] = {kPagesOff,   kSmallModel,  kDimmingButtonOff,
                                       kUpperLamps, kExtraGroups, kAllDimming};

// Controls no row touches: they must stay enabled whatever the code.
std::vector<Probe> Untouched() {
    // These probes go into the full list but not into the expected one, so one of them found
    // disabled shows up as a surplus name and fails the row.
    return {{&g_MainDlg, "main", kConnectionControls}, {&g_SceneProgDlg, "scene prog", kSceneLampModes}};
}

// "dialog: id" of the probed controls (only the disabled ones if asked), sorted.
std::vector<std::string> Names(const std::vector<Probe>& probes, bool onlyDisabled) {
    std::vector<std::string> names;
    for (const Probe& p : probes) {
        for (int id : p.ids) {
            // Without onlyDisabled the control is not looked at, so the expected list depends on
            // the table alone and not on the state of the windows.
            if (onlyDisabled && p.dlg->Item(id).Enabled()) continue;
            names.push_back(std::string(p.name) + ": " + std::to_string(id));
        }
    }
    // unique removes only neighbouring duplicates, so the sort has to come first. It orders by
    // text, with "main: 10" before "main: 9", which does no harm because both compared lists pass
    // through here.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The expected outcome for one code: the text written and the OR of the Effect bits.
struct Row {
    uint8_t code;
    const char* name;  // nullptr: the text stays as it was
    unsigned effects;
};

// Covers the codes 0xA1 to 0xB3 without a gap, and 0x00, 0xB4 and 0xFF outside that range. As an
// example of the bits, 0xAC has 2 + 64 + 4 + 32 = 102, while 0xAF leaves out the dimming button
// and hides the central page too.
const Row kRows[] = {
    {0xA1, nullptr, kPagesOff},
    {0xA4, nullptr, kPagesOff},
    {0xA5, nullptr, kPagesOff},
    {0xA6, nullptr, kPagesOff},
    {0xA7, "HX-860", kNone},
    {0xA8, "HX-861", kNone},
    {0xA9, "HX-850", kUpperLamps},
    {0xAA, "HX-851", kUpperLamps},
    {0xAB, "HX-830", kExtraGroups},
    {0xAC, "HX-82", kSmallModel | kVoicePageHidden | kDimmingButtonOff | kAllDimming},
    {0xAD, "HX-880", kNone},
    {0xAE, "X-881", kNone},
    {0xAF, "HX-81", kSmallModel | kVoicePageHidden | kCentralPageHidden | kAllDimming},
    {0xB0, "中控Q51S", kNone},
    {0xB1, "中控Q51E", kNone},
    {0xB2, "中控Q升级1", kNone},
    {0xB3, "中控Q升级2", kNone},
    {0xA2, nullptr, kNone},
    {0xA3, nullptr, kNone},
    {0x00, nullptr, kNone},
    {0xB4, nullptr, kNone},
    {0xFF, nullptr, kNone},
};

// Each row starts from all probed controls enabled, applies one code and compares the complete set
// of disabled controls with the set its bits predict. A control wrongly left on and one wrongly
// turned off both fail.
TEST_F(PresenterTest, NetworkModelTableRowByRow) {
    std::vector<int> sceneProgIds(std::begin(kSceneLedControls), std::end(kSceneLedControls));
    sceneProgIds.insert(sceneProgIds.end(), std::begin(kSceneEffectAreas), std::end(kSceneEffectAreas));
    sceneProgIds.insert(sceneProgIds.end(), std::begin(kSceneLampModes), std::end(kSceneLampModes));
    // Both templates have to be registered before the dialogs open in the loop below.
    UseStandInUnlessReal(resources::kSceneProgDialog, {sceneProgIds});
    UseStandInUnlessReal(resources::kDimmingDialog, {kDimmingAll, kDimmingExtraGroups});

    // The full set of probes, used to reset the controls and to search for disabled ones. Some ids
    // come in twice, which Names evens out.
    std::vector<Probe> everything = Untouched();
    for (Effect e : kEnablingEffects) {
        for (const Probe& p : ProbesOf(e)) everything.push_back(p);
    }

    for (const Row& row : kRows) {
        // The three windows are nested, main window outermost, so that the controls of all of them
        // exist while the innermost body runs. They are opened anew for each row.
        WithMainWindow([&] {
            WithModal(g_SceneProgDlg, [&] {
                WithModal(g_DimmingDlg, [&] {
                    // Clears what the previous row or the opening of the windows disabled;
                    // otherwise it would be counted against this code.
                    for (const Probe& p : everything) SetEnabled(*p.dlg, p.ids, true);
                    // Both pages must start out visible, or the visibility checks below could not
                    // tell whether this code hid them.
                    g_VoiceProgDlg.ShowWindow(true);
                    g_CentralTabDlg.ShowWindow(true);

                    // A marker that is no model name, so a row without a name can prove that the
                    // text was left alone.
                    std::string text = "earlier";
                    g_LightFunction.ApplyNetworkModel(row.code, text);

                    // The code is printed as int because a uint8_t would go to the stream as a
                    // character.
                    EXPECT_EQ(text, row.name != nullptr ? row.name : "earlier") << "code " << int(row.code);
                    std::vector<Probe> expectedOff;
                    for (Effect e : kEnablingEffects) {
                        // For 0xA9 the effects are 8, so only kUpperLamps passes and the ten
                        // controls of lamp slots 2 and 3 are expected off.
                        if ((row.effects & e) == 0) continue;
                        for (const Probe& p : ProbesOf(e)) expectedOff.push_back(p);
                    }
                    // Comparing names and not counts makes a failure list the very dialogs and ids
                    // that differ.
                    EXPECT_EQ(Names(everything, true), Names(expectedOff, false)) << "code " << int(row.code);
                    EXPECT_EQ(g_VoiceProgDlg.IsWindowVisible(), (row.effects & kVoicePageHidden) == 0)
                        << "code " << int(row.code);
                    EXPECT_EQ(g_CentralTabDlg.IsWindowVisible(), (row.effects & kCentralPageHidden) == 0)
                        << "code " << int(row.code);
                });
            });
        });
    }
}

}  // namespace
}  // namespace presenters_test
