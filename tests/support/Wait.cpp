/*
 * Polls conditions every millisecond against a steady-clock deadline and builds two test helpers
 * on that: one gathers an exact number of serial bytes, the other collects the frames before a
 * marker. The second takes its wait as a parameter, and its short form passes the plain polling
 * wait.
 */
#include "tests/support/Wait.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <thread>

#include <gtest/gtest.h>

#include "platform/serial/SerialPort.h"
#include "tests/support/FakeController.h"

namespace fake {

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        // One last check, in case the condition came true after the previous one.
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<uint8_t> ReadExactly(platform::SerialPort& port, size_t n) {
    std::vector<uint8_t> got;
    WaitFor([&] {
        std::array<uint8_t, 1024> rx;
        // Asks for no more than is still missing, so later bytes stay for the next reader.
        const size_t k = port.Read(std::span(rx).first(std::min(rx.size(), n - got.size())));
        got.insert(got.end(), rx.begin(), rx.begin() + static_cast<long>(k));
        return got.size() == n;
    });
    return got;
}

std::vector<std::vector<uint8_t>> FramesBefore(FakeController& line, const std::vector<uint8_t>& marker,
                                               const WaitUntil& wait) {
    EXPECT_TRUE(wait([&] {
        const auto frames = line.Frames();
        return !frames.empty() && frames.back().bytes == marker;
    })) << "the marker frame never came";
    std::vector<std::vector<uint8_t>> sent;
    for (const Frame& f : line.Frames()) sent.push_back(f.bytes);
    // Only a marker in last place is removed; after a failed wait, what came is still returned.
    if (!sent.empty() && sent.back() == marker) sent.pop_back();
    line.ClearFrames();
    return sent;
}

std::vector<std::vector<uint8_t>> FramesBefore(FakeController& line, const std::vector<uint8_t>& marker) {
    return FramesBefore(line, marker, [](const std::function<bool()>& pred) { return WaitFor(pred); });
}

}  // namespace fake
