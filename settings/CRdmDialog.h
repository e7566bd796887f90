// The RDM fixture dialog; nothing opens it.
#pragma once

#include "platform/ui/Dialog.h"

class CRdmDialog : public ui::Dialog {
public:
    CRdmDialog();
};

extern CRdmDialog g_RdmDlg;
