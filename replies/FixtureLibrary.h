// The controller's fixture library of 30 pages (name, DMX start address,
// channel count) as the tool holds it: the read after every connect, the
// one-key restore chain, and the acknowledgements of single entries. All of
// it runs in the reply dispatcher on the serial watch thread, but the starts.
// The library's frames, which the pages send as well, are in
// link/FixtureFrames.h.
#pragma once

#include <string_view>

#include "link/ControllerState.h"
#include "link/FixtureFrames.h"

namespace fixtures {

// Shown when the controller stops acknowledging the one-key restore.
inline constexpr std::string_view kRestoreFailedText = "还原灯库数据失败,请重新还原!";

// The read after a connect, once the parameter reply has set the normal
// speed: the arrays emptied, the wait box shown, page 1 requested.
void StartLibraryRead();

// StartRestore, the one-key restore's start, is declared with the library's
// frames (link/FixtureFrames.h), where the settings page calls it.

// The link was closed: a read or restore under way ends without a message,
// and both wait boxes close. Nothing of it is resent after a reconnect.
void Abandon();

}  // namespace fixtures
