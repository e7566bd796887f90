// The bus test's log on the real view (offscreen): the GUI thread's cost of
// one 22-byte bus frame logged and shown, the log holding 0 to 9 900 lines,
// and the time from a press of "测试" to its handler while the bus forwards
// a frame every 20 ms, as the controller does, and the log grows. The bus
// frames go through the dispatcher as the watch thread hands them over.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "climate/AirtestLog.h"
#include "climate/CAirtestDialog.h"
#include "link/replies/ReplyDispatcher.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/QtTesting.h"
#include "platform/ui/Ui.h"
#include "resources/Templates.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBusGapMs = 20;
constexpr int kFramesBeforePress = 100;
constexpr int kPressTimeoutMs = 60000;

// Layout B alone: 30, bytes, EE EE FF; one line of the log.
std::vector<uint8_t> BusFrame() {
    std::vector<uint8_t> frame(22, 0x11);
    frame[0] = 0x30;
    frame[19] = 0xEE;
    frame[20] = 0xEE;
    frame[21] = 0xFF;
    return frame;
}

// Everything the view has queued: the refreshes and what they drew.
void Drain() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void FillLog(int lines) {
    airtest::ClearLog();
    g_AirTestLineNumber = 0;
    const std::vector<uint8_t> frame = BusFrame();
    for (int i = 0; i < lines; ++i) replies::RouteBurst(frame);
    Drain();
}

void BM_BusFrameShown(benchmark::State& state) {
    const std::vector<uint8_t> frame = BusFrame();
    FillLog(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        replies::RouteBurst(frame);
        Drain();
    }
    state.SetItemsProcessed(state.iterations());
    // What the edit shows at the end, to see the frames did reach it.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(ui::qt::WidgetFor(g_AirtestDlg, CAirtestDialog::kLogEdit)))
        state.counters["characters_shown"] = static_cast<double>(edit->document()->characterCount());
}
// The log never reaches line 9 999 (where it is emptied) within the run.
BENCHMARK(BM_BusFrameShown)->Arg(0)->Arg(1000)->Arg(5000)->Arg(9900)->Iterations(60)->Unit(benchmark::kMicrosecond);

void PostClick(QWidget* button) {
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QCoreApplication::postEvent(button, new QMouseEvent(type, at, global, Qt::LeftButton, held, Qt::NoModifier));
    }
}

// The bus forwards kFramesBeforePress frames (two seconds) on top of the log
// before the press, which comes behind whatever the view has queued by then,
// as the user's would.
void BM_PressDuringTraffic(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const ui::Control toggle = g_AirtestDlg.Item(CAirtestDialog::kToggleButton);
    QWidget* button = ui::qt::WidgetFor(g_AirtestDlg, CAirtestDialog::kToggleButton);
    if (!button) {
        state.SkipWithError("the bus test's button has no widget");
        return;
    }
    for (auto _ : state) {
        FillLog(std::max(0, lines - kFramesBeforePress));
        std::atomic<bool> stop{false};
        std::atomic<int> fed{0};
        std::thread bus([&] {
            const std::vector<uint8_t> frame = BusFrame();
            auto next = Clock::now();
            while (!stop) {
                replies::RouteBurst(frame);
                ++fed;
                next += std::chrono::milliseconds(kBusGapMs);
                std::this_thread::sleep_until(next);
            }
        });
        ui::qt::ProcessEventsUntil([&] { return fed >= kFramesBeforePress; }, kPressTimeoutMs);
        const std::string before = toggle.Text();
        const auto pressed = Clock::now();
        PostClick(button);
        ui::qt::ProcessEventsUntil([&] { return toggle.Text() != before; }, kPressTimeoutMs);
        const auto handled = Clock::now();
        stop = true;
        bus.join();
        state.SetIterationTime(std::chrono::duration<double>(handled - pressed).count());
        state.counters["lines_at_press"] = lines;
        Drain();
    }
}
BENCHMARK(BM_PressDuringTraffic)
    ->Arg(kFramesBeforePress)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(9900)
    ->Arg(9998)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ui::qt::TestApp app;
    resources::RegisterTemplates();
    QTimer::singleShot(0, [] {
        benchmark::RunSpecifiedBenchmarks();
        g_AirtestDlg.EndDialog(ui::IDOK);
    });
    g_AirtestDlg.DoModal();
    app::StopWorkerThreads();
    benchmark::Shutdown();
    return 0;
}
