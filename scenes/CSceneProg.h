// The programming dialog of one scene, opened from the scene tab: the lamp
// and LED levels of the scene record, and the gradient, bass-voice,
// shake-the-microphone and effect-light settings of its effect record.
//
// Every edit patches the record the dispatcher last received into its
// buffer and sends it back whole (scenes/SceneFrames.h); nothing goes out
// before this opening's records have arrived. Definitions by concern:
// CSceneProg.cpp (message map, set-up, keys, closing),
// CSceneProgLevels.cpp (lamps, LEDs, global controls, slider mirror, LED
// pages), CSceneProgEffects.cpp (effect record, copy, shake parameters,
// sub-editors).
#pragma once

#include <array>
#include <cstddef>

#include "platform/ui/Dialog.h"
#include "platform/ui/Runs.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneProgControls.h"
#include "scenes/SceneRecords.h"

class CSceneProg : public ui::Dialog, public sceneprog::SharedControls {
public:
    // Controls of this dialog alone.
    enum ProgId : int {
        kLedPage1Button = 2026,      // "LED1-LED5"
        kLedPage2Button = 2025,      // "LED6-LED10"
        kFullColorLedButton = 2024,  // "全彩LED"
    };

    // The slots from left to right, under "灯9", "灯10", "灯11", "灯12", "灯1"
    // ... "灯8".
    static constexpr std::array<int, 12> kLampScreenOrder{1, 2, 11, 12, 3, 4, 5, 6, 7, 8, 9, 10};
    // The gradient toggles of LED6-LED10 after those of LED1-LED5, and their
    // group boxes "LED6" ... "LED10".
    // clang-format off
    static constexpr std::array<int, 15> kSecondGradientToggles{1442, 1443, 1444, 1445, 1446, 1447, 1448, 1449, 1450, 1451, 1452, 1453, 1454, 1455, 1456};
    // clang-format on
    static constexpr std::array<int, 5> kSecondGradientGroups{1782, 1783, 1784, 1785, 1786};
    static constexpr std::array<int, 30> kGradientToggles = ui::Concat(kFirstGradientToggles, kSecondGradientToggles);
    // The sliders whose value combos follow them as they are drawn: the 12
    // lamp and 15 LED sliders (item (100 - position) / 2), then the global
    // brightness and the two gradient limits (item position / 2).
    static constexpr size_t kInvertedMirrors = 27;
    static constexpr std::array<int, 30> kMirroredSliders =
        ui::Concat(kLampLevelSliders, kLedLevelSliders,
                   std::array<int, 3>{kGlobalBrightnessSlider, kGradientUpperSlider, kGradientLowerSlider});
    static constexpr std::array<int, 30> kMirrorCombos =
        ui::Concat(kLampLevelCombos, kLedLevelCombos,
                   std::array<int, 3>{kGlobalBrightnessCombo, kGradientUpperCombo, kGradientLowerCombo});

    CSceneProg();

    // The scene tab is about to read `scene` and open the dialog on it:
    // from now on its edits wait for the records that reply comes with.
    void ExpectScene(int scene);

    bool OnInitDialog() override;
    // Enter is swallowed: it neither closes the dialog nor presses a button.
    bool PreTranslateKey(int key) override;
    // The close box: the scene buttons go off and on again, then the run
    // ends. Escape ends it through OnCancel without passing here.
    void OnClose() override;
    // The opening ends: the next one waits for records of its own.
    void OnDestroy() override;

    // --- lamps, LEDs and the global controls (CSceneProgLevels.cpp) ---------
    void OnLampModeChange(int slot);  // index into kLampSlots
    void OnLampLevelReleased(int slot);
    void OnLampValueChange(int slot);
    void OnLedModeChange(int channel);  // index into kLedChannels
    void OnLedLevelReleased(int channel);
    void OnLedValueChange(int channel);
    void OnGlobalBrightnessReleased();
    void OnGlobalBrightnessChange();
    void OnSwitchModeFixed();
    void OnSwitchModeSwitch();
    void OnBrightnessModeFixed();
    void OnBrightnessModeInherit();
    // The 30 sliders' custom draw: the value combo follows the slider.
    void OnSliderCustomDraw(int index);  // index into the mirror table
    void OnLedPage1To5();
    void OnLedPage6To10();

    // --- effects, copy and sub-editors (CSceneProgEffects.cpp) ------------------
    void OnGradientModeChange();
    void OnGradientSpeedChange();
    void OnGradientUpperReleased();
    void OnGradientLowerReleased();
    void OnGradientUpperChange();
    void OnGradientLowerChange();
    void OnGradientLedToggle(int index);  // 0 to 14 LED1-LED5, 15 to 29 LED6-LED10
    void OnGradientTest();
    void OnBassVoiceModeChange();
    void OnShakeMicModeChange();
    void OnShakeMicIntervalChange();
    void OnShakeMicHoldOn();
    void OnShakeMicHoldOff();
    void OnEffectLightModeChange();
    void OnEffectLightScene();
    void OnFullColorLed();
    void OnCopyToCurrent();

private:
    static const Entry<CSceneProg> kMessageMap[];
    void MirrorAllSliders();
    // The record edits of this opening; nothing goes out without its records.
    scenes::Editor m_Editor{-1, 0};
};

extern CSceneProg g_SceneProgDlg;
