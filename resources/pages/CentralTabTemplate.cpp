#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {

const ui::DialogTemplate& CentralTabTemplate() {
    static const ui::DialogTemplate t{kCentralTabDialog, 550, 320, "", "宋体", 9, ui::kDsChild, {}};
    return t;
}

}  // namespace resources
