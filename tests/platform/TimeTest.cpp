/*
 * Checks interval arithmetic on a 32-bit millisecond counter that wraps, and the clocks that
 * supply it. A stamp keeps whether it is armed apart from its tick, and measures intervals as
 * signed differences. The virtual clock advances by the time slept instead of waiting, and
 * SetClock puts it behind the process-wide Sleep and TickCount until it is taken out again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/time/Clock.h"

using platform::TickStamp;
using platform::VirtualClock;

TEST(TickStamp, OffIsAStateOfItsOwnNotATickValue) {
    const TickStamp off;
    EXPECT_FALSE(off.Armed());
    EXPECT_FALSE(off.Elapsed(123456).has_value());
    EXPECT_FALSE(off.MoreThan(0xFFFFFFFFu, 0));

    // The ticks that used to mean "off" are ordinary stamps here.
    for (uint32_t tick : {0u, 1000u, 2000u, 3000u}) {
        const TickStamp stamp = TickStamp::At(tick);
        EXPECT_TRUE(stamp.Armed()) << tick;
        EXPECT_EQ(stamp.Elapsed(tick + 60), 60) << tick;
        EXPECT_NE(stamp, off) << tick;
    }

    TickStamp stamp = TickStamp::At(42);
    stamp.Disarm();
    EXPECT_EQ(stamp, off);
}

struct ElapsedCase {
    const char* what;
    uint32_t armedAt;
    uint32_t now;
    int32_t elapsed;
};

TEST(TickStamp, ElapsedIsTheSignedDifferenceAcrossBothWraps) {
    // The difference wraps in 32 bits and is then read as signed: 0x100 - 0xFFFFFF00 is 0x200, or
    // 512, while 900 - 1000 gives -100.
    const ElapsedCase cases[] = {
        {"plain", 5000, 15001, 10001},
        {"same tick", 77, 77, 0},
        {"counter wraps at 2^32 (49.7 days)", 0xFFFFFF00u, 0x00000100u, 512},
        {"counter crosses 2^31 (24.8 days)", 0x7FFFFF00u, 0x80000100u, 512},
        {"stamp just before the wrap", 0xFFFFFFFFu, 0x00000000u, 1},
        {"clock read before the stamp", 1000, 900, -100},
    };
    for (const auto& c : cases) {
        const TickStamp stamp = TickStamp::At(c.armedAt);
        EXPECT_EQ(stamp.Elapsed(c.now), c.elapsed) << c.what;
    }
}

TEST(TickStamp, MoreThanIsStrict) {
    const TickStamp stamp = TickStamp::At(0xFFFFF000u);  // 4096 ms before the wrap
    EXPECT_FALSE(stamp.MoreThan(0xFFFFF000u + 10000u, 10000));
    EXPECT_TRUE(stamp.MoreThan(0xFFFFF000u + 10001u, 10000));
    // Now is one tick before the stamp, so the interval is -1; read as unsigned it would be
    // 4294967295 and exceed the limit.
    EXPECT_FALSE(stamp.MoreThan(0xFFFFEFFFu, 0));  // negative interval
}

TEST(VirtualClock, SleepAdvancesTimeAndIsRecorded) {
    VirtualClock clock(0xFFFFFFF0u);
    clock.Sleep(100);
    // Sixteen ticks reach the wrap and the other 84, 0x54, count on from zero.
    EXPECT_EQ(clock.TickCount(), 0x54u);  // wrapped
    clock.Advance(6);
    EXPECT_EQ(clock.TickCount(), 0x5Au);
    clock.Sleep(1500);
    EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{100, 1500}));
    clock.SetTick(7);
    EXPECT_EQ(clock.TickCount(), 7u);
}

TEST(VirtualClock, ThreadsSleepingHoursOfVirtualTimeFinishAtOnce) {
    VirtualClock clock;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&clock] {
            for (int i = 0; i < 1000; ++i) clock.Sleep(10000);
        });
    }
    for (auto& t : threads) t.join();
    // 40,000,000 fits in 32 bits, so an update lost between the four threads would show as a
    // smaller total.
    EXPECT_EQ(clock.TickCount(), 4u * 1000u * 10000u);
    EXPECT_EQ(clock.Sleeps().size(), 4000u);
}

TEST(CurrentClock, ATestInstallsVirtualTimeForTheWholeProcess) {
    EXPECT_EQ(&platform::CurrentClock(), &platform::SystemClock());
    VirtualClock clock(500);
    platform::SetClock(&clock);
    platform::Sleep(60000);
    EXPECT_EQ(platform::TickCount(), 60500u);
    std::thread([] { platform::Sleep(40); }).join();
    EXPECT_EQ(platform::TickCount(), 60540u);
    // Installed by address, the local clock must be taken out before the test ends and destroys
    // it.
    platform::SetClock(nullptr);
    EXPECT_EQ(&platform::CurrentClock(), &platform::SystemClock());
}

TEST(SystemClock, CountsTheMonotonicClock) {
    auto steadyMs = [] {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
    const TickStamp before = TickStamp::At(steadyMs());
    const uint32_t tick = platform::SystemClock().TickCount();
    const TickStamp after = TickStamp::At(steadyMs());
    // The tick must lie between the two readings; signed differences keep this true even if the
    // counter wraps in between.
    EXPECT_GE(*before.Elapsed(tick), 0);
    EXPECT_LE(*after.Elapsed(tick), 0);
}
