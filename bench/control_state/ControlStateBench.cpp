// Cost of control-state writes: from the GUI thread, and from a worker (the
// serial watch thread filling a page) while the GUI thread pumps.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <thread>

#include "platform/ui/Dialog.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"

namespace {

using namespace ui;

constexpr int kBenchDlg = 9501;
constexpr int kEdit = 1001, kSlider = 1002, kCheck = 1003;

constexpr std::array kControls{
    ControlTemplate{ControlKind::Edit, kEdit, "", 5, 5, 50, 12},
    ControlTemplate{ControlKind::Slider, kSlider, "", 5, 20, 20, 80, kVertical},
    ControlTemplate{ControlKind::CheckBox, kCheck, "", 30, 20, 40, 10},
};

class Page : public Dialog {
public:
    Page() : Dialog(kBenchDlg) {
        // A page's edit handler does some small work on each change.
        Map(Notify::EditChange, kEdit, [this] { ++edits; });
    }
    bool OnInitDialog() override {
        Item(kSlider).SetRange(0, 255);
        return true;
    }
    long edits = 0;
};

enum class Write { Text, Pos, Check };

void DoWrite(Page& page, Write what, int i) {
    switch (what) {
        case Write::Text:
            page.Item(kEdit).SetText(i % 2 ? "128" : "64");
            break;
        case Write::Pos:
            page.Item(kSlider).SetPos(i & 0xFF);
            break;
        case Write::Check:
            page.Item(kCheck).SetCheck(i & 1);
            break;
    }
}

// Runs body inside a modal run of a bench page.
template <class F>
void WithOpenPage(F body) {
    RegisterTemplate({kBenchDlg, 100, 100, "", "宋体", 9, kDsChild, kControls});
    test::Driver driver;
    Page page;
    driver.OnModal(kBenchDlg, [&](Dialog&) { body(driver, page); });
    page.DoModal();
}

// Writes on the GUI thread; the queue is pumped every 64 writes, as the
// event loop would between handlers.
void BM_GuiThreadWrite(benchmark::State& state) {
    const auto what = static_cast<Write>(state.range(0));
    WithOpenPage([&](test::Driver& driver, Page& page) {
        int i = 0;
        for (auto _ : state) {
            DoWrite(page, what, ++i);
            if ((i & 63) == 0) driver.Pump();
        }
        driver.Pump();
    });
    state.SetItemsProcessed(state.iterations());
}

// Writes on a worker while the GUI thread pumps until it is done: the time
// the worker spends per write, and that the GUI thread keeps up.
void BM_WorkerThreadWrite(benchmark::State& state) {
    const auto what = static_cast<Write>(state.range(0));
    WithOpenPage([&](test::Driver& driver, Page& page) {
        for (auto _ : state) {
            state.PauseTiming();
            std::atomic<bool> done{false};
            state.ResumeTiming();
            std::thread worker([&] {
                for (int i = 0; i < 1000; ++i) DoWrite(page, what, i);
                done = true;
            });
            driver.PumpUntil([&] { return done.load(); }, 60000);
            worker.join();
            driver.Pump();
        }
    });
    state.SetItemsProcessed(state.iterations() * 1000);
}

void WriteKinds(benchmark::internal::Benchmark* b) {
    b->ArgNames({"write"});
    for (Write w : {Write::Text, Write::Pos, Write::Check}) b->Arg(static_cast<int>(w));
}

BENCHMARK(BM_GuiThreadWrite)->Apply(WriteKinds);
BENCHMARK(BM_WorkerThreadWrite)->Apply(WriteKinds)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
