// The wait box shown while the fixture library is read after a connect.
#pragma once

#include "platform/ui/Dialog.h"

class CTitleDialog : public ui::Dialog {
public:
    // Controls of both wait boxes (CGhostTitle has the same two).
    enum ControlId : int {
        kNotice = 1990,       // centred text
        kProgressBar = 1994,  // pages done, 0 to 30
    };

    CTitleDialog();
    bool OnInitDialog() override;
};

extern CTitleDialog g_TitleDlg;
