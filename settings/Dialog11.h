// The device information tab.
#pragma once

#include "platform/ui/Dialog.h"

class Dialog11 : public ui::Dialog {
public:
    Dialog11();
};

extern Dialog11 g_DeviceInfoTabDlg;
