// The download page, opened from the about page.
#pragma once

#include "platform/ui/Dialog.h"

class CDownLoadDialog : public ui::Dialog {
public:
    CDownLoadDialog();
};

extern CDownLoadDialog g_DownLoadDlg;
