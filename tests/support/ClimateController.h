// The air-conditioner side of a controller on a fake line: it keeps the
// global bytes and each unit's mode, fan, temperatures and exhaust, answers
// the parameter read with the global status and both unit statuses and each
// command with the status it changed, answers the mode search, and answers
// a bus-test start frame with the right pattern with a baud probe and the
// bus frames it is given. Its model is the test's choice.
//
// It adds its own rules to the line, beside those of fake::Controller.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "tests/support/FakeController.h"

namespace fake {

// The pattern the controller requires in bytes 4..7 of a bus-test frame.
inline constexpr std::array<uint8_t, 4> kAirconBusTestPattern{0x5A, 0xA5, 0x3C, 0xC3};

class ClimateController {
public:
    struct Unit {
        uint8_t mode = 0x6A;  // 'j', 'k', 'l'
        uint8_t fan = 0x8B;   // 0x8A..0x8E
        uint8_t current = 26;
        uint8_t set = 25;
        uint8_t exhaust = 0x50;  // 'P' running, 'Q' stopped
    };
    struct Setup {
        uint8_t model = 0xB3;
        // Bytes 2..7 of the global status.
        uint8_t controlMode = 2;
        uint8_t fanCoil = 2;
        uint8_t powerOnDefault = 1;
        uint8_t temperatureSource = 1;
        uint8_t protocol = 5;
        uint8_t address = 3;
        std::array<Unit, 2> units{};
        // What the mode search finds.
        uint8_t foundAddress = 12;
        uint8_t foundMode = 5;
        // Bytes 4..5 of the baud probe, and the bus frames that follow it.
        std::array<uint8_t, 2> busRate{0x47, 0x18};
        std::vector<std::vector<uint8_t>> busFrames{};
    };

    ClimateController(FakeController& line, Setup setup);

    // CA unit b2..b7 B9 as the controller sends them now.
    std::vector<uint8_t> GlobalStatus() const;
    std::vector<uint8_t> UnitStatus(int unit) const;
    Unit UnitState(int unit) const;
    int BusTestStarts() const;
    int BusTestStops() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace fake
