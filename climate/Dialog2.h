// The air-conditioner tab: two units and their power-on defaults.
#pragma once

#include "platform/ui/Dialog.h"

class Dialog2 : public ui::Dialog {
public:
    Dialog2();
};

extern Dialog2 g_AirConTabDlg;
