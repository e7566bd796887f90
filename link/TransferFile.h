// Reading and writing the transfer file (g_TransferFile, link/TransferState.h):
// a run of 527-byte block records, no header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>

namespace transfer {

// The most records a block backup writes into one file: a configuration
// backup's four kinds (1, 2, 3 and 6), each of at most 0xFFFF blocks, as a
// block count has 16 bits. A search reads no further.
inline constexpr size_t kMostBlockRecords = 4 * 0xFFFF;

// How an open of a transfer file went.
enum class Opening {
    Opened,
    NotAFile,  // the path names a folder, a named pipe, a device or a socket
    Failed,
};

// Opens `path` into `file` with `mode` (with std::ios::out it is created
// where missing) only when it names a regular file: a named pipe's open
// waits for a writer, and a folder's length reads as the largest offset
// there is. The check and the open are of one file, and neither waits.
Opening OpenRegularFile(std::fstream& file, const std::string& path, std::ios::openmode mode);

// The file's length in bytes; its read position is kept. 0 for a file that
// is not open.
std::streamoff FileLength(std::fstream& file);

// Byte `index` of the whole record of `size` bytes number `record` (0 the
// first), read without moving the read position; nothing when the file ends
// before that record does.
std::optional<uint8_t> RecordByte(std::fstream& file, size_t record, size_t index, size_t size);

// From the start of the file, read once in order, the first of its first
// `most` whole records of `size` bytes whose byte `index` holds `value`: its
// number (0 the first), the file left at its start. Nothing when none of
// them has it (a record cut off counts as none); the file is then at its
// end.
std::optional<size_t> FindRecord(std::fstream& file, size_t size, size_t index, uint8_t value, size_t most);

// FindRecord of a block record (BLOCK_RECORD_SIZE) among the first
// kMostBlockRecords: true when one is found.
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
