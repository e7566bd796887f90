#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {

const ui::DialogTemplate& AirConTabTemplate() {
    static const ui::DialogTemplate t{kAirConTabDialog, 560, 310, "", "宋体", 9, ui::kDsChild, {}};
    return t;
}

}  // namespace resources
