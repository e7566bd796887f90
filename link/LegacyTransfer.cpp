// The older configuration transfer of 72-byte records.
#include <span>

#include "link/ReplyDispatcher.h"

namespace replies {

Next OnOldBackupCountReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldBackupRecordReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldRestoreAckReply(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies
