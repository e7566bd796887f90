// The programming dialog of one scene, opened from the scene tab.
#pragma once

#include "platform/ui/Dialog.h"

class CSceneProg : public ui::Dialog {
public:
    CSceneProg();
};

extern CSceneProg g_SceneProgDlg;
