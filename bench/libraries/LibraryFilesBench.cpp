// A backup of scene library mode 1 (32 blocks) and a load of that file into
// it, each through the scene-mode library editor's "备份" and "加载" (and the
// older scene-mode editor's, and the older voice-mode editor's on voice mode
// 1, whose blocks go as configuration blocks and whose load pauses 30 ms
// before each record), against
// the fake controller, whose line is paced at the port's rate (115200 baud,
// "高速"): each byte costs 10 bit times in both directions.
//
// Counters, per iteration:
//   elapsed_ms  the transfer, from the button to its end message
//   wire_ms     the bytes of both directions on the line
//   pauses_ms   the sleeps the transfer steps take on purpose (20 ms before
//               each backup request after the first, 150 ms before each
//               loaded record after the first, 30 ms in the older editor's
//               load)
//   beyond_ms   elapsed - wire - pauses: the tool's own cost, the watch
//               thread's waits for the end of each reply included
//   ratio       elapsed / (wire + pauses)
// The pauses are measured as in transfer_bench: every sleep of the program
// goes through the clock the run installs, the watch thread's pass sleep left
// out.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "bench/support/ControllerLine.h"
#include "libraries/CSceneLights.h"
#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "resources/ResourceIds.h"
#include "scenes/CSceneProg.h"
#include "tests/support/ConfigMemory.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"

namespace {

constexpr unsigned kLineRate = 115200;
constexpr int kMode1Item = 1;
constexpr uint8_t kVoiceMode1 = 1;

enum class Direction { Backup, Load };
enum class Editor { Library, OlderScene, OlderVoice };

// The editor's window and its two buttons.
struct EditorIds {
    int dialog;
    int backup;
    int load;
};

EditorIds IdsOf(Editor editor) {
    switch (editor) {
        case Editor::Library:
            return {resources::kSceneLightsDialog, CSceneLights::kBackupButton, CSceneLights::kLoadButton};
        case Editor::OlderScene:
            return {resources::kOldSceneLightsDialog, Dialog8::kBackupButton, Dialog8::kLoadButton};
        case Editor::OlderVoice:
            break;
    }
    return {resources::kOldVoiceLightsDialog, Dialog9::kBackupButton, Dialog9::kLoadButton};
}

void RunLibraryTransfer(benchmark::State& state, Direction direction, Editor editor) {
    bench::ControllerLine run(state);
    if (!run.Ready()) return;
    ui::test::Driver& driver = run.Driver();
    fake::FakeController& line = run.Line();
    fake::Controller controller(line, fake::Controller::Setup{.model = 0xB3});
    fake::ConfigMemory memory(line, {}, [&](std::optional<unsigned> rate) { return controller.Hears(rate); });

    const bench::TempFolder dir("/tmp/velmora-library-bench-");
    if (dir.Path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = dir.Path() + "/mode1.kvr";

    const auto atNormalSpeed = [&] { return line.BaudRate() == 9600u && controller.CurrentBaud() == 9600u; };

    // One transfer through the editor's button, to its end message.
    const EditorIds ids = IdsOf(editor);
    const auto transfer = [&](ui::Dialog& lib, int button, const char* end) {
        driver.ClearBoxes();
        driver.AnswerFileDialogs({std::vector<std::string>{path}});
        ui::input::Click(lib, button);
        return run.PumpUntil([&] { return run.BoxShown(end) && lib.Item(ids.load).Enabled(); });
    };

    bench::TransferTotals totals;
    driver.OnModal(ids.dialog, [&](ui::Dialog& lib) {
        line.PaceAtLineRate(true);
        // The load's file: a backup of the mode as it stands.
        if (direction == Direction::Load &&
            (!transfer(lib, ids.backup, "备份完成!") || !run.PumpUntil(atNormalSpeed))) {
            state.SkipWithError("the backup for the load's file did not end");
            lib.EndDialog(ui::IDCANCEL);
            return;
        }
        const bool backup = direction == Direction::Backup;
        for (auto _ : state) {
            bench::TimedTransfer timed(run);
            if (!transfer(lib, backup ? ids.backup : ids.load, backup ? "备份完成!" : "加载完成!")) {
                const std::string seen = "the transfer did not end: " + std::to_string(memory.BlockRequests().size()) +
                                         " block requests, " + std::to_string(memory.Writes().size()) + " writes";
                state.SkipWithError(seen.c_str());
                break;
            }
            // Out of the measurement: back at the normal speed for the next.
            timed.End(state, totals, kLineRate, atNormalSpeed);
        }
        lib.EndDialog(ui::IDCANCEL);
    });
    driver.OnModal(resources::kSceneProgDialog, [](ui::Dialog& prog) {
        ui::input::ChooseItem(prog, CSceneProg::kEffectModeCombo, kMode1Item);
        ui::input::Click(prog, CSceneProg::kEffectLibraryButton);
        prog.EndDialog(ui::IDCANCEL);
    });
    driver.OnModal(102, [&](ui::Dialog& dlg) {
        if (!run.Connect(dlg)) {
            state.SkipWithError("the connect did not complete");
        } else if (editor == Editor::OlderScene) {
            // As the older scene editor opens it.
            g_OldSceneLightsDlg.SetMode(kMode1Item);
            g_PendingRequest = PENDING_OLD_PAGE_SELECT;
            g_OldSceneLightsDlg.DoModal();
        } else if (editor == Editor::OlderVoice) {
            // Its mode is the last request's.
            {
                const auto lock = LockFrames();
                g_RequestFrame[4] = kVoiceMode1;
            }
            g_OldVoiceLightsDlg.DoModal();
        } else {
            g_SceneProgDlg.DoModal();
        }
        dlg.EndDialog(ui::IDCANCEL);
    });
    g_MainDlg.DoModal();

    totals.Report(state);
    run.End();
}

void BM_SceneLibraryModeBackup(benchmark::State& state) {
    RunLibraryTransfer(state, Direction::Backup, Editor::Library);
}
void BM_SceneLibraryModeLoad(benchmark::State& state) { RunLibraryTransfer(state, Direction::Load, Editor::Library); }
void BM_OlderSceneModeBackup(benchmark::State& state) {
    RunLibraryTransfer(state, Direction::Backup, Editor::OlderScene);
}
void BM_OlderSceneModeLoad(benchmark::State& state) { RunLibraryTransfer(state, Direction::Load, Editor::OlderScene); }
void BM_OlderVoiceModeBackup(benchmark::State& state) {
    RunLibraryTransfer(state, Direction::Backup, Editor::OlderVoice);
}
void BM_OlderVoiceModeLoad(benchmark::State& state) { RunLibraryTransfer(state, Direction::Load, Editor::OlderVoice); }

}  // namespace

BENCHMARK(BM_SceneLibraryModeBackup)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLibraryModeLoad)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OlderSceneModeBackup)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OlderSceneModeLoad)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OlderVoiceModeBackup)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OlderVoiceModeLoad)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
