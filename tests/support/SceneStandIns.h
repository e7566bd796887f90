// Stand-ins for the templates of the dimming-limits dialog and the
// full-colour LED editor: each control the presenter and the scene replies
// write, by the ids of the dialogs' headers, so that what they show can be
// read back before the real templates exist.
#pragma once

#include "platform/ui/Dialog.h"

namespace scenetest {

// Registers the two stand-ins over the templates of their dialog ids
// (134, 227), after resources::RegisterTemplates.
void RegisterSceneStandIns();

// What the dialogs' own set-up will give the stand-in's controls: the items
// of every combo and the ranges of the 0 to 255 sliders. Call inside the
// modal run, on the dialog's window.
void FillDimming(ui::Dialog& dlg);
void FillColorLed(ui::Dialog& dlg);

}  // namespace scenetest
