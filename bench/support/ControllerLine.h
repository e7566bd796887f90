// The main window's port on the fake controller's line, for the benchmarks
// that time whole exchanges on the system clock: the program's pauses
// counted (PauseCountingClock), the templates registered, the test driver in
// place of a display, the priority left as it is, and the fake's line listed
// as ttyUSB0, the only port. The benchmark adds the controller's sides it
// needs, arranges the main window's run on Driver() and runs it.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "bench/support/PauseCountingClock.h"
#include "bench/support/TransferTotals.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"
#include "tests/support/FakeController.h"
#include "tests/support/PortDirectory.h"

namespace bench {

inline constexpr int kExchangeDeadlineMs = 60000;

class ControllerLine {
public:
    // Skips the benchmark when the port cannot be listed; Ready() says so.
    explicit ControllerLine(benchmark::State& state);
    // End(), when the benchmark has not called it.
    ~ControllerLine();
    ControllerLine(const ControllerLine&) = delete;
    ControllerLine& operator=(const ControllerLine&) = delete;

    bool Ready() const { return ready_; }
    ui::test::Driver& Driver() { return driver_; }
    fake::FakeController& Line() { return line_; }
    const PauseCountingClock& Clock() const { return installed_.clock; }

    // A box with `text` has been shown since the boxes were last cleared.
    bool BoxShown(const std::string& text) const;
    // Pumps until `done`, at most kExchangeDeadlineMs.
    bool PumpUntil(const std::function<bool()>& done);
    // The main window's connect on the first port, until "读取完毕" is shown.
    bool Connect(ui::Dialog& main);

    // The worker threads stopped, the port closed, a transfer it left
    // abandoned, the link down, the ports back in /dev and the clock the
    // system's. Called after the main window's run and before the
    // controller's sides end, which answer the line until then.
    void End();

private:
    // Put in place before the driver and the line are made.
    struct Installed {
        Installed();
        PauseCountingClock clock;
    };
    Installed installed_;
    ui::test::Driver driver_;
    fake::FakeController line_;
    fake::PortDirectory ports_;
    bool ready_ = false;
    bool ended_ = false;
};

// One transfer timed on the line: made as it starts (the bytes both ways,
// the pauses and the time so far), ended once it has ended.
class TimedTransfer {
public:
    explicit TimedTransfer(ControllerLine& run);

    // The transfer's time as the iteration's, its figures added to `totals`
    // at `baud`; then, outside the timing, pumps until `settled` (the line
    // back at its normal speed for the next).
    void End(benchmark::State& state, TransferTotals& totals, unsigned baud, const std::function<bool()>& settled);

private:
    ControllerLine& run_;
    uint64_t bytes_;
    uint64_t pausedMs_;
    std::chrono::steady_clock::time_point start_;
};

// A new folder under /tmp named `prefix` and six letters, removed with all in
// it at the end; Path() is empty when none could be made.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace bench
