// The LED decoder test, opened from the device information tab.
#pragma once

#include "platform/ui/Dialog.h"

class CLedDialog : public ui::Dialog {
public:
    CLedDialog();
};

extern CLedDialog g_LedTestDlg;
