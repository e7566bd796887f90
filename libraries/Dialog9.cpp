#include "libraries/Dialog9.h"

#include "resources/ResourceIds.h"

Dialog9::Dialog9() : ui::Dialog(resources::kOldVoiceLightsDialog) {}
