// The wait box shown while the one-key fixture reset rewrites the library.
#pragma once

#include "platform/ui/Dialog.h"

class CGhostTitle : public ui::Dialog {
public:
    // The same two controls as CTitleDialog's.
    enum ControlId : int {
        kNotice = 1990,
        kProgressBar = 1994,  // rows restored, 0 to 30
    };

    CGhostTitle();
    bool OnInitDialog() override;
};

extern CGhostTitle g_GhostTitleDlg;
