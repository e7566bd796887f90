// The scene tab: the scene buttons, programming or test mode, brightness.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/Dialog.h"

class Dialog1 : public ui::Dialog {
public:
    // Controls other windows and the dispatcher address.
    enum ControlId : int {
        kProgramModeRadio = 1008,
        kTestModeRadio = 1009,
        kBrightnessDownButton = 1250,
        kBrightnessUpButton = 1251,
        kStatusNumberStatic = 1256,
        kCurrentSceneStatic = 1442,
        kDimmingButton = 1254,  // "调光设置"
        kSimulationButton = 1048,
    };
    // The scene buttons, scenes 0 to 36 (there is no scene 25).
    // clang-format off
    static constexpr std::array<int, 36> kSceneButtons{
        1253, 1001, 1003, 1006, 1007,  // scenes 0 to 4
        1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1031,
        1032, 1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040, 1046, 1045, 1044, 1043, 1042, 1041,  // up to scene 36
    };
    // clang-format on
    // The scene names beside the buttons.
    // clang-format off
    static constexpr std::array<int, 28> kSceneNameLabels{
        1824, 1825, 1826, 1827, 1828, 1829, 1830, 1831, 1832, 1833, 1834, 1835, 1836, 1837,
        1838, 1839, 1840, 1841, 1842, 1843, 1844, 1845, 1846, 1847, 1848, 1849, 1850, 1851,
    };
    // clang-format on

    // The scene each entry of kSceneButtons recalls or programs.
    // clang-format off
    static constexpr std::array<int, 36> kButtonScenes{
        0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
        26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
    };
    // clang-format on
    // The buttons of scenes 0 to 24 and 26 to 29, which a recall of scenes 0
    // to 28 and the switch to test mode hide and show again to repaint them.
    static constexpr size_t kRepaintedButtons = 29;
    // The hold-to-repeat of "亮度+" and "亮度-": their timers and period.
    static constexpr int kBrightnessUpTimer = 1;
    static constexpr int kBrightnessDownTimer = 2;
    static constexpr unsigned kBrightnessRepeatMs = 200;
    // The scene buttons' font: 12-point "正楷", else an installed Kai face,
    // else the dialog font.
    static const ui::Font& SceneButtonFont();

    Dialog1();

    bool OnInitDialog() override;
    // Enter and Escape do nothing on this page (they would end the program).
    bool PreTranslateKey(int key) override;
    // A press on "亮度+" or "亮度-" starts its repeat, the release stops it.
    void PreTranslateMouse(const ui::MouseMessage& m) override;
    void OnTimer(int timerId) override;

    // The 36 scene buttons: index into kSceneButtons.
    void OnSceneButton(int index);
    void OnDimmingSettings();
    void OnTestMode();
    void OnProgramMode();
    void OnBrightnessUp();
    void OnBrightnessDown();
    void OnSimulationMode();
    // The brightness button lost the mouse without a release (a box took it,
    // the button was hidden or disabled): the repeat stops as on a release.
    void OnBrightnessMouseLost();

    // 1 while "亮度+" or "亮度-" is held down (one flag for both).
    uint8_t m_BrightnessHeld = 0;

    // Data exchange of the two status texts: false moves the members into
    // kStatusNumberStatic and kCurrentSceneStatic, true reads them back.
    void UpdateData(bool saveAndValidate);

    // The controller's scene status, composed by the dispatcher: the number
    // shown between the brightness buttons and the current-scene text.
    std::string m_StatusNumberText;
    std::string m_CurrentSceneText;

private:
    static const Entry<Dialog1> kMessageMap[];
    void StopBrightnessRepeat();
    void RepaintSceneButtons();
};

extern Dialog1 g_SceneTabDlg;
