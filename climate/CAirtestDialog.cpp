#include "climate/CAirtestDialog.h"

#include "resources/ResourceIds.h"

CAirtestDialog::CAirtestDialog() : ui::Dialog(resources::kAirtestDialog) {}
