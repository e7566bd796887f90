#include "app/CDownLoadDialog.h"

#include "resources/ResourceIds.h"

CDownLoadDialog::CDownLoadDialog() : ui::Dialog(resources::kDownLoadDialog) {}
