#include "scenes/CSceneProg.h"
#include "link/HeldRecords.h"

#include <charconv>
#include <string>
#include <system_error>

#include "app/Globals.h"
#include "link/ControllerState.h"
#include "platform/time/Clock.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "scenes/SceneRecords.h"

namespace {

constexpr int kLevelTop = 0;
constexpr int kLevelBottom = 100;
constexpr int kLevelStep = 2;
constexpr int kLongestShakeInterval = 60;
constexpr int kGradientSpeeds = 10;
constexpr int kGradientModes = 10;
constexpr int kBassVoiceModes = 6;

// The scene number of the caption text; -1 for a text that is none.
int SceneOfText(const std::string& text) {
    int scene = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scene);
    if (error != std::errc() || end != text.data() + text.size() || !scenes::IsScene(scene)) return -1;
    return scene;
}

void FillNumbers(ui::Control combo, int first, int last, int step = 1) {
    for (int n = first; n <= last; n += step) combo.AddString(std::to_string(n));
}

void FillModes(ui::Control combo) {
    for (const char* mode : {"开", "关", "保持"}) combo.AddString(mode);
    combo.SetCurSel(0);
}

// "关", "1" ... "n", "保持": item 0 selected.
void FillEffectModes(ui::Control combo, int modes) {
    combo.AddString("关");
    FillNumbers(combo, 1, modes);
    combo.AddString("保持");
    combo.SetCurSel(0);
}

}  // namespace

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
    MapRun<CSceneProg>(ui::Notify::SliderDraw, kMirroredSliders, &CSceneProg::OnSliderCustomDraw);
    MapRun<CSceneProg>(ui::Notify::Clicked, kGradientToggles, &CSceneProg::OnGradientLedToggle);
    UseMessageMap<CSceneProg>(kMessageMap);
    g_SceneLedPage = 0;
    g_ColorLedForScene = 0;
}

void CSceneProg::ExpectScene(int scene) { m_Editor = {scene, records::NextArrival()}; }

bool CSceneProg::OnInitDialog() {
    SetWindowText("场景" + g_SceneNumberText + "  编程");
    SetIcon(resources::kMainIcon);

    const int scene = SceneOfText(g_SceneNumberText);
    const bool shakeScene = scene == kShakeScene1 || scene == kShakeScene2;
    for (int id : kShakeParamControls) Item(id).Show(shakeScene);
    if (shakeScene) {
        const int hold = g_ShakeMicHold;
        if (hold == 1 || hold == 0) {
            Item(kShakeHoldOnRadio).SetCheck(hold == 1 ? 1 : 0);
            Item(kShakeHoldOffRadio).SetCheck(hold == 1 ? 0 : 1);
        }
    }
    g_SceneLedPage = 0;
    g_ColorLedForScene = 0;

    for (int id : kLampModeCombos) FillModes(Item(id));
    for (int id : kLedModeCombos) FillModes(Item(id));

    FillNumbers(Item(kShakeIntervalCombo), 0, kLongestShakeInterval);
    Item(kShakeIntervalCombo).SetCurSel(0);
    FillEffectModes(Item(kGradientModeCombo), kGradientModes);
    FillEffectModes(Item(kBassVoiceCombo), kBassVoiceModes);
    FillEffectModes(Item(kEffectModeCombo), scenes::kLastEffectMode);
    Item(kEffectLibraryButton).Enable(false);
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
    for (int id : kLampLevelSliders) Item(id).SetPos(kLevelBottom);
    for (int id : kLedLevelSliders) Item(id).SetPos(kLevelBottom);

    for (int n = 0; n <= scenes::kLastScene; ++n)
        Item(kCopySourceCombo).AddString(n == kBlankSourceItem ? "空白" : std::to_string(n));
    Item(kCopySourceCombo).SetCurSel(0);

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
    g_LightFunction.DisableSceneButtons();
    platform::Sleep(kCloseButtonsPauseMs);
    g_LightFunction.EnableSceneButtons();
    ui::Dialog::OnClose();
}

void CSceneProg::OnDestroy() { m_Editor = {-1, 0}; }
