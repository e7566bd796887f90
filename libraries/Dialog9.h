// The older voice-mode effect-light editor; nothing opens it.
#pragma once

#include "platform/ui/Dialog.h"

class Dialog9 : public ui::Dialog {
public:
    Dialog9();
};

extern Dialog9 g_OldVoiceLightsDlg;
