#include "link/TransferFile.h"

#include <algorithm>
#include <array>

#include "link/BlockRecord.h"
#include "link/Protocol.h"

namespace transfer {

namespace {

// The read position; a stream left failed by an earlier read past the end
// is made usable again first.
std::streamoff Position(std::fstream& file) {
    file.clear();
    const std::streamoff pos = file.tellg();
    return pos < 0 ? 0 : pos;
}

}  // namespace

std::streamoff FileLength(std::fstream& file) {
    if (!file.is_open()) return 0;
    const std::streamoff pos = Position(file);
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    file.clear();
    file.seekg(pos);
    return length < 0 ? 0 : length;
}

std::optional<uint8_t> RecordByte(std::fstream& file, size_t record, size_t index, size_t size) {
    if (index >= size || !file.is_open()) return std::nullopt;
    const std::streamoff start = static_cast<std::streamoff>(record * size);
    if (FileLength(file) - start < static_cast<std::streamoff>(size)) return std::nullopt;
    const std::streamoff pos = Position(file);
    file.seekg(start + static_cast<std::streamoff>(index));
    char byte = 0;
    const bool read = static_cast<bool>(file.get(byte));
    file.clear();
    file.seekg(pos);
    if (!read) return std::nullopt;
    return static_cast<uint8_t>(byte);
}

bool SeekRecord(std::fstream& file, size_t index, uint8_t value) {
    if (!file.is_open()) return false;
    const std::streamoff length = FileLength(file);
    const size_t records = static_cast<size_t>(length / static_cast<std::streamoff>(BLOCK_RECORD_SIZE));
    for (size_t r = 0; r < records; ++r) {
        if (RecordByte(file, r, index, BLOCK_RECORD_SIZE) == value) {
            file.seekg(static_cast<std::streamoff>(r * BLOCK_RECORD_SIZE));
            return true;
        }
    }
    file.clear();
    file.seekg(length);
    return false;
}

bool ReadBytes(std::fstream& file, std::span<uint8_t> out) {
    if (!file.is_open()) return false;
    const std::streamoff pos = Position(file);
    if (FileLength(file) - pos < static_cast<std::streamoff>(out.size())) return false;
    file.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (file.gcount() != static_cast<std::streamsize>(out.size())) {
        file.clear();
        file.seekg(pos);
        return false;
    }
    return true;
}

bool ReadRecord(std::fstream& file) {
    std::array<uint8_t, BLOCK_RECORD_SIZE> record{};
    if (!ReadBytes(file, record)) return false;
    std::copy(BLOCK_TRAILER.begin(), BLOCK_TRAILER.end(), record.begin() + block::kTrailerAt);
    const auto lock = LockFrames();
    g_BlockRecord = record;
    return true;
}

bool AtEnd(std::fstream& file) {
    if (!file.is_open()) return true;
    return Position(file) >= FileLength(file);
}

bool Append(std::fstream& file, std::span<const uint8_t> bytes) {
    if (!file.is_open()) return false;
    file.clear();
    file.seekp(0, std::ios::end);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    const bool written = static_cast<bool>(file);
    file.clear();
    return written;
}

}  // namespace transfer
