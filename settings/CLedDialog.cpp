#include "settings/CLedDialog.h"

#include "resources/ResourceIds.h"

CLedDialog::CLedDialog() : ui::Dialog(resources::kLedTestDialog) {}
