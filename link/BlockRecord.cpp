/*
 * Seals a block record in place; a span shorter than 527 bytes is left untouched, without telling
 * the caller.
 */
#include "link/BlockRecord.h"

#include <algorithm>

#include "link/StringControl.h"

namespace block {

void Seal(std::span<uint8_t> record, uint8_t model) {
    if (record.size() < BLOCK_RECORD_SIZE) return;
    // Set before the sum is taken, because the sum covers byte 7.
    record[kModelByte] = model;
    std::copy(BLOCK_TRAILER.begin(), BLOCK_TRAILER.end(), record.begin() + kTrailerAt);
    StringControl().AppendChecksum(record, static_cast<int>(kSumByte));
}

}  // namespace block
