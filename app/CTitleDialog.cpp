#include "app/CTitleDialog.h"

#include "resources/ResourceIds.h"

CTitleDialog::CTitleDialog() : ui::Dialog(resources::kTitleDialog) {}
