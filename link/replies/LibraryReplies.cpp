// Replies of the effect-light library editors: the 64-byte step and
// selection records of the scene library (FD 40 21, FD 40 22) and of the
// voice-side library (FD 40 27, FD 40 25), their step counts (FD 23 or 24,
// FD 28 or 29), the end of a step copy (FD 08 2B with 0x64), all steps
// cleared or filled (FD 0A 2C), and the channel enables of the voice-side
// library (FD 23 70 or 71).
#include "link/replies/ReplyDispatcher.h"

namespace replies {

Next OnSceneLibraryStepReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnSceneLibrarySelectReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnSceneLibraryStepCountReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnVoiceLibraryStepReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnVoiceLibrarySelectReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnVoiceLibraryStepCountReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnLibraryCopyDoneReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnLibraryFillReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnChannelEnableReply(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies
