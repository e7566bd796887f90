#include "tests/support/Wait.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <thread>

#include "platform/serial/SerialPort.h"

namespace fake {

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<uint8_t> ReadExactly(platform::SerialPort& port, size_t n) {
    std::vector<uint8_t> got;
    WaitFor([&] {
        std::array<uint8_t, 1024> rx;
        const size_t k = port.Read(std::span(rx).first(std::min(rx.size(), n - got.size())));
        got.insert(got.end(), rx.begin(), rx.begin() + static_cast<long>(k));
        return got.size() == n;
    });
    return got;
}

}  // namespace fake
