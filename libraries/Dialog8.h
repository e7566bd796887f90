// The older scene-mode effect-light editor; only the older scene editor opens it.
#pragma once

#include "platform/ui/Dialog.h"

class Dialog8 : public ui::Dialog {
public:
    Dialog8();
};

extern Dialog8 g_OldSceneLightsDlg;
