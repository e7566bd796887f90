// The scene tab: the scene buttons, programming or test mode, brightness.
#pragma once

#include "platform/ui/Dialog.h"

class Dialog1 : public ui::Dialog {
public:
    Dialog1();
};

extern Dialog1 g_SceneTabDlg;
