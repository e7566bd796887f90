// Cost of one send through the shared path, for the frame sizes the pages
// use most: 8-byte requests, 20-byte commands, 64-byte step records and
// 95-byte scene and program records.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <atomic>
#include <thread>

#include "link/ComLink.h"
#include "link/Protocol.h"

namespace {

// A pseudo-terminal whose master side a thread reads and throws away, so
// the line never fills up.
class DrainedLine {
public:
    DrainedLine() {
        char name[128] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
            path_ = name;
            reader_ = std::thread([this] { Drain(); });
        }
    }
    ~DrainedLine() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        ::close(master_);
        ::close(slave_);
    }
    const std::string& Path() const { return path_; }
    size_t Received() const { return received_.load(); }

private:
    void Drain() {
        char buffer[4096];
        while (!stop_) {
            pollfd pfd{master_, POLLIN, 0};
            if (::poll(&pfd, 1, 20) > 0) {
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0) received_ += static_cast<size_t>(n);
            }
        }
    }
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> received_{0};
    std::thread reader_;
};

template <size_t N>
void SendOne(benchmark::State& state, std::array<uint8_t, N>& buffer) {
    DrainedLine line;
    if (line.Path().empty() || g_ComLink.OpenPort(line.Path()) != 1) {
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
