// What an idle benchmark measures: seconds slept in turn, each one an
// iteration's wall time, and the processor time the whole process took in
// them (getrusage: nothing but the threads measured runs while it sleeps).
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace bench {

class IdleSeconds {
public:
    // Sleeps one second, its wall time the iteration's.
    void SleepOne(benchmark::State& state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        cpu_ += ProcessCpuSeconds() - cpuBefore;
        wall_ += elapsed.count();
        state.SetIterationTime(elapsed.count());
    }

    double WallSeconds() const { return wall_; }
    double CpuPerWallSecond() const { return cpu_ / wall_; }

private:
    static double ProcessCpuSeconds() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    double cpu_ = 0;
    double wall_ = 0;
};

}  // namespace bench
