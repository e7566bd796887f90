// Replies of the scene status in test mode: the controller's current scene
// and level (FC, 6 bytes) and the echo of a scene recall with the status
// frame that follows it (FB, 33 bytes).
#include "link/replies/ReplyDispatcher.h"

namespace replies {

Next OnSceneStatusReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnSceneEchoReply(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies
