#include "scenes/Dialog1.h"

#include "resources/ResourceIds.h"

Dialog1::Dialog1() : ui::Dialog(resources::kSceneTabDialog) {}
