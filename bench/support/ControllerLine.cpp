/*
 * Runs the main window against a fake serial line on real time and undoes the global setup once.
 * The constructor links the line into its own port directory and points g_ComLink there, then
 * Connect and PumpUntil drive the window. TimedTransfer brackets one exchange by subtracting
 * earlier byte and pause counts from later ones.
 */
#include "bench/support/ControllerLine.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "link/ComLink.h"
#include "platform/time/Clock.h"
#include "replies/BlockTransfer.h"
#include "resources/Templates.h"

namespace bench {

namespace {

bool KeepPriority() { return true; }

}  // namespace

ControllerLine::Installed::Installed() {
    app::SetPriorityRaiser(KeepPriority);
    platform::SetClock(&clock);
    resources::RegisterTemplates();
}

ControllerLine::ControllerLine(benchmark::State& state) {
    if (!ports_.Link("ttyUSB0", line_.SlavePath())) {
        state.SkipWithError("cannot link the port");
        return;
    }
    g_ComLink.SetPortDirectory(ports_.Path());
    ready_ = true;
}

ControllerLine::~ControllerLine() { End(); }

bool ControllerLine::BoxShown(const std::string& text) const {
    for (const auto& box : driver_.Boxes())
        if (box.request.text == text) return true;
    return false;
}

bool ControllerLine::PumpUntil(const std::function<bool()>& done) {
    return driver_.PumpUntil(done, kExchangeDeadlineMs);
}

bool ControllerLine::Connect(ui::Dialog& main) {
    ui::input::ChooseItem(main, CVelmoraDlg::kPortList, 0);
    ui::input::Click(main, CVelmoraDlg::kSerialConnectButton);
    return PumpUntil([&] { return BoxShown("读取完毕"); });
}

// The flag makes a second call, such as the destructor's after an explicit one, do nothing. The
// clock is reset here because it lives in installed_ and dies with this object.
void ControllerLine::End() {
    if (ended_) return;
    ended_ = true;
    app::StopWorkerThreads();
    g_ComLink.ClosePort();
    transfer::Abandon();
    g_PortOpen = 0;
    g_Connected = 0;
    g_ComLink.SetPortDirectory("/dev");
    platform::SetClock(nullptr);
}

TimedTransfer::TimedTransfer(ControllerLine& run)
    : run_(run),
      bytes_(run.Line().BytesSent() + run.Line().BytesReceived()),
      pausedMs_(run.Clock().PausedMs()),
      start_(std::chrono::steady_clock::now()) {}

void TimedTransfer::End(benchmark::State& state, TransferTotals& totals, unsigned baud,
                        const std::function<bool()>& settled) {
    // Taken before the bookkeeping below, so that stays out of the measured time.
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start_;
    state.SetIterationTime(elapsed.count() / 1000);
    const uint64_t bytes = run_.Line().BytesSent() + run_.Line().BytesReceived() - bytes_;
    // The byte difference becomes wire time: 1152 bytes at 115200 baud count as 100 ms.
    totals.Add(elapsed.count(), bytes, baud, static_cast<double>(run_.Clock().PausedMs() - pausedMs_));
    state.PauseTiming();
    run_.PumpUntil(settled);
    state.ResumeTiming();
}

// mkdtemp rewrites the six X's in place, so it needs a writable, null-terminated buffer. On
// failure path_ stays empty and the destructor removes nothing.
TempFolder::TempFolder(const std::string& prefix) {
    std::vector<char> pattern(prefix.begin(), prefix.end());
    for (char c : std::string("XXXXXX")) pattern.push_back(c);
    pattern.push_back('\0');
    if (::mkdtemp(pattern.data())) path_ = pattern.data();
}

TempFolder::~TempFolder() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
}

}  // namespace bench
