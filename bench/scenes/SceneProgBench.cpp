// The scene programming dialog against the fake controller on a line paced
// at 9600 baud: opening "场景5" until its effect record has been shown, and a
// lamp slider's release until its 95 bytes are written.
//
// Counters of the opening, per iteration:
//   elapsed_ms  from the click on "场景5" to the effect record shown
//   wire_ms     the four frames on the line (the two reads, the two records)
//   pauses_ms   the sleeps the dispatcher takes on purpose (100 ms before the
//               record is shown, 20 ms after each of the first two lamps)
//   quiet_ms    the watch thread's quiet windows: none here, since it hands
//               a burst over as soon as its bytes are whole replies and
//               waits out the quiet window only for bytes that are not
//   beyond_ms   elapsed - wire - pauses - quiet: the tool's own cost
// The pauses are measured: every sleep of the program goes through the clock
// the run installs, and those other than the watch thread's pass sleep are
// counted. The release runs with the line unpaced and the writes unanswered:
// it measures the handler, the guard, the patch, the sum and the write.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/CVelmoraDlg.h"
#include "bench/support/ControllerLine.h"
#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "platform/ui/TestDriver.h"
#include "resources/ResourceIds.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "scenes/SceneRecords.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/SceneController.h"
#include "tests/support/Wait.h"

namespace {

constexpr unsigned kLineRate = 9600;
constexpr int kDeadlineMs = bench::kExchangeDeadlineMs;
constexpr int kScene = 5;
constexpr double kFourFramesBytes = 8 + 95 + 8 + 54;

// The main window connected to a fake B3 with its scenes; `work` inside.
void Connected(benchmark::State& state, bool echoWrites, const std::function<void(bench::ControllerLine&)>& work) {
    bench::ControllerLine run(state);
    if (!run.Ready()) return;
    fake::Controller controller(run.Line(), {.model = 0xB3});
    fake::SceneController scenes(run.Line(), {.model = 0xB3, .echoWrites = echoWrites});
    run.Driver().OnModal(resources::kMainDialog, [&](ui::Dialog& dlg) {
        if (!run.Connect(dlg) ||
            !run.PumpUntil([] { return g_SceneTabDlg.Item(Dialog1::kSceneButtons[5]).Enabled(); })) {
            state.SkipWithError("the connect did not complete");
        } else {
            work(run);
        }
        dlg.EndDialog(ui::IDCANCEL);
    });
    g_MainDlg.DoModal();
    run.End();
}

bool EffectShownSince(uint64_t arrival) {
    const records::HeldRecord held = records::HeldIn(records::Buffer::Effect);
    return held.kind == records::Held::EffectRecord && held.key == kScene && held.arrival >= arrival;
}

void BM_OpenScene5ToEffectShown(benchmark::State& state) {
    double elapsedMs = 0, wireMs = 0, pausesMs = 0;
    Connected(state, true, [&](bench::ControllerLine& run) {
        ui::test::Driver& driver = run.Driver();
        fake::FakeController& line = run.Line();
        line.PaceAtLineRate(true);
        std::optional<double> shownMs;
        std::chrono::steady_clock::time_point start;
        uint64_t arrival = 0;
        driver.OnModal(resources::kSceneProgDialog, [&](ui::Dialog& dlg) {
            if (driver.PumpUntil([&] { return EffectShownSince(arrival); }, kDeadlineMs))
                shownMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            dlg.EndDialog(ui::IDCANCEL);
        });
        for (auto _ : state) {
            shownMs.reset();
            arrival = records::NextArrival();
            const uint64_t bytesBefore = line.BytesSent() + line.BytesReceived();
            const uint64_t pausedBefore = run.Clock().PausedMs();
            start = std::chrono::steady_clock::now();
            ui::input::Click(g_SceneTabDlg, Dialog1::kSceneButtons[5]);
            if (!shownMs) {
                state.SkipWithError("the effect record was not shown");
                break;
            }
            state.SetIterationTime(*shownMs / 1000);
            elapsedMs += *shownMs;
            wireMs +=
                static_cast<double>(line.BytesSent() + line.BytesReceived() - bytesBefore) * 10 * 1000 / kLineRate;
            pausesMs += static_cast<double>(run.Clock().PausedMs() - pausedBefore);
        }
    });
    const double n = static_cast<double>(state.iterations() ? state.iterations() : 1);
    const double quietMs = 0;
    state.counters["elapsed_ms"] = elapsedMs / n;
    state.counters["wire_ms"] = wireMs / n;
    state.counters["four_frames_ms"] = kFourFramesBytes * 10 * 1000 / kLineRate;
    state.counters["pauses_ms"] = pausesMs / n;
    state.counters["quiet_ms"] = quietMs;
    state.counters["beyond_ms"] = (elapsedMs - wireMs - pausesMs) / n - quietMs;
}

void BM_LampSliderReleaseToWrite(benchmark::State& state) {
    Connected(state, false, [&](bench::ControllerLine& run) {
        ui::test::Driver& driver = run.Driver();
        fake::FakeController& line = run.Line();
        const uint64_t arrival = records::NextArrival();
        driver.OnModal(resources::kSceneProgDialog, [&](ui::Dialog& dlg) {
            if (!driver.PumpUntil([&] { return EffectShownSince(arrival); }, kDeadlineMs)) {
                state.SkipWithError("the scene was not shown");
                dlg.EndDialog(ui::IDCANCEL);
                return;
            }
            const int slider = CSceneProg::kLampSlots[0].slider;
            int pos = 0;
            int64_t n = 0;
            const uint64_t received = line.BytesReceived();
            for (auto _ : state) {
                state.PauseTiming();
                dlg.Item(slider).SetPos(pos = (pos + 7) % 101);
                state.ResumeTiming();
                ui::input::ReleaseSlider(dlg, slider);
                if (++n % 256 == 0) {
                    state.PauseTiming();
                    driver.Pump();
                    line.ClearFrames();
                    state.ResumeTiming();
                }
            }
            state.SetBytesProcessed(state.iterations() * 95);
            // Every release wrote its record (the writes reach the line).
            const uint64_t expected = received + static_cast<uint64_t>(state.iterations()) * 95;
            if (!fake::WaitFor([&] { return line.BytesReceived() >= expected; }))
                state.SkipWithError("a release wrote no record");
            dlg.EndDialog(ui::IDCANCEL);
        });
        ui::input::Click(g_SceneTabDlg, Dialog1::kSceneButtons[5]);
    });
}

}  // namespace

BENCHMARK(BM_OpenScene5ToEffectShown)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LampSliderReleaseToWrite)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
