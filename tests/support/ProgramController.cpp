/*
 * Plays the program memory of a controller by attaching rules for reads and writes, copies and
 * recorded commands to a fake line. The rules and the public methods work on one shared State, and
 * they take its mutex because a frame may arrive while a test is asking. The rules hold the State
 * by shared pointer, so it lives as long as they do. Modes and steps count from 1 outside and from
 * 0 in the arrays, so they are checked before they are used as an index.
 */
#include "tests/support/ProgramController.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace fake {

namespace {

constexpr uint8_t kFa = 0xFA;
constexpr uint8_t kFd = 0xFD;
constexpr uint8_t kRead = 0x35;
constexpr uint8_t kWrite = 0x36;
constexpr uint8_t kCopy = 0xC0;
constexpr uint8_t kShort = 0xE2;
constexpr uint8_t kRecorded[] = {0xE0, 0x25};
constexpr size_t kShortSize = 48;
constexpr size_t kCopySize = 20;
constexpr uint8_t kProgramCopy = 1;  // [7] of a program copy; the scene copy has 2
constexpr uint8_t kAll = 0xFF;

// The sum wraps at 256: 0xFA + 0x08 gives 0x02.
uint8_t Sum(const uint8_t* bytes, size_t n) {
    uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

// The test for empty comes first because back() needs at least one byte.
bool SumHolds(const std::vector<uint8_t>& b) { return !b.empty() && b.back() == Sum(b.data(), b.size() - 1); }

}  // namespace

struct ProgramController::State {
    mutable std::mutex mu;
    Setup setup;
    std::array<std::array<ProgramStepBytes, kProgramSteps>, kPrograms> steps{};
    std::array<int, kPrograms> totals{};
    std::array<int, kPrograms> loops{};
    std::map<uint8_t, std::vector<std::vector<uint8_t>>> heard;
    ReadAnswer answer = ReadAnswer::Full;

    static bool Valid(int mode, int step) {
        return mode >= 1 && mode <= kPrograms && step >= 1 && step <= kProgramSteps;
    }
    // Does not check its arguments; callers make sure of Valid first.
    ProgramStepBytes& At(int mode, int step) {
        return steps[static_cast<size_t>(mode - 1)][static_cast<size_t>(step - 1)];
    }

    // Under mu: the step as the controller reports it, with its program's
    // total and loop rounds.
    std::vector<uint8_t> Full(uint8_t cmd, int mode, int step) {
        // Edits a copy, so the kept record stays as it was written. A written record still carries
        // the 0xFA head and perhaps 0xFF as its total, so head, total and rounds are set anew, and
        // the sum comes last because it covers them.
        ProgramStepBytes r = At(mode, step);
        r[0] = kFd;
        r[1] = static_cast<uint8_t>(kProgramStepSize);
        r[2] = cmd;
        r[3] = setup.model;
        r[4] = static_cast<uint8_t>(mode);
        r[5] = static_cast<uint8_t>(step);
        r[16] = static_cast<uint8_t>(totals[static_cast<size_t>(mode - 1)]);
        r[17] = static_cast<uint8_t>(loops[static_cast<size_t>(mode - 1)]);
        r.back() = Sum(r.data(), r.size() - 1);
        return {r.begin(), r.end()};
    }
    // Built from the full record so that both forms agree. Bytes 19 to 22 move to 6 to 9, and 31
    // to 45 move to 18 to 32; places not filled stay 0.
    std::vector<uint8_t> ShortOf(int mode, int step, bool goodSum) {
        const std::vector<uint8_t> full = Full(kRead, mode, step);
        std::vector<uint8_t> b(kShortSize, 0);
        b[0] = kFd;
        b[1] = static_cast<uint8_t>(kShortSize);
        b[2] = kShort;
        b[3] = setup.model;
        b[4] = full[4];
        b[5] = full[5];
        std::copy_n(full.begin() + 19, 4, b.begin() + 6);
        std::copy_n(full.begin() + 31, 15, b.begin() + 18);
        b[38] = full[11];
        b[39] = full[12];
        b[40] = full[13];
        b[43] = full[16];
        b[44] = full[17];
        // One more than the right sum is wrong for every record, also when 0xFF wraps to 0.
        b.back() = static_cast<uint8_t>(Sum(b.data(), b.size() - 1) + (goodSum ? 0 : 1));
        return b;
    }
};

ProgramController::ProgramController(FakeController& line, Setup setup) : state_(std::make_shared<State>()) {
    state_->setup = setup;
    for (int m = 1; m <= kPrograms; ++m) {
        state_->totals[static_cast<size_t>(m - 1)] = 6;
        state_->loops[static_cast<size_t>(m - 1)] = 2;
        for (int s = 1; s <= kProgramSteps; ++s) {
            ProgramStepBytes& r = state_->At(m, s);
            // Gives even values from 0 to 100 that a test can tell apart: mode 1, step 1, byte 6
            // yields 26 % 51 = 26, stored as 52. The head and the sum stay 0 here, as Full fills
            // them in.
            for (size_t i = 6; i + 1 < kProgramStepSize; ++i)
                r[i] = static_cast<uint8_t>(2 * ((m * 13 + s * 7 + i) % 51));
            r[12] = 0x03;
            r[13] = static_cast<uint8_t>(s);
        }
    }
    // A local copy for the lambdas to capture; going through `state_` would tie them to this
    // object.
    const std::shared_ptr<State> state = state_;

    // Eight bytes are enough for the indexes a read uses; a write has its exact size checked
    // later.
    line.Expect([](const Frame& f) {
            const auto& b = f.bytes;
            return b.size() >= 8 && b[0] == kFa && (b[2] == kRead || b[2] == kWrite);
        })
        .Respond([state](const Frame& f) -> std::vector<std::vector<uint8_t>> {
            const std::vector<uint8_t>& b = f.bytes;
            std::lock_guard lock(state->mu);
            // A wrong sum or an unknown mode or step is met with silence and changes nothing.
            if (!SumHolds(b) || !State::Valid(b[4], b[5])) return {};
            if (b[2] == kWrite) {
                // The copy below fills the record exactly, and [16] and [17] are read, so no other
                // size will do.
                if (b.size() != kProgramStepSize) return {};
                std::copy(b.begin(), b.end(), state->At(b[4], b[5]).begin());
                // 0xFF lets a single step be written without touching the total. The loop rounds
                // have no such value and are always taken over.
                if (b[16] != kAll) state->totals[static_cast<size_t>(b[4] - 1)] = b[16];
                state->loops[static_cast<size_t>(b[4] - 1)] = b[17];
                if (state->setup.echoWrites) return {state->Full(kWrite, b[4], b[5])};
                return {};
            }
            switch (state->answer) {
                case ReadAnswer::Full:
                    return {state->Full(kRead, b[4], b[5])};
                case ReadAnswer::Short:
                    return {state->ShortOf(b[4], b[5], true)};
                case ReadAnswer::ShortBadSum:
                    return {state->ShortOf(b[4], b[5], false)};
                case ReadAnswer::Silence:
                    return {};
            }
            return {};
        });

    line.Expect([](const Frame& f) {
            const auto& b = f.bytes;
            return b.size() == kCopySize && b[0] == kFa && b[2] == kCopy && b[7] == kProgramCopy;
        })
        .Respond([state](const Frame& f) -> std::vector<std::vector<uint8_t>> {
            const std::vector<uint8_t>& b = f.bytes;
            std::lock_guard lock(state->mu);
            // The target step must be valid even when the whole program is copied.
            if (!SumHolds(b) || !State::Valid(b[9], b[10])) return {};
            // Here 0xFF stands in the place of the source step, so only the source mode is
            // checked. The steps are copied, but the target keeps its own total and loop rounds.
            if (b[5] == kAll) {
                if (!State::Valid(b[4], 1) || b[4] == b[9]) return {};
                state->steps[static_cast<size_t>(b[9] - 1)] = state->steps[static_cast<size_t>(b[4] - 1)];
            } else if (State::Valid(b[4], b[5])) {
                state->At(b[9], b[10]) = state->At(b[4], b[5]);
            }
            return {};
        });

    for (uint8_t cmd : kRecorded) {
        // `cmd` is captured by value because the loop variable is gone when a frame arrives.
        line.Expect([cmd](const Frame& f) { return f.bytes.size() >= 8 && f.bytes[0] == kFa && f.bytes[2] == cmd; })
            .Respond([state, cmd](const Frame& f) -> std::vector<std::vector<uint8_t>> {
                std::lock_guard lock(state->mu);
                if (SumHolds(f.bytes)) state->heard[cmd].push_back(f.bytes);
                return {};
            });
    }
}

ProgramController::~ProgramController() = default;

// Returns the record as kept, without the head, total and sum that Full puts in; an invalid mode
// or step gives all zeros.
ProgramStepBytes ProgramController::Step(int mode, int step) const {
    std::lock_guard lock(state_->mu);
    if (!State::Valid(mode, step)) return {};
    return state_->At(mode, step);
}

int ProgramController::TotalOf(int mode) const {
    std::lock_guard lock(state_->mu);
    return mode >= 1 && mode <= kPrograms ? state_->totals[static_cast<size_t>(mode - 1)] : 0;
}

void ProgramController::SetTotal(int mode, int total) {
    std::lock_guard lock(state_->mu);
    if (mode >= 1 && mode <= kPrograms) state_->totals[static_cast<size_t>(mode - 1)] = total;
}

// The head and the sum are out of reach. Setting [16] or [17] shows in Step but not in a reply,
// which takes them from the program's total and rounds.
void ProgramController::SetStepByte(int mode, int step, size_t index, uint8_t value) {
    std::lock_guard lock(state_->mu);
    if (State::Valid(mode, step) && index >= 6 && index + 1 < kProgramStepSize) state_->At(mode, step)[index] = value;
}

std::vector<uint8_t> ProgramController::FullReply(int mode, int step) const {
    std::lock_guard lock(state_->mu);
    if (!State::Valid(mode, step)) return {};
    return state_->Full(kRead, mode, step);
}

// Holds for every later read until it is changed again.
void ProgramController::Answer(ReadAnswer answer) {
    std::lock_guard lock(state_->mu);
    state_->answer = answer;
}

// Hands out a copy, so frames that arrive later do not alter what the test is looking at.
std::vector<std::vector<uint8_t>> ProgramController::Heard(uint8_t cmd) const {
    std::lock_guard lock(state_->mu);
    const auto it = state_->heard.find(cmd);
    return it == state_->heard.end() ? std::vector<std::vector<uint8_t>>{} : it->second;
}

}  // namespace fake
