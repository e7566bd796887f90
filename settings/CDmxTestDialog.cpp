#include "settings/CDmxTestDialog.h"

#include "resources/ResourceIds.h"

CDmxTestDialog::CDmxTestDialog() : ui::Dialog(resources::kDmxTestDialog) {}
