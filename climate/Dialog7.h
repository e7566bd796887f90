// The amplifier infrared multi-code dialog, opened from the central-control tab.
#pragma once

#include "platform/ui/Dialog.h"

class Dialog7 : public ui::Dialog {
public:
    Dialog7();
};

extern Dialog7 g_IrMultiCodeDlg;
