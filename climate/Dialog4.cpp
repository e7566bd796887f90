#include "climate/Dialog4.h"

#include "resources/ResourceIds.h"

Dialog4::Dialog4() : ui::Dialog(resources::kCentralTabDialog) {}
