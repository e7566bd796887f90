// The programming dialog of one scene, opened from the scene tab.
#pragma once

#include <array>

#include "platform/ui/Dialog.h"

class CSceneProg : public ui::Dialog {
public:
    // Controls the presenter and the dispatcher address.
    enum ControlId : int {
        kSwitchFixedRadio = 1421,        // "固定"
        kSwitchToggleRadio = 1422,       // "开关"
        kBrightnessFixedRadio = 1423,    // "固定"
        kBrightnessInheritRadio = 1424,  // "继承"
        kGlobalBrightnessSlider = 1364,
        kGradientSpeedCombo = 1655,  // "渐变速度"
        kGradientModeCombo = 1322,   // "渐变模式": 0 "关", 1 to 10, 11 "保持"
        kGradientUpperSlider = 1366,
        kGradientLowerSlider = 1367,
        kBassVoiceCombo = 1323,       // 0 "关", 1 to 6, 7 "保持"
        kShakeMicCombo = 1705,        // 0 "关", 1 "摇麦1", 2 "摇麦2", 3 "保持"
        kEffectModeCombo = 1706,      // 0 "关", 1 to 16, 17 "保持"
        kEffectLibraryButton = 1531,  // "效果灯场景设置"
    };
    // The last item of each effect combo, "保持".
    static constexpr int kGradientModeKeepItem = 11;
    static constexpr int kBassVoiceKeepItem = 7;
    static constexpr int kShakeMicKeepItem = 3;
    static constexpr int kEffectModeKeepItem = 17;

    // Record lamps 1 to 12 (record order, not the labels the dialog shows).
    // clang-format off
    static constexpr std::array<int, 12> kLampModeCombos{1324, 1325, 1326, 1005, 1006, 1007, 1008, 1009, 1010, 1305, 1306, 1013};
    static constexpr std::array<int, 12> kLampLevelSliders{1348, 1068, 1069, 1070, 1071, 1072, 1076, 1349, 1078, 1350, 1080, 1081};
    static constexpr std::array<int, 12> kLampLevelCombos{1632, 1633, 1634, 1635, 1636, 1637, 1638, 1639, 1640, 1641, 1642, 1643};
    // LED channels 1 to 15 of the LED page shown.
    static constexpr std::array<int, 15> kLedModeCombos{1307, 1308, 1309, 1310, 1311, 1312, 1313, 1314, 1315, 1316, 1317, 1318, 1319, 1320, 1321};
    static constexpr std::array<int, 15> kLedLevelSliders{1351, 1074, 1075, 1352, 1356, 1360, 1353, 1357, 1361, 1354, 1358, 1362, 1355, 1359, 1363};
    // The gradient toggles of channels 1 to 15: LED1-LED5, then LED6-LED10.
    static constexpr std::array<int, 15> kFirstGradientToggles{1425, 1426, 1427, 1428, 1429, 1430, 1431, 1432, 1433, 1434, 1435, 1436, 1437, 1438, 1439};
    static constexpr std::array<int, 15> kSecondGradientToggles{1442, 1443, 1444, 1445, 1446, 1447, 1448, 1449, 1450, 1451, 1452, 1453, 1454, 1455, 1456};
    // clang-format on

    CSceneProg();
};

extern CSceneProg g_SceneProgDlg;
