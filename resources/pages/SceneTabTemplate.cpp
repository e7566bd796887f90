#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {

const ui::DialogTemplate& SceneTabTemplate() {
    static const ui::DialogTemplate t{kSceneTabDialog, 560, 330, "", "宋体", 9, ui::kDsChild, {}};
    return t;
}

}  // namespace resources
