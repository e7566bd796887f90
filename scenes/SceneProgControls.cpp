/*
 * Converts between what the scene dialogs' controls show and the numbers that go into records. The
 * combo handlers check the selected item, move the paired slider, then read the value back from
 * the slider, so the slider position decides the result. MirrorSlider runs the other way, from
 * slider to combo. Failed conversions come back as nullopt or -1, which callers must test before
 * sending.
 */
#include "scenes/SceneProgControls.h"

#include <charconv>
#include <system_error>

#include "app/Globals.h"
#include "libraries/CSceneLights.h"
#include "link/ControllerState.h"
#include "platform/time/Clock.h"
#include "presenters/LightFunction.h"
#include "scenes/SceneFrames.h"

namespace sceneprog {

namespace {

constexpr int kLevelBottom = 100;

}  // namespace

int SceneOfText(const std::string& text) {
    int scene = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scene);
    // Requiring the parse to end at the end of the text rejects "12a"; empty text fails with an
    // error code.
    if (error != std::errc() || end != text.data() + text.size() || !scenes::IsScene(scene)) return -1;
    return scene;
}

void FillEffectModes(ui::Control combo, int modes, std::string_view keep) {
    combo.AddString("关");
    ui::FillNumbers(combo, 1, modes);
    combo.AddString(keep);
    combo.SetCurSel(0);
}

void FillCopySources(ui::Control combo) {
    // Scene 25 keeps its place in the list so that item index and scene number stay equal.
    for (int n = 0; n <= scenes::kLastScene; ++n)
        combo.AddString(n == SharedControls::kBlankSourceItem ? "空白" : std::to_string(n));
    combo.SetCurSel(0);
}

void ShowShakeParams(const ui::Dialog& dlg, int scene) {
    const bool shakeScene = scene == SharedControls::kShakeScene1 || scene == SharedControls::kShakeScene2;
    for (int id : SharedControls::kShakeParamControls) dlg.Item(id).Show(shakeScene);
    if (!shakeScene) return;
    // Any value other than 0 or 1 leaves both radios as they were.
    const int hold = g_ShakeMicHold;
    if (hold == 1 || hold == 0) {
        dlg.Item(SharedControls::kShakeHoldOnRadio).SetCheck(hold == 1 ? 1 : 0);
        dlg.Item(SharedControls::kShakeHoldOffRadio).SetCheck(hold == 1 ? 0 : 1);
    }
}

std::optional<uint8_t> MoveLevelSliderToItem(ui::Control combo, ui::Control slider) {
    const int item = combo.CurSel();
    if (!scenes::LevelOfComboItem(item)) return std::nullopt;
    // The slider runs top down: item 30 ("60") gives position 40, which is level 60.
    slider.SetPos(kLevelBottom - 2 * item);
    return scenes::LevelOfSliderPos(slider.Pos());
}

std::optional<uint8_t> LimitOf(int position) {
    // Checked before the narrowing cast, which would turn 300 into 44.
    if (position < 0 || position > kLevelBottom) return std::nullopt;
    return static_cast<uint8_t>(position);
}

std::optional<uint8_t> LimitOfItem(ui::Control combo, ui::Control slider) {
    const int item = combo.CurSel();
    if (!scenes::LevelOfComboItem(item)) return std::nullopt;
    slider.SetPos(2 * item);
    return LimitOf(slider.Pos());
}

void MirrorSlider(ui::Control slider, ui::Control combo, Mirror mirror) {
    const int pos = slider.Pos();
    switch (mirror) {
        case Mirror::Level:
            // Halving rounds down: position 41 is level 59 but selects item 29, "58".
            combo.SetCurSel((kLevelBottom - pos) / 2);
            break;
        case Mirror::Half:
            combo.SetCurSel(pos / 2);
            break;
        case Mirror::Position:
            combo.SetCurSel(pos);
            break;
    }
}

std::optional<uint8_t> GlobalBrightnessOfItem(ui::Control combo, ui::Control slider) {
    const int item = combo.CurSel();
    if (!scenes::LevelOfComboItem(item)) return std::nullopt;
    slider.SetPos(2 * item);
    return scenes::GlobalBrightnessOfPos(slider.Pos());
}

void OpenSceneLights(int item) {
    if (!IsLibraryMode(item)) return;
    // The frame counts modes from 0, so item 16 goes out as mode 15, while SetMode takes the item
    // itself.
    scenes::SendSceneLibrarySelect(item - 1);
    g_SceneLightsDlg.SetMode(item);
    g_SceneLightsDlg.DoModal();
}

void PauseSceneButtons() {
    g_LightFunction.DisableSceneButtonsAndNames();
    platform::Sleep(SharedControls::kCloseButtonsPauseMs);
    g_LightFunction.EnableSceneButtonsAndNames();
}

}  // namespace sceneprog
