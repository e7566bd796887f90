// What the two network threads cost while the network link is up and no
// datagram comes: processor time per second of wall time. Both wait on
// their socket with a time-out, so the figure belongs near the serial watch
// thread's idle one (watch_idle_bench), far from a core.
//
// The processor time is the process's (getrusage): nothing else runs in it
// while the benchmark sleeps.
#include <benchmark/benchmark.h>

#include "app/CVelmoraDlg.h"
#include "bench/support/IdleSeconds.h"
#include "link/ComLink.h"
#include "replies/NetworkThreads.h"

namespace {

void BM_NetworkThreadsIdle(benchmark::State& state) {
    // Free loopback ports: nothing answers and nothing is sent to them.
    g_ComLink.SetNetworkPorts(
        {.broadcastAddress = platform::kLoopbackAddress, .devicePort = 9, .discoveryPort = 0, .receivePort = 0});
    CreateNetworkThreads(g_MainDlg.Item(CVelmoraDlg::kDeviceList));
    if (!g_ComLink.OpenNetworkSockets()) {
        state.SkipWithError("cannot open the loopback sockets");
        return;
    }
    g_DiscoveryThread.Resume();
    g_UdpReceiveThread.Resume();

    bench::IdleSeconds idle;
    for (auto _ : state) idle.SleepOne(state);
    state.counters["cpu_per_wall_s"] = idle.CpuPerWallSecond();

    g_ComLink.CloseNetwork();
    g_DiscoveryThread.Stop();
    g_UdpReceiveThread.Stop();
}

}  // namespace

BENCHMARK(BM_NetworkThreadsIdle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
