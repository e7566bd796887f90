// The about page, the last tab of the main window.
#pragma once

#include "platform/ui/Dialog.h"

class CKovra : public ui::Dialog {
public:
    CKovra();
};

extern CKovra g_KovraDlg;
