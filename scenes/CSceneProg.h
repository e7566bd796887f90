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
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"

namespace sceneprog {

// One column of like level controls: the mode combo above ("开", "关",
// "保持"), the vertical slider (0 top to 100 bottom, level 100 - position)
// and the value combo below ("0", "2", ... "100"). `clear` is false for the
// three sliders whose release sends without the transmit clear.
struct LevelColumn {
    int modeCombo;
    int slider;
    int valueCombo;
    bool clear;
};

// One id of each row of a table.
template <class Row, size_t N>
constexpr std::array<int, N> IdsOf(const std::array<Row, N>& rows, int Row::*member) {
    std::array<int, N> ids{};
    for (size_t i = 0; i < N; ++i) ids[i] = rows[i].*member;
    return ids;
}

template <size_t A, size_t B>
constexpr std::array<int, A + B> Concat(const std::array<int, A>& a, const std::array<int, B>& b) {
    std::array<int, A + B> ids{};
    for (size_t i = 0; i < A; ++i) ids[i] = a[i];
    for (size_t i = 0; i < B; ++i) ids[A + i] = b[i];
    return ids;
}

// Lamp slots 1 to 12 in record order (the dialog shows them as "灯9",
// "灯10", "灯1" ... "灯8", "灯11", "灯12"; kLampScreenOrder).
// clang-format off
inline constexpr std::array<LevelColumn, scenes::kLampSlots> kLampSlots{{
    {1324, 1348, 1632, true}, {1325, 1068, 1633, true}, {1326, 1069, 1634, false},
    {1005, 1070, 1635, true}, {1006, 1071, 1636, true}, {1007, 1072, 1637, false},
    {1008, 1076, 1638, true}, {1009, 1349, 1639, true}, {1010, 1078, 1640, true},
    {1305, 1350, 1641, true}, {1306, 1080, 1642, true}, {1013, 1081, 1643, true},
}};
// LED channels 1 to 15 of the LED page shown: red, green, blue of the five
// group boxes kLedGroupBoxes.
inline constexpr std::array<LevelColumn, scenes::kLedChannels> kLedChannels{{
    {1307, 1351, 1644, true}, {1308, 1074, 1645, true}, {1309, 1075, 1014, true},
    {1310, 1352, 1646, false}, {1311, 1356, 1650, true}, {1312, 1360, 1015, true},
    {1313, 1353, 1647, true}, {1314, 1357, 1651, true}, {1315, 1361, 1016, true},
    {1316, 1354, 1648, true}, {1317, 1358, 1652, true}, {1318, 1362, 1017, true},
    {1319, 1355, 1649, true}, {1320, 1359, 1653, true}, {1321, 1363, 1018, true},
}};
// clang-format on

}  // namespace sceneprog

class CSceneProg : public ui::Dialog {
public:
    using LevelColumn = sceneprog::LevelColumn;

    // Controls the presenter and the dispatcher address.
    enum ControlId : int {
        kSwitchFixedRadio = 1421,        // "固定"
        kSwitchToggleRadio = 1422,       // "开关"
        kBrightnessFixedRadio = 1423,    // "固定"
        kBrightnessInheritRadio = 1424,  // "继承"
        kGlobalBrightnessSlider = 1364,
        kGlobalBrightnessCombo = 1654,
        kGlobalGroup = 1745,  // "全局控制"
        kGlobalBrightnessLabel = 1746,
        kSwitchModeGroup = 1747,      // "开关模式"
        kBrightnessModeGroup = 1748,  // "亮度模式"
        kLedPage1Button = 2026,       // "LED1-LED5"
        kLedPage2Button = 2025,       // "LED6-LED10"
        kFullColorLedButton = 2024,   // "全彩LED"
        kGradientGroup = 1751,        // "LED渐变设置"
        kGradientModeLabel = 1752,
        kGradientModeCombo = 1322,  // "渐变模式": 0 "关", 1 to 10, 11 "保持"
        kGradientSpeedLabel = 1753,
        kGradientSpeedCombo = 1655,  // "渐变速度"
        kGradientUpperLabel = 1754,
        kGradientUpperSlider = 1366,
        kGradientUpperCombo = 1656,
        kGradientLowerLabel = 1755,
        kGradientLowerSlider = 1367,
        kGradientLowerCombo = 1657,
        kGradientTestButton = 1440,  // "渐变测试"
        kGradientLedGroup = 1756,    // "参与渐变LED:"
        kBassVoiceGroup = 1766,      // "声控设置"
        kBassVoiceLabel = 1767,
        kBassVoiceCombo = 1323,  // 0 "关", 1 to 6, 7 "保持"
        kShakeMicGroup = 1768,   // "摇麦设置"
        kShakeMicLabel = 1769,
        kShakeMicCombo = 1705,  // 0 "关", 1 "摇麦1", 2 "摇麦2", 3 "保持"
        kShakeIntervalLabel = 1877,
        kShakeIntervalCombo = 1878,  // "0" to "60" seconds
        kShakeHoldLabel = 1897,
        kShakeHoldOnRadio = 1898,   // "开"
        kShakeHoldOffRadio = 1899,  // "关"
        kEffectGroup = 1770,        // "效果灯设置"
        kEffectModeLabel = 1771,
        kEffectModeCombo = 1706,      // 0 "关", 1 to 16, 17 "保持"
        kEffectLibraryButton = 1531,  // "效果灯场景设置"
        kCopySourceCombo = 1691,      // "0" to "36", 25 "空白"
        kCopyButton = 1665,           // "复制到当前"
    };
    // The last item of each effect combo, "保持".
    static constexpr int kGradientModeKeepItem = 11;
    static constexpr int kBassVoiceKeepItem = 7;
    static constexpr int kShakeMicKeepItem = 3;
    static constexpr int kEffectModeKeepItem = 17;

    static constexpr const auto& kLampSlots = sceneprog::kLampSlots;
    static constexpr const auto& kLedChannels = sceneprog::kLedChannels;
    // Record lamps 1 to 12 (record order, not the labels the dialog shows).
    static constexpr std::array<int, 12> kLampModeCombos = sceneprog::IdsOf(kLampSlots, &LevelColumn::modeCombo);
    static constexpr std::array<int, 12> kLampLevelSliders = sceneprog::IdsOf(kLampSlots, &LevelColumn::slider);
    static constexpr std::array<int, 12> kLampLevelCombos = sceneprog::IdsOf(kLampSlots, &LevelColumn::valueCombo);
    // The slots from left to right, under "灯9", "灯10", "灯11", "灯12", "灯1"
    // ... "灯8".
    static constexpr std::array<int, 12> kLampScreenOrder{1, 2, 11, 12, 3, 4, 5, 6, 7, 8, 9, 10};
    // LED channels 1 to 15 of the LED page shown.
    static constexpr std::array<int, 15> kLedModeCombos = sceneprog::IdsOf(kLedChannels, &LevelColumn::modeCombo);
    static constexpr std::array<int, 15> kLedLevelSliders = sceneprog::IdsOf(kLedChannels, &LevelColumn::slider);
    static constexpr std::array<int, 15> kLedLevelCombos = sceneprog::IdsOf(kLedChannels, &LevelColumn::valueCombo);
    static constexpr std::array<int, 5> kLedGroupBoxes{1740, 1741, 1742, 1743, 1744};
    // The gradient toggles of channels 1 to 15: LED1-LED5, then LED6-LED10,
    // and the group boxes "LED1" ... "LED10" around them.
    // clang-format off
    static constexpr std::array<int, 15> kFirstGradientToggles{1425, 1426, 1427, 1428, 1429, 1430, 1431, 1432, 1433, 1434, 1435, 1436, 1437, 1438, 1439};
    static constexpr std::array<int, 15> kSecondGradientToggles{1442, 1443, 1444, 1445, 1446, 1447, 1448, 1449, 1450, 1451, 1452, 1453, 1454, 1455, 1456};
    // clang-format on
    static constexpr std::array<int, 5> kFirstGradientGroups{1757, 1758, 1759, 1760, 1761};
    static constexpr std::array<int, 5> kSecondGradientGroups{1782, 1783, 1784, 1785, 1786};
    static constexpr std::array<int, 30> kGradientToggles =
        sceneprog::Concat(kFirstGradientToggles, kSecondGradientToggles);
    // The sliders whose value combos follow them as they are drawn: the 12
    // lamp and 15 LED sliders (item (100 - position) / 2), then the global
    // brightness and the two gradient limits (item position / 2).
    static constexpr size_t kInvertedMirrors = 27;
    static constexpr std::array<int, 30> kMirroredSliders =
        sceneprog::Concat(sceneprog::Concat(kLampLevelSliders, kLedLevelSliders),
                          std::array<int, 3>{kGlobalBrightnessSlider, kGradientUpperSlider, kGradientLowerSlider});
    static constexpr std::array<int, 30> kMirrorCombos =
        sceneprog::Concat(sceneprog::Concat(kLampLevelCombos, kLedLevelCombos),
                          std::array<int, 3>{kGlobalBrightnessCombo, kGradientUpperCombo, kGradientLowerCombo});
    // Shown for the shake-the-microphone scenes 27 and 28 only.
    static constexpr std::array<int, 5> kShakeParamControls{kShakeIntervalCombo, kShakeIntervalLabel, kShakeHoldLabel,
                                                            kShakeHoldOnRadio, kShakeHoldOffRadio};
    static constexpr int kShakeScene1 = 27;
    static constexpr int kShakeScene2 = 28;
    // Item 25 of the copy source reads "空白": record 25 holds the dimming
    // limits, no scene of its own.
    static constexpr int kBlankSourceItem = 25;
    // The pause between the scene buttons going off and on again at closing.
    static constexpr unsigned kCloseButtonsPauseMs = 100;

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
