// The download page, opened from the about page: the maker's share page of
// documents and software in the embedded browser.
#pragma once

#include "app/CExplorer.h"
#include "platform/ui/Dialog.h"

class CDownLoadDialog : public ui::Dialog {
public:
    enum ControlId : int {
        kBrowser = 1914,
    };

    CDownLoadDialog();

    bool OnInitDialog() override;

private:
    CExplorer m_Browser;
};

extern CDownLoadDialog g_DownLoadDlg;
