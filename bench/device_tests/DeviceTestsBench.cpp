// Cost of the DMX test's two hot paths with its window open: one FD 40 F2
// page reply routed, shown on the 20 sliders and edits and kept in the frame
// buffer; one slider release to its 64-byte channel frame written to a
// pseudo-terminal. Both against the line time of a 64-byte frame, 67 ms at
// 9600 baud.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>
#include <string>
#include <thread>

#include "app/CVelmoraDlg.h"
#include "link/ComLink.h"
#include "link/replies/ReplyDispatcher.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "tests/dispatch/Replies.h"

namespace {

using dispatch_test::Bytes;

ui::test::Driver* g_Driver = nullptr;

// A pseudo-terminal whose master side a thread reads and throws away.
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

private:
    void Drain() {
        char buffer[4096];
        while (!stop_) {
            pollfd pfd{master_, POLLIN, 0};
            if (::poll(&pfd, 1, 20) > 0 && ::read(master_, buffer, sizeof buffer) < 0) break;
        }
    }
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

void PumpNowAndThen(benchmark::State& state, int64_t n) {
    if (n % 256 != 0) return;
    state.PauseTiming();
    g_Driver->Pump();
    state.ResumeTiming();
}

void BM_DmxTestPageReplyShownAndKept(benchmark::State& state) {
    Bytes reply = dispatch_test::Fd(0x40, 0xF2, {{4, 0x10}, {5, 0x01}, {6, 0x01}});
    int64_t n = 0;
    for (auto _ : state) {
        // A new value each time, so the controls change; the sum follows.
        const uint8_t old = reply[10];
        reply[10] = static_cast<uint8_t>(n);
        reply[63] = static_cast<uint8_t>(reply[63] - old + reply[10]);
        replies::RouteBurst(reply);
        PumpNowAndThen(state, ++n);
    }
    state.SetItemsProcessed(state.iterations());
    g_Driver->Pump();
    // A reply whose sum failed would have cost a box, not the showing.
    if (!g_Driver->Boxes().empty()) state.SkipWithError("a reply was refused");
}
BENCHMARK(BM_DmxTestPageReplyShownAndKept);

void BM_DmxTestSliderReleaseToFrameWritten(benchmark::State& state) {
    DrainedLine line;
    if (line.Path().empty() || g_ComLink.OpenPort(line.Path()) != 1) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int slider = CDmxTestDialog::kChannelSliders[3];
    int64_t n = 0;
    for (auto _ : state) {
        g_DmxTestDlg.Item(slider).SetPos(static_cast<int>(n % 256));
        ui::input::ReleaseSlider(g_DmxTestDlg, slider);
        PumpNowAndThen(state, ++n);
    }
    g_ComLink.ClosePort();
    state.SetItemsProcessed(state.iterations());
    g_Driver->Pump();
}
BENCHMARK(BM_DmxTestSliderReleaseToFrameWritten);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    resources::RegisterTemplates();
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    ui::test::Driver driver;
    g_Driver = &driver;
    driver.OnModal(resources::kDmxTestDialog, [](ui::Dialog&) { benchmark::RunSpecifiedBenchmarks(); });
    driver.OnModal(resources::kMainDialog, [](ui::Dialog&) {
        g_DmxTestOpen = 1;
        g_DmxTestDlg.DoModal();
    });
    g_MainDlg.DoModal();
    benchmark::Shutdown();
    platform::SetClock(nullptr);
    return 0;
}
