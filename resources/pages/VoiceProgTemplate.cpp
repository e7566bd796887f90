/*
 * Builds the child-window dialog template on the first call and returns that same object each
 * time.
 */
#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"
#include "resources/pages/PageTemplates.h"

namespace resources {

const ui::DialogTemplate& VoiceProgTemplate() {
    static const ui::DialogTemplate t{kVoiceProgDialog, 552, 288, "", "宋体", 9, ui::kDsChild, {}};
    return t;
}

}  // namespace resources
