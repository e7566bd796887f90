/*
 * Fills the shared frame buffers and passes them to the send path. A sender with arguments checks
 * them first and returns 0 without touching a buffer when they are out of range; the bytes are
 * then written inside the callback given to SendFrame or SendFrameIf. Buffers persist between
 * calls, so a byte that a callback leaves alone goes out as it was held. Edits and tests also
 * check the held record inside the callback, so the record checked is the one used.
 */
#include "voice/ProgramFrames.h"

#include <algorithm>

#include "libraries/LibraryFrames.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"

std::array<uint8_t, voice::kShortSize> g_ProgramFollowUpFrame{};

namespace voice {

namespace {

constexpr size_t kRequestSize = 8;
constexpr uint8_t kFirstStep = 1;
constexpr uint8_t kSelectOption = 1;
// Bytes 4 and 5 name the step the record came for; the sum is the send path's.
constexpr size_t kFirstDataByte = 6;
constexpr size_t kMaxDigits = 9;  // no overflow of an int
constexpr uint8_t kOpeningFill = 0xFF;

// Call this only with the frame lock held, as the SendFrameIf callbacks do. The kind is tested as
// well as the key, because a key within the range proves nothing for another sort of record.
bool HoldsStepOf(ModeRange modes) {
    const records::HeldRecord held = records::HeldInLocked(records::Buffer::Program);
    return held.kind == records::Held::ProgramStep && modes.Holds(held.key);
}

// A read or test in g_RequestFrame: [0], [2], [4] and, when given, [5].
int SendRequest(uint8_t command, int mode, std::optional<int> step) {
    if (!kAllModes.Holds(mode) || (step && !IsListedStep(*step))) return 0;
    return SendFrame(g_RequestFrame, kRequestSize, SEND_DEFAULT, [=](std::span<uint8_t> f) {
        WriteCommandHead(f, kHeadAsHeld, command, kHeadAsHeld);
        f[kModeByte] = static_cast<uint8_t>(mode);
        if (step) f[kStepByte] = static_cast<uint8_t>(*step);
    });
}

}  // namespace

std::optional<DurationInput> ParseDuration(std::string_view text) {
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    // Leading zeros go before the length test, so "0000000005" is 5 and not too long. For "000" or
    // an empty text the search finds nothing, and the minimum turns that into the text's size;
    // substr would throw on the larger value.
    const size_t first = std::min(text.find_first_not_of('0'), text.size());
    const std::string_view digits = text.substr(first);
    // Nine digits give at most 999999999, which fits an int. A longer number is far past 5000
    // anyway, so it is clamped without being computed.
    if (digits.size() > kMaxDigits) return DurationInput{kMaxDurationMs, true};
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    if (value > kMaxDurationMs) return DurationInput{kMaxDurationMs, true};
    return DurationInput{value, false};
}

int RequestProgramStep(int mode, int step) { return SendRequest(CMD_PROGRAM_STEP_READ, mode, step); }

int RequestCheerOpening() {
    return SendFrame(g_RequestFrame, kRequestSize, SEND_DEFAULT, [](std::span<uint8_t> f) {
        WriteCommandHead(f, kRequestSize, CMD_PROGRAM_STEP_READ, kHeadAsHeld);
        f[kModeByte] = static_cast<uint8_t>(kCheerModes.first);
        f[kStepByte] = kFirstStep;
        f[6] = kOpeningFill;
    });
}

int RequestTabOpening() {
    return SendFrame(g_RequestFrame, kRequestSize, SEND_DEFAULT, [](std::span<uint8_t> f) {
        f[2] = CMD_PROGRAM_STEP_READ;
        // SendRequest leaves byte 3 as held, so later reads repeat this model until another
        // request changes it.
        f[3] = g_DeviceModel;
        f[kModeByte] = static_cast<uint8_t>(kVoiceModes.first);
        f[kStepByte] = kFirstStep;
    });
}

int RequestProgramFollowUp(int mode) { return SendRequest(CMD_PROGRAM_FOLLOWUP_READ, mode, kFirstStep); }

int SendProgramTest(ModeRange modes) {
    return SendFrameIf(g_RequestFrame, kRequestSize, SEND_DEFAULT, [modes](std::span<uint8_t> f) {
        if (!HoldsStepOf(modes)) return false;
        // The command byte alone: FA, the length and the model stay as the last request left them.
        f[2] = CMD_PROGRAM_STEP_TEST;
        // Read under the same lock as the check above, so a record arriving in between cannot swap
        // the mode.
        f[kModeByte] = g_ProgramFrame[kModeByte];
        return true;
    });
}

int SendProgramCopy(const StepCopy& copy) {
    // A step the lists show, 1 to 254, or kAllSteps (every step) as the
    // source; the target is one step.
    if (!kAllModes.Holds(copy.sourceMode) || !IsListedStep(copy.sourceStep) || !kAllModes.Holds(copy.targetMode) ||
        !IsOneStep(copy.targetStep))
        return 0;
    return SendFrame(g_CommandFrame20, g_CommandFrame20.size(), SEND_DEFAULT, [&copy](std::span<uint8_t> f) {
        // The range checks above make the casts lossless: modes are at most 8 and steps at most
        // 255.
        libraries::WriteStepCopy(f, CMD_SCENE_COPY, g_DeviceModel,
                                 {static_cast<uint8_t>(copy.sourceMode), static_cast<uint8_t>(copy.sourceStep)},
                                 libraries::kVoiceLibraryByte,
                                 {static_cast<uint8_t>(copy.targetMode), static_cast<uint8_t>(copy.targetStep)});
    });
}

int SendVoiceLibrarySelect(int mode) {
    if (!kAllModes.Holds(mode)) return 0;
    return SendFrame(g_CommandFrame10, libraries::kControlLength, SEND_DEFAULT, [mode](std::span<uint8_t> f) {
        libraries::WriteSelect(f, libraries::kControlLength, CMD_VOICE_LIB_SELECT, g_DeviceModel,
                               libraries::OpeningPlace(static_cast<uint8_t>(mode)));
        // Written after WriteSelect, so it stands whatever that call put in the byte.
        f[libraries::kOptionByte] = kSelectOption;
    });
}

int SendProgramEdit(ModeRange modes, std::span<const scenes::Patch> patches, TotalByte total) {
    // Byte 94 holds the sum, so patches may touch bytes 6 to 93 only.
    const size_t last = kRecordSize - 1;
    const bool inside = std::all_of(patches.begin(), patches.end(), [last](const scenes::Patch& p) {
        return p.index >= kFirstDataByte && p.index < last;
    });
    // One bad patch refuses the whole edit before the buffer is changed, so no part of it is left
    // behind. An empty list passes and sends the record with only its head and total byte set.
    if (!inside) return 0;
    return SendFrameIf(g_ProgramFrame, kRecordSize, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        // Checked here and not before the call, because a reply may replace the record until the
        // lock is taken.
        if (!HoldsStepOf(modes)) return false;
        WriteCommandHead(f, kHeadAsHeld, CMD_PROGRAM_STEP_WRITE, kHeadAsHeld);
        // Comes before the patches, so a patch aimed at the total byte would override it.
        if (total == TotalByte::Unchanged) f[kTotalByte] = kTotalUnchanged;
        for (const scenes::Patch& p : patches) {
            // Patches apply in order, each on the result of the one before. On a byte of 0x01,
            // SetBits 0x04 gives 0x05, and ClearBits 0x04 then returns it to 0x01; the other bits
            // survive.
            switch (p.op) {
                case scenes::Patch::Op::Set:
                    f[p.index] = p.value;
                    break;
                case scenes::Patch::Op::SetBits:
                    f[p.index] |= p.value;
                    break;
                case scenes::Patch::Op::ClearBits:
                    f[p.index] &= static_cast<uint8_t>(~p.value);
                    break;
            }
        }
        return true;
    });
}

int SendProgramTotal(ModeRange modes, int total) {
    // Totals 0 and 21 are refused, although a read may name a step past 20.
    if (!IsStep(total)) return 0;
    const scenes::Patch patch{kTotalByte, static_cast<uint8_t>(total)};
    return SendProgramEdit(modes, {&patch, 1}, TotalByte::Carried);
}

}  // namespace voice
