/*
 * Sets up the voice tab on top of voice::ProgramEditor, which receives the control ids through a
 * constant table and supplies most of the handlers named in the message map. Opening fills the
 * combos from 1 upwards and puts the buttons in their starting state. What this class edits itself
 * is the run style: three radio handlers meet in WriteRunStyle, which updates the radios and sends
 * one byte for the voice modes. The LED page is a global shared with the base through the table.
 */
#include "voice/CVoiceProg.h"

#include "platform/ui/Runs.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "voice/ProgramFrames.h"

namespace {

constexpr int kModeCount = 6;

// Taking firstMode from kVoiceModes ties mode combo item 0 to the first mode of the range that
// edits are sent for. The loop rounds id is 0 because this tab has no such combo.
constexpr voice::ProgramEditorIds kIds{
    .modes = voice::kVoiceModes,
    .firstMode = voice::kVoiceModes.first,
    .modeCombo = CVoiceProg::kModeCombo,
    .stepCombo = CVoiceProg::kStepCombo,
    .totalStepsCombo = CVoiceProg::kTotalStepsCombo,
    .durationSlider = CVoiceProg::kDurationSlider,
    .durationEdit = CVoiceProg::kDurationEdit,
    .loopRoundsCombo = 0,
    .sourceModeCombo = CVoiceProg::kSourceModeCombo,
    .sourceStepCombo = CVoiceProg::kSourceStepCombo,
    .ledPage = &g_VoiceLedPage,
    .ledCaptions = &LightFunction::SetVoiceLedCaptions,
};

using Column = CVoiceProg::LevelColumn;
constexpr auto kHoldCombos = CVoiceProg::IdsOf(&Column::holdCombo);
constexpr auto kSliders = CVoiceProg::IdsOf(&Column::slider);
constexpr auto kLevelCombos = CVoiceProg::IdsOf(&Column::levelCombo);

// These are the bytes written to the record, and they do not follow the order of the radio ids:
// radio 1008 writes 1, 1009 writes 0 and 1010 writes 2.
constexpr uint8_t kRunAll = 0;
constexpr uint8_t kRunSingle = 1;
constexpr uint8_t kRunDouble = 2;
// WriteRunStyle clears and sets checks through this list, so a radio left out of it would keep its
// old mark.
constexpr int kRunRadios[] = {CVoiceProg::kRunSingleRadio, CVoiceProg::kRunAllRadio, CVoiceProg::kRunDoubleRadio};
constexpr int kFirstSourceStepItem = 1;  // step 1; item 0 is "全部"

}  // namespace

// Neither the constructor nor OnInitDialog resets this, unlike the cheer editor's page, so the
// chosen page survives.
std::atomic<int> g_VoiceLedPage{0};

const ui::Dialog::Entry<CVoiceProg> CVoiceProg::kMessageMap[] = {
    {ui::Notify::SelChange, kModeCombo, &CVoiceProg::OnModeChange},
    {ui::Notify::SelChange, kStepCombo, &CVoiceProg::OnStepChange},
    {ui::Notify::SelChange, kTotalStepsCombo, &CVoiceProg::OnTotalStepsChange},
    {ui::Notify::Clicked, kRunSingleRadio, &CVoiceProg::OnRunSingle},
    {ui::Notify::Clicked, kRunAllRadio, &CVoiceProg::OnRunAll},
    {ui::Notify::Clicked, kRunDoubleRadio, &CVoiceProg::OnRunDouble},
    {ui::Notify::SliderDraw, kDurationSlider, &CVoiceProg::OnDurationSliderDraw},
    {ui::Notify::SliderReleased, kDurationSlider, &CVoiceProg::OnDurationSliderReleased},
    {ui::Notify::Clicked, kTestButton, &CVoiceProg::OnTest},
    {ui::Notify::Clicked, kCopyToCurrentButton, &CVoiceProg::OnCopyToCurrent},
    {ui::Notify::Clicked, kCopyPreviousButton, &CVoiceProg::OnCopyPrevious},
    {ui::Notify::Clicked, kCopyNextButton, &CVoiceProg::OnCopyNext},
    {ui::Notify::Clicked, kLedPage1Button, &CVoiceProg::OnLedPage1},
    {ui::Notify::Clicked, kLedPage2Button, &CVoiceProg::OnLedPage2},
    {ui::Notify::Clicked, kFullColorLedButton, &CVoiceProg::OnFullColorLed},
    {ui::Notify::Clicked, kEffectLightVoiceButton, &CVoiceProg::OnEffectLight},
};

// The runs cover the repeated level columns, while single controls have their own rows in
// kMessageMap.
CVoiceProg::CVoiceProg() : voice::ProgramEditor(resources::kVoiceProgDialog, kIds) {
    MapRun<CVoiceProg>(ui::Notify::SliderDraw, kSliders, &CVoiceProg::OnLevelSliderDraw);
    MapRun<CVoiceProg>(ui::Notify::SliderReleased, kSliders, &CVoiceProg::OnLevelSliderReleased);
    MapRun<CVoiceProg>(ui::Notify::SelChange, kLevelCombos, &CVoiceProg::OnLevelComboChange);
    MapRun<CVoiceProg>(ui::Notify::SelChange, kHoldCombos, &CVoiceProg::OnHoldChange);
    UseMessageMap<CVoiceProg>(kMessageMap);
}

bool CVoiceProg::OnInitDialog() {
    InitLevelsAndDuration();
    ui::FillNumbers(Item(kModeCombo), 1, kModeCount);
    Item(kModeCombo).SetCurSel(0);
    ui::FillNumbers(Item(kSourceModeCombo), 1, kModeCount);
    Item(kSourceModeCombo).SetCurSel(0);
    ui::FillNumbers(Item(kStepCombo), 1, voice::kMaxSteps);
    Item(kStepCombo).SetCurSel(0);
    // Goes in ahead of the numbers so that step k sits at item k; kFirstSourceStepItem relies on
    // this to select step 1.
    Item(kSourceStepCombo).AddString("全部");
    ui::FillNumbers(Item(kSourceStepCombo), 1, voice::kMaxSteps);
    Item(kSourceStepCombo).SetCurSel(kFirstSourceStepItem);
    ui::FillNumbers(Item(kTotalStepsCombo), 1, voice::kMaxSteps);
    Item(kTotalStepsCombo).SetCurSel(0);

    Item(kEffectLightVoiceButton).Enable(true);
    // The LED page and full-colour buttons start disabled, so their map rows get no clicks until
    // the buttons are enabled. The cheer editor enables its own at opening.
    Item(kLedPage2Button).Enable(false);
    Item(kLedPage1Button).Enable(false);
    Item(kFullColorLedButton).Enable(false);
    return true;
}

void CVoiceProg::WriteRunStyle(int radio, uint8_t style) {
    // Each radio is set explicitly, so exactly the chosen one ends up checked whatever was marked
    // before.
    for (int id : kRunRadios) Item(id).SetCheck(id == radio ? 1 : 0);
    const scenes::Patch patch{voice::kRunStyleByte, style};
    // The patch holds the run style byte alone, and the call leaves the TotalByte argument at its
    // default, where the loop round and full-colour edits pass Carried.
    voice::SendProgramEdit(voice::kVoiceModes, {&patch, 1});
}

// Each handler pairs a radio with its style byte; the two must match, or the tab would show one
// style and send another.
void CVoiceProg::OnRunSingle() { WriteRunStyle(kRunSingleRadio, kRunSingle); }
void CVoiceProg::OnRunAll() { WriteRunStyle(kRunAllRadio, kRunAll); }
void CVoiceProg::OnRunDouble() { WriteRunStyle(kRunDoubleRadio, kRunDouble); }
