// The global settings tab: DMX timing, baud rate, protocol, DMX source, the fixture list.
#pragma once

#include "platform/ui/Dialog.h"

class CStaticSetDialog : public ui::Dialog {
public:
    CStaticSetDialog();
};

extern CStaticSetDialog g_StaticSetDlg;
