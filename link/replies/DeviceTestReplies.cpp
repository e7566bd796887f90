// Replies of the settings page's device tests: the 64-byte page and step
// records of the older scene library command set (FD 40 F2, FD 40 F1), which
// the DMX channel test reads its channel values from. The older scene
// library editor, which nothing opens, speaks the same two replies.
#include "link/replies/ReplyDispatcher.h"

namespace replies {

Next OnOldSceneLibraryPageReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldSceneLibraryStepReply(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies
