// The add/edit fixture dialog of the fixture list.
#pragma once

#include "platform/ui/Dialog.h"

class CNewAddDialog : public ui::Dialog {
public:
    CNewAddDialog();
};

extern CNewAddDialog g_NewAddDlg;
