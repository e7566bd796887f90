// The step-program editor of the voice, cheer and boo modes of the effect-light library.
#pragma once

#include "platform/ui/Dialog.h"

class CVoiceLights : public ui::Dialog {
public:
    CVoiceLights();
};

extern CVoiceLights g_VoiceLightsDlg;
