// From the last byte of a reply on the line to its handler: the serial watch
// thread as it runs (waiting on the port, its 20 ms quiet window), a reply
// written into a pseudo-terminal at once or a byte at a time at 9600 baud,
// and the moment its row of the routing table takes it.
//
//   reply:0  a scene status FC A5 00 00 B9 32: whole at its last byte,
//            handed over at once
//   reply:1  a bus frame of form A (21 bytes, EE EE): form B may still fit
//            it with one more byte, so it waits out the quiet window
//   reply:2  a bus frame of forms A and B (22 bytes, EE EE FF): whole at its
//            last byte
//   paced:1  the bytes a byte time apart, so the burst is under way when
//            its last byte comes
//
// Each iteration's time is the handover alone; the pass that follows it ends
// before the next reply is written, so no pass sleep is counted.
//
// BM_BusyLine: 10 s of bus frames back to back at 9600 baud (forms A, B, C
// and A-and-B in turn), a byte at its byte time, the line never quiet, and
// after every seventh frame a noise byte, in turn the first byte of an FD
// reply, a scene echo, an air-conditioner status, a scene status and a
// baud-rate answer: the frames lost (none may be) and the time from each
// frame's last byte to its row of the routing table, whose handler logs it.
// Median and worst over the run, and the medians of its first and last
// thirds, which stay alike: nothing builds up while the line stays busy. A
// form-A frame is whole at the next frame's first byte (one that nothing
// follows waits out the quiet window, as it must); a frame behind a noise
// byte waits until the reply that byte would begin is found to be none.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "climate/AirtestLog.h"
#include "climate/CAirtestDialog.h"
#include "link/ComLink.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "tests/support/ClimateController.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = std::chrono::seconds(10);
// One byte at 9600 baud, 8N1.
constexpr auto kByteTime = std::chrono::microseconds(10'000'000 / 9600);

// The replies, by the benchmark's first argument.
std::vector<uint8_t> Reply(int64_t which) {
    switch (which) {
        case 0:
            return {0xFC, 0xA5, 0x00, 0x00, 0xB9, 0x32};
        case 1:
            return fake::BusFormA(0x11);
        default:
            return fake::BusFormAandB(0x11);
    }
}

// The time the routing table took the latest reply.
class Handed {
public:
    void Note() {
        std::lock_guard lock(mu_);
        at_ = Clock::now();
        cv_.notify_all();
    }
    void Forget() {
        std::lock_guard lock(mu_);
        at_.reset();
    }
    std::optional<Clock::time_point> Wait() {
        std::unique_lock lock(mu_);
        cv_.wait_for(lock, kDeadline, [&] { return at_.has_value(); });
        return at_;
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::optional<Clock::time_point> at_;
};

// The pass that handed the reply over has ended: the next one waits on the port.
bool PassEnded(int before) {
    const auto deadline = Clock::now() + kDeadline;
    while (g_WatchLoopCount <= before) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The tool's port open on a pseudo-terminal, the watch thread running over
// it as after a connect that was answered (the one-off probe stays out);
// closed, with the route trace and the bus log, when it goes.
class WatchedLine {
public:
    explicit WatchedLine(benchmark::State& state) {
        char name[128];
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        CreateSerialWatchThread(g_MainDlg);
        g_WatchLoopCount = 0;
        g_ReplyCount = 1;
        if (g_ComLink.OpenPort(name) != 1) {
            state.SkipWithError("cannot open the pseudo-terminal");
            return;
        }
        open_ = true;
    }
    WatchedLine(const WatchedLine&) = delete;
    WatchedLine& operator=(const WatchedLine&) = delete;
    ~WatchedLine() {
        g_ComLink.ClosePort();
        g_SerialWatchThread.Stop();
        g_PortOpen = 0;
        replies::SetRouteTrace({});
        airtest::ClearLog();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }

    bool Open() const { return open_; }
    // The controller's end.
    int Master() const { return master_; }

private:
    int master_ = -1;
    int slave_ = -1;
    bool open_ = false;
};

void BM_LastByteToHandler(benchmark::State& state) {
    const std::vector<uint8_t> reply = Reply(state.range(0));
    const bool paced = state.range(1) == 1;

    Handed handed;
    replies::SetRouteTrace([&](const replies::RouteEvent&) { handed.Note(); });
    const WatchedLine line(state);
    if (!line.Open()) return;
    const int master = line.Master();

    double slowest = 0;
    for (auto _ : state) {
        handed.Forget();
        const int passes = g_WatchLoopCount;
        Clock::time_point lastByte;
        if (paced) {
            const auto start = Clock::now();
            for (size_t i = 0; i < reply.size(); ++i) {
                std::this_thread::sleep_until(start + kByteTime * static_cast<int>(i + 1));
                if (::write(master, &reply[i], 1) != 1) state.SkipWithError("write failed");
            }
            lastByte = Clock::now();
        } else {
            if (::write(master, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size()))
                state.SkipWithError("write failed");
            lastByte = Clock::now();
        }
        const std::optional<Clock::time_point> at = handed.Wait();
        if (!at) {
            state.SkipWithError("the reply was never handed over");
            break;
        }
        const std::chrono::duration<double> took = std::max(*at - lastByte, Clock::duration::zero());
        state.SetIterationTime(took.count());
        slowest = std::max(slowest, took.count());
        if (!PassEnded(passes)) {
            state.SkipWithError("the pass did not end");
            break;
        }
    }
    state.counters["slowest_ms"] = slowest * 1000;
}

// The frames of the busy line, in turn.
std::vector<uint8_t> BusFrame(size_t i) {
    const auto fill = static_cast<uint8_t>(0x10 + i % 0x40);
    switch (i % 4) {
        case 0:
            return fake::BusFormA(fill);
        case 1:
            return fake::BusFormB(fill);
        case 2:
            return fake::BusFormC(fill);
        default:
            return fake::BusFormAandB(fill);
    }
}

double MedianMs(std::vector<double> ms) {
    if (ms.empty()) return 0;
    std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
}

// The noise bytes, in turn, each after every seventh frame.
constexpr uint8_t kNoise[] = {0xFD, 0xFB, 0xCA, 0xFC, 0xBB};
constexpr size_t kNoiseEvery = 7;

void BM_BusyLine(benchmark::State& state) {
    constexpr auto kRun = std::chrono::seconds(10);
    // The last frame is not one of form A alone, which nothing would follow.
    size_t frames = static_cast<size_t>(kRun / kByteTime) / (BusFrame(0).size() + 1);
    if ((frames - 1) % 4 == 0) ++frames;

    std::mutex mu;
    std::vector<std::pair<Clock::time_point, std::vector<uint8_t>>> routed;
    replies::SetRouteTrace([&](const replies::RouteEvent& e) {
        const auto now = Clock::now();
        std::lock_guard lock(mu);
        routed.emplace_back(now, std::vector<uint8_t>(e.reply.begin(), e.reply.end()));
    });
    const WatchedLine line(state);
    if (!line.Open()) return;

    // What the frames log, each alone.
    airtest::ClearLog();
    g_AirTestLineNumber = 0;
    for (size_t f = 0; f < frames; ++f) airtest::LogFrame(BusFrame(f));
    const std::string alone = airtest::LogText();

    for (auto _ : state) {
        {
            std::lock_guard lock(mu);
            routed.clear();
        }
        airtest::ClearLog();
        g_AirTestLineNumber = 0;
        std::vector<Clock::time_point> lastByte(frames);
        const auto start = Clock::now();
        size_t sent = 0;
        const auto send = [&](uint8_t b) {
            std::this_thread::sleep_until(start + kByteTime * static_cast<int>(++sent));
            if (::write(line.Master(), &b, 1) != 1) state.SkipWithError("write failed");
        };
        for (size_t f = 0; f < frames; ++f) {
            for (const uint8_t b : BusFrame(f)) send(b);
            lastByte[f] = Clock::now();
            if (f % kNoiseEvery == kNoiseEvery - 1 && f + 1 < frames) send(kNoise[f / kNoiseEvery % std::size(kNoise)]);
        }
        // The last frame, whatever its form, is whole by the quiet window.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));

        // Each frame routed in order, at its own time; anything else routed
        // is a reply the line never carried.
        std::lock_guard lock(mu);
        std::vector<double> ms;
        size_t r = 0;
        size_t lost = 0;
        for (size_t f = 0; f < frames; ++f) {
            const std::vector<uint8_t> frame = BusFrame(f);
            size_t at = r;
            while (at < routed.size() && at < r + 8 && routed[at].second != frame) ++at;
            if (at == routed.size() || routed[at].second != frame) {
                ++lost;
                continue;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(
                             std::max(routed[at].first - lastByte[f], Clock::duration::zero()))
                             .count());
            r = at + 1;
        }
        const size_t third = ms.size() / 3;
        state.SetIterationTime(MedianMs(ms) / 1000);
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["noise_bytes"] = static_cast<double>((frames - 1) / kNoiseEvery);
        state.counters["frames_lost"] = static_cast<double>(lost);
        state.counters["other_replies"] = static_cast<double>(routed.size() - ms.size());
        state.counters["log_as_alone"] = airtest::LogText() == alone ? 1 : 0;
        if (ms.empty()) break;
        state.counters["median_ms"] = MedianMs(ms);
        state.counters["worst_ms"] = *std::max_element(ms.begin(), ms.end());
        state.counters["first_third_median_ms"] =
            MedianMs({ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(third)});
        state.counters["last_third_median_ms"] = MedianMs({ms.end() - static_cast<std::ptrdiff_t>(third), ms.end()});
    }
}

}  // namespace

BENCHMARK(BM_BusyLine)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LastByteToHandler)
    ->ArgNames({"reply", "paced"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
