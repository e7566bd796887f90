// The older voice-mode effect-light editor; nothing opens it.
#pragma once

#include "platform/ui/Dialog.h"

class Dialog9 : public ui::Dialog {
public:
    enum Id : int {
        kStepCombo = 1593,
        kTotalStepsCombo = 1597,
        kProgressBar = 1446,
        kCopyStatus = 1810,  // "正在复制，请稍候…………"
    };

    Dialog9();
};

extern Dialog9 g_OldVoiceLightsDlg;
