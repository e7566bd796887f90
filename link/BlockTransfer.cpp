/*
 * Works out which blocks an effect-light library mode occupies, and answers the transfer replies
 * with Next::Continue.
 */
#include "link/BlockTransfer.h"

#include <span>

#include "link/ReplyDispatcher.h"

namespace transfer {

// 32 blocks a mode, without gaps: mode 1 is 9 to 40, mode 2 starts at 41, mode 16 ends at 520.
BlockWindow SceneLibraryWindow(int mode) { return {32 * mode - 23, 32 * mode + 8}; }
// Mode 1 is 601 to 632, mode 8 is 825 to 856.
BlockWindow VoiceLibraryWindow(int mode) { return {32 * mode + 569, 32 * mode + 600}; }
void Abandon() {}

}  // namespace transfer

namespace replies {

Next OnConfigBlockCountReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnLibraryBlockAckReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnBlockRecord(std::span<const uint8_t>) { return Next::Continue; }
Next OnConfigRecordAckReply(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies
