// What the editors' screenshot programs route into the dispatcher: a step
// reply with values that show on every control, and the replies around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace shotsteps {

// The last byte := the sum of all the others.
inline void Seal(std::vector<uint8_t>& b) {
    b.back() = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
}

// What sets the editors' step replies apart.
struct StepOf {
    uint8_t command;
    uint8_t mode;
    bool voice;  // run style 1 "单步", loop count 2, run mode 1; else channel 2's slide flag
};

// FD 40 command B3 mode, step 1, page 1, 500 ms, channel k = k * 12, the
// voice or scene bytes, 55 FF and the sum.
inline std::vector<uint8_t> Step(const StepOf& of) {
    std::vector<uint8_t> b(64, 0);
    b[0] = 0xFD;
    b[1] = 0x40;
    b[2] = of.command;
    b[3] = 0xB3;
    b[4] = of.mode;
    b[5] = 1;
    b[6] = 1;
    b[8] = 0x01;
    b[9] = 0xF4;
    for (size_t k = 1; k <= 20; ++k) b[9 + k] = static_cast<uint8_t>(k * 12);
    if (of.voice) {
        b[7] = 1;
        b[59] = 2;
        b[60] = 1;
    } else {
        b[31] = 1;
    }
    b[61] = 0x55;
    b[62] = 0xFF;
    Seal(b);
    return b;
}

// FD 08 command B3 mode: 16 steps, console channels 192.
inline std::vector<uint8_t> StepCount(uint8_t command, uint8_t mode) {
    std::vector<uint8_t> b{0xFD, 0x08, command, 0xB3, mode, 0x10, 0xC0, 0};
    Seal(b);
    return b;
}

}  // namespace shotsteps
