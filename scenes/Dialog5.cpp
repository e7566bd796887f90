#include "scenes/Dialog5.h"

#include "resources/ResourceIds.h"

Dialog5::Dialog5() : ui::Dialog(resources::kDimmingDialog) {}
