// Reading and writing the transfer file (g_TransferFile, link/TransferState.h):
// a run of 527-byte block records, no header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>

namespace transfer {

// The file's length in bytes; its read position is kept. 0 for a file that
// is not open.
std::streamoff FileLength(std::fstream& file);

// Byte `index` of the whole record of `size` bytes number `record` (0 the
// first), read without moving the read position; nothing when the file ends
// before that record does.
std::optional<uint8_t> RecordByte(std::fstream& file, size_t record, size_t index, size_t size);

// From the start of the file, the first whole record whose byte `index`
// holds `value`; the file is left at that record's start. False when no
// record up to the end of the file has it (a record cut off counts as
// none); the file is then at its end.
bool SeekRecord(std::fstream& file, size_t index, uint8_t value);

// Reads the record at the read position into g_BlockRecord (under
// LockFrames) and puts BLOCK_TRAILER into its bytes 524..526. False, and
// g_BlockRecord unchanged, when less than a whole record is left.
bool ReadRecord(std::fstream& file);

// Reads out.size() bytes at the read position into `out`. False, with `out`
// and the position unchanged, when fewer are left.
bool ReadBytes(std::fstream& file, std::span<uint8_t> out);

// True when nothing is left to read after the read position.
bool AtEnd(std::fstream& file);

// Appends the bytes at the end of the file; false when the write failed.
bool Append(std::fstream& file, std::span<const uint8_t> bytes);

}  // namespace transfer
