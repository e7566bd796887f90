// A full configuration backup (kinds 1, 2, 3 and 6: 80 blocks) and a load of
// it with "全部" (80 records and the 17 of kind 5) against the fake
// controller, whose line is paced at the port's rate (115200 baud, "高速"):
// each byte costs 10 bit times in both directions.
//
// Counters, per iteration:
//   elapsed_ms  the transfer, from the button to its end message
//   wire_ms     the bytes of both directions on the line
//   pauses_ms   the sleeps the transfer steps take on purpose (the count
//               reply's 10 ms, the load's 10 ms per record, 150 ms at the end)
//   beyond_ms   elapsed - wire - pauses: the tool's own cost, the watch
//               thread's waits for the end of each reply included
//   ratio       elapsed / (wire + pauses)
// The pauses are measured: every sleep of the program goes through the
// clock the run installs, and those other than the watch thread's pass sleep
// are counted (its quiet window waits on the port, not through the clock).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/CVelmoraDlg.h"
#include "bench/support/ControllerLine.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/ConfigMemory.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"

namespace {

constexpr unsigned kLineRate = 115200;

enum class Direction { Backup, Load };

void RunTransfer(benchmark::State& state, Direction direction) {
    bench::ControllerLine run(state);
    if (!run.Ready()) return;
    ui::test::Driver& driver = run.Driver();
    fake::FakeController& line = run.Line();
    std::optional<fake::Controller> controller;
    controller.emplace(line, fake::Controller::Setup{.model = 0xB3});
    const fake::Controller* c = &*controller;
    fake::ConfigMemory memory(line, {}, [c](std::optional<unsigned> rate) { return c->Hears(rate); });

    const bench::TempFolder dir("/tmp/velmora-transfer-bench-");
    if (dir.Path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = dir.Path() + "/config.kvr";

    const auto atNormalSpeed = [&] { return line.BaudRate() == 9600u && controller->CurrentBaud() == 9600u; };

    bench::TransferTotals totals;
    driver.OnModal(102, [&](ui::Dialog& dlg) {
        if (!run.Connect(dlg)) {
            state.SkipWithError("the connect did not complete");
            dlg.EndDialog(ui::IDCANCEL);
            return;
        }
        line.PaceAtLineRate(true);
        // The load's file: the controller's own configuration.
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            for (const auto& [kind, count] : memory.Settings().counts)
                for (int block = 1; block <= count; ++block) {
                    const auto r = fake::BlockRecord(0x80, 0xB3, kind, block, fake::BlockContent(1, kind, block), true);
                    out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
                }
        }
        const char* const end = direction == Direction::Backup ? "备份完成!" : "加载完成";
        for (auto _ : state) {
            driver.ClearBoxes();
            bench::TimedTransfer timed(run);
            if (direction == Direction::Backup) {
                driver.AnswerFileDialogs({std::vector<std::string>{path + ".backup"}});
                ui::input::Click(dlg, CVelmoraDlg::kBackupConfigButton);
            } else {
                for (int id :
                     {CVelmoraDlg::kLoadLightsRadio, CVelmoraDlg::kLoadAirconRadio, CVelmoraDlg::kLoadCentralRadio})
                    dlg.Item(id).SetCheck(0);
                dlg.Item(CVelmoraDlg::kLoadAllRadio).SetCheck(1);
                driver.AnswerFileDialogs({std::vector<std::string>{path}});
                ui::input::Click(dlg, CVelmoraDlg::kLoadConfigButton);
            }
            if (!run.PumpUntil([&] { return run.BoxShown(end); })) {
                const auto requests = memory.BlockRequests();
                std::string seen = "the transfer did not end: " + std::to_string(requests.size()) + " block requests";
                if (!requests.empty())
                    seen += ", the last of kind " + std::to_string(requests.back().first) + " block " +
                            std::to_string(requests.back().second);
                seen += ", " +
                        std::to_string(std::filesystem::exists(path + ".backup")
                                           ? std::filesystem::file_size(path + ".backup") / 527
                                           : 0) +
                        " records in the file";
                state.SkipWithError(seen.c_str());
                break;
            }
            // Out of the measurement: back at the normal speed for the next.
            timed.End(state, totals, kLineRate, atNormalSpeed);
        }
        dlg.EndDialog(ui::IDCANCEL);
    });
    g_MainDlg.DoModal();

    totals.Report(state);
    run.End();
}

void BM_ConfigurationBackup(benchmark::State& state) { RunTransfer(state, Direction::Backup); }
void BM_ConfigurationLoadAll(benchmark::State& state) { RunTransfer(state, Direction::Load); }

}  // namespace

BENCHMARK(BM_ConfigurationBackup)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfigurationLoadAll)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
