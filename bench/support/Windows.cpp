/*
 * Hosts benchmarks inside the modal main window on virtual time. RunInMainWindow publishes its
 * local driver through g_Driver, which the pumping helpers dereference unchecked, so they work
 * only during that run.
 */
#include "bench/support/Windows.h"

#include "app/CVelmoraDlg.h"
#include "platform/time/Clock.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Templates.h"

namespace bench {

namespace {
ui::test::Driver* g_Driver = nullptr;
}

ui::test::Driver& Driver() { return *g_Driver; }

int RunInMainWindow(int argc, char** argv, const std::function<void(ui::test::Driver&)>& arrange) {
    benchmark::Initialize(&argc, argv);
    // Leaves before any global state is changed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    resources::RegisterTemplates();
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    ui::test::Driver driver;
    g_Driver = &driver;
    arrange(driver);
    g_MainDlg.DoModal();
    benchmark::Shutdown();
    g_Driver = nullptr;
    platform::SetClock(nullptr);
    return 0;
}

void CreatePages(std::initializer_list<ui::Dialog*> pages) {
    for (ui::Dialog* page : pages)
        if (!page->HasWindow()) page->CreateChild(g_MainDlg, CVelmoraDlg::kTabControl);
}

void PumpNowAndThen(benchmark::State& state, int64_t n, int every) {
    // With n counted from 1 and every at 4096, this pumps after iterations 4096, 8192 and so on.
    if (n % every != 0) return;
    state.PauseTiming();
    g_Driver->Pump();
    state.ResumeTiming();
}

void RouteRepeatedly(benchmark::State& state, const std::vector<uint8_t>& burst, int replies, int pumpEvery) {
    int64_t n = 0;
    for (auto _ : state) {
        replies::RouteBurst(burst);
        PumpNowAndThen(state, ++n, pumpEvery);
    }
    state.SetItemsProcessed(state.iterations() * replies);
    // Runs refreshes still queued since the last periodic pump, so they don't carry over into the
    // next benchmark.
    g_Driver->Pump();
}

}  // namespace bench
