/*
 * Binds one dialog's controls to program editing that is mostly inherited from
 * voice::ProgramEditor. The id table handed to the base constructor names the combos and sliders
 * to work on, and the message map routes their notifications to handlers. Opening the dialog fills
 * the combos in an order that lets an item's index stand for a mode, step or count. The one edit
 * built here is the loop round count, sent as a one-byte patch. The LED page is a global that the
 * id table points to, so this code and the base share it.
 */
#include "voice/CCheerProg.h"

#include "platform/ui/Runs.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "voice/ProgramFrames.h"

std::atomic<int> g_CheerLedPage{0};

namespace {

constexpr voice::ProgramEditorIds kIds{
    .modes = voice::kCheerModes,
    .firstMode = CCheerProg::kFirstMode,
    .modeCombo = CCheerProg::kModeCombo,
    .stepCombo = CCheerProg::kStepCombo,
    .totalStepsCombo = CCheerProg::kTotalStepsCombo,
    .durationSlider = CCheerProg::kDurationSlider,
    .durationEdit = CCheerProg::kDurationEdit,
    .loopRoundsCombo = CCheerProg::kLoopRoundsCombo,
    .sourceModeCombo = CCheerProg::kSourceModeCombo,
    .sourceStepCombo = CCheerProg::kSourceStepCombo,
    .ledPage = &g_CheerLedPage,
    .ledCaptions = &LightFunction::SetCheerLedCaptions,
};

using Column = CCheerProg::LevelColumn;
constexpr auto kHoldCombos = CCheerProg::IdsOf(&Column::holdCombo);
constexpr auto kSliders = CCheerProg::IdsOf(&Column::slider);
constexpr auto kLevelCombos = CCheerProg::IdsOf(&Column::levelCombo);

constexpr int kAllStepsItem = 0;
// These numbers go into the source mode combo first, so "喝彩" lands on item 6 and "倒彩" on item 7,
// which item + 1 turns into modes 7 and 8.
constexpr int kVoiceModeCount = 6;

}  // namespace

// Only OnLoopRoundsChange belongs to this class; the other handlers are inherited, so the combos
// and duration slider listed here must be the ones kIds names.
const ui::Dialog::Entry<CCheerProg> CCheerProg::kMessageMap[] = {
    {ui::Notify::SelChange, kModeCombo, &CCheerProg::OnModeChange},
    {ui::Notify::SelChange, kStepCombo, &CCheerProg::OnStepChange},
    {ui::Notify::SelChange, kTotalStepsCombo, &CCheerProg::OnTotalStepsChange},
    {ui::Notify::SelChange, kLoopRoundsCombo, &CCheerProg::OnLoopRoundsChange},
    {ui::Notify::SliderDraw, kDurationSlider, &CCheerProg::OnDurationSliderDraw},
    {ui::Notify::SliderReleased, kDurationSlider, &CCheerProg::OnDurationSliderReleased},
    {ui::Notify::Clicked, kTestButton, &CCheerProg::OnTest},
    {ui::Notify::Clicked, kCopyToCurrentButton, &CCheerProg::OnCopyToCurrent},
    {ui::Notify::Clicked, kCopyPreviousButton, &CCheerProg::OnCopyPrevious},
    {ui::Notify::Clicked, kCopyNextButton, &CCheerProg::OnCopyNext},
    {ui::Notify::Clicked, kLedPage1Button, &CCheerProg::OnLedPage1},
    {ui::Notify::Clicked, kLedPage2Button, &CCheerProg::OnLedPage2},
    {ui::Notify::Clicked, kFullColorLedButton, &CCheerProg::OnFullColorLed},
    {ui::Notify::Clicked, kEffectLightButton, &CCheerProg::OnEffectLight},
};

// The per-column controls are registered as runs, one handler for a whole id list, instead of one
// map row per control.
CCheerProg::CCheerProg() : voice::ProgramEditor(resources::kCheerProgDialog, kIds) {
    MapRun<CCheerProg>(ui::Notify::SliderDraw, kSliders, &CCheerProg::OnLevelSliderDraw);
    MapRun<CCheerProg>(ui::Notify::SliderReleased, kSliders, &CCheerProg::OnLevelSliderReleased);
    MapRun<CCheerProg>(ui::Notify::SelChange, kLevelCombos, &CCheerProg::OnLevelComboChange);
    MapRun<CCheerProg>(ui::Notify::SelChange, kHoldCombos, &CCheerProg::OnHoldChange);
    UseMessageMap<CCheerProg>(kMessageMap);
    g_CheerLedPage = 0;
}

bool CCheerProg::OnInitDialog() {
    SetIcon(resources::kMainIcon);
    // The page is global and outlives a close, so without this reset a reopened editor could start
    // on LED6-LED10.
    g_CheerLedPage = 0;
    InitLevelsAndDuration();

    Item(kModeCombo).AddString("喝彩");
    Item(kModeCombo).AddString("倒彩");
    Item(kModeCombo).SetCurSel(0);
    ui::FillNumbers(Item(kSourceModeCombo), 1, kVoiceModeCount);
    Item(kSourceModeCombo).AddString("喝彩");
    Item(kSourceModeCombo).AddString("倒彩");
    Item(kSourceModeCombo).SetCurSel(0);
    ui::FillNumbers(Item(kStepCombo), 1, voice::kMaxSteps);
    Item(kStepCombo).SetCurSel(0);
    // Has to be added before the numbers, so that item 0 means all steps and item k is step k.
    Item(kSourceStepCombo).AddString("全部");
    ui::FillNumbers(Item(kSourceStepCombo), 1, voice::kMaxSteps);
    Item(kSourceStepCombo).SetCurSel(kAllStepsItem);
    ui::FillNumbers(Item(kTotalStepsCombo), 1, voice::kMaxSteps);
    Item(kTotalStepsCombo).SetCurSel(0);
    ui::FillNumbers(Item(kLoopRoundsCombo), 1, voice::kMaxLoopRounds);
    Item(kLoopRoundsCombo).SetCurSel(0);

    for (int id : {kEffectLightButton, kLedPage2Button, kLedPage1Button, kFullColorLedButton}) Item(id).Enable(true);
    return true;
}

void CCheerProg::OnLoopRoundsChange() {
    // Item 0 is one round. An index of -1, the Win32 value for no selection, becomes 0 and is
    // refused by the range check, which also keeps the count valid before it is narrowed to a
    // byte.
    const int rounds = Item(kLoopRoundsCombo).CurSel() + 1;
    if (rounds < 1 || rounds > voice::kMaxLoopRounds) return;
    const scenes::Patch patch{voice::kLoopRoundsByte, static_cast<uint8_t>(rounds)};
    voice::SendProgramEdit(voice::kCheerModes, {&patch, 1}, voice::TotalByte::Carried);
}
