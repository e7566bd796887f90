#include "tests/support/ClimateController.h"

#include <algorithm>

namespace fake {

struct ClimateController::State {
    mutable std::mutex mu;
    Setup s;
    int starts = 0;
    int stops = 0;

    std::vector<uint8_t> Global() const {
        return {0xCA,       0x0A,      s.controlMode, s.fanCoil, s.powerOnDefault, s.temperatureSource,
                s.protocol, s.address, 0xB9};
    }
    std::vector<uint8_t> OfUnit(int unit) const {
        const Unit& u = s.units[static_cast<size_t>(unit - 1)];
        return {0xCA, static_cast<uint8_t>(unit), 0x00, u.mode, u.fan, u.current, u.set, u.exhaust, 0xB9};
    }

    // A command of the tab: what it changes, answered with the status it changed.
    std::vector<std::vector<uint8_t>> OnCommand(const std::vector<uint8_t>& f) {
        std::lock_guard lock(mu);
        const uint8_t unit = f[1];
        if (unit == 0x0A) {
            const bool read = std::all_of(f.begin() + 2, f.begin() + 8, [](uint8_t b) { return b == 0; });
            if (read) return {Global(), OfUnit(1), OfUnit(2)};
            if (f[2] == 1 || f[2] == 2) s.controlMode = f[2];
            if (f[3] >= 1 && f[3] <= 3) s.fanCoil = f[3];
            if (f[3] == 4) s.temperatureSource = f[5];
            if (f[4] == 1) s.powerOnDefault = 1;
            if (f[4] == 2) s.powerOnDefault = 0;
            if (f[6] != 0 && f[3] != 4) s.protocol = f[6];
            if (f[7] != 0) s.address = f[7] == 0xFF ? 0 : f[7];
            return {Global()};
        }
        if (unit != 1 && unit != 2) return {};
        Unit& u = s.units[unit - 1];
        if (f[3] != 0) s.units[0].mode = f[3];
        if (f[4] != 0) u.fan = f[4];
        if (f[6] != 0) u.set = f[6];
        if (f[7] == 0x50 || f[7] == 0x51) s.units[0].exhaust = f[7];
        return {OfUnit(f[3] != 0 || f[7] != 0 ? 1 : unit)};
    }

    std::vector<std::vector<uint8_t>> OnBusTest(const std::vector<uint8_t>& f) {
        std::lock_guard lock(mu);
        if (!std::equal(kAirconBusTestPattern.begin(), kAirconBusTestPattern.end(), f.begin() + 4)) return {};
        if (f[2] == 0x00 && f[3] == 0xFF) {
            ++stops;
            return {};
        }
        if (f[2] != 0x01 || f[3] != 0xFE) return {};
        ++starts;
        std::vector<std::vector<uint8_t>> out{{0xBB, 0, 0, 0, s.busRate[0], s.busRate[1], 0xCC}};
        out.insert(out.end(), s.busFrames.begin(), s.busFrames.end());
        return out;
    }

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

ClimateController::ClimateController(FakeController& line, Setup setup) : state_(std::make_shared<State>()) {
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

}  // namespace fake
