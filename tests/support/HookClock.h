// Virtual time that records each sleep and can run something in it, as the
// user-interface thread would look at the window while the pause lasts.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/time/Clock.h"

namespace fake {

class HookClock final : public platform::Clock {
public:
    uint32_t TickCount() override { return now_; }
    void Sleep(uint32_t ms) override {
        sleeps.push_back(ms);
        now_ += ms;
        if (onSleep) onSleep(ms);
    }
    std::vector<uint32_t> sleeps;
    std::function<void(uint32_t ms)> onSleep;

private:
    uint32_t now_ = 1;
};

}  // namespace fake
