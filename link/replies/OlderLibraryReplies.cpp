// Replies of the older effect-light library editors, in the older library
// command set: the scene editor's step count (FD 08 F3 or F4), the copy
// (FD 08 9B with 0x64 when done, FD 0A 9B, and the data blocks FD 40 90 or
// 9B), the voice editor's step written back (FD 40 92 or 93), clear or fill
// and the batch learning's progress (FD 0A 9C or 9D), learning started and
// left (FD 40 9E, FD 40 9F), and the voice editor's page and step records
// (FD 40 F5 or F7) and step count (FD 08 F8 or F9). The older scene editor's
// page and step records are the DMX test's too (DeviceTestReplies.cpp).
#include "link/replies/ReplyDispatcher.h"

namespace replies {

Next OnOldSceneLibraryStepCountReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldCopyDoneReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldCopyReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldCopyDataReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldCopyStepReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldFillReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnLearnStartReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnLearnExitReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldVoiceLibraryReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldVoiceLibraryStepCountReply(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies
