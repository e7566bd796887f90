/*
 * Stands in for the device-test side of a controller by registering rules on a FakeController
 * line. Each rule matches one command with its exact frame size and a correct sum, then its
 * responder updates or reads a shared State and returns the answer frames. Responders run on the
 * line's reader thread while the test calls the accessors, so both sides take the State's mutex.
 * The rules stay on the line after this object is gone, which is why they hold the State only
 * weakly.
 */
#include "tests/support/DeviceTestController.h"

#include <mutex>

namespace fake {

namespace {

constexpr uint8_t kTimingCommand = 0xFE;
constexpr uint8_t kPageSelect = 0xF2;
constexpr uint8_t kChannelFrame = 0xF1;
constexpr uint8_t kAllOn = 0xDC;
constexpr uint8_t kAllOff = 0xDD;
constexpr uint8_t kLedTest = 0xEC;
constexpr uint8_t kDmxTestMode = 0x10;
constexpr size_t kFirstChannelByte = 10;
constexpr int kPages = DeviceTestController::kDmxChannels / DeviceTestController::kChannelsPerPage;

// The last byte must equal the sum of all bytes before it, modulo 256. An empty frame fails, and
// f.back() is not reached for it.
bool SumHolds(const std::vector<uint8_t>& f) {
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < f.size(); ++i) sum = static_cast<uint8_t>(sum + f[i]);
    return !f.empty() && sum == f.back();
}

// Overwrites the last byte, so the caller must leave room for the sum and never pass an empty
// vector.
void Sum(std::vector<uint8_t>& f) {
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < f.size(); ++i) sum = static_cast<uint8_t>(sum + f[i]);
    f.back() = sum;
}

// A frame of another size or with a wrong sum does not match at all and falls through to later
// rules. The size check is also what lets the responders index fixed bytes without checking again.
std::function<bool(const Frame&)> Sized(uint8_t cmd, size_t size) {
    return [cmd, size](const Frame& f) { return Command(cmd)(f) && f.bytes.size() == size && SumHolds(f.bytes); };
}

}  // namespace

struct DeviceTestController::State {
    mutable std::mutex mu;
    Setup setup;
    uint8_t byteInterval = 0, frameInterval = 0;
    std::array<uint8_t, kDmxChannels> channels{};
    // 0 means no answer is to be broken, since pages count from 1.
    int corruptPage = 0;
    std::vector<std::vector<uint8_t>> allOn, allOff, led;

    // FD 40 cmd model 10 01 page, the page's 20 channels from byte 10, sum.
    std::vector<std::vector<uint8_t>> PageAnswer(uint8_t cmd, int page) {
        // Page 2 carries channels[20] to channels[39], which are channels 21 to 40, in bytes 10 to
        // 29; the bytes from there up to the sum stay 0. The caller holds mu and has checked the
        // page.
        std::vector<uint8_t> r(64, 0);
        r[0] = 0xFD;
        r[1] = 0x40;
        r[2] = cmd;
        r[3] = setup.model;
        r[4] = kDmxTestMode;
        r[5] = 0x01;
        r[6] = static_cast<uint8_t>(page);
        for (int k = 0; k < kChannelsPerPage; ++k)
            r[kFirstChannelByte + static_cast<size_t>(k)] =
                channels[static_cast<size_t>((page - 1) * kChannelsPerPage + k)];
        Sum(r);
        // Inverting after Sum guarantees a wrong sum with intact data, and clearing the mark
        // limits it to one answer.
        if (corruptPage == page) {
            r.back() ^= 0xFF;
            corruptPage = 0;
        }
        return {r};
    }
};

DeviceTestController::DeviceTestController(FakeController& line, Setup setup) : state_(std::make_shared<State>()) {
    state_->setup = setup;
    state_->byteInterval = setup.byteInterval;
    state_->frameInterval = setup.frameInterval;
    // A strong pointer here would keep the State alive for as long as the line keeps its rules.
    const std::weak_ptr<State> weak = state_;

    line.Expect(Sized(kTimingCommand, 10)).Respond([weak](const Frame& f) -> std::vector<std::vector<uint8_t>> {
        const auto s = weak.lock();
        if (!s) return {};
        std::lock_guard lock(s->mu);
        // Any other value in byte 4 is treated as a read and gets the reply below.
        if (f.bytes[4] == 0x01) {  // a write: taken, not answered
            s->byteInterval = f.bytes[5];
            s->frameInterval = f.bytes[7];
            return {};
        }
        std::vector<uint8_t> r{
            0xFD, 0x0A, kTimingCommand, s->setup.model, s->byteInterval, 0x00, s->frameInterval, 0x00, 0x00, 0x00};
        Sum(r);
        return {r};
    });
    line.Expect(Sized(kPageSelect, 8)).Respond([weak](const Frame& f) -> std::vector<std::vector<uint8_t>> {
        const auto s = weak.lock();
        const int page = f.bytes[6];
        // The range check must come before the channel index is computed: page 0 would start at
        // -20 and page 11 at 200.
        if (!s || f.bytes[4] != kDmxTestMode || page < 1 || page > kPages) return {};
        std::lock_guard lock(s->mu);
        return s->PageAnswer(kPageSelect, page);
    });
    line.Expect(Sized(kChannelFrame, 64)).Respond([weak](const Frame& f) -> std::vector<std::vector<uint8_t>> {
        const auto s = weak.lock();
        const int page = f.bytes[6];
        if (!s || f.bytes[4] != kDmxTestMode || page < 1 || page > kPages) return {};
        std::lock_guard lock(s->mu);
        // Stored before the answer is built, so the reply shows the values just written. Page 10
        // fills indexes 180 to 199.
        for (int k = 0; k < kChannelsPerPage; ++k)
            s->channels[static_cast<size_t>((page - 1) * kChannelsPerPage + k)] =
                f.bytes[kFirstChannelByte + static_cast<size_t>(k)];
        return s->PageAnswer(kChannelFrame, page);
    });
    struct Taken {
        uint8_t cmd;
        size_t size;
        std::vector<std::vector<uint8_t>> State::*list;
    };
    // The three tests differ only in command, size and target list, so a member pointer selects
    // the list. It is captured by value because the table is gone once the constructor returns.
    for (const Taken& t :
         {Taken{kAllOn, 8, &State::allOn}, Taken{kAllOff, 8, &State::allOff}, Taken{kLedTest, 64, &State::led}}) {
        line.Expect(Sized(t.cmd, t.size)).Respond([weak, list = t.list](const Frame& f) {
            if (const auto s = weak.lock()) {
                std::lock_guard lock(s->mu);
                ((*s).*list).push_back(f.bytes);
            }
            return std::vector<std::vector<uint8_t>>{};
        });
    }
}

// Drops the lasting reference to the State. The rules still match afterwards, but answer nothing.
DeviceTestController::~DeviceTestController() = default;

std::pair<uint8_t, uint8_t> DeviceTestController::Intervals() const {
    std::lock_guard lock(state_->mu);
    return {state_->byteInterval, state_->frameInterval};
}

uint8_t DeviceTestController::Channel(int channel) const {
    // A 0 can therefore also mean a channel out of range.
    if (channel < 1 || channel > kDmxChannels) return 0;
    std::lock_guard lock(state_->mu);
    return state_->channels[static_cast<size_t>(channel - 1)];
}

void DeviceTestController::SetChannel(int channel, uint8_t value) {
    if (channel < 1 || channel > kDmxChannels) return;
    std::lock_guard lock(state_->mu);
    state_->channels[static_cast<size_t>(channel - 1)] = value;
}

void DeviceTestController::CorruptNextAnswerOf(int page) {
    std::lock_guard lock(state_->mu);
    // There is one slot, so a later call replaces a mark not yet used. A page outside 1 to 10
    // never fires.
    state_->corruptPage = page;
}

std::vector<std::vector<uint8_t>> DeviceTestController::AllOnTests() const {
    std::lock_guard lock(state_->mu);
    return state_->allOn;
}

std::vector<std::vector<uint8_t>> DeviceTestController::AllOffTests() const {
    std::lock_guard lock(state_->mu);
    return state_->allOff;
}

std::vector<std::vector<uint8_t>> DeviceTestController::LedTestFrames() const {
    std::lock_guard lock(state_->mu);
    return state_->led;
}

}  // namespace fake
