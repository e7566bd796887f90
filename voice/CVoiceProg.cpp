#include "voice/CVoiceProg.h"

#include "resources/ResourceIds.h"

CVoiceProg::CVoiceProg() : ui::Dialog(resources::kVoiceProgDialog) {}
