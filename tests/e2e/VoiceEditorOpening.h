// The voice-mode library editor opened as its openers (the voice tab's and
// the cheer editor's "效果灯...设置") open it, for the end-to-end tests.
#pragma once

#include <functional>

#include "platform/ui/Dialog.h"
#include "platform/ui/TestDriver.h"

namespace e2e {

// The select of step 1, page 1 of `mode` sent, the opening's flag set, the
// window run; `work` runs in it, and Escape ends it. The replies wait for
// the window's set-up: an answer that came before it would be drawn over by
// it. On the user-interface thread of a connected main window.
void RunVoiceEditor(ui::test::Driver& driver, int mode, const std::function<void(ui::Dialog&)>& work);

}  // namespace e2e
