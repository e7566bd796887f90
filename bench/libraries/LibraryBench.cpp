// Cost of the scene-mode library editor's two busiest paths, the editor
// open on mode 5 as the user opens it: a step reply routed into its
// controls and its record (no follow-up: step 2), and a channel slider
// released to its 64-byte step write on a pseudo-terminal drained by a
// thread. Virtual time: the replies have no pauses.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "bench/support/DrainedLine.h"
#include "bench/support/Windows.h"
#include "libraries/CSceneLights.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "scenes/CSceneProg.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes StepReply(uint8_t step) {
    Bytes b(64, 0);
    b[0] = 0xFD;
    b[1] = 0x40;
    b[2] = 0x22;
    b[3] = 0xB3;
    b[4] = 4;
    b[5] = step;
    b[6] = 1;
    b[8] = 0x01;
    b[9] = 0xF4;
    for (size_t k = 1; k <= 20; ++k) b[9 + k] = static_cast<uint8_t>(k * 12);
    b[61] = 0x55;
    b[62] = 0xFF;
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
    return b;
}

void BM_StepReplyIntoEditor(benchmark::State& state) { bench::RouteRepeatedly(state, StepReply(2)); }

bench::DrainedLine* g_Line = nullptr;

void BM_SliderReleaseToStepWrite(benchmark::State& state) {
    replies::RouteBurst(StepReply(2));
    const int slider = CSceneLights::kChannelSliders[2];
    int64_t n = 0;
    for (auto _ : state) {
        ui::input::DragSlider(g_SceneLightsDlg, slider, static_cast<int>(n % 256));
        ui::input::ReleaseSlider(g_SceneLightsDlg, slider);
        bench::PumpNowAndThen(state, ++n, 4096);
    }
    // The writes that went out: a release that sent nothing would time nothing.
    state.counters["frames"] = static_cast<double>(g_Line->Received()) / 64.0 / static_cast<double>(n);
}

BENCHMARK(BM_StepReplyIntoEditor);
BENCHMARK(BM_SliderReleaseToStepWrite);

}  // namespace

int main(int argc, char** argv) {
    g_DeviceModel = 0xB3;
    g_DmxSource = 1;  // the scene dialog offers its effect lights
    {
        // Page 1 of 20 channels: every channel slider is enabled.
        std::lock_guard lock(g_FixtureArraysMutex);
        g_FixtureNames = {"灯具01"};
        g_FixtureStartAddresses = {"1"};
        g_FixtureChannelCounts = {"20"};
    }
    bench::DrainedLine line;
    g_Line = &line;
    return bench::RunInMainWindow(argc, argv, [&](ui::test::Driver& driver) {
        driver.OnModal(resources::kSceneLightsDialog, [&](ui::Dialog& dlg) {
            line.OpenPort();
            benchmark::RunSpecifiedBenchmarks();
            g_ComLink.ClosePort();
            dlg.EndDialog(ui::IDCANCEL);
        });
        driver.OnModal(resources::kSceneProgDialog, [](ui::Dialog& dlg) {
            ui::input::ChooseItem(dlg, CSceneProg::kEffectModeCombo, 5);
            ui::input::Click(dlg, CSceneProg::kEffectLibraryButton);
            dlg.EndDialog(ui::IDCANCEL);
        });
        driver.OnModal(102, [](ui::Dialog&) { g_SceneProgDlg.DoModal(); });
    });
}
