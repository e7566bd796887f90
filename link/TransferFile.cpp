/*
 * Opens a transfer file and reads, searches and extends it through a std::fstream the caller owns.
 * A stream refuses to seek once a read has failed, so the helpers clear its state before moving,
 * and those that only look put the read position back. A successful search leaves the file at the
 * record it found, where ReadRecord can then load it into g_BlockRecord.
 */
#include "link/TransferFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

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

Opening OpenRegularFile(std::fstream& file, const std::string& path, std::ios::openmode mode) {
    const int access = (mode & std::ios::out) != 0 ? O_RDWR | O_CREAT : O_RDONLY;
    // O_NONBLOCK lets the open of a named pipe return at once, so that the fstat below can turn it
    // down.
    const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Some names cannot be opened at all, such as a folder opened for writing; stat tells
        // these from a missing file.
        struct stat named {};
        return ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) ? Opening::NotAFile : Opening::Failed;
    }
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    // The stream opens the very file the descriptor holds, by its name in
    // /proc, so that nothing put at the path meanwhile is opened instead.
    if (regular) file.open("/proc/self/fd/" + std::to_string(fd), mode);
    ::close(fd);
    if (!regular) return Opening::NotAFile;
    return file.is_open() ? Opening::Opened : Opening::Failed;
}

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
    // Only whole records count: in a file of 1500 bytes, record 2 of size 527 starts at 1054 with
    // 446 bytes left, so nothing is returned.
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

std::optional<size_t> FindRecord(std::fstream& file, size_t size, size_t index, uint8_t value, size_t most) {
    if (!file.is_open() || index >= size) return std::nullopt;
    file.clear();
    file.seekg(0);
    // Each record read whole, in file order: a seek to each record's byte
    // would refill the stream's buffer once per record.
    std::vector<char> record(size);
    for (size_t r = 0; r < most && file.read(record.data(), static_cast<std::streamsize>(size)); ++r) {
        if (static_cast<uint8_t>(record[index]) == value) {
            file.seekg(static_cast<std::streamoff>(r * size));
            return r;
        }
    }
    // A short read sets the fail bit, which would make the seek do nothing.
    file.clear();
    file.seekg(0, std::ios::end);
    return std::nullopt;
}

bool SeekRecord(std::fstream& file, size_t index, uint8_t value) {
    return FindRecord(file, BLOCK_RECORD_SIZE, index, value, kMostBlockRecords).has_value();
}

bool ReadBytes(std::fstream& file, std::span<uint8_t> out) {
    if (!file.is_open()) return false;
    const std::streamoff pos = Position(file);
    // Read into a scratch buffer first, so that a short read leaves out untouched.
    std::vector<char> bytes(out.size());
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.gcount() != static_cast<std::streamsize>(bytes.size())) {
        file.clear();
        file.seekg(pos);
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(out.data()));
    return true;
}

bool ReadRecord(std::fstream& file) {
    std::array<uint8_t, BLOCK_RECORD_SIZE> record{};
    if (!ReadBytes(file, record)) return false;
    std::copy(BLOCK_TRAILER.begin(), BLOCK_TRAILER.end(), record.begin() + block::kTrailerAt);
    // Taken only after the file read and the trailer, so the lock is held just for the assignment
    // of a finished record.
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
    // Kept before clear() wipes the failure, which it does so that the next call finds the stream
    // usable.
    const bool written = static_cast<bool>(file);
    file.clear();
    return written;
}

}  // namespace transfer
