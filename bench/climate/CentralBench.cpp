// Cost of a central-control command's codes on the watch thread: the
// FD 40 D3 reply through the routing table into the tab's 48 code boxes and
// its cheer and boo lists. The reply takes 67 ms on the line at 9600 baud.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/Globals.h"
#include "bench/support/Windows.h"
#include "climate/Dialog4.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/CentralController.h"

namespace {

// Every row filled to its end, so that every box gets a text.
fake::CentralEntry FullEntry() {
    fake::CentralEntry e;
    e.ir = {0x12, 0x34, 0x56, 0x78};
    for (auto& panel : e.wallPanels) panel = {5, {0x01, 0x02, 0x03, 0x04, 0x05}};
    e.uplink.count = 12;
    e.downlink.count = 12;
    for (uint8_t i = 0; i < 12; ++i) {
        e.uplink.codes[i] = static_cast<uint8_t>(0xA0 + i);
        e.downlink.codes[i] = static_cast<uint8_t>(0xB0 + i);
    }
    e.cheer = 1;
    return e;
}

void BM_CentralCodesReply(benchmark::State& state) {
    g_DeviceModel = 0xB3;
    fake::FakeController line;
    const fake::CentralController central(line, {.model = 0xB3, .entries = {{111, FullEntry()}}});
    bench::RouteRepeatedly(state, central.CodesReply(111));
    // The last box of the last row filled: the reply was shown, not refused.
    if (g_CentralTabDlg.Item(Dialog4::kCodeBoxes[Dialog4::kDownlinkRow][11]).Text() != "BB")
        state.SkipWithError("the reply was not shown");
}
BENCHMARK(BM_CentralCodesReply);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunInMainWindow(argc, argv, [](ui::test::Driver& driver) {
        driver.OnModal(102, [](ui::Dialog&) { benchmark::RunSpecifiedBenchmarks(); });
    });
}
