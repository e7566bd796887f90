// The about box of the main window's system menu. Not a global object: it is
// built on the stack each time it is shown.
#pragma once

#include "platform/ui/Dialog.h"

class CAboutDlg : public ui::Dialog {
public:
    CAboutDlg();
    bool OnInitDialog() override;
};
