// Waiting in tests: on a condition, with a generous deadline, never a fixed
// sleep.
#pragma once

#include <functional>

namespace fake {

inline constexpr int kGenerousMs = 10000;

// Checks pred until it holds or the deadline passes (real time); returns
// pred(). For states that no event announces, such as bytes reaching a
// driver queue.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = kGenerousMs);

}  // namespace fake
