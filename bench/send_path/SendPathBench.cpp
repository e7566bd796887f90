// Cost of one send through the shared path, for the frame sizes the pages
// use most: 8-byte requests, 20-byte commands, 64-byte step records and
// 95-byte scene and program records.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/support/DrainedLine.h"
#include "link/ComLink.h"
#include "link/Protocol.h"

namespace {

template <size_t N>
void SendOne(benchmark::State& state, std::array<uint8_t, N>& buffer) {
    bench::DrainedLine line;
    if (!line.OpenPort()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    uint8_t counter = 0;
    for (auto _ : state) {
        const int written = SendFrame(buffer, N, SEND_DEFAULT, [&](std::span<uint8_t> f) {
            f[0] = FRAME_COMMAND;
            f[1] = static_cast<uint8_t>(N);
            f[2] = CMD_SCENE_READ;
            f[4] = counter++;
        });
        benchmark::DoNotOptimize(written);
    }
    g_ComLink.ClosePort();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(N));
}

void BM_Send8(benchmark::State& state) { SendOne(state, g_RequestFrame); }
void BM_Send20(benchmark::State& state) { SendOne(state, g_CommandFrame20); }
void BM_Send64(benchmark::State& state) { SendOne(state, g_LightStepFrame); }
void BM_Send95(benchmark::State& state) { SendOne(state, g_ProgramFrame); }

}  // namespace

BENCHMARK(BM_Send8);
BENCHMARK(BM_Send20);
BENCHMARK(BM_Send64);
BENCHMARK(BM_Send95);

BENCHMARK_MAIN();
