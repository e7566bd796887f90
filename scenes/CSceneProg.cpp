/*
 * Binds the controls of the scene programming dialog to their handlers and sets them up for one
 * opening. The constructor registers rows of like controls first, then the table of single ones.
 * The scene comes in by two routes, ExpectScene and g_SceneNumberText, both set before DoModal;
 * OnInitDialog compares them. The result is kept in m_Editor, the scene together with the arrival
 * mark from which records count, and the edit handlers hand it to their senders. OnDestroy clears
 * it, so an opening can't inherit the mark of the last one.
 */
#include "scenes/CSceneProg.h"
#include "link/HeldRecords.h"

#include <string>
#include <string_view>

#include "app/Globals.h"
#include "link/ControllerState.h"
#include "platform/ui/Runs.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "scenes/SceneRecords.h"

namespace {

using ui::FillNumbers;

constexpr int kLevelTop = 0;
constexpr int kLevelBottom = 100;
// The slider mirror relies on this step of 2. Position 40 selects item (100 - 40) / 2 = 30, level
// 60, for a lamp or LED, but item 40 / 2 = 20, level 40, for a global control.
constexpr int kLevelStep = 2;
constexpr int kLongestShakeInterval = 60;
constexpr int kGradientSpeeds = 10;
constexpr int kGradientModes = 10;
constexpr int kBassVoiceModes = 6;
constexpr std::string_view kKeep = "保持";

// The handlers pass the index of the chosen item, not its text, to scenes::ModeCodeOfItem, so the
// order of these three entries decides which code goes out.
void FillModes(ui::Control combo) {
    for (const char* mode : {"开", "关", "保持"}) combo.AddString(mode);
    combo.SetCurSel(0);
}

}  // namespace

// Holds the controls whose handlers take no argument. Controls that stand in rows are bound by
// MapRun in the constructor, where the handler receives the position within the row.
const ui::Dialog::Entry<CSceneProg> CSceneProg::kMessageMap[] = {
    {ui::Notify::SliderReleased, kGlobalBrightnessSlider, &CSceneProg::OnGlobalBrightnessReleased},
    {ui::Notify::SelChange, kGlobalBrightnessCombo, &CSceneProg::OnGlobalBrightnessChange},
    {ui::Notify::Clicked, kSwitchFixedRadio, &CSceneProg::OnSwitchModeFixed},
    {ui::Notify::Clicked, kSwitchToggleRadio, &CSceneProg::OnSwitchModeSwitch},
    {ui::Notify::Clicked, kBrightnessFixedRadio, &CSceneProg::OnBrightnessModeFixed},
    {ui::Notify::Clicked, kBrightnessInheritRadio, &CSceneProg::OnBrightnessModeInherit},
    {ui::Notify::Clicked, kLedPage1Button, &CSceneProg::OnLedPage1To5},
    {ui::Notify::Clicked, kLedPage2Button, &CSceneProg::OnLedPage6To10},
    {ui::Notify::SelChange, kGradientModeCombo, &CSceneProg::OnGradientModeChange},
    {ui::Notify::SelChange, kGradientSpeedCombo, &CSceneProg::OnGradientSpeedChange},
    {ui::Notify::SliderReleased, kGradientUpperSlider, &CSceneProg::OnGradientUpperReleased},
    {ui::Notify::SliderReleased, kGradientLowerSlider, &CSceneProg::OnGradientLowerReleased},
    {ui::Notify::SelChange, kGradientUpperCombo, &CSceneProg::OnGradientUpperChange},
    {ui::Notify::SelChange, kGradientLowerCombo, &CSceneProg::OnGradientLowerChange},
    {ui::Notify::Clicked, kGradientTestButton, &CSceneProg::OnGradientTest},
    {ui::Notify::SelChange, kBassVoiceCombo, &CSceneProg::OnBassVoiceModeChange},
    {ui::Notify::SelChange, kShakeMicCombo, &CSceneProg::OnShakeMicModeChange},
    {ui::Notify::SelChange, kShakeIntervalCombo, &CSceneProg::OnShakeMicIntervalChange},
    {ui::Notify::Clicked, kShakeHoldOnRadio, &CSceneProg::OnShakeMicHoldOn},
    {ui::Notify::Clicked, kShakeHoldOffRadio, &CSceneProg::OnShakeMicHoldOff},
    {ui::Notify::SelChange, kEffectModeCombo, &CSceneProg::OnEffectLightModeChange},
    {ui::Notify::Clicked, kEffectLibraryButton, &CSceneProg::OnEffectLightScene},
    {ui::Notify::Clicked, kFullColorLedButton, &CSceneProg::OnFullColorLed},
    {ui::Notify::Clicked, kCopyButton, &CSceneProg::OnCopyToCurrent},
};

CSceneProg::CSceneProg() : ui::Dialog(resources::kSceneProgDialog) {
    MapRun<CSceneProg>(ui::Notify::SelChange, kLampModeCombos, &CSceneProg::OnLampModeChange);
    MapRun<CSceneProg>(ui::Notify::SliderReleased, kLampLevelSliders, &CSceneProg::OnLampLevelReleased);
    MapRun<CSceneProg>(ui::Notify::SelChange, kLampLevelCombos, &CSceneProg::OnLampValueChange);
    MapRun<CSceneProg>(ui::Notify::SelChange, kLedModeCombos, &CSceneProg::OnLedModeChange);
    MapRun<CSceneProg>(ui::Notify::SliderReleased, kLedLevelSliders, &CSceneProg::OnLedLevelReleased);
    MapRun<CSceneProg>(ui::Notify::SelChange, kLedLevelCombos, &CSceneProg::OnLedValueChange);
    // The index counts through kMirroredSliders, so kMirrorCombos must keep the same order: 0 to
    // 26 are lamps and LEDs, 27 to 29 the global brightness and the gradient limits. Lamp and LED
    // sliders are also in a release run; the release sends, the draw only moves the list.
    MapRun<CSceneProg>(ui::Notify::SliderDraw, kMirroredSliders, &CSceneProg::OnSliderCustomDraw);
    MapRun<CSceneProg>(ui::Notify::Clicked, kGradientToggles, &CSceneProg::OnGradientLedToggle);
    UseMessageMap<CSceneProg>(kMessageMap);
    g_SceneLedPage = 0;
    g_ColorLedForScene = 0;
}

// Call this before the record request goes out. A mark taken after the request could come too late
// for the reply it is meant to admit.
void CSceneProg::ExpectScene(int scene) { m_Editor = {scene, records::NextArrival()}; }

bool CSceneProg::OnInitDialog() {
    SetWindowText("场景" + g_SceneNumberText + "  编程");
    SetIcon(resources::kMainIcon);

    const int scene = sceneprog::SceneOfText(g_SceneNumberText);
    sceneprog::ShowShakeParams(*this, scene);
    // The LED handlers choose their record bytes by this page. A 1 left over from the last opening
    // would direct edits to the bytes of LED6-LED10.
    g_SceneLedPage = 0;
    g_ColorLedForScene = 0;

    for (int id : kLampModeCombos) FillModes(Item(id));
    for (int id : kLedModeCombos) FillModes(Item(id));

    FillNumbers(Item(kShakeIntervalCombo), 0, kLongestShakeInterval);
    Item(kShakeIntervalCombo).SetCurSel(0);
    sceneprog::FillEffectModes(Item(kGradientModeCombo), kGradientModes, kKeep);
    sceneprog::FillEffectModes(Item(kBassVoiceCombo), kBassVoiceModes, kKeep);
    sceneprog::FillEffectModes(Item(kEffectModeCombo), scenes::kLastEffectMode, kKeep);
    // OnEffectLightModeChange enables the button once a mode with a library window is chosen.
    Item(kEffectLibraryButton).Enable(false);
    // OnShakeMicModeChange works from the item index and kShakeMicKeepItem, so moving an entry
    // changes the code it sends.
    for (const char* mode : {"关", "摇麦1", "摇麦2", "保持"}) Item(kShakeMicCombo).AddString(mode);
    Item(kShakeMicCombo).SetCurSel(0);

    // The lamp and limit value combos show nothing until their slider is
    // first drawn; the LED ones start on "0".
    for (int id : kLampLevelCombos) FillNumbers(Item(id), kLevelTop, kLevelBottom, kLevelStep);
    for (int id : {kGlobalBrightnessCombo, kGradientUpperCombo, kGradientLowerCombo})
        FillNumbers(Item(id), kLevelTop, kLevelBottom, kLevelStep);
    FillNumbers(Item(kGradientSpeedCombo), 0, kGradientSpeeds);
    Item(kGradientSpeedCombo).SetCurSel(0);
    for (int id : kLedLevelCombos) {
        FillNumbers(Item(id), kLevelTop, kLevelBottom, kLevelStep);
        Item(id).SetCurSel(0);
    }

    for (int id : kMirroredSliders) Item(id).SetRange(kLevelTop, kLevelBottom);
    // These sliders run upside down: position 100 is item (100 - 100) / 2 = 0, so lamps and LEDs
    // start at level 0. The range is set first so that 100 lies within it.
    for (int id : kLampLevelSliders) Item(id).SetPos(kLevelBottom);
    for (int id : kLedLevelSliders) Item(id).SetPos(kLevelBottom);

    sceneprog::FillCopySources(Item(kCopySourceCombo));

    // The stored interval serves directly as the item index and replaces the 0 selected above; the
    // list has to be filled by now.
    Item(kShakeIntervalCombo).SetCurSel(g_ShakeMicInterval);
    g_LightFunction.DisableSceneLampControls();

    // Opened without the scene tab's notice (nothing read for it): the edits
    // wait for records that come from now on.
    if (m_Editor.scene != scene) m_Editor = {scene, records::NextArrival()};
    // The window's first paint draws every slider.
    MirrorAllSliders();
    return true;
}

bool CSceneProg::PreTranslateKey(int key) { return key == ui::kKeyEnter; }

void CSceneProg::OnClose() {
    sceneprog::PauseSceneButtons();
    ui::Dialog::OnClose();
}

// Scene -1 matches no real scene. If scene 5 is opened again without ExpectScene, OnInitDialog
// then sees the difference and takes a new arrival mark instead of keeping the old one.
void CSceneProg::OnDestroy() { m_Editor = {-1, 0}; }
