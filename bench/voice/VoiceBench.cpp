// Cost of the voice-control tab's two busiest paths, the tab shown on mode 1:
// a 95-byte program step record routed into its controls and its buffer
// (step 2 of 6: no read follows), and a level chosen under 灯9 to its 95-byte
// record write on a pseudo-terminal drained by a thread. Virtual time: the
// replies have no pauses. A record of 95 bytes takes 99 ms on the line at
// 9600 baud, the budget either has.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "bench/support/DrainedLine.h"
#include "bench/support/Windows.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "voice/CVoiceProg.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kRecordSize = 95;

Bytes StepRecord(uint8_t step) {
    Bytes b(kRecordSize, 0);
    b[0] = 0xFD;
    b[1] = static_cast<uint8_t>(kRecordSize);
    b[2] = 0x35;
    b[3] = 0xB3;
    b[4] = 1;
    b[5] = step;
    b[11] = 1;
    b[12] = 0x03;
    b[13] = 0xE8;
    b[16] = 6;
    b[17] = 2;
    for (size_t i = 19; i < 91; ++i) b[i] = static_cast<uint8_t>(2 * (i % 51));
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
    return b;
}

void BM_StepRecordIntoVoiceTab(benchmark::State& state) { bench::RouteRepeatedly(state, StepRecord(2)); }

bench::DrainedLine* g_Line = nullptr;

void BM_LevelChoiceToRecordWrite(benchmark::State& state) {
    replies::RouteBurst(StepRecord(2));
    const int combo = CVoiceProg::kLampColumns[0].levelCombo;
    const size_t before = g_Line->Received();
    int64_t n = 0;
    for (auto _ : state) {
        ui::input::ChooseItem(g_VoiceProgDlg, combo, static_cast<int>(n % 51));
        bench::PumpNowAndThen(state, ++n, 4096);
    }
    // The writes that went out: a choice that sent nothing would time nothing.
    state.counters["frames"] =
        static_cast<double>(g_Line->Received() - before) / static_cast<double>(kRecordSize) / static_cast<double>(n);
}

BENCHMARK(BM_StepRecordIntoVoiceTab);
BENCHMARK(BM_LevelChoiceToRecordWrite);

}  // namespace

int main(int argc, char** argv) {
    g_DeviceModel = 0xB3;
    g_DmxSource = 1;
    bench::DrainedLine line;
    g_Line = &line;
    return bench::RunInMainWindow(argc, argv, [&](ui::test::Driver& driver) {
        driver.OnModal(102, [&](ui::Dialog& main) {
            line.OpenPort();
            ui::input::ChooseTab(main, CVelmoraDlg::kTabControl, 1);
            benchmark::RunSpecifiedBenchmarks();
            g_ComLink.ClosePort();
        });
    });
}
