/*
 * Answers air-conditioner commands and the mode search from one State, shared under a mutex by the
 * line's rules, the accessors and a forwarding thread. A command changes the stored bytes and is
 * answered with a status built from them. A bus-test start only sets a flag and wakes the thread,
 * which sends the given frames in turn until a stop frame or the destructor wakes it again. The
 * destructor joins the thread before the object goes, while the rules keep the State alive through
 * their own pointers.
 */
#include "tests/support/ClimateController.h"

#include <algorithm>
#include <chrono>

namespace fake {

struct ClimateController::State {
    mutable std::mutex mu;
    std::condition_variable cv;
    Setup s;
    int starts = 0;
    int stops = 0;
    // The bus test runs: the forwarder sends busFrames[next % size] next.
    bool forwarding = false;
    size_t next = 0;
    int forwarded = 0;
    // Set once, by the destructor; it ends the thread even in the middle of a bus test.
    bool ending = false;

    std::vector<uint8_t> Global() const {
        return {0xCA,       0x0A,      s.controlMode, s.fanCoil, s.powerOnDefault, s.temperatureSource,
                s.protocol, s.address, 0xB9};
    }
    // Units count from 1, so unit 2 is index 1; the caller holds the mutex.
    std::vector<uint8_t> OfUnit(int unit) const {
        const Unit& u = s.units[static_cast<size_t>(unit - 1)];
        return {0xCA, static_cast<uint8_t>(unit), 0x00, u.mode, u.fan, u.current, u.set, u.exhaust, 0xB9};
    }

    // A command of the tab: what it changes, answered with the status it changed.
    std::vector<std::vector<uint8_t>> OnCommand(const std::vector<uint8_t>& f) {
        std::lock_guard lock(mu);
        const uint8_t unit = f[1];
        if (unit == 0x0A) {
            // Six zero bytes are the parameter read, answered with three frames. One byte that is
            // not zero makes the frame a command.
            const bool read = std::all_of(f.begin() + 2, f.begin() + 8, [](uint8_t b) { return b == 0; });
            if (read) return {Global(), OfUnit(1), OfUnit(2)};
            // Zero in a field means no change, so one frame can set some values and leave the
            // rest.
            if (f[2] == 1 || f[2] == 2) s.controlMode = f[2];
            if (f[3] >= 1 && f[3] <= 3) s.fanCoil = f[3];
            // A 4 here leaves the fan coil alone and makes byte 5 the temperature source; byte 6
            // is then not taken as the protocol.
            if (f[3] == 4) s.temperatureSource = f[5];
            if (f[4] == 1) s.powerOnDefault = 1;
            // Off is sent as 2 and stored as 0, since 0 in the frame means no change. Address 0 is
            // likewise sent as 0xFF.
            if (f[4] == 2) s.powerOnDefault = 0;
            if (f[6] != 0 && f[3] != 4) s.protocol = f[6];
            if (f[7] != 0) s.address = f[7] == 0xFF ? 0 : f[7];
            return {Global()};
        }
        if (unit != 1 && unit != 2) return {};
        Unit& u = s.units[unit - 1];
        // Mode and exhaust are kept in unit 1 whichever unit is addressed, while fan and set
        // temperature go to the addressed one. A frame to unit 2 with mode 0x6B and temperature 24
        // sets unit 1's mode and unit 2's temperature, and is answered with unit 1's status.
        if (f[3] != 0) s.units[0].mode = f[3];
        if (f[4] != 0) u.fan = f[4];
        if (f[6] != 0) u.set = f[6];
        if (f[7] == 0x50 || f[7] == 0x51) s.units[0].exhaust = f[7];
        return {OfUnit(f[3] != 0 || f[7] != 0 ? 1 : unit)};
    }

    std::vector<std::vector<uint8_t>> OnBusTest(const std::vector<uint8_t>& f) {
        std::lock_guard lock(mu);
        // Without the right pattern neither a start nor a stop is counted or answered.
        if (!std::equal(kAirconBusTestPattern.begin(), kAirconBusTestPattern.end(), f.begin() + 4)) return {};
        if (f[2] == 0x00 && f[3] == 0xFF) {
            ++stops;
            forwarding = false;
            cv.notify_all();
            return {};
        }
        if (f[2] != 0x01 || f[3] != 0xFE) return {};
        ++starts;
        forwarding = true;
        // Each start begins again with the first bus frame, even if a test is already running.
        next = 0;
        cv.notify_all();
        return {{0xBB, 0, 0, 0, s.busRate[0], s.busRate[1], 0xCC}};
    }

    // Byte 3 of the request is echoed, and the last byte is the 8-bit sum of the nine before it.
    std::vector<std::vector<uint8_t>> OnModeSearch(const std::vector<uint8_t>& f) {
        std::lock_guard lock(mu);
        std::vector<uint8_t> r{0xFD, 0x0A, 0x0A, f[3], 0x55, 0xAA, s.foundAddress, s.foundMode, 0x00, 0x00};
        uint8_t sum = 0;
        for (size_t i = 0; i + 1 < r.size(); ++i) sum = static_cast<uint8_t>(sum + r[i]);
        r.back() = sum;
        return {r};
    }
};

namespace {

bool IsAirconFrame(const Frame& f, uint8_t unitFrom, uint8_t unitTo) {
    return f.bytes.size() == 9 && f.bytes[0] == 0xCF && f.bytes[8] == 0xB0 && f.bytes[1] >= unitFrom &&
           f.bytes[1] <= unitTo;
}

}  // namespace

std::vector<uint8_t> BusFormA(uint8_t fill) {
    std::vector<uint8_t> b(21, fill);
    b[0] = 0x30;
    b[2] = 0xA0;
    b[19] = 0xEE;
    b[20] = 0xEE;
    return b;
}

std::vector<uint8_t> BusFormAandB(uint8_t fill) {
    std::vector<uint8_t> b = BusFormA(fill);
    b.push_back(0xFF);
    return b;
}

// Differs from BusFormAandB in byte 2 alone, so a fill of 0xA0 would make the two equal.
std::vector<uint8_t> BusFormB(uint8_t fill) {
    std::vector<uint8_t> b = BusFormAandB(fill);
    b[2] = fill;
    return b;
}

std::vector<uint8_t> BusFormC(uint8_t fill) {
    std::vector<uint8_t> b(23, fill);
    b[0] = 0x30;
    b[1] = 0x53;
    b[2] = 0xB0;
    b[20] = 0xFF;
    b[21] = 0xDD;
    b[22] = 0xDD;
    return b;
}

ClimateController::ClimateController(FakeController& line, Setup setup)
    : line_(line), state_(std::make_shared<State>()) {
    state_->s = std::move(setup);
    const auto state = state_;
    line.Expect([](const Frame& f) { return IsAirconFrame(f, 0x01, 0x0A); }).Respond([state](const Frame& f) {
        return state->OnCommand(f.bytes);
    });
    line.Expect([](const Frame& f) { return IsAirconFrame(f, 0x60, 0x60); }).Respond([state](const Frame& f) {
        return state->OnBusTest(f.bytes);
    });
    line.Expect([](const Frame& f) {
            return f.bytes.size() == 10 && f.bytes[0] == 0xFA && f.bytes[1] == 0x0A && f.bytes[2] == 0x0A &&
                   f.bytes[4] == 0x55 && f.bytes[5] == 0xAA;
        })
        .Respond([state](const Frame& f) { return state->OnModeSearch(f.bytes); });
    // Started last, because the thread uses state_ at once.
    forwarder_ = std::thread([this] { Forward(); });
}

// The flag is set under the mutex so the thread cannot miss it between its check and its sleep.
// The mutex is let go before the join, since the thread must take it again to leave.
ClimateController::~ClimateController() {
    {
        std::lock_guard lock(state_->mu);
        state_->ending = true;
    }
    state_->cv.notify_all();
    forwarder_.join();
}

// The controller forwards what it hears on the bus while the test runs; the
// rules of the line answer under its lock, so the frames go out from here.
void ClimateController::Forward() {
    State& st = *state_;
    std::unique_lock lock(st.mu);
    for (;;) {
        // Sleeps until a test runs with frames to send; with no frames a start is answered but
        // nothing follows.
        st.cv.wait(lock, [&] { return st.ending || (st.forwarding && !st.s.busFrames.empty()); });
        if (st.ending) return;
        const auto gap = std::chrono::milliseconds(st.s.busFrameGapMs);
        // True means the test stopped or the object is going, so the loop starts over without
        // sending. The gap passes before the first frame too.
        if (st.cv.wait_for(lock, gap, [&] { return st.ending || !st.forwarding; })) continue;
        // The frame is copied, as the list is used again: with three frames, next = 4 sends index
        // 1.
        std::vector<uint8_t> frame = st.s.busFrames[st.next++ % st.s.busFrames.size()];
        ++st.forwarded;
        // The mutex is free during Send, so a rule that needs it is not kept waiting by this
        // thread.
        lock.unlock();
        line_.Send(std::move(frame));
        lock.lock();
    }
}

std::vector<uint8_t> ClimateController::GlobalStatus() const {
    std::lock_guard lock(state_->mu);
    return state_->Global();
}

std::vector<uint8_t> ClimateController::UnitStatus(int unit) const {
    std::lock_guard lock(state_->mu);
    return state_->OfUnit(unit);
}

ClimateController::Unit ClimateController::UnitState(int unit) const {
    std::lock_guard lock(state_->mu);
    return state_->s.units[static_cast<size_t>(unit - 1)];
}

int ClimateController::BusTestStarts() const {
    std::lock_guard lock(state_->mu);
    return state_->starts;
}

int ClimateController::BusTestStops() const {
    std::lock_guard lock(state_->mu);
    return state_->stops;
}

int ClimateController::BusFramesForwarded() const {
    std::lock_guard lock(state_->mu);
    return state_->forwarded;
}

}  // namespace fake
