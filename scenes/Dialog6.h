// The older scene editor; nothing opens it.
#pragma once

#include "platform/ui/Dialog.h"

class Dialog6 : public ui::Dialog {
public:
    Dialog6();
};

extern Dialog6 g_OldSceneProgDlg;
