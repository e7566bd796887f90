// Cost of the DMX test's two hot paths with its window open: one FD 40 F2
// page reply routed, shown on the 20 sliders and edits and kept in the frame
// buffer; one slider release to its 64-byte channel frame written to a
// pseudo-terminal. Both against the line time of a 64-byte frame, 67 ms at
// 9600 baud.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

#include "app/CVelmoraDlg.h"
#include "bench/support/DrainedLine.h"
#include "bench/support/Windows.h"
#include "link/ComLink.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "tests/dispatch/Replies.h"

namespace {

using dispatch_test::Bytes;

void BM_DmxTestPageReplyShownAndKept(benchmark::State& state) {
    Bytes reply = dispatch_test::Fd(0x40, 0xF2, {{4, 0x10}, {5, 0x01}, {6, 0x01}});
    int64_t n = 0;
    for (auto _ : state) {
        // A new value each time, so the controls change; the sum follows.
        const uint8_t old = reply[10];
        reply[10] = static_cast<uint8_t>(n);
        reply[63] = static_cast<uint8_t>(reply[63] - old + reply[10]);
        replies::RouteBurst(reply);
        bench::PumpNowAndThen(state, ++n, 256);
    }
    state.SetItemsProcessed(state.iterations());
    bench::Driver().Pump();
    // A reply whose sum failed would have cost a box, not the showing.
    if (!bench::Driver().Boxes().empty()) state.SkipWithError("a reply was refused");
}
BENCHMARK(BM_DmxTestPageReplyShownAndKept);

void BM_DmxTestSliderReleaseToFrameWritten(benchmark::State& state) {
    bench::DrainedLine line;
    if (!line.OpenPort()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int slider = CDmxTestDialog::kChannelSliders[3];
    int64_t n = 0;
    for (auto _ : state) {
        g_DmxTestDlg.Item(slider).SetPos(static_cast<int>(n % 256));
        ui::input::ReleaseSlider(g_DmxTestDlg, slider);
        bench::PumpNowAndThen(state, ++n, 256);
    }
    g_ComLink.ClosePort();
    state.SetItemsProcessed(state.iterations());
    bench::Driver().Pump();
}
BENCHMARK(BM_DmxTestSliderReleaseToFrameWritten);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunInMainWindow(argc, argv, [](ui::test::Driver& driver) {
        driver.OnModal(resources::kDmxTestDialog, [](ui::Dialog&) { benchmark::RunSpecifiedBenchmarks(); });
        driver.OnModal(resources::kMainDialog, [](ui::Dialog&) {
            g_DmxTestOpen = 1;
            g_DmxTestDlg.DoModal();
        });
    });
}
