#include "settings/CStaticSetDialog.h"

#include "resources/ResourceIds.h"

CStaticSetDialog::CStaticSetDialog() : ui::Dialog(resources::kStaticSetDialog) {}
