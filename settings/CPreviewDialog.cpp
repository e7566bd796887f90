#include "settings/CPreviewDialog.h"

#include "resources/ResourceIds.h"

CPreviewDialog::CPreviewDialog() : ui::Dialog(resources::kPreviewDialog) {}
