#include "settings/Dialog11.h"

#include "resources/ResourceIds.h"

Dialog11::Dialog11() : ui::Dialog(resources::kDeviceInfoTabDialog) {}

bool Dialog11::OnInitDialog() {
    Item(kAllOnTestButton).Enable(false);
    Item(kAllOffTestButton).Enable(false);
    return true;
}
