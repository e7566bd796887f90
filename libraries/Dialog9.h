// The older voice-mode effect-light editor; nothing opens it. The replies of
// its command set still write into its controls, named here.
#pragma once

#include <array>

#include "platform/ui/Dialog.h"

class Dialog9 : public ui::Dialog {
public:
    enum Id : int {
        kStepCombo = 1593,
        kTotalStepsCombo = 1597,
        kConsoleModeCombo = 1719,
        kRunModeCombo = 1667,    // "不运行", "运行"
        kDurationSlider = 1098,  // 0 to 10000 ms
        kDurationEdit = 1592,
        kRunSingleRadio = 1008,  // "单步"
        kRunAllRadio = 1009,     // "全部"
        kRunDoubleRadio = 1010,  // "双步"
        kRunStyleLabel = 1662,   // "执行方式："
        kLoopCountCombo = 1387,  // "1" to "10"
        kProgressBar = 1446,
        kCopyStatus = 1810,  // "正在复制，请稍候…………"
    };
    // "复制上一步" (all channels, this page), "复制前一步" (this page, all).
    static constexpr std::array<int, 2> kCopyPrevButtons{1448, 1450};
    static constexpr std::array<int, 2> kCopyPrev2Buttons{1451, 1452};
    static constexpr std::array<int, 3> kRunStyleRadios{kRunSingleRadio, kRunAllRadio, kRunDoubleRadio};

    Dialog9();
};

extern Dialog9 g_OldVoiceLightsDlg;
