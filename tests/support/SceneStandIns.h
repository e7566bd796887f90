// A stand-in for the template of the full-colour LED editor: each control
// the presenter and the scene replies write, by the ids of the dialog's
// header, so that what they show can be read back before the real template
// exists.
#pragma once

#include "platform/ui/Dialog.h"

namespace scenetest {

// Registers the stand-in over the template of its dialog id (227), after
// resources::RegisterTemplates.
void RegisterSceneStandIns();

// What the dialog's own set-up will give the stand-in's controls: the items
// of every combo and the ranges of the 0 to 255 sliders. Call inside the
// modal run, on the dialog's window.
void FillColorLed(ui::Dialog& dlg);

}  // namespace scenetest
