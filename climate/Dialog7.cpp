#include "climate/Dialog7.h"

#include "resources/ResourceIds.h"

Dialog7::Dialog7() : ui::Dialog(resources::kIrMultiCodeDialog) {}
