// The split air-conditioner bus test with its log.
#pragma once

#include "platform/ui/Dialog.h"

class CAirtestDialog : public ui::Dialog {
public:
    CAirtestDialog();
};

extern CAirtestDialog g_AirtestDlg;
