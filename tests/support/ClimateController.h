// The air-conditioner side of a controller on a fake line: it keeps the
// global bytes and each unit's mode, fan, temperatures and exhaust, answers
// the parameter read with the global status and both unit statuses and each
// command with the status it changed, answers the mode search, and answers
// a bus-test start frame with the right pattern with a baud probe, then
// forwards the bus frames it is given, over and over, one every
// busFrameGapMs, until the stop frame comes. Its model is the test's choice.
//
// It adds its own rules to the line, beside those of fake::Controller.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/FakeController.h"

namespace fake {

// The pattern the controller requires in bytes 4..7 of a bus-test frame.
inline constexpr std::array<uint8_t, 4> kAirconBusTestPattern{0x5A, 0xA5, 0x3C, 0xC3};

// The three layouts of forwarded bus traffic. Form A: 30, [2] A0 (or B0),
// the bytes between, EE EE (21 bytes). Form B alone: 30, [2] the fill (which
// is not A0 or B0), the bytes between, EE EE FF (22 bytes). Forms A and B at
// once: form A and FF (22 bytes). Form C: 30 53 B0 ... FF DD DD (23 bytes).
std::vector<uint8_t> BusFormA(uint8_t fill = 0x11);
std::vector<uint8_t> BusFormB(uint8_t fill = 0x11);
std::vector<uint8_t> BusFormAandB(uint8_t fill = 0x11);
std::vector<uint8_t> BusFormC(uint8_t fill = 0x22);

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
        // Bytes 4..5 of the baud probe, and the bus frames that follow it in
        // turn while the test runs.
        std::array<uint8_t, 2> busRate{0x47, 0x18};
        std::vector<std::vector<uint8_t>> busFrames{};
        int busFrameGapMs = 20;
    };

    ClimateController(FakeController& line, Setup setup);
    ~ClimateController();
    ClimateController(const ClimateController&) = delete;
    ClimateController& operator=(const ClimateController&) = delete;

    // CA unit b2..b7 B9 as the controller sends them now.
    std::vector<uint8_t> GlobalStatus() const;
    std::vector<uint8_t> UnitStatus(int unit) const;
    Unit UnitState(int unit) const;
    int BusTestStarts() const;
    int BusTestStops() const;
    // Bus frames forwarded so far (the baud probe not counted).
    int BusFramesForwarded() const;

    struct State;

private:
    void Forward();

    FakeController& line_;
    std::shared_ptr<State> state_;
    std::thread forwarder_;
};

}  // namespace fake
