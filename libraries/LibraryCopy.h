// "复制到当前" of both library editors: the step, page and mode chosen in the
// editor's copy group copied inside the controller onto the step it shows.
#pragma once

#include "libraries/LibraryFrames.h"
#include "platform/ui/Dialog.h"

namespace libraries {

// Asks first; a single source page must occupy as many channels as the
// current page (g_CurrentFixture) and not none, as the fixture list's texts
// say: a page the list holds no entry for counts as "0". Then
// g_CopyRequester names the editor, its status text shows the copy, and
// SendStepCopy sends the frame; the text is hidden again, and the requester
// left as it was, when the record is no step of the opening's.
void CopyToCurrent(ui::Dialog& editor, const Editor& opening);

}  // namespace libraries
