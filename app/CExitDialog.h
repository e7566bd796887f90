// The exit prompt; nothing shows it.
#pragma once

#include "platform/ui/Dialog.h"

class CExitDialog : public ui::Dialog {
public:
    CExitDialog();
};

extern CExitDialog g_ExitDlg;
