// Millisecond ticks and sleeps behind one interface, so that tests can run
// the transfer time-outs and the dispatcher's pauses on virtual time.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed point; wraps after 2^32 ms (49.7 days).
    virtual uint32_t TickCount() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

// The monotonic clock of the machine (never the wall clock).
Clock& SystemClock();

// The clock the program uses: SystemClock() unless a test installed another.
Clock& CurrentClock();
// Installs a clock for the whole process; nullptr goes back to SystemClock().
// The clock must outlive every thread that may still use it.
void SetClock(Clock* clock);

// Shorthands for CurrentClock().
uint32_t TickCount();
void Sleep(uint32_t ms);

// Virtual time for tests. Sleep advances the time by the amount slept and
// returns at once, so a thread that sleeps costs no real time; the test
// moves time on with Advance. Safe to use from several threads.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(uint32_t startTick = 0) : now_(startTick) {}

    uint32_t TickCount() override;
    void Sleep(uint32_t ms) override;

    void Advance(uint32_t ms);
    void SetTick(uint32_t tick);
    // Every Sleep so far, in order, so a test can see the pauses taken.
    std::vector<uint32_t> Sleeps() const;

private:
    mutable std::mutex mu_;
    uint32_t now_;
    std::vector<uint32_t> sleeps_;
};

// A timer stamp: either off, or armed at a tick. Elapsed time is the signed
// 32-bit difference of ticks, so a stamp taken before the tick counter wraps
// (49.7 days) or crosses 2^31 (24.8 days) still measures correctly. "Off" is
// a state of its own: no tick value, 0 included, can be mistaken for it.
class TickStamp {
public:
    TickStamp() = default;  // off
    static TickStamp At(uint32_t tick);

    void Arm(uint32_t tick);
    void Disarm();
    bool Armed() const { return armed_; }
    // The tick it was armed at; only meaningful while armed.
    uint32_t Tick() const { return tick_; }

    // now - tick as a signed 32-bit number; nothing while off. An interval
    // of more than 2^31 - 1 ms reads negative, as signed subtraction does.
    std::optional<int32_t> Elapsed(uint32_t now) const;
    // Armed and more than `ms` milliseconds have passed.
    bool MoreThan(uint32_t now, int32_t ms) const;

    bool operator==(const TickStamp&) const = default;

private:
    bool armed_ = false;
    uint32_t tick_ = 0;
};

}  // namespace platform
