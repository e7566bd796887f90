// The presenter's methods that enable, disable, show and hide groups of
// controls by the link state and the device model, the network model table
// among them; its labels are in LightFunctionLabels.cpp and what it shows of
// received records in LightFunctionRecords.cpp.
#include "presenters/LightFunction.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>

#include "app/MainWindowState.h"
#include "climate/AirConditionerControl.h"
#include "climate/CCenterControl.h"
#include "climate/Dialog4.h"
#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "link/ControllerState.h"
#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "presenters/LightFunctionParts.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog5.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CStaticSetDialog.h"
#include "voice/CCheerProg.h"
#include "voice/CVoiceProg.h"

namespace presenter {

// The five LED group boxes of the scene programming dialog (CSceneProg).
constexpr std::array<int, 5> kSceneLedGroups = CSceneProg::kLedGroupBoxes;
// "当前通道" beside the page buttons of pages 1 to 10: the older effect-light
// editors (Dialog8, Dialog9) and the DMX test (CDmxTestDialog).
constexpr std::array<int, 10> kEffectPageMarkers = libraryeditor::kOldPageMarks;
// The marker ids are declared separately by libraryeditor and by CDmxTestDialog, and this check
// stops the build when one id or the order differs. The order counts because ShowEffectPage takes
// element i as the marker of page i + 1.
static_assert(kEffectPageMarkers == CDmxTestDialog::kPageMarkers);
// Channels 1 to 20: the older effect-light editors and the library editors
// (CSceneLights, CVoiceLights).
constexpr std::array<int, 20> kChannelSliders = CLibraryEditor::kChannelSliders;

}  // namespace presenter

// The pieces the presenter's files share (LightFunctionParts.h) by their own
// names.
using namespace presenter;

namespace {

// --- voice page (CVoiceProg) ---------------------------------------------------------
// The cheer/boo editor (CCheerProg) lays out its lamp columns with the same ids.
using Column = CVoiceProg::LevelColumn;
using ColumnControl = int Column::*;
// DisableVoiceProgramControls knows the run-style radios by this list alone, so a radio added to
// the page must be added here to be switched off with the rest.
constexpr int kRunStyleRadios[] = {CVoiceProg::kRunSingleRadio, CVoiceProg::kRunAllRadio,
                                   CVoiceProg::kRunDoubleRadio};  // "单步", "全部", "双步"
// The same three ids as kRunStyleRadios with the first two swapped. Only
// EnableProgramControlsForModel uses it, so a radio listed here but not above would be enabled and
// not disabled again by DisableVoiceProgramControls.
constexpr int kRunStyleRadiosAgain[] = {CVoiceProg::kRunAllRadio, CVoiceProg::kRunSingleRadio,
                                        CVoiceProg::kRunDoubleRadio};
// These go off together with the mode combo, ahead of the pause in DisableVoiceProgramControls.
// EnableProgramControlsForModel leaves them out, so a button added here stays disabled until other
// code enables it.
constexpr int kVoiceLedPageButtons[] = {CVoiceProg::kLedPage2Button, CVoiceProg::kLedPage1Button,
                                        CVoiceProg::kFullColorLedButton};
constexpr int kVoiceButtons[] = {CVoiceProg::kEffectLightVoiceButton, CVoiceProg::kTestButton};
constexpr int kVoiceDuration[] = {CVoiceProg::kDurationSlider, CVoiceProg::kDurationEdit};

// Enables or disables one control of each column, left to right.
template <size_t N>
void EnableColumns(const ui::Dialog& dlg, const std::array<Column, N>& columns, ColumnControl control, bool on) {
    // `control` points to an int member of Column, so `column.*control` reads that column's id for
    // the wanted kind of control. One loop thus serves sliders, level combos and hold combos, and
    // N is deduced, so LED and lamp columns of different number both fit.
    for (const Column& column : columns) dlg.Item(column.*control).Enable(on);
}

// --- main window (MainWindowState) ---------------------------------------------------
constexpr int kConnectionControls[] = {
    MainWindowState::kPortList,         MainWindowState::kSerialConnectButton, MainWindowState::kLoadLightsRadio,
    MainWindowState::kLoadAirconRadio,  MainWindowState::kLoadCentralRadio,    MainWindowState::kLoadAllRadio,
    MainWindowState::kLoadConfigButton, MainWindowState::kBackupConfigButton,  MainWindowState::kAllOnButton,
    MainWindowState::kAllOffButton,     MainWindowState::kRestartButton,
};
// Kept apart from kConnectionControls because being connected is not enough for these:
// EnableConnectedControls switches them by g_HasEffectLights.
constexpr int kEffectLightControls[] = {
    MainWindowState::kLoadEffectLightsButton,
    MainWindowState::kBackupEffectLightsButton,
    MainWindowState::kHighSpeedRadio,
    MainWindowState::kLowSpeedRadio,
};
// Only the two transfer buttons. DisableSmallModel uses this shorter list, so the speed radios
// keep the state they had.
constexpr int kEffectLightTransfers[] = {MainWindowState::kLoadEffectLightsButton,
                                         MainWindowState::kBackupEffectLightsButton};

// --- global settings tab (CStaticSetDialog) -------------------------------------
constexpr int kGlobalSettingsCombos[] = {CStaticSetDialog::kProtocolTypeList, CStaticSetDialog::kBaudRateList,
                                         CStaticSetDialog::kFrameIntervalList, CStaticSetDialog::kByteIntervalList};

// --- scene programming dialog (CSceneProg) ---------------------------------------
constexpr const auto& kSceneLampModeCombos = CSceneProg::kLampModeCombos;
// This and the neighbouring names are references to CSceneProg's own arrays, not copies. The lamp
// lists run in parallel: index k must mean the same lamp in the mode, slider and level lists,
// because DisableSceneLampControls walks all three with one index.
constexpr const auto& kSceneLampLevelSliders = CSceneProg::kLampLevelSliders;
constexpr const auto& kSceneLampLevelCombos = CSceneProg::kLampLevelCombos;
constexpr const auto& kSceneLedModeCombos = CSceneProg::kLedModeCombos;
constexpr const auto& kSceneLedValueCombos = CSceneProg::kLedLevelCombos;
constexpr const auto& kSceneLedLevelSliders = CSceneProg::kLedLevelSliders;
// The global, gradient, bass-voice, shake-microphone and effect-light areas.
using P = CSceneProg;
// The five group boxes and fifteen toggles are written out one by one because an array cannot be
// spread inside an initializer list. When either array in CSceneProg grows, the new elements must
// be added here too, or they stay enabled on the small models.
constexpr int kSceneEffectAreas[] = {
    P::kGlobalGroup,
    P::kGlobalBrightnessLabel,
    P::kGlobalBrightnessSlider,
    P::kGlobalBrightnessCombo,
    P::kBrightnessModeGroup,
    P::kBrightnessFixedRadio,
    P::kBrightnessInheritRadio,
    P::kGradientGroup,
    P::kGradientModeLabel,
    P::kGradientModeCombo,
    P::kGradientSpeedLabel,
    P::kGradientSpeedCombo,
    P::kGradientUpperLabel,
    P::kGradientUpperSlider,
    P::kGradientUpperCombo,
    P::kGradientLowerLabel,
    P::kGradientLowerSlider,
    P::kGradientLowerCombo,
    P::kGradientTestButton,
    P::kGradientLedGroup,
    P::kFirstGradientGroups[0],
    P::kFirstGradientGroups[1],
    P::kFirstGradientGroups[2],
    P::kFirstGradientGroups[3],
    P::kFirstGradientGroups[4],
    P::kFirstGradientToggles[0],
    P::kFirstGradientToggles[1],
    P::kFirstGradientToggles[2],
    P::kFirstGradientToggles[3],
    P::kFirstGradientToggles[4],
    P::kFirstGradientToggles[5],
    P::kFirstGradientToggles[6],
    P::kFirstGradientToggles[7],
    P::kFirstGradientToggles[8],
    P::kFirstGradientToggles[9],
    P::kFirstGradientToggles[10],
    P::kFirstGradientToggles[11],
    P::kFirstGradientToggles[12],
    P::kFirstGradientToggles[13],
    P::kFirstGradientToggles[14],
    P::kBassVoiceGroup,
    P::kBassVoiceCombo,
    P::kBassVoiceLabel,
    P::kShakeMicGroup,
    P::kShakeMicLabel,
    P::kShakeMicCombo,
    P::kEffectGroup,
    P::kEffectModeLabel,
    P::kEffectModeCombo,
    P::kEffectLibraryButton,
};

// --- dimming limits (Dialog5) ---------------------------------------------------------------
using Dim = Dialog5;
// Five kinds of control for four lamp slots, twenty ids in all. Group boxes and text labels are
// not among them; those of slots 3 and 4 are in kDimmingExtraGroups.
constexpr int kDimmingLimitControls[] = {
    Dim::kUpperLimitSliders[0], Dim::kUpperLimitSliders[1], Dim::kUpperLimitSliders[2], Dim::kUpperLimitSliders[3],
    Dim::kLowerLimitSliders[0], Dim::kLowerLimitSliders[1], Dim::kLowerLimitSliders[2], Dim::kLowerLimitSliders[3],
    Dim::kUpperLimitCombos[0],  Dim::kUpperLimitCombos[1],  Dim::kUpperLimitCombos[2],  Dim::kUpperLimitCombos[3],
    Dim::kLowerLimitCombos[0],  Dim::kLowerLimitCombos[1],  Dim::kLowerLimitCombos[2],  Dim::kLowerLimitCombos[3],
    Dim::kAdjustableCombos[0],  Dim::kAdjustableCombos[1],  Dim::kAdjustableCombos[2],  Dim::kAdjustableCombos[3],
};
// Slots 3 and 4, "灯11" and "灯12".
constexpr int kDimmingUpperLampControls[] = {
    Dim::kUpperLimitSliders[2], Dim::kUpperLimitSliders[3], Dim::kLowerLimitSliders[2], Dim::kLowerLimitSliders[3],
    Dim::kUpperLimitCombos[2],  Dim::kUpperLimitCombos[3],  Dim::kLowerLimitCombos[2],  Dim::kLowerLimitCombos[3],
    Dim::kAdjustableCombos[2],  Dim::kAdjustableCombos[3],
};
// Covers the frames, labels and lower-limit sliders of the last two slots. The combos and
// upper-limit sliders of these slots are not in it and keep their state when only this list is
// applied.
constexpr int kDimmingExtraGroups[] = {
    Dim::kLamp11Group,      Dim::kLamp12Group,      Dim::kLowerLimitSliders[2], Dim::kLowerLimitSliders[3],
    Dim::kLamp11UpperLabel, Dim::kLamp12UpperLabel, Dim::kLamp11LowerLabel,     Dim::kLamp12LowerLabel,
};

// --- older effect-light editors (Dialog8, Dialog9) ---------------------------------
constexpr auto kChannelEdits = CLibraryEditor::kChannelEdits;
constexpr auto kEffectPageButtons = libraryeditor::kOldChannelPageButtons;
// Each editor's own controls, "复制上一步" the only step copy among them.
template <class D>
constexpr std::array<int, 19> kEffectEditorControls{
    // The ids are taken from the dialog class D, so each editor gets its own list and a class
    // lacking one of these names fails to compile. The size is fixed at 19: an extra entry does
    // not compile, but a removed one leaves a zero id at the end unless the size is lowered as
    // well.
    D::kStepCombo,           D::kTotalStepsCombo,     D::kCopyPrevAllButton,   D::kTestButton,
    D::kLearnStepButton,     D::kLearnBatchButton,    D::kLearnExitButton,     D::kConsoleModeCombo,
    D::kDurationSlider,      D::kDurationEdit,        D::kClearButton,         D::kFillButton,
    D::kClearAllButton,      D::kFillAllButton,       D::kRunModeCombo,        D::kCopySourceModeCombo,
    D::kCopySourceStepCombo, D::kCopySourcePageCombo, D::kCopyToCurrentButton,
};
constexpr int kVoiceEffectRadiosOff[] = {Dialog9::kRunSingleRadio, Dialog9::kRunAllRadio};

// The channel sliders, edits and page buttons have the same ids in both editors, so `dlg` alone
// decides whose are switched. `ownControls` must come from the same dialog class as `dlg`.
void EnableEffectEditor(const ui::Dialog& dlg, Ids ownControls, bool on) {
    EnableAll(dlg, kChannelSliders, on);
    EnableAll(dlg, kChannelEdits, on);
    EnableAll(dlg, kEffectPageButtons, on);
    EnableAll(dlg, ownControls, on);
}

void ShowEffectPage(const ui::Dialog& dlg, int page) {
    for (size_t i = 0; i < std::size(kEffectPageMarkers); ++i) {
        // Every marker is written on each call, so no earlier page has to be remembered. Page 3
        // shows element 2, since 2 + 1 == 3, and hides the other nine; page 0 or 11 equals no
        // element's number and hides all ten.
        dlg.Item(kEffectPageMarkers[i]).Show(page == static_cast<int>(i) + 1);
    }
}

// --- central-control tab (Dialog4) ------------------------------------------------
constexpr int kCheerBooControls[] = {
    Dialog4::kCheerList, Dialog4::kBooList, Dialog4::kCheerBooButton, Dialog4::kCheerLabel, Dialog4::kBooLabel,
};

// --- the model table of network mode -------------------------------------------------
void DisableUnsupportedPages(LightFunction& lf) {
    g_CenterControl.DisableCodeControls();
    // Called without an argument, this takes the default Pause::AfterPageButtons, so the calling
    // thread is held for 100 ms before the air-conditioner page and the scene tab are reached.
    lf.DisableVoiceProgramControls();
    g_AirConditionerControl.DisableAcPage();
    // This also disables the dimming button, so the UnsupportedPages row needs no step of its own
    // for it, unlike the SmallModel row.
    lf.DisableSceneButtonsAndNames();
}

// The models without effect lights, voice or cheer programs and LED scenes.
void DisableSmallModel(LightFunction& lf) {
    EnableAll(app::MainWindow(), kEffectLightTransfers, false);
    // The whole voice page is hidden rather than disabled control by control, so this path does
    // not go through DisableVoiceProgramControls and has no pause.
    g_VoiceProgDlg.ShowWindow(false);
    // Only the cheer and boo controls go. The code boxes of the central-control tab keep their
    // state here.
    EnableAll(g_CentralTabDlg, kCheerBooControls, false);
    // Takes away the LED and effect parts of the scene programming dialog; the lamp mode and level
    // controls are not in those sets and stay as they were.
    lf.DisableSceneControlsForModel();
}

// What the network link takes away, by the model table's row.
struct NetworkAction {
    // Compared for equality and not tested as bits, so a model has exactly one limits value. A
    // combination needs a value of its own, as SmallModelWithoutCentral does, with a row that
    // repeats the steps it shares.
    models::NetworkLimits limits;
    void (*apply)(LightFunction&);
};

// A limits value without a row here disables nothing, so a new value that takes something away
// needs its row. The lambdas must stay free of captures, because only then do they convert to the
// plain function pointer in NetworkAction.
constexpr NetworkAction kNetworkActions[] = {
    {models::NetworkLimits::UnsupportedPages, DisableUnsupportedPages},
    {models::NetworkLimits::UpperDimmingLamps, [](LightFunction& lf) { lf.DisableDimmingLimitsUpperLamps(); }},
    {models::NetworkLimits::ExtraDimmingGroups, [](LightFunction& lf) { lf.DisableDimmingLimitsExtraGroups(); }},
    {models::NetworkLimits::SmallModel,
     [](LightFunction& lf) {
         DisableSmallModel(lf);
         // The scene buttons and name labels keep their state; of the scene tab, only the dimming
         // button goes.
         g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enable(false);
         lf.DisableDimmingLimits();
     }},
    {models::NetworkLimits::SmallModelWithoutCentral,
     [](LightFunction& lf) {
         DisableSmallModel(lf);
         g_CentralTabDlg.ShowWindow(false);
         lf.DisableDimmingLimits();
     }},
};

}  // namespace

// --- scene tab ---------------------------------------------------------------------

void LightFunction::DisableSceneButtonsAndNames() {
    EnableAll(g_SceneTabDlg, Dialog1::kSceneButtons, false);
    g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enable(false);
    EnableAll(g_SceneTabDlg, Dialog1::kSceneNameLabels, false);
}

// Reads g_DeviceModel at the time of the call, so the model must be set before the scene tab is
// enabled.
void LightFunction::EnableSceneButtonsAndNames() {
    EnableAll(g_SceneTabDlg, Dialog1::kSceneButtons, true);
    EnableAll(g_SceneTabDlg, Dialog1::kSceneNameLabels, true);
    // The button is only ever switched on here. For a model without it the call leaves the button
    // as it was, so it stays off if DisableSceneButtonsAndNames ran before.
    if (models::DimmingWithSceneButtons(g_DeviceModel)) g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enable(true);
}

// --- program pages ----------------------------------------------------------------

void LightFunction::EnableProgramControlsForModel() {
    // `lamps` is optional: for a model without lamp controls the block is skipped, the lamp
    // columns of both pages keep their state, and the common voice controls below are still
    // enabled.
    if (const std::optional<models::LampControls>& lamps = models::Row(g_DeviceModel).lamps) {
        // The casts give both pointers the one base type that the braced list needs, as the two
        // dialogs are of different classes. The voice page's column ids serve for both pages.
        for (const ui::Dialog* page :
             {static_cast<const ui::Dialog*>(&g_VoiceProgDlg), static_cast<const ui::Dialog*>(&g_CheerProgDlg)}) {
            for (ColumnControl control : {&Column::levelCombo, &Column::slider, &Column::holdCombo}) {
                for (size_t k = 0; k < CVoiceProg::kLampColumns.size(); ++k) {
                    // Columns past the model's number are actively disabled, so a change to a
                    // smaller model takes effect without a reset. With programColumns at 6,
                    // columns 0 to 5 are enabled and those from 6 on are disabled.
                    page->Item(CVoiceProg::kLampColumns[k].*control)
                        .Enable(static_cast<int>(k) < lamps->programColumns);
                }
            }
        }
    }
    // The LED page buttons are the dispatcher's: it enables them itself.
    const ui::Dialog& voice = g_VoiceProgDlg;
    // From here on only the voice page is touched, and for every model alike; the cheer page gets
    // nothing but its lamp columns from this method.
    voice.Item(CVoiceProg::kModeCombo).Enable(true);
    EnableAll(voice, kRunStyleRadios, true);
    EnableAll(voice, kVoiceButtons, true);
    voice.Item(CVoiceProg::kStepCombo).Enable(true);
    EnableColumns(voice, CVoiceProg::kLedChannels, &Column::slider, true);
    EnableColumns(voice, CVoiceProg::kLedChannels, &Column::holdCombo, true);
    EnableAll(voice, kVoiceDuration, true);
    EnableColumns(voice, CVoiceProg::kLedChannels, &Column::levelCombo, true);
    EnableAll(voice, kRunStyleRadiosAgain, true);
}

void LightFunction::DisableVoiceProgramControls(Pause pause) {
    const ui::Dialog& voice = g_VoiceProgDlg;
    voice.Item(CVoiceProg::kModeCombo).Enable(false);
    EnableAll(voice, kVoiceLedPageButtons, false);
    // The mode combo and page buttons are already off while the rest of the page still has its old
    // state. The wait blocks the caller, so on the user-interface thread no messages are handled
    // until it ends.
    if (pause == Pause::AfterPageButtons) platform::Sleep(kVoiceControlsPauseMs);
    voice.Item(CVoiceProg::kStepCombo).Enable(false);
    EnableAll(voice, kRunStyleRadios, false);
    EnableAll(voice, kVoiceButtons, false);
    // LED and lamp columns are all disabled whatever the model, so this method does not depend on
    // g_DeviceModel and may run before the model is known.
    EnableColumns(voice, CVoiceProg::kLedChannels, &Column::slider, false);
    EnableColumns(voice, CVoiceProg::kLampColumns, &Column::slider, false);
    EnableColumns(voice, CVoiceProg::kLedChannels, &Column::holdCombo, false);
    EnableColumns(voice, CVoiceProg::kLampColumns, &Column::holdCombo, false);
    EnableAll(voice, kVoiceDuration, false);
    EnableColumns(voice, CVoiceProg::kLedChannels, &Column::levelCombo, false);
    EnableColumns(voice, CVoiceProg::kLampColumns, &Column::levelCombo, false);
    EnableAll(voice, kRunStyleRadios, false);
}

// --- main window and global settings ---------------------------------------------

void LightFunction::EnableConnectedControls() {
    EnableAll(g_StaticSetDlg, kGlobalSettingsCombos, true);
    EnableAll(app::MainWindow(), kConnectionControls, true);
    // The flag is passed on as the on/off value instead of guarding the call. Connecting to a
    // controller without effect lights therefore also switches off what an earlier connection had
    // enabled, provided g_HasEffectLights is set before this runs.
    EnableAll(app::MainWindow(), kEffectLightControls, g_HasEffectLights != 0);
}

// Undoes only the first step of EnableConnectedControls; the controls of the main window keep
// their state.
void LightFunction::DisableGlobalSettingsControls() { EnableAll(g_StaticSetDlg, kGlobalSettingsCombos, false); }

// --- scene programming dialog ------------------------------------------------------

void LightFunction::DisableSceneLampControls() {
    // The mode list sets the bound for all three lists, so the level combos and sliders must have
    // at least as many elements.
    for (size_t k = 0; k < std::size(kSceneLampModeCombos); ++k) {
        g_SceneProgDlg.Item(kSceneLampLevelCombos[k]).Enable(false);
        g_SceneProgDlg.Item(kSceneLampLevelSliders[k]).Enable(false);
        g_SceneProgDlg.Item(kSceneLampModeCombos[k]).Enable(false);
    }
}

void LightFunction::LimitSceneLampControls(int /*unused*/) {
    for (size_t k = 0; k < std::size(kSceneLampModeCombos); ++k) {
        g_SceneProgDlg.Item(kSceneLampModeCombos[k]).Enable(k < 6);
        g_SceneProgDlg.Item(kSceneLampLevelCombos[k]).Enable(false);
        if (k < 6) g_SceneProgDlg.Item(kSceneLampLevelSliders[k]).Enable(false);
    }
}

// --- older effect-light editors ----------------------------------------------------

void LightFunction::ShowSceneEffectPage(int page) { ShowEffectPage(g_OldSceneLightsDlg, page); }

void LightFunction::ShowVoiceEffectPage(int page) { ShowEffectPage(g_OldVoiceLightsDlg, page); }

void LightFunction::DisableSceneEffectEditor() {
    // The template argument must name the class of the dialog passed beside it: Dialog8 for the
    // scene editor, Dialog9 for the voice editor. The compiler does not check the pairing, as the
    // list arrives as plain ids.
    EnableEffectEditor(g_OldSceneLightsDlg, kEffectEditorControls<Dialog8>, false);
}

void LightFunction::EnableSceneEffectEditor() {
    EnableEffectEditor(g_OldSceneLightsDlg, kEffectEditorControls<Dialog8>, true);
}

void LightFunction::DisableVoiceEffectEditor() {
    EnableEffectEditor(g_OldVoiceLightsDlg, kEffectEditorControls<Dialog9>, false);
    EnableAll(g_OldVoiceLightsDlg, kVoiceEffectRadiosOff, false);
}

void LightFunction::EnableVoiceEffectEditor() {
    EnableEffectEditor(g_OldVoiceLightsDlg, kEffectEditorControls<Dialog9>, true);
    // The run-style radios are not in kEffectEditorControls, so EnableEffectEditor does not reach
    // them and the voice editor needs this extra call.
    EnableAll(g_OldVoiceLightsDlg, Dialog9::kRunStyleRadios, true);
}

// --- disabling sets of the network models ----------------------------------------

void LightFunction::DisableSceneControlsForModel() {
    EnableAll(g_SceneProgDlg, kSceneLedModeCombos, false);
    EnableAll(g_SceneProgDlg, kSceneLedValueCombos, false);
    EnableAll(g_SceneProgDlg, kSceneLedLevelSliders, false);
    EnableAll(g_SceneProgDlg, kSceneLedGroups, false);
    EnableAll(g_SceneProgDlg, kSceneEffectAreas, false);
}

void LightFunction::DisableDimmingLimits() { EnableAll(g_DimmingDlg, kDimmingLimitControls, false); }

// Touches slots 3 and 4 only, so the limits of the first two slots stay adjustable as they were.
void LightFunction::DisableDimmingLimitsUpperLamps() { EnableAll(g_DimmingDlg, kDimmingUpperLampControls, false); }

void LightFunction::DisableDimmingLimitsExtraGroups() { EnableAll(g_DimmingDlg, kDimmingExtraGroups, false); }

// --- the model table of network mode ----------------------------------------------

void LightFunction::ApplyNetworkModel(uint8_t model, std::string& text) {
    // The row comes from the `model` argument, not from g_DeviceModel. The actions only disable or
    // hide, so applying a second model does not bring back what the first one took away; the
    // enabling methods have to do that.
    const models::Model& row = models::Row(model);
    if (!row.networkName.empty()) text = row.networkName;
    for (const NetworkAction& action : kNetworkActions) {
        // The rows hold different limits values, so at most one action runs. For
        // SmallModelWithoutCentral the last row matches: the small-model controls go first, then
        // the central-control tab is hidden, then the dimming limits are disabled.
        if (action.limits == row.network) action.apply(*this);
    }
}
