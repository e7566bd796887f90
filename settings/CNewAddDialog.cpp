#include "settings/CNewAddDialog.h"

#include "resources/ResourceIds.h"

CNewAddDialog::CNewAddDialog() : ui::Dialog(resources::kNewAddDialog) {}
