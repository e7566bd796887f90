// The older editor of one scene: the controls and ids of the scene
// programming dialog, editing the scene through the older scene block (lamp
// and LED modes and levels, switch and brightness modes, global brightness;
// FA 40 C2) and the switch masks (gradient, bass voice, shake the
// microphone, effect lights, full-colour LED; FA 14 C8).
//
// It reads nothing itself: every edit patches the block or the masks the
// dispatcher last kept and sends it back whole (scenes/SceneFrames.h), and
// nothing goes out while no such record is held. Nothing fills its controls
// from received data. Definitions by concern: Dialog6.cpp (message map,
// set-up, keys, closing), Dialog6Edits.cpp (the handlers).
#pragma once

#include <array>
#include <cstddef>

#include "platform/ui/Dialog.h"
#include "platform/ui/Runs.h"
#include "scenes/SceneProgControls.h"

class Dialog6 : public ui::Dialog, public sceneprog::SharedControls {
public:
    // Controls of this dialog alone: the full-colour LED of the switch masks.
    enum OldId : int {
        kColorModeSlider = 1441,  // position 0 "不控", p the mode p - 1
        kColorModeCombo = 1658,   // "不控", "00" ... "FF"
        kColorSpeedSlider = 1066,
        kColorSpeedCombo = 1659,  // "00" ... "FF"
        kColorBrightnessSlider = 1067,
        kColorBrightnessCombo = 1660,  // "00" ... "FF"
    };
    // Lamps 7 to 12 stay disabled: which bytes the devices expect for their
    // levels is not settled.
    static constexpr size_t kFirstDisabledLamp = 6;  // index into kLampSlots
    // The sliders whose value combos follow them as they are drawn: the 12
    // lamp and 15 LED sliders (item (100 - position) / 2), the global
    // brightness and the gradient limits (item position / 2), the three
    // full-colour sliders (item position).
    static constexpr size_t kLevelMirrors = 27;
    static constexpr size_t kHalfMirrors = 30;
    static constexpr std::array<int, 33> kMirroredSliders =
        ui::Concat(kLampLevelSliders, kLedLevelSliders,
                   std::array<int, 3>{kGlobalBrightnessSlider, kGradientUpperSlider, kGradientLowerSlider},
                   std::array<int, 3>{kColorModeSlider, kColorSpeedSlider, kColorBrightnessSlider});
    static constexpr std::array<int, 33> kMirrorCombos =
        ui::Concat(kLampLevelCombos, kLedLevelCombos,
                   std::array<int, 3>{kGlobalBrightnessCombo, kGradientUpperCombo, kGradientLowerCombo},
                   std::array<int, 3>{kColorModeCombo, kColorSpeedCombo, kColorBrightnessCombo});
    // The window's own scroll bar: positions 1 to 100, a page of 50; a line
    // moves the contents 10 pixels, a page 5 lines.
    static constexpr ui::ScrollInfo kScrollStart{1, 100, 50, 1};
    static constexpr int kScrollLinePixels = 10;
    static constexpr int kScrollPageLines = 5;
    // The full-colour mode slider runs one past 255: its position 0 is "不控".
    static constexpr int kColorModeSliderMax = 256;
    static constexpr int kColorValueMax = 255;

    Dialog6();

    bool OnInitDialog() override;
    // Enter is swallowed: it neither closes the dialog nor presses a button.
    bool PreTranslateKey(int key) override;
    // The close box: the scene buttons go off and on again, then the run
    // ends. Escape ends it through OnCancel without passing here.
    void OnClose() override;
    // The window's scroll bar: the position moves within the range and the
    // contents move with it, 10 pixels a position.
    void OnVScroll(ui::ScrollCode code, int thumb) override;

    // --- the older scene block (Dialog6Edits.cpp) -------------------------------------
    void OnLampModeChange(int lamp);  // index into kLampSlots
    void OnLampLevelReleased(int lamp);
    void OnLampValueChange(int lamp);
    void OnLedModeChange(int channel);  // index into kLedChannels
    void OnLedLevelReleased(int channel);
    void OnLedValueChange(int channel);
    void OnGlobalBrightnessReleased();
    void OnGlobalBrightnessChange();
    void OnSwitchModeFixed();
    void OnSwitchModeSwitch();
    void OnBrightnessModeFixed();
    void OnBrightnessModeInherit();
    // The 33 sliders' custom draw: the value combo follows the slider.
    void OnSliderCustomDraw(int index);  // index into kMirroredSliders

    // --- the switch masks -----------------------------------------------------------------
    void OnGradientLedToggle(int channel);  // index into kFirstGradientToggles
    void OnGradientModeChange();
    void OnGradientSpeedChange();
    void OnGradientUpperReleased();
    void OnGradientLowerReleased();
    void OnGradientUpperChange();
    void OnGradientLowerChange();
    void OnColorModeReleased();
    void OnColorModeChange();
    void OnColorSpeedReleased();
    void OnColorSpeedChange();
    void OnColorBrightnessReleased();
    void OnColorBrightnessChange();
    void OnBassVoiceModeChange();
    void OnShakeMicModeChange();
    void OnEffectLightModeChange();

    // --- the other frames -----------------------------------------------------------------
    void OnGradientTest();
    void OnCopyToCurrent();
    void OnShakeMicIntervalChange();
    void OnShakeMicHoldOn();
    void OnShakeMicHoldOff();
    void OnEffectLightScene();

private:
    static const Entry<Dialog6> kMessageMap[];
};

extern Dialog6 g_OldSceneProgDlg;

namespace scenes {
// Opens the older scene-mode editor on mode 1 to 16 as the older scene
// editor's effect-light button does under the older frame selector.
void OpenOldSceneLights(int mode);
}  // namespace scenes
