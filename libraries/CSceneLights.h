// The step-program editor of the 16 scene modes of the effect-light library.
#pragma once

#include "platform/ui/Dialog.h"

class CSceneLights : public ui::Dialog {
public:
    CSceneLights();
};

extern CSceneLights g_SceneLightsDlg;
