// The bus test's log on the real view (offscreen): the GUI thread's cost of
// one 22-byte bus frame (forms A and B at once: two lines) logged and shown,
// the log holding 0 to 9 900 lines,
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
#include "platform/qt/QtApp.h"
#include "platform/qt/QtTesting.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Templates.h"
#include "tests/support/ClimateController.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBusGapMs = 20;
constexpr int kFramesBeforePress = 100;
constexpr int kPressTimeoutMs = 120000;

constexpr int kLinesPerFrame = 2;
const std::vector<uint8_t> kBusFrame = fake::BusFormAandB(0x11);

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
    for (int i = 0; i < lines / kLinesPerFrame; ++i) replies::RouteBurst(kBusFrame);
    Drain();
}

void BM_BusFrameShown(benchmark::State& state) {
    FillLog(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        replies::RouteBurst(kBusFrame);
        Drain();
    }
    state.SetItemsProcessed(state.iterations());
    // What the edit shows at the end, to see the frames did reach it.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(ui::qt::WidgetFor(g_AirtestDlg, CAirtestDialog::kLogEdit)))
        state.counters["characters_shown"] = static_cast<double>(edit->document()->characterCount());
}
// The log never reaches line 9 999 (where it is emptied) within the run.
BENCHMARK(BM_BusFrameShown)->Arg(0)->Arg(1000)->Arg(5000)->Arg(9900)->Iterations(40)->Unit(benchmark::kMicrosecond);

// A left click in the middle of a button, taken on the GUI thread and
// posted from any thread, as the window system hands on the user's.
struct Click {
    explicit Click(QWidget* w) : button(w), at(w->width() / 2.0, w->height() / 2.0), global(w->mapToGlobal(at)) {}
    void Post() const {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QCoreApplication::postEvent(button,
                                        new QMouseEvent(type, at, global, Qt::LeftButton, held, Qt::NoModifier));
        }
    }
    QWidget* button;
    QPointF at, global;
};

// The moment the release of a press reaches the button, which clicks it.
class ReleaseSeen : public QObject {
public:
    explicit ReleaseSeen(QWidget* button) : button_(button) { button->installEventFilter(this); }
    ~ReleaseSeen() override { button_->removeEventFilter(this); }
    std::atomic<bool> seen{false};
    Clock::time_point at;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && !seen) {
            at = Clock::now();
            seen = true;
        }
        return false;
    }

private:
    QWidget* button_;
};

// The bus forwards a frame every 20 ms on top of the log, from a thread as
// the watch thread hands them over, and after kFramesBeforePress of them (two
// seconds) the user presses "测试": the press comes behind whatever the view
// has queued by then. The time is from the press to its release reaching the
// button; the bus goes on meanwhile.
void BM_PressDuringTraffic(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    QWidget* button = ui::qt::WidgetFor(g_AirtestDlg, CAirtestDialog::kToggleButton);
    if (!button) {
        state.SkipWithError("the bus test's button has no widget");
        return;
    }
    for (auto _ : state) {
        FillLog(std::max(0, lines - kLinesPerFrame * kFramesBeforePress));
        ReleaseSeen release(button);
        const Click click(button);
        std::atomic<bool> stop{false};
        Clock::time_point pressed;
        std::thread bus([&] {
            auto next = Clock::now();
            for (int fed = 1; !stop; ++fed) {
                replies::RouteBurst(kBusFrame);
                if (fed == kFramesBeforePress) {
                    pressed = Clock::now();
                    click.Post();
                }
                next += std::chrono::milliseconds(kBusGapMs);
                std::this_thread::sleep_until(next);
            }
        });
        const bool answered = ui::qt::ProcessEventsUntil([&] { return release.seen.load(); }, kPressTimeoutMs);
        stop = true;
        bus.join();
        state.SetIterationTime(answered ? std::chrono::duration<double>(release.at - pressed).count()
                                        : kPressTimeoutMs / 1000.0);
        state.counters["lines_at_press"] = lines;
        state.counters["answered"] = answered ? 1 : 0;
        Drain();
    }
}
BENCHMARK(BM_PressDuringTraffic)
    ->Arg(kLinesPerFrame* kFramesBeforePress)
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
