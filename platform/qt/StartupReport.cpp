/*
 * Times the first watched window from the program's start to its first drawn frame. WatchStartup
 * notes when it is called and hooks the window's events; the first paint queues a zero-delay
 * timer, which takes the remaining figures and prints them.
 */
#include "platform/qt/StartupReport.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "platform/qt/Widgets.h"
#include "platform/ui/Ui.h"

namespace ui::qt {
namespace {

bool g_watched = false;

// Widened before multiplying, so the product is 64-bit: 2 s and 5 ns give 2000000005.
int64_t Nanoseconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// From a line such as VmRSS: 38400 kB, strtol skips the blanks and stops at the unit. Gives 0 when
// no such line can be read.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

}  // namespace

void WatchStartup(QWidget* window) {
    const char* started = std::getenv("VELMORA_STARTUP_REPORT");
    if (g_watched || !window || !started || !*started) return;
    g_watched = true;
    const int64_t startNs = std::strtoll(started, nullptr, 10);
    const int64_t shownNs = Nanoseconds(CLOCK_MONOTONIC);
    auto reported = std::make_shared<bool>(false);
    // The hook stays installed after the report, so the shared flag lets later paints pass.
    new EventHook(window, [window, startNs, shownNs, reported](QEvent* e) {
        if (e->type() != QEvent::Paint || *reported) return false;
        *reported = true;
        // The frame is on the screen once the paint that began here has been
        // flushed, when the event loop comes round again.
        QTimer::singleShot(0, window, [window, startNs, shownNs] {
            const int64_t frameNs = Nanoseconds(CLOCK_MONOTONIC);
            // With 58800 us elapsed and 56700 of them on the processor, 2100 are reported as
            // blocked.
            const int64_t onCpuNs = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
            const RefreshCounts refreshes = QueuedRefreshes();
            std::printf(
                "startup shown_us=%lld frame_us=%lld blocked_us=%lld rss_kb=%ld refreshes=%llu merged=%llu "
                "widgets=%lld size=%dx%d font=%s\n",
                static_cast<long long>((shownNs - startNs) / 1000), static_cast<long long>((frameNs - startNs) / 1000),
                static_cast<long long>((frameNs - startNs - onCpuNs) / 1000), ResidentKilobytes(),
                static_cast<unsigned long long>(refreshes.queued), static_cast<unsigned long long>(refreshes.merged),
                static_cast<long long>(QApplication::allWidgets().size()), window->width(), window->height(),
                window->font().family().toUtf8().constData());
            // Output to a pipe is buffered and the program runs on, so the line could otherwise
            // wait there.
            std::fflush(stdout);
        });
        return false;
    });
}

}  // namespace ui::qt
