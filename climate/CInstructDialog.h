// The air-conditioner instruction pages.
#pragma once

#include "platform/ui/Dialog.h"

class CInstructDialog : public ui::Dialog {
public:
    CInstructDialog();
};

extern CInstructDialog g_InstructDlg;
