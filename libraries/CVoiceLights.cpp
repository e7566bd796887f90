#include "libraries/CVoiceLights.h"

#include "resources/ResourceIds.h"

CVoiceLights::CVoiceLights() : ui::Dialog(resources::kVoiceLightsDialog) {}
