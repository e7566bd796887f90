// The older configuration transfer of 72-byte records.
#include "link/LegacyTransfer.h"

#include <span>

#include "link/ReplyDispatcher.h"

namespace legacy {

bool StartLoad() { return false; }

}  // namespace legacy

namespace replies {

Next OnOldBackupCountReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldBackupRecordReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldRestoreAckReply(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies
