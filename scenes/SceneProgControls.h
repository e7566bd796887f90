// What the scene programming dialog (CSceneProg) and the older scene editor
// (Dialog6) share: the same controls under the same ids, the tables of their
// runs, and the helpers their set-up and handlers take the same way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Dialog.h"
#include "platform/ui/Runs.h"
#include "scenes/SceneRecords.h"

namespace sceneprog {

// One column of like level controls: the mode combo above, the vertical
// slider (0 top to 100 bottom, level 100 - position) and the value combo
// below ("0", "2", ... "100"). `clear` is false for the three sliders whose
// release in the scene programming dialog sends without the transmit clear.
struct LevelColumn {
    int modeCombo;
    int slider;
    int valueCombo;
    bool clear;
};

// Lamps 1 to 12 in record order (the scene programming dialog shows them as
// "灯9", "灯10", "灯1" ... "灯8", "灯11", "灯12"; the older editor as "灯1" to
// "灯12").
// clang-format off
inline constexpr std::array<LevelColumn, scenes::kLampSlots> kLampSlots{{
    {1324, 1348, 1632, true}, {1325, 1068, 1633, true}, {1326, 1069, 1634, false},
    {1005, 1070, 1635, true}, {1006, 1071, 1636, true}, {1007, 1072, 1637, false},
    {1008, 1076, 1638, true}, {1009, 1349, 1639, true}, {1010, 1078, 1640, true},
    {1305, 1350, 1641, true}, {1306, 1080, 1642, true}, {1013, 1081, 1643, true},
}};
// LED channels 1 to 15: red, green, blue of the five group boxes
// kLedGroupBoxes.
inline constexpr std::array<LevelColumn, scenes::kLedChannels> kLedChannels{{
    {1307, 1351, 1644, true}, {1308, 1074, 1645, true}, {1309, 1075, 1014, true},
    {1310, 1352, 1646, false}, {1311, 1356, 1650, true}, {1312, 1360, 1015, true},
    {1313, 1353, 1647, true}, {1314, 1357, 1651, true}, {1315, 1361, 1016, true},
    {1316, 1354, 1648, true}, {1317, 1358, 1652, true}, {1318, 1362, 1017, true},
    {1319, 1355, 1649, true}, {1320, 1359, 1653, true}, {1321, 1363, 1018, true},
}};
// clang-format on

// The controls both dialogs have, with their tables and numbers.
struct SharedControls {
    using LevelColumn = sceneprog::LevelColumn;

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
        kGradientGroup = 1751,        // "LED渐变设置"
        kGradientModeLabel = 1752,
        kGradientModeCombo = 1322,  // "渐变模式": 0 "关", 1 to 10, 11 "保持" / "不控"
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
        kBassVoiceCombo = 1323,  // 0 "关", 1 to 6, 7 "保持" / "不控"
        kShakeMicGroup = 1768,   // "摇麦设置"
        kShakeMicLabel = 1769,
        kShakeMicCombo = 1705,  // 0 "关", 1 "摇麦1", 2 "摇麦2", 3 "保持" / "不控"
        kShakeIntervalLabel = 1877,
        kShakeIntervalCombo = 1878,  // "0" to "60" seconds
        kShakeHoldLabel = 1897,
        kShakeHoldOnRadio = 1898,   // "开"
        kShakeHoldOffRadio = 1899,  // "关"
        kEffectGroup = 1770,        // "效果灯设置"
        kEffectModeLabel = 1771,
        kEffectModeCombo = 1706,      // 0 "关", 1 to 16, 17 "保持" / "不控"
        kEffectLibraryButton = 1531,  // "效果灯场景设置"
        kCopySourceCombo = 1691,      // "0" to "36", 25 "空白"
        kCopyButton = 1665,           // "复制到当前"
    };
    // The last item of each effect combo, "保持" (the older editor: "不控").
    static constexpr int kGradientModeKeepItem = 11;
    static constexpr int kBassVoiceKeepItem = 7;
    static constexpr int kShakeMicKeepItem = 3;
    static constexpr int kEffectModeKeepItem = 17;

    static constexpr const auto& kLampSlots = sceneprog::kLampSlots;
    static constexpr const auto& kLedChannels = sceneprog::kLedChannels;
    // Lamps 1 to 12 in record order.
    static constexpr std::array<int, 12> kLampModeCombos = ui::IdsOf(kLampSlots, &LevelColumn::modeCombo);
    static constexpr std::array<int, 12> kLampLevelSliders = ui::IdsOf(kLampSlots, &LevelColumn::slider);
    static constexpr std::array<int, 12> kLampLevelCombos = ui::IdsOf(kLampSlots, &LevelColumn::valueCombo);
    static constexpr std::array<int, 15> kLedModeCombos = ui::IdsOf(kLedChannels, &LevelColumn::modeCombo);
    static constexpr std::array<int, 15> kLedLevelSliders = ui::IdsOf(kLedChannels, &LevelColumn::slider);
    static constexpr std::array<int, 15> kLedLevelCombos = ui::IdsOf(kLedChannels, &LevelColumn::valueCombo);
    static constexpr std::array<int, 5> kLedGroupBoxes{1740, 1741, 1742, 1743, 1744};
    // The gradient toggles of LED channels 1 to 15 ("关" / "开") and the
    // group boxes "LED1" ... "LED5" around them.
    // clang-format off
    static constexpr std::array<int, 15> kFirstGradientToggles{1425, 1426, 1427, 1428, 1429, 1430, 1431, 1432, 1433, 1434, 1435, 1436, 1437, 1438, 1439};
    // clang-format on
    static constexpr std::array<int, 5> kFirstGradientGroups{1757, 1758, 1759, 1760, 1761};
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
};

// --- what both dialogs do alike ---------------------------------------------------------
// The scene number of the caption text; -1 for a text that is none.
int SceneOfText(const std::string& text);
// "关", "1" ... "n", then `keep` ("保持" or "不控"); item 0 selected.
void FillEffectModes(ui::Control combo, int modes, std::string_view keep);
// "0" ... "36" with item 25 "空白"; item 0 selected.
void FillCopySources(ui::Control combo);
// The shake-the-microphone interval and hold controls: shown for scenes 27
// and 28 only, the hold radios there from g_ShakeMicHold.
void ShowShakeParams(const ui::Dialog& dlg, int scene);
// A level value combo's item i moves its slider to 100 - 2i (which draws it,
// so the mirror selects the item again); the level is read back from the
// slider. Nothing for no item.
std::optional<uint8_t> MoveLevelSliderToItem(ui::Control combo, ui::Control slider);
// A gradient limit is the slider position itself, 0 to 100: from the
// slider, or from a limit combo's item i after the slider moved to 2i.
std::optional<uint8_t> LimitOf(int position);
std::optional<uint8_t> LimitOfItem(ui::Control combo, ui::Control slider);
// The global brightness combo's item i moves its slider to 2i; the
// brightness is read back from the slider. Nothing for no item.
std::optional<uint8_t> GlobalBrightnessOfItem(ui::Control combo, ui::Control slider);
// A slider's value combo follows it as it is drawn.
enum class Mirror : uint8_t {
    Level,     // item (100 - position) / 2: the lamp and LED sliders
    Half,      // item position / 2: global brightness and the limits
    Position,  // item position
};
void MirrorSlider(ui::Control slider, ui::Control combo, Mirror mirror);
// The closing of either dialog: the scene buttons go off and on again.
void PauseSceneButtons();
// The effect-light items that have a library mode: 1 to 16.
constexpr bool IsLibraryMode(int item) { return item >= 1 && item <= scenes::kLastEffectMode; }
// "效果灯场景设置" on effect item `item` (1 to 16): the library's select of
// that mode, then the scene-mode library editor on it.
void OpenSceneLights(int item);

}  // namespace sceneprog
