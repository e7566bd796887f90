/*
 * Runs the voice library's editor, which covers six voice modes and the cheer and boo modes.
 * Opening takes the mode from the opener's select frame, fits the controls to it and shows a step
 * that has already arrived. ShowStep carries a step record to the controls; the handlers go the
 * other way and send each change at once. Frames shared through the globals are read under
 * LockFrames.
 */
#include "libraries/CVoiceLights.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/Globals.h"
#include "libraries/LibraryState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/Runs.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"

namespace {

using libraries::StepPatch;

constexpr int kRunModeItems = 2;
constexpr int kLoopCounts = 10;
constexpr int kLastVoiceMode = 6;
constexpr int kCheerMode = 7;
constexpr int kBooMode = 8;
constexpr std::string_view kRunModes[] = {"不运行", "运行"};
// In mode order from 1, so the seventh and eighth entries belong to kCheerMode and kBooMode.
constexpr std::string_view kSourceModes[] = {"1", "2", "3", "4", "5", "6", "喝彩", "倒彩"};

const CLibraryEditor::Kind kVoiceKind{
    libraries::Library::Voice,
    libraries::kVoiceCopyRequester,
    [](int index) { g_LightFunction.RelabelVoiceLibraryForFixture(index); },
    true,
    true,
};

// The mode of the opener's select, [4] of g_CommandFrame10.
int ModeOfOpening() {
    // The lock is needed for this one read only; the caller gets a copy of the byte.
    const auto lock = LockFrames();
    return g_CommandFrame10[libraries::kModeByte];
}

}  // namespace

const ui::Dialog::Entry<CVoiceLights> CVoiceLights::kMessageMap[] = {
    {ui::Notify::SelChange, kRunModeCombo, &CVoiceLights::OnRunModeChange},
    {ui::Notify::SelChange, kLoopCountCombo, &CVoiceLights::OnLoopCountChange},
    {ui::Notify::Clicked, kEnableAllBox, &CVoiceLights::OnEnableAllChannels},
    {ui::Notify::Clicked, kEnableNoneBox, &CVoiceLights::OnDisableAllChannels},
};

CVoiceLights::CVoiceLights() : CLibraryEditor(resources::kVoiceLightsDialog, kVoiceKind) {
    MapRun<CVoiceLights>(ui::Notify::Clicked, kRunStyleRadios, &CVoiceLights::OnRunStyle);
    MapRun<CVoiceLights>(ui::Notify::Clicked, kEnableBoxes, &CVoiceLights::OnChannelEnable);
    UseMessageMap<CVoiceLights>(kMessageMap);
}

bool CVoiceLights::OnInitDialog() {
    // The opener's select names the mode; it holds for the whole opening.
    const int mode = ModeOfOpening();
    g_VoiceLibraryModeText = std::to_string(mode);
    g_VoiceLibraryMode = mode;
    // A mode outside 1 to 8 matches none of the cases below: title, style radios and loop count
    // keep their state from the template, and the rest of the set-up still runs.
    const bool voice = mode >= 1 && mode <= kLastVoiceMode;
    if (voice) SetWindowText("声控灯库设置 模式" + g_VoiceLibraryModeText);
    if (mode == kCheerMode) SetWindowText("喝彩灯库设置");
    if (mode == kBooMode) SetWindowText("倒彩灯库设置");
    // Voice modes run in a style; cheer and boo run a number of rounds.
    if (voice || mode == kCheerMode || mode == kBooMode) {
        // The style controls are hidden for cheer and boo, whereas the loop count stays in view
        // for voice modes and is only disabled.
        for (int id : {kRunSingleRadio, kRunAllRadio, kRunDoubleRadio, kRunStyleLabel}) Item(id).Show(voice);
        for (int id : {kLoopCountLabel, kLoopCountCombo}) Item(id).Enable(!voice);
    }
    ui::FillNumbers(Item(kLoopCountCombo), 1, kLoopCounts);
    Item(kLoopCountCombo).SetCurSel(0);
    SetUpControls({libraries::Library::Voice, mode, libraries::VoiceEditorOpenedAt()}, kSourceModes, kRunModes);
    // The opener's select goes out before this window stands: an answer that
    // came first was shown on no window, and the set-up covered the controls.
    if (libraries::HoldsStepOf(m_Editor)) {
        // Copied under the lock in a block of its own, so that the lock is released before
        // ShowStep works on the controls.
        decltype(g_LightStepFrame) step{};
        {
            const auto lock = LockFrames();
            step = g_LightStepFrame;
        }
        ShowStep(step);
    }
    return true;
}

// The length is not tested here: the caller must pass a record that reaches past the 20 channels
// and every byte indexed below.
void CVoiceLights::ShowStep(std::span<const uint8_t> step) const {
    g_LightFunction.ShowVoiceEffectLibraryChannels(step.subspan(libraries::kFirstChannelByte).first<20>());
    ShowStepAndDuration(step);
    const uint8_t style = step[libraries::kRunByte];
    const auto ticked =
        std::find_if(kRunStyles.begin(), kRunStyles.end(), [style](const RunStyle& s) { return s.value == style; });
    // A style value that no radio stands for leaves the radios as they were.
    if (ticked != kRunStyles.end()) {
        for (const RunStyle& s : kRunStyles) Item(s.radio).SetCheck(s.radio == ticked->radio ? 1 : 0);
    }
    // Counts start at 1 and items at 0: a count of 3 selects item 2. A count of 0 gives -1, which
    // the run mode below uses for no choice.
    Item(kLoopCountCombo).SetCurSel(step[libraries::kLoopCountByte] - 1);
    const int run = step[libraries::kVoiceRunByte];
    // Only 0 and 1 have an entry; a larger value clears the choice instead of showing a wrong one.
    Item(kRunModeCombo).SetCurSel(run < static_cast<int>(std::size(kRunModes)) ? run : -1);
}

// --- run style, loop count, run mode -------------------------------------------------------

void CVoiceLights::OnRunStyle(int index) {
    const auto chosen = static_cast<size_t>(index);
    // Sets every radio of the group from the index, so that exactly the chosen one is checked.
    for (size_t i = 0; i < kRunStyles.size(); ++i) Item(kRunStyles[i].radio).SetCheck(i == chosen ? 1 : 0);
    // The record holds the style's value from the table, not the radio's position.
    const StepPatch patch{libraries::kRunByte, kRunStyles[chosen].value};
    WriteOnPage({&patch, 1});
}

void CVoiceLights::OnLoopCountChange() {
    const int item = Item(kLoopCountCombo).CurSel();
    // Keeps a missing choice from being sent as a count; item 0 is sent as 1 and item 9 as 10.
    if (item < 0 || item >= kLoopCounts) return;
    const auto duration = libraries::DurationPatches(Item(kDurationSlider).Pos());
    // When the slider's position yields no duration, the loop count is not sent either.
    if (!duration) return;
    // The duration goes with it, as the slider shows it; the page is the
    // record's.
    const StepPatch patches[] = {
        (*duration)[0], (*duration)[1], {libraries::kLoopCountByte, static_cast<uint8_t>(item + 1)}};
    libraries::SendStepWrite(m_Editor, patches);
}

void CVoiceLights::OnRunModeChange() {
    const int run = Item(kRunModeCombo).CurSel();
    if (run < 0 || run >= kRunModeItems) return;
    // The run mode has its own byte here, because kRunByte holds the run style in this library.
    const StepPatch patch{libraries::kVoiceRunByte, static_cast<uint8_t>(run)};
    WriteOnPageMarked({&patch, 1});
}

// --- channel enables ------------------------------------------------------------------------

int CVoiceLights::ChosenStep() const { return Item(kStepCombo).CurSel() + 1; }

void CVoiceLights::OnChannelEnable(int index) {
    ui::Control box = Item(kEnableBoxes[static_cast<size_t>(index)]);
    const int state = box.Check();
    box.SetCheck(state);
    // Box 0 is channel 1, and only the state 1 counts as enabled.
    libraries::SendChannelEnables(m_Editor, g_CurrentFixture, ChosenStep(), index + 1, state == 1);
}

// Neither changes the 20 boxes: the controller's answer to the next read
// shows what it holds.
void CVoiceLights::OnEnableAllChannels() {
    // Leaving out the channel number addresses all channels of the fixture and step at once; the
    // last argument switches them on or off.
    libraries::SendChannelEnables(m_Editor, g_CurrentFixture, ChosenStep(), std::nullopt, true);
}

void CVoiceLights::OnDisableAllChannels() {
    libraries::SendChannelEnables(m_Editor, g_CurrentFixture, ChosenStep(), std::nullopt, false);
}
