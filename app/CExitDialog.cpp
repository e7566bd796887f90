#include "app/CExitDialog.h"

#include "resources/ResourceIds.h"

CExitDialog::CExitDialog() : ui::Dialog(resources::kExitDialog) {}
