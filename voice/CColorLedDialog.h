// The full-colour LED editor of scenes and programs.
#pragma once

#include "platform/ui/Dialog.h"

class CColorLedDialog : public ui::Dialog {
public:
    CColorLedDialog();
};

extern CColorLedDialog g_ColorLedDlg;
