// Waiting in tests: on a condition, with a generous deadline, never a fixed
// sleep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class SerialPort;
}

namespace fake {

inline constexpr int kGenerousMs = 10000;

// Checks pred until it holds or the deadline passes (real time); returns
// pred(). For states that no event announces, such as bytes reaching a
// driver queue.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = kGenerousMs);

// Exactly n bytes from the tool's side of a line, once they are all there
// (fewer when the deadline passes first).
std::vector<uint8_t> ReadExactly(platform::SerialPort& port, size_t n);

}  // namespace fake
