// The DMX channel test, opened from the device information tab.
#pragma once

#include "platform/ui/Dialog.h"

class CDmxTestDialog : public ui::Dialog {
public:
    CDmxTestDialog();
};

extern CDmxTestDialog g_DmxTestDlg;
