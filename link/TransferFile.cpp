#include "link/TransferFile.h"

namespace transfer {

std::streamoff FileLength(std::fstream&) { return 0; }
bool SeekRecord(std::fstream&, size_t, uint8_t) { return false; }
bool ReadRecord(std::fstream&) { return false; }
bool AtEnd(std::fstream&) { return true; }
bool Append(std::fstream&, std::span<const uint8_t>) { return false; }

}  // namespace transfer
