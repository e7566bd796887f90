// The step-program editor of the 16 scene modes of the effect-light library.
#pragma once

#include "platform/ui/Dialog.h"

class CSceneLights : public ui::Dialog {
public:
    enum Id : int {
        kLearnedSteps = 1716,  // the steps a batch learning has learned so far
        kCopyStatus = 1808,    // "正在复制,请稍候…………" while a copy runs
    };

    CSceneLights();
};

extern CSceneLights g_SceneLightsDlg;
