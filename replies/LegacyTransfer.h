// The older configuration transfer of 72-byte records (g_LegacyConfigRecord):
// it runs when a controller answers a backup or load with the older replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>

namespace legacy {

inline constexpr size_t kRecordSize = 72;
// An older record: FA 48 C7, the model, its kind, its number high byte
// first, 64 data bytes, the sum of bytes 0..70. The count reply and the
// acknowledgement carry the kind and the count or number at the same places.
inline constexpr size_t kKindByte = 4;
inline constexpr size_t kNumberHigh = 5;
inline constexpr size_t kNumberLow = 6;
inline constexpr size_t kSumByte = kRecordSize - 1;

// The most records the older backup writes into one file: kinds 1, 2 and 3
// (or kind 4 alone), each of at most 0xFFFF records, as a count has 16
// bits. A longer file is no older backup, and a search reads no further.
inline constexpr size_t kMostRecords = 3 * 0xFFFF;

// A file the older backup wrote: a whole number of 72-byte records, at most
// kMostRecords, each FA 48 C7, device model `model` and its own sum
// correct; read once, in order.
bool IsOlderBackupFile(std::fstream& file, uint8_t model);
// The file begins as an older record does (FA 48 C7), whatever follows.
bool LooksLikeOlderBackup(std::fstream& file);
// A record whose kind (byte 4) is `kind`, among the first kMostRecords;
// the file is read once from its start.
bool HasRecordOfKind(std::fstream& file, uint8_t kind);

// A configuration load whose speed request the controller answered with one
// of the older transfer speeds: the load goes on in 72-byte records, taken
// from the open transfer file: from its first record with "全部", else from
// its first record of the wanted kind (byte 4 of g_RequestFrame). Sends that
// record and returns true; a file that is not an older backup of the
// connected model is refused before anything is sent (the user is told, the
// file closed, the controller sent back to its normal speed) and false is
// returned.
bool StartLoad();

// A configuration load of an older file whose speed request the controller
// answered with a block-transfer speed: at that speed it takes no 72-byte
// record, and the file holds no block record, so the load ends before
// anything of the file is sent, as StartLoad ends one whose file is no older
// backup (the user told "数据类型错误,请重新选择!", the file closed, the
// controller sent back to its normal speed and the port set to it).
void RefuseBlockTransferSpeed();

// Forgets a running older load (a new transfer starts, or the link goes
// down); sends nothing.
void ForgetLoad();

}  // namespace legacy
