// The program side of a controller on a fake line: programs 1 to 8 (voice
// modes 1 to 6, cheer 7, boo 8) of 20 steps each, kept as program step
// records with the program's total and loop rounds. A read 0x35 is answered
// with FD 5F 35, or as the test asks with the short record FD 30 E2 (good or
// bad sum) or not at all; a write 0x36 is stored (its [16] becomes the
// program's total unless it is 0xFF) and echoed with FD 5F 36 when asked;
// a copy FA 14 C0 with [7] = 1 copies one step or all steps of a program;
// the tests 0xE0 and the library selections 0x25 are recorded, unanswered.
// Attaches its rules to a line beside the Controller of the same model.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/FakeController.h"

namespace fake {

inline constexpr size_t kProgramStepSize = 95;
inline constexpr int kPrograms = 8;
inline constexpr int kProgramSteps = 20;

using ProgramStepBytes = std::array<uint8_t, kProgramStepSize>;

class ProgramController {
public:
    // How a read is answered.
    enum class ReadAnswer : uint8_t { Full, Short, ShortBadSum, Silence };

    struct Setup {
        uint8_t model = 0xB3;
        bool echoWrites = false;
    };
    ProgramController(FakeController& line, Setup setup);
    ~ProgramController();
    ProgramController(const ProgramController&) = delete;
    ProgramController& operator=(const ProgramController&) = delete;

    // Step s (1 to 20) of mode m (1 to 8) as it keeps it; every step's level
    // bytes differ from every other's. Each program starts with a total of 6
    // and 2 loop rounds.
    ProgramStepBytes Step(int mode, int step) const;
    int TotalOf(int mode) const;
    void SetTotal(int mode, int total);
    // One byte (6 to 93) of step s of mode m, as a write would leave it.
    void SetStepByte(int mode, int step, size_t index, uint8_t value);
    void Answer(ReadAnswer answer);
    // The full record FD 5F 35 a read of step s of mode m gets now, for a
    // test that sends it itself, unasked.
    std::vector<uint8_t> FullReply(int mode, int step) const;
    // The frames heard with a good sum, in order: tests 0xE0, selections 0x25.
    std::vector<std::vector<uint8_t>> Heard(uint8_t cmd) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace fake
