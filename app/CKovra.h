// The about page, the last tab of the main window.
#pragma once

#include "platform/ui/Dialog.h"

class CKovra : public ui::Dialog {
public:
    enum ControlId : int {
        kHomePageLink = 1902,  // its text is the address
        kDownloadButton = 1913,
    };

    CKovra();

    bool OnInitDialog() override;

    // --- handlers ----------------------------------------------------------
    void OnHomePage();  // click on the link 1902
    void OnDownload();  // 1913 "资料下载"

private:
    static const Entry<CKovra> kMessageMap[];
};

extern CKovra g_KovraDlg;
