#include "climate/Dialog2.h"

#include "resources/ResourceIds.h"

Dialog2::Dialog2() : ui::Dialog(resources::kAirConTabDialog) {}
