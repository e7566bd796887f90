// What a controller does with the settings and device tests, on a fake line
// beside fake::Controller: the DMX timing, the 200 channels of the DMX test
// (pages of 20 channels, answered from what it holds) and the lamp and LED
// tests, which it only takes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/FakeController.h"

namespace fake {

class DeviceTestController {
public:
    struct Setup {
        uint8_t model = 0xB3;
        uint8_t byteInterval = 10;   // [4] of its timing reply, microseconds
        uint8_t frameInterval = 20;  // [6], milliseconds
    };
    static constexpr int kDmxChannels = 200;
    static constexpr int kChannelsPerPage = 20;

    DeviceTestController(FakeController& line, Setup setup);
    ~DeviceTestController();
    DeviceTestController(const DeviceTestController&) = delete;
    DeviceTestController& operator=(const DeviceTestController&) = delete;

    // The intervals it uses now: the setup's, then the last write's [5], [7].
    std::pair<uint8_t, uint8_t> Intervals() const;
    // DMX channel 1 to 200 as it holds it.
    uint8_t Channel(int channel) const;
    void SetChannel(int channel, uint8_t value);
    // The next page select or channel frame of `page` is answered with its
    // sum broken.
    void CorruptNextAnswerOf(int page);

    // The frames it took, in order: all-on and all-off tests (8 bytes), LED
    // test frames (64 bytes).
    std::vector<std::vector<uint8_t>> AllOnTests() const;
    std::vector<std::vector<uint8_t>> AllOffTests() const;
    std::vector<std::vector<uint8_t>> LedTestFrames() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace fake
