// The effect-light libraries of a controller on a fake line: 16 scene modes
// (their frames carry 0 to 15) and 8 voice-side modes (1 to 6 voice, 7 cheer,
// 8 boo), each of 30 fixture pages of 64 steps, every step kept as the step
// record the controller sends; per mode and page a number of steps, a
// console channel mode and, on the voice side, 20 channel-enable flags.
//
// Scene side: a select 0x22 is answered with the step (FD 40 22), a write
// 0x21 is stored and answered with the stored step (FD 40 21), the step read
// 0x23 with FD 08 23 (steps and console mode of the mode's current page: the
// page last selected or written in that mode, page 1 at first), 0x24 is
// carried out and echoed. Voice side the same with 0x25 / FD 40 25, 0x27 /
// FD 40 27, 0x28 / FD 08 28, 0x29 / echo, and the channel enables: 0x70
// stored and answered FD 23 70, the read 0x71 answered FD 23 71.
// Shared: 0x2C ([7] 2 scene, 1 voice) clears or fills the 20 channels of
// every step of the page in [6] and is echoed; 0x2B ([7] 2 or 1) copies the
// source (step 0xFF every step, page 0xFF every page, each onto the same
// page or step of the target) and reports FD 08 2B with 0x63, then 0x64.
// Console learning: 0x9E with [7] 2 and 0x9F are answered with the step
// (FD 40 9E / 9F), 0x9E with [7] 4 with the progress FD 0A 9D, [5] 1 to 64,
// paced, until 0x9F; the steps keep their values. The tests 0xF0 and 0xF6
// are heard, unanswered.
//
// The older editors' libraries beside them, 16 scene and 8 voice-side modes
// of 10 pages, filled as the others: the scene side's select F2 (8 bytes)
// answered with FD 40 F2, the write F1 stored and echoed FD 40 F1, the read
// F3 with FD 08 F3 (steps and console mode of the mode's current page), F4
// carried out and echoed; voice side F5 / FD 40 F5, F7 / FD 40 F7, F8 / FD 08
// F8, F9. 0x9C ([7] 2 scene, 1 voice) fills or clears every step of the page
// and is echoed. 0x9B ([7] 2 or 1) copies as 0x2B does; the scene side
// reports FD 08 9B with 0x64; the voice side first sends the target's step
// (step and page of [10..11]) as FD 40 93 and reports FD 08 9B with 0x64 on
// the 0x92 that writes it back, which it stores and echoes.
//
// Requests with a bad sum are not heard. Any answer can be withheld, keyed
// on the command, the mode byte and the page the request is about; a
// withheld request is still carried out.
//
// Its rules stand beside those of the other fakes of the line: the scene
// side's count of selections and the program side's record of voice
// selections still see them, and only this one answers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/FakeController.h"

namespace fake {

inline constexpr size_t kLightStepSize = 64;
inline constexpr int kSceneLibraries = 16;
inline constexpr int kVoiceLibraries = 8;
inline constexpr int kLibraryPages = 30;
inline constexpr int kLibrarySteps = 64;
inline constexpr size_t kLibraryChannels = 20;
inline constexpr size_t kChannelEnableSize = 35;

using LightStepBytes = std::array<uint8_t, kLightStepSize>;
using ChannelFlags = std::array<uint8_t, kLibraryChannels>;

enum class Library : uint8_t { Scene, Voice, OldScene, OldVoice };
inline constexpr int kOldLibraryPages = 10;

// FD 40 cmd model, the step's bytes [4..60], 55 FF, sum.
std::vector<uint8_t> LightStepReply(uint8_t cmd, uint8_t model, const LightStepBytes& step);
// FD 08 2B model 63 00 00 sum, the copy under way, or with 64 the copy done;
// `command` 9B for the older copy.
std::vector<uint8_t> CopyReport(uint8_t model, bool done, uint8_t command = 0x2B);

class LibraryController {
public:
    struct Setup {
        uint8_t model = 0xB3;
        bool echoWrites = true;  // 0x21 and 0x27 answered with the stored step
        int learnGapMs = 5;      // between two progress replies of batch learning
        int copyGapMs = 5;       // between the two copy reports
    };
    // A request as the withholding names it; -1 stands for any.
    struct Ask {
        uint8_t cmd;
        int mode = -1;  // the frame's mode byte (a copy: its target mode)
        int page = -1;  // the page it is about (a copy: its target page)
    };

    LibraryController(FakeController& line, Setup setup);
    ~LibraryController();
    LibraryController(const LibraryController&) = delete;
    LibraryController& operator=(const LibraryController&) = delete;

    // Step s of page p of a mode, with the mode numbered as its frames
    // carry it (scene 0 to 15, voice 1 to 8); [0..3] and the sum as it would
    // send them. At first every step runs 500 ms; step 1 of page 1 of every
    // mode has channel k = k, every other step channel k = k + 3(s - 1) +
    // 7(p - 1) + 11 L (s + p - 2) mod 256, L the library's place (scene 0 to
    // 15, voice 16 to 23); scene steps: run 0, the slide flag of channel 2 set;
    // voice steps: run style 1, loop count 2, run mode 1. Another step: zeros.
    LightStepBytes Step(Library library, int mode, int step, int page) const;
    void SetStep(Library library, int mode, int step, int page, const LightStepBytes& bytes);
    // 16 steps and "192" (0xC0) for every page at first.
    int StepsOf(Library library, int mode, int page) const;
    uint8_t ConsoleModeOf(Library library, int mode, int page) const;
    // Voice side, all 1 at first.
    ChannelFlags EnablesOf(int mode, int page) const;
    void SetEnables(int mode, int page, const ChannelFlags& flags);

    // Requests matching `ask` are carried out and not answered, until
    // Release with the same ask.
    void Withhold(Ask ask);
    void Release(Ask ask);
    // The frames FA .. cmd heard with a good sum, in order.
    std::vector<std::vector<uint8_t>> Heard(uint8_t cmd) const;
    // Whether batch learning is reporting its progress.
    bool Learning() const;

    struct State;

private:
    void Pace();

    FakeController& line_;
    std::shared_ptr<State> state_;
    std::thread pacer_;
};

}  // namespace fake
