// What the serial watch thread costs while the port is open and nothing
// arrives: processor time per second of wall time (near zero is right: the
// thread waits on the port between passes instead of polling it), and the
// passes it runs per second. Also after the line hung up, where a loop that
// kept reading the dead port would show up at once.
//
// The processor time is the process's (getrusage): the fake controller's
// threads sit in poll and this thread sleeps, so it is the watch thread's.
#include <benchmark/benchmark.h>

#include "app/CVelmoraDlg.h"
#include "bench/support/IdleSeconds.h"
#include "link/ComLink.h"
#include "replies/SerialWatchThread.h"
#include "tests/support/FakeController.h"

namespace {

void BM_WatchThreadIdle(benchmark::State& state) {
    const bool hungUp = state.range(0) == 1;
    fake::FakeController controller;
    CreateSerialWatchThread(g_MainDlg);
    // As after a connect that was answered: the one-off probe stays out.
    g_WatchLoopCount = 0;
    g_ReplyCount = 1;
    if (g_ComLink.OpenPort(controller.SlavePath()) != 1) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    if (hungUp) controller.HangUp();

    bench::IdleSeconds idle;
    long passes = 0;
    for (auto _ : state) {
        const int passesBefore = g_WatchLoopCount;
        idle.SleepOne(state);
        passes += g_WatchLoopCount - passesBefore;
    }
    state.counters["cpu_per_wall_s"] = idle.CpuPerWallSecond();
    state.counters["passes_per_s"] = static_cast<double>(passes) / idle.WallSeconds();

    g_ComLink.ClosePort();
    g_SerialWatchThread.Stop();
    g_PortOpen = 0;
}

}  // namespace

BENCHMARK(BM_WatchThreadIdle)
    ->ArgName("hung_up")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
