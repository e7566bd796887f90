// The LED decoder test, opened from the device information tab: the five RGB
// LEDs of DMX addresses 301 to 315, each colour switched on or off and given
// a level 0 to 100. The whole test state is the LED test frame, sent whole
// after every change; nothing is read back.
#pragma once

#include <array>

#include "platform/ui/Dialog.h"

class CLedDialog : public ui::Dialog {
public:
    // Channel k = 3 (LED - 1) + colour (red, green, blue): its switch list
    // ("开", "关"), its level slider (the top is level 100) and its level list
    // (0, 2, .., 100).
    static constexpr std::array<int, 15> kSwitchCombos{1307, 1308, 1309, 1310, 1311, 1312, 1313, 1314,
                                                       1315, 1316, 1317, 1318, 1319, 1320, 1321};
    static constexpr std::array<int, 15> kLevelSliders{1351, 1074, 1075, 1352, 1356, 1360, 1353, 1357,
                                                       1361, 1354, 1358, 1362, 1355, 1359, 1363};
    static constexpr std::array<int, 15> kLevelCombos{1644, 1645, 1014, 1646, 1650, 1015, 1647, 1651,
                                                      1016, 1648, 1652, 1017, 1649, 1653, 1018};
    // LED1 to LED5.
    static constexpr std::array<int, 5> kLedGroups{1740, 1741, 1742, 1743, 1744};
    static constexpr int kLevelMax = 100;
    static constexpr int kLevelStep = 2;

    CLedDialog();

    // All channels on at level 0, as the opening frame that precedes it.
    bool OnInitDialog() override;

private:
    void OnSwitchChange(int channel);
    void OnLevelSliderDraw(int channel);
    void OnLevelSliderReleased(int channel);
    void OnLevelComboChange(int channel);
    int LevelOfSlider(int channel) const;
};

extern CLedDialog g_LedTestDlg;
