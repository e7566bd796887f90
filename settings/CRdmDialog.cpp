#include "settings/CRdmDialog.h"

#include "resources/ResourceIds.h"

CRdmDialog::CRdmDialog() : ui::Dialog(resources::kRdmDialog) {}
