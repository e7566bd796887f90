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

class FakeController;

inline constexpr int kGenerousMs = 10000;

// Checks pred until it holds or the deadline passes (real time); returns
// pred(). For states that no event announces, such as bytes reaching a
// driver queue.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = kGenerousMs);

// Exactly n bytes from the tool's side of a line, once they are all there
// (fewer when the deadline passes first).
std::vector<uint8_t> ReadExactly(platform::SerialPort& port, size_t n);

// A wait as a test needs it: fake::WaitFor, or one that pumps the test's
// windows meanwhile.
using WaitUntil = std::function<bool(const std::function<bool()>&)>;

// The frames that reached `line` before `marker`, once the marker came last
// (the caller sends it), through `wait`; the line's frames are cleared. A
// marker that never comes fails the test and leaves what did come.
std::vector<std::vector<uint8_t>> FramesBefore(FakeController& line, const std::vector<uint8_t>& marker,
                                               const WaitUntil& wait);
std::vector<std::vector<uint8_t>> FramesBefore(FakeController& line, const std::vector<uint8_t>& marker);

}  // namespace fake
