// The voice-control tab: six voice modes of lamp levels, LED colours and durations.
#pragma once

#include "platform/ui/Dialog.h"

class CVoiceProg : public ui::Dialog {
public:
    CVoiceProg();
};

extern CVoiceProg g_VoiceProgDlg;
