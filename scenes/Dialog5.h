// The dimming-limits dialog, opened from the scene tab.
#pragma once

#include <array>

#include "platform/ui/Dialog.h"

class Dialog5 : public ui::Dialog {
public:
    // Record lamps 1 to 4 of the scene-25 and scene-26 records, which this
    // dialog labels "灯9" to "灯12".
    static constexpr std::array<int, 4> kAdjustableCombos{1002, 1011, 1012, 1097};  // "可调"/"不可调"
    static constexpr std::array<int, 4> kLowerLimitSliders{1278, 1293, 1294, 1295};
    static constexpr std::array<int, 4> kUpperLimitSliders{1282, 1304, 1283, 1284};

    Dialog5();
};

extern Dialog5 g_DimmingDlg;
