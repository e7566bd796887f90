#include "libraries/Dialog8.h"

#include "resources/ResourceIds.h"

Dialog8::Dialog8() : ui::Dialog(resources::kOldSceneLightsDialog) {}
