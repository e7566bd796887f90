#include "platform/time/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

class MonotonicClock final : public Clock {
public:
    uint32_t TickCount() override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        // Truncating to 32 bits is the intended wrap-around of the tick counter.
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

std::atomic<Clock*> g_CurrentClock{nullptr};

}  // namespace

Clock& SystemClock() {
    static MonotonicClock clock;
    return clock;
}

Clock& CurrentClock() {
    Clock* clock = g_CurrentClock.load(std::memory_order_acquire);
    return clock ? *clock : SystemClock();
}

void SetClock(Clock* clock) { g_CurrentClock.store(clock, std::memory_order_release); }

uint32_t TickCount() { return CurrentClock().TickCount(); }
void Sleep(uint32_t ms) { CurrentClock().Sleep(ms); }

uint32_t VirtualClock::TickCount() {
    std::lock_guard lock(mu_);
    return now_;
}

void VirtualClock::Sleep(uint32_t ms) {
    // No yield: on a busy machine each one gives the processor away for a
    // whole time slice, and a test that runs thousands of passes on virtual
    // time would take minutes. The threads such a loop waits for run
    // beside it and are scheduled by the kernel as usual.
    std::lock_guard lock(mu_);
    now_ += ms;
    sleeps_.push_back(ms);
}

void VirtualClock::Advance(uint32_t ms) {
    std::lock_guard lock(mu_);
    now_ += ms;
}

void VirtualClock::SetTick(uint32_t tick) {
    std::lock_guard lock(mu_);
    now_ = tick;
}

std::vector<uint32_t> VirtualClock::Sleeps() const {
    std::lock_guard lock(mu_);
    return sleeps_;
}

TickStamp TickStamp::At(uint32_t tick) {
    TickStamp stamp;
    stamp.Arm(tick);
    return stamp;
}

void TickStamp::Arm(uint32_t tick) {
    armed_ = true;
    tick_ = tick;
}

void TickStamp::Disarm() {
    armed_ = false;
    tick_ = 0;
}

std::optional<int32_t> TickStamp::Elapsed(uint32_t now) const {
    if (!armed_) return std::nullopt;
    // Unsigned subtraction wraps cleanly; the conversion reads it as signed.
    return static_cast<int32_t>(now - tick_);
}

bool TickStamp::MoreThan(uint32_t now, int32_t ms) const {
    const auto elapsed = Elapsed(now);
    return elapsed && *elapsed > ms;
}

}  // namespace platform
