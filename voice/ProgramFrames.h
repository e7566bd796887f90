// The frames of the voice, cheer and boo programs, each sent by a named
// sender: the step reads and the follow-up read, the test, the copy, the
// voice library select, and the read-patch-write of the program step record
// that the voice tab, the cheer and boo editor and the full-colour LED
// editor call.
//
// A program step record (95 bytes, FA/FD 5F 35/36) is one step of one of
// the eight programs: the voice modes 1 to 6, cheer (7) and boo (8). The
// tool keeps no copy of a program: the last record received lies in
// g_ProgramFrame, and an edit patches a few bytes of it there and sends the
// whole record back, once link/HeldRecords.h says the buffer holds a step of
// a mode the editor edits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "scenes/SceneFrames.h"

namespace voice {

// --- numbers ------------------------------------------------------------------
inline constexpr int kMaxSteps = 20;
inline constexpr int kMaxLoopRounds = 10;
inline constexpr int kMaxDurationMs = 5000;
// A level byte that keeps the lamp's level: "保持".
inline constexpr uint8_t PROGRAM_LEVEL_HOLD = 0xAC;
// The total byte of a write that leaves the program's total as it is; in a
// reply, a total shown as 20 steps.
inline constexpr uint8_t kTotalUnchanged = 0xFF;
// The source step of a copy of every step.
inline constexpr uint8_t kAllSteps = 0xFF;

// The modes an editor edits.
struct ModeRange {
    int first;
    int last;
    constexpr bool Holds(int mode) const { return mode >= first && mode <= last; }
};
inline constexpr ModeRange kVoiceModes{1, 6};
inline constexpr ModeRange kCheerModes{7, 8};
inline constexpr ModeRange kAllModes{1, 8};
constexpr bool IsStep(int step) { return step >= 1 && step <= kMaxSteps; }
// A step a read may name: the step list runs to the total the controller
// reported, which may lie past 20.
constexpr bool IsListedStep(int step) { return step >= 1 && step <= 0xFF; }
// One step, 1 to 254: kAllSteps, listed too, names every step.
constexpr bool IsOneStep(int step) { return IsListedStep(step) && step != kAllSteps; }

// --- program step record -----------------------------------------------------------
inline constexpr size_t kRecordSize = 95;
inline constexpr uint8_t kRecordLength = 0x5F;
inline constexpr size_t kModeByte = 4;
inline constexpr size_t kStepByte = 5;
inline constexpr size_t kRunStyleByte = 11;  // 0 "全部", 1 "单步", 2 "双步"
inline constexpr size_t kDurationByte = 12;  // [12..13], high byte first
inline constexpr size_t kTotalByte = 16;
inline constexpr size_t kLoopRoundsByte = 17;
inline constexpr size_t kLevels = 19;  // [19..30] lamps, [31..45] LED1-LED5, [46..60] LED6-LED10
inline constexpr size_t kLedLevels = 31;
inline constexpr size_t kLedPageBytes = 15;    // LED6-LED10 lie this far after LED1-LED5
inline constexpr size_t kColorLedValues = 61;  // [61..75]
inline constexpr size_t kColorLedFlags = 76;   // [76..90]

// --- the short record FD 30 E2 ------------------------------------------------------
inline constexpr size_t kShortSize = 48;
inline constexpr size_t kShortLamps = 6;  // [6..9] lamp columns 1 to 4
inline constexpr size_t kShortLeds = 18;  // [18..32] LED1-LED5
inline constexpr size_t kShortRunStyle = 38;
inline constexpr size_t kShortDuration = 39;  // [39..40]
inline constexpr size_t kShortTotal = 43;
inline constexpr size_t kShortLoopRounds = 44;

// The step a reply shows and whether step 1 is to be read instead: only a
// total 1 to 20 below the step sends the reader back to step 1 (a total of
// 0 would ask for step 1 again after every reply).
constexpr bool StepBeyondTotal(uint8_t step, uint8_t total) {
    return total != kTotalUnchanged && total >= 1 && total < step;
}

// The duration a reply shows: high byte first, at most 5000.
constexpr int ShownDuration(uint8_t high, uint8_t low) {
    const int d = high * 256 + low;
    return d > kMaxDurationMs ? kMaxDurationMs : d;
}

// A typed duration: nothing for a text that is not a whole decimal number
// (digits only, no sign); an empty text is 0; a number past 0 to 5000 comes
// clamped, with `clamped` set so that the page warns before it sends.
struct DurationInput {
    int ms;
    bool clamped;
};
std::optional<DurationInput> ParseDuration(std::string_view text);

// --- reads and tests: 8-byte requests in g_RequestFrame, sum and clear ------------
// FA [1] 35 [3] mode step [6]: bytes 1, 3 and 6 as the last request left them.
// Nothing for a mode past 1 to 8 or a step no step list holds.
int RequestProgramStep(int mode, int step);
// FA 08 35 [3] 07 01 FF: step 1 of the cheer program, read as the cheer and
// boo editor opens.
int RequestCheerOpening();
// [0] [1] 35 g_DeviceModel 01 01 [6]: step 1 of voice mode 1, read as the
// voice tab is shown; bytes 0, 1 and 6 as the last request left them.
int RequestTabOpening();
// FA [1] E2 [3] mode 01 [6]: the follow-up read of step 1.
int RequestProgramFollowUp(int mode);
// FA [1] E0 [3] mode [5] [6], the mode of the step g_ProgramFrame holds; sent
// only while it holds a step of `modes`.
int SendProgramTest(ModeRange modes);

// --- the copy: FA 14 C0 from g_CommandFrame20, sum and clear ---------------------------
// [4] source mode, [5] source step (kAllSteps for every step), [7] 1, the
// target mode and step at [9], [10] and again at [13], [14]; the other bytes as
// the buffer holds them. A step is any a read may name (IsListedStep), but
// kAllSteps names every step only as the source: the target is one step,
// 1 to 254. Nothing for a mode outside the programs or a step no list shows.
struct StepCopy {
    int sourceMode;
    int sourceStep;
    int targetMode;
    int targetStep;
};
int SendProgramCopy(const StepCopy& copy);

// --- the voice library select: FA 0A 25 from g_CommandFrame10, sum and clear ---------
// [3] g_DeviceModel, [4] mode 1 to 8, step 1, fixture page 1, [7] 1, [8] as
// the buffer holds it. Nothing for another mode.
int SendVoiceLibrarySelect(int mode);

// --- edits: read, patch, write --------------------------------------------------------
// What an edit does with the total byte [16].
enum class TotalByte : uint8_t {
    Unchanged,  // 0xFF: the level, on/hold, run-style and duration edits
    Carried,    // as the buffer holds it: the loop rounds, the full-colour LEDs
};

// FA 5F 36 from g_ProgramFrame. Under the frame lock: the check that the
// buffer holds a step of one of `modes`, the head, the patches, the total
// byte, the sum, the write. Nothing is sent and 0 returned when the check
// fails or a patch lies outside bytes 6 to 93 (the mode and step the record
// came for always go back); otherwise what the write returned.
int SendProgramEdit(ModeRange modes, std::span<const scenes::Patch> patches, TotalByte total = TotalByte::Unchanged);
// The total-steps edit: [16] := 1 to 20; nothing for another total.
int SendProgramTotal(ModeRange modes, int total);

}  // namespace voice

// The last short record FD 30 E2 whose sum held, whole, under the frame lock.
// No sender reads it: the short record is never sent back as an edit, and
// g_ProgramFrame keeps the last full record.
extern std::array<uint8_t, voice::kShortSize> g_ProgramFollowUpFrame;
