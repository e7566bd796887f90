// What the benchmarks of timed transfers add up: the time each transfer
// took, the time its bytes take on the wire at the line's rate, and the
// pauses the protocol prescribes; reported per transfer with the time that
// lies beyond the two.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

struct TransferTotals {
    double elapsed = 0, wire = 0, pauses = 0;

    // One transfer: its time, the bytes it moved both ways on a line of
    // `baud` (ten bits a byte) and the milliseconds it paused.
    void Add(double elapsedMs, uint64_t bytes, unsigned baud, double pausedMs) {
        elapsed += elapsedMs;
        wire += static_cast<double>(bytes) * 10 * 1000 / baud;
        pauses += pausedMs;
    }

    void Report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations() ? state.iterations() : 1);
        state.counters["elapsed_ms"] = elapsed / n;
        state.counters["wire_ms"] = wire / n;
        state.counters["pauses_ms"] = pauses / n;
        state.counters["beyond_ms"] = (elapsed - wire - pauses) / n;
        state.counters["ratio"] = wire + pauses > 0 ? elapsed / (wire + pauses) : 0;
    }
};

}  // namespace bench
