#include "climate/CInstructDialog.h"

#include "resources/ResourceIds.h"

CInstructDialog::CInstructDialog() : ui::Dialog(resources::kInstructDialog) {}
