#include "voice/CColorLedDialog.h"

#include "resources/ResourceIds.h"

CColorLedDialog::CColorLedDialog() : ui::Dialog(resources::kColorLedDialog) {}
