// The dimming-limits dialog, opened from the scene tab.
#pragma once

#include "platform/ui/Dialog.h"

class Dialog5 : public ui::Dialog {
public:
    Dialog5();
};

extern Dialog5 g_DimmingDlg;
