// Cost of the dispatcher per scene record and per scene status reply: the
// routing table, the presenter's control writes, the follow-up request and
// the copy into its buffer, with the scene dialog (or the scene tab) open.
// The prescribed pauses (100 ms before a record is shown, 20 ms after the
// first two lamps) cost nothing here: they run on virtual time. No port is
// open, so the follow-up requests stop at the link.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "bench/support/Windows.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Reply(size_t length, uint8_t cmd, uint8_t scene, uint8_t fill) {
    Bytes b(length, fill);
    b[0] = 0xFD;
    b[1] = static_cast<uint8_t>(length);
    b[2] = cmd;
    b[3] = 0xB3;
    b[4] = scene;
    return b;
}

using bench::RouteRepeatedly;

// Lamp and LED modes all 10, so every combo is set (and both lamp pauses
// are taken).
void BM_SceneRecordRead(benchmark::State& state) { RouteRepeatedly(state, Reply(95, 0x31, 5, 10)); }
void BM_SceneRecordEcho(benchmark::State& state) { RouteRepeatedly(state, Reply(95, 0x32, 5, 10)); }
void BM_SceneEffectRecord(benchmark::State& state) { RouteRepeatedly(state, Reply(54, 0x33, 5, 1)); }

void BM_SceneStatus(benchmark::State& state) { RouteRepeatedly(state, {0xFC, 0xA5, 0x00, 0x00, 0xB9, 0x32}); }
void BM_SceneEcho(benchmark::State& state) {
    Bytes echo(33, 0);
    echo[0] = 0xFB;
    echo[1] = 0x05;
    echo[2] = 0xC0;
    echo[27] = 0xFC;
    echo[32] = 50;
    RouteRepeatedly(state, echo);
}

BENCHMARK(BM_SceneRecordRead);
BENCHMARK(BM_SceneRecordEcho);
BENCHMARK(BM_SceneEffectRecord);
BENCHMARK(BM_SceneStatus);
BENCHMARK(BM_SceneEcho);

}  // namespace

int main(int argc, char** argv) {
    g_DeviceModel = 0xB3;
    g_DmxSource = 1;
    return bench::RunInMainWindow(argc, argv, [](ui::test::Driver& driver) {
        driver.OnModal(resources::kSceneProgDialog, [](ui::Dialog& dlg) {
            benchmark::RunSpecifiedBenchmarks();
            dlg.EndDialog(ui::IDCANCEL);
        });
        driver.OnModal(102, [](ui::Dialog&) {
            if (!g_SceneTabDlg.HasWindow()) g_SceneTabDlg.CreateChild(g_MainDlg, CVelmoraDlg::kTabControl);
            g_SceneProgDlg.DoModal();
        });
    });
}
