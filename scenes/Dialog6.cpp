#include "scenes/Dialog6.h"

#include "resources/ResourceIds.h"

Dialog6::Dialog6() : ui::Dialog(resources::kOldSceneProgDialog) {}
