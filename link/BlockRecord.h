// The block record of the block transfers and the frames around it: where
// each byte sits in the 527-byte record (the same in a backup's answers, in
// the records a load sends and in a ".kvr" file, which is a run of records
// with no header), in the request that asks for one and in the short reply
// that counts or acknowledges them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// --- record types (byte [8]) -----------------------------------------------------
inline constexpr uint8_t BLOCK_KIND_LIGHTS = 1;
inline constexpr uint8_t BLOCK_KIND_AIRCON = 2;
inline constexpr uint8_t BLOCK_KIND_CENTRAL = 3;
inline constexpr uint8_t BLOCK_KIND_EFFECT_LIBRARY = 4;
inline constexpr size_t BLOCK_RECORD_SIZE = 527;
// Bytes 524..526 of every block record the tool sends.
inline constexpr std::array<uint8_t, 3> BLOCK_TRAILER{0xFF, 0x88, 0x89};
// A one-mode library file: the 32 records of one effect-light library mode.
inline constexpr size_t LIBRARY_FILE_SIZE = 16864;

namespace block {

// --- the record ------------------------------------------------------------------
// Bytes 0..5 as the controller sends them; a stored record has 0xFF at byte 2.
inline constexpr std::array<uint8_t, 6> kMarker{0xAA, 0xFF, 0x55, 0xAA, 0x02, 0x0F};
inline constexpr size_t kMarkerByte = 2;
inline constexpr uint8_t kStoredMarker = 0xFF;
inline constexpr size_t kKindByte = 6;  // the direction: CMD_*_BLOCK_READ or CMD_*_BLOCK_WRITE
inline constexpr size_t kModelByte = 7;
inline constexpr size_t kTypeByte = 8;  // BLOCK_KIND_*, 5 or 6
inline constexpr size_t kBlockHigh = 9;
inline constexpr size_t kBlockLow = 10;
inline constexpr size_t kSumByte = 523;  // the sum of bytes 0..522
inline constexpr size_t kTrailerAt = 524;
static_assert(kTrailerAt + BLOCK_TRAILER.size() == BLOCK_RECORD_SIZE);

// --- the request (g_RequestFrame) ---------------------------------------------------
// FA 08, command, model, kind, block high and low, the sum.
inline constexpr size_t kRequestCommand = 2;
inline constexpr size_t kRequestModel = 3;
inline constexpr size_t kRequestKind = 4;
inline constexpr size_t kRequestBlockHigh = 5;
inline constexpr size_t kRequestBlockLow = 6;

// --- the count reply and the acknowledgement ---------------------------------------
// FD 0A, command, model, type or kind, count or block high and low, two
// bytes, the sum of bytes 0..8.
inline constexpr size_t kShortReplyLength = 10;
inline constexpr size_t kShortReplySum = 9;
inline constexpr size_t kReplyType = 4;
inline constexpr size_t kReplyHigh = 5;
inline constexpr size_t kReplyLow = 6;

// A block number (or count) from its two bytes, high byte first.
constexpr int Number(uint8_t high, uint8_t low) { return high * 256 + low; }

// Makes a record ready to go out: the model into byte 7, BLOCK_TRAILER into
// bytes 524..526 and the sum of bytes 0..522 into byte 523. Every record the
// tool sends is summed again, so the sums stored in a file are never trusted.
void Seal(std::span<uint8_t> record, uint8_t model);

}  // namespace block
