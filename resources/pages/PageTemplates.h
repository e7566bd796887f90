// The templates of the seven tab pages, one file each.
#pragma once

#include "platform/ui/Template.h"

namespace resources {

const ui::DialogTemplate& SceneTabTemplate();       // Dialog1, 129
const ui::DialogTemplate& VoiceProgTemplate();      // CVoiceProg, 225
const ui::DialogTemplate& AirConTabTemplate();      // Dialog2, 130
const ui::DialogTemplate& CentralTabTemplate();     // Dialog4, 228
const ui::DialogTemplate& StaticSetTemplate();      // CStaticSetDialog, 214
const ui::DialogTemplate& DeviceInfoTabTemplate();  // Dialog11, 185
const ui::DialogTemplate& KovraTemplate();          // CKovra, 207
// The air-conditioner tab's two dialogs.
const ui::DialogTemplate& AirtestTemplate();   // CAirtestDialog, 189
const ui::DialogTemplate& InstructTemplate();  // CInstructDialog, 193

}  // namespace resources
