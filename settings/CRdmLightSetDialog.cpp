#include "settings/CRdmLightSetDialog.h"

#include "resources/ResourceIds.h"

CRdmLightSetDialog::CRdmLightSetDialog() : ui::Dialog(resources::kRdmLightSetDialog) {}
