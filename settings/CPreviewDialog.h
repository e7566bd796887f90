// The RDM parameter preview.
#pragma once

#include "platform/ui/Dialog.h"

class CPreviewDialog : public ui::Dialog {
public:
    CPreviewDialog();
};

extern CPreviewDialog g_PreviewDlg;
