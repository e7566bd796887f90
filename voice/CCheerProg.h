// The cheer and boo program editor, opened from the central-control tab.
#pragma once

#include "platform/ui/Dialog.h"

class CCheerProg : public ui::Dialog {
public:
    CCheerProg();
};

extern CCheerProg g_CheerProgDlg;
