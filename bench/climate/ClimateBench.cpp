// Cost of the air-conditioner replies on the watch thread: a status reply
// through the routing table into the tab, and a bus frame logged into the
// bus test's log of a few thousand lines, the dialog open. A frame of 23
// bytes takes 24 ms on the line at 9600 baud, the budget either has.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "bench/support/Windows.h"
#include "climate/AirtestLog.h"
#include "climate/CAirtestDialog.h"
#include "climate/Dialog2.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "tests/support/ClimateController.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kGlobalStatus{0xCA, 0x0A, 0x02, 0x02, 0x01, 0x01, 0x05, 0x03, 0xB9};
const Bytes kUnitStatus{0xCA, 0x01, 0x00, 0x6A, 0x8B, 0x1A, 0x19, 0x50, 0xB9};

void BM_AirconStatusReply(benchmark::State& state) {
    g_DeviceModel = 0xB3;
    replies::RouteBurst(kGlobalStatus);
    bench::RouteRepeatedly(state, kUnitStatus);
}
BENCHMARK(BM_AirconStatusReply);

// The log holds state.range(0) lines when the timing starts and never more
// than 900 lines beyond that: it is filled again outside the timing.
void FillLog(int lines) {
    airtest::ClearLog();
    g_AirTestLineNumber = 0;
    const Bytes frame = fake::BusFormC(0x44);
    for (int i = 0; i < lines; ++i) replies::RouteBurst(frame);
    bench::Driver().Pump();
}

void BM_BusFrameIntoLongLog(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const Bytes frame = fake::BusFormC(0x44);
    FillLog(lines);
    int64_t n = 0;
    for (auto _ : state) {
        replies::RouteBurst(frame);
        if (++n % 900 == 0) {
            state.PauseTiming();
            FillLog(lines);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    bench::Driver().Pump();
}
BENCHMARK(BM_BusFrameIntoLongLog)->Arg(0)->Arg(3000)->Arg(9000);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunInMainWindow(argc, argv, [](ui::test::Driver& driver) {
        driver.OnModal(189, [](ui::Dialog&) { benchmark::RunSpecifiedBenchmarks(); });
        driver.OnModal(102, [](ui::Dialog&) {
            if (!g_AirConTabDlg.HasWindow()) g_AirConTabDlg.CreateChild(g_MainDlg, CVelmoraDlg::kTabControl);
            g_AirtestDlg.DoModal();
        });
    });
}
