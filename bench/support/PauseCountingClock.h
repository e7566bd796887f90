// The system clock, counting the sleeps the program takes on purpose: every
// sleep but the watch thread's pass sleep.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/time/Clock.h"
#include "replies/SerialWatchThread.h"

namespace bench {

class PauseCountingClock final : public platform::Clock {
public:
    uint32_t TickCount() override { return platform::SystemClock().TickCount(); }
    void Sleep(uint32_t ms) override {
        if (ms != kSerialWatchThreadLimits.passSleepMs) pausedMs_ += ms;
        platform::SystemClock().Sleep(ms);
    }
    uint64_t PausedMs() const { return pausedMs_; }

private:
    std::atomic<uint64_t> pausedMs_{0};
};

}  // namespace bench
