#include "libraries/CSceneLights.h"

#include "resources/ResourceIds.h"

CSceneLights::CSceneLights() : ui::Dialog(resources::kSceneLightsDialog) {}
