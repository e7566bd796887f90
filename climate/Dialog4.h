// The central-control tab: service-call light, uplink masks, infrared and wall-panel codes.
#pragma once

#include "platform/ui/Dialog.h"

class Dialog4 : public ui::Dialog {
public:
    Dialog4();
};

extern Dialog4 g_CentralTabDlg;
