#include "scenes/CSceneProg.h"

#include "resources/ResourceIds.h"

CSceneProg::CSceneProg() : ui::Dialog(resources::kSceneProgDialog) {}
