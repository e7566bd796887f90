// Replies of the scene and program records: the 95-byte scene record
// (FD 5F 31 or 32), the 54-byte scene effect record (FD 36 33 or 34), the
// 95-byte program step record of the voice, cheer and boo programs (FD 5F 35
// or 36) and its follow-up (FD 30 E2), and the older scene editor's 64-byte
// scene block (FD 40 C1 or C2), scene copy (FD 40 C4) and switch masks
// (FD 14 CA or C8).
#include "link/replies/ReplyDispatcher.h"

namespace replies {

Next OnSceneRecordReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnSceneEffectRecordReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnProgramStepRecordReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldSceneBlockReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldSceneCopyReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnSceneSwitchMasksReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnProgramFollowUpReply(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies
