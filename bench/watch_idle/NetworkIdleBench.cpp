// What the two network threads cost while the network link is up and no
// datagram comes: processor time per second of wall time. Both wait on
// their socket with a time-out, so the figure belongs near the serial watch
// thread's idle one (watch_idle_bench), far from a core.
//
// The processor time is the process's (getrusage): nothing else runs in it
// while the benchmark sleeps.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "app/CVelmoraDlg.h"
#include "link/ComLink.h"
#include "replies/NetworkThreads.h"

namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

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

    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        cpu += ProcessCpuSeconds() - cpuBefore;
        wall += elapsed.count();
        state.SetIterationTime(elapsed.count());
    }
    state.counters["cpu_per_wall_s"] = cpu / wall;

    g_ComLink.CloseNetwork();
    g_DiscoveryThread.Stop();
    g_UdpReceiveThread.Stop();
}

}  // namespace

BENCHMARK(BM_NetworkThreadsIdle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
