/*
 * Sets up the scene library's editor for one mode and sends each change of a slide flag or of the
 * run mode at once. Opening fixes the mode, fills the controls and then sends the select; the
 * handlers write through the editing state the base class holds.
 */
#include "libraries/CSceneLights.h"

#include <string>
#include <string_view>

#include "app/Globals.h"
#include "libraries/LibraryState.h"
#include "link/HeldRecords.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "scenes/SceneRecords.h"

namespace {

using libraries::StepPatch;

constexpr int kRunModeItems = 2;
constexpr std::string_view kRunModes[] = {"单次运行", "循环运行"};
constexpr std::string_view kSourceModes[] = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                             "9", "10", "11", "12", "13", "14", "15", "16"};
// Stops the build when the list of modes and the number of effect modes drift apart.
static_assert(std::size(kSourceModes) == scenes::kLastEffectMode);

const CLibraryEditor::Kind kSceneKind{
    libraries::Library::Scene,
    libraries::kSceneCopyRequester,
    [](int index) { g_LightFunction.RelabelSceneLibraryForFixture(index); },
    false,
    false,
};

}  // namespace

const ui::Dialog::Entry<CSceneLights> CSceneLights::kMessageMap[] = {
    {ui::Notify::SelChange, kRunModeCombo, &CSceneLights::OnRunModeChange},
};

CSceneLights::CSceneLights() : CLibraryEditor(resources::kSceneLightsDialog, kSceneKind) {
    MapRun<CSceneLights>(ui::Notify::Clicked, kSlideBoxes, &CSceneLights::OnSlideFlag);
    UseMessageMap<CSceneLights>(kMessageMap);
}

bool CSceneLights::OnInitDialog() {
    // The mode handed over holds for the whole opening: a late answer in the
    // opener must not move this editor to another mode halfway.
    const int modeItem = m_Mode;
    g_SceneLibraryModeText = std::to_string(modeItem);
    SetWindowText("场景灯库设置  模式" + g_SceneLibraryModeText);
    // The title counts modes from 1, the editing state from 0: mode 16 is handed over as 15.
    SetUpControls({libraries::Library::Scene, modeItem - 1, records::NextArrival()}, kSourceModes, kRunModes);
    // Sent last, so that the controls are set up before an answer can be shown on them.
    libraries::SendSelect(m_Editor, 1, 1);
    return true;
}

void CSceneLights::OnSlideFlag(int index) {
    const bool on = Item(kSlideBoxes[static_cast<size_t>(index)]).Check() == 1;
    // The box index counts from 0 and the slide from 1; no other step bytes are patched.
    libraries::SendStepWrite(m_Editor, {}, libraries::SlideChange{index + 1, on});
}

void CSceneLights::OnRunModeChange() {
    const int run = Item(kRunModeCombo).CurSel();
    // Without a choice the index is negative, and the cast below would turn -1 into 255.
    if (run < 0 || run >= kRunModeItems) return;
    const StepPatch patch{libraries::kRunByte, static_cast<uint8_t>(run)};
    WriteOnPage({&patch, 1});
}
