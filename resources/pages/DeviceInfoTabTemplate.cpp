#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {

const ui::DialogTemplate& DeviceInfoTabTemplate() {
    static const ui::DialogTemplate t{kDeviceInfoTabDialog, 550, 290, "", "宋体", 9, ui::kDsChild, {}};
    return t;
}

}  // namespace resources
