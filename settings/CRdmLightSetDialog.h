// The RDM fixture settings dialog.
#pragma once

#include "platform/ui/Dialog.h"

class CRdmLightSetDialog : public ui::Dialog {
public:
    CRdmLightSetDialog();
};

extern CRdmLightSetDialog g_RdmLightSetDlg;
