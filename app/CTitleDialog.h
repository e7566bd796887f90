// The wait box shown while the fixture library is read after a connect.
#pragma once

#include "platform/ui/Dialog.h"

class CTitleDialog : public ui::Dialog {
public:
    CTitleDialog();
    bool OnInitDialog() override;
};

extern CTitleDialog g_TitleDlg;
