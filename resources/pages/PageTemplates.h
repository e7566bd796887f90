// The templates of the seven tab pages, and of the dialogs laid out in a
// file of their own.
#pragma once

#include "platform/ui/Template.h"

namespace resources {

const ui::DialogTemplate& SceneTabTemplate();        // Dialog1, 129
const ui::DialogTemplate& VoiceProgTemplate();       // CVoiceProg, 225
const ui::DialogTemplate& AirConTabTemplate();       // Dialog2, 130
const ui::DialogTemplate& CentralTabTemplate();      // Dialog4, 228
const ui::DialogTemplate& StaticSetTemplate();       // CStaticSetDialog, 214
const ui::DialogTemplate& DeviceInfoTabTemplate();   // Dialog11, 185
const ui::DialogTemplate& KovraTemplate();           // CKovra, 207
const ui::DialogTemplate& DmxTestTemplate();         // CDmxTestDialog, 215
const ui::DialogTemplate& LedTestTemplate();         // CLedDialog, 218
const ui::DialogTemplate& NewAddTemplate();          // CNewAddDialog, 220
const ui::DialogTemplate& AirtestTemplate();         // CAirtestDialog, 189
const ui::DialogTemplate& InstructTemplate();        // CInstructDialog, 193
const ui::DialogTemplate& SceneProgTemplate();       // CSceneProg, 224
const ui::DialogTemplate& DimmingTemplate();         // Dialog5, 134
const ui::DialogTemplate& SceneLightsTemplate();     // CSceneLights, 219
const ui::DialogTemplate& VoiceLightsTemplate();     // CVoiceLights, 221
const ui::DialogTemplate& ColorLedTemplate();        // CColorLedDialog, 227
const ui::DialogTemplate& CheerProgTemplate();       // CCheerProg, 226
const ui::DialogTemplate& IrMultiCodeTemplate();     // Dialog7, 143
const ui::DialogTemplate& RdmTemplate();             // CRdmDialog, 230
const ui::DialogTemplate& RdmLightSetTemplate();     // CRdmLightSetDialog, 232
const ui::DialogTemplate& PreviewTemplate();         // CPreviewDialog, 233
const ui::DialogTemplate& OldSceneLightsTemplate();  // Dialog8, 145
const ui::DialogTemplate& OldVoiceLightsTemplate();  // Dialog9, 149
const ui::DialogTemplate& OldSceneProgTemplate();    // Dialog6, 135

}  // namespace resources
