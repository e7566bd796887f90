// The wait box shown while the one-key fixture reset rewrites the library.
#pragma once

#include "platform/ui/Dialog.h"

class CGhostTitle : public ui::Dialog {
public:
    CGhostTitle();
};

extern CGhostTitle g_GhostTitleDlg;
