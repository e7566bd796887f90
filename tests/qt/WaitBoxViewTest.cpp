// The program's two wait boxes on the real view (offscreen): each runs on
// the GUI thread while its worker waits, stays on top, draws the read's
// notice in red over a blue bar, and is off the screen before a message box
// that follows its close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "app/CGhostTitle.h"
#include "app/CTitleDialog.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/QtTesting.h"
#include "platform/ui/Ui.h"
#include "resources/Templates.h"
#include "tests/qt/Step.h"

namespace {

using Step = qt_test::Step<>;

// Both boxes are searched with these ids, so the reset box must number its label and its bar as
// CTitleDialog does.
constexpr int kNotice = CTitleDialog::kNotice;
constexpr int kBar = CTitleDialog::kProgressBar;
// An upper bound in milliseconds: the waits end as soon as their condition holds, so only a
// failing run takes this long.
constexpr int kGenerousMs = 10000;

template <class W>
W* Find(const ui::Dialog& dlg, int id) {
    // Null both when the control has no widget and when its widget is of another Qt class, so a
    // step can poll for it.
    return qobject_cast<W*>(ui::qt::WidgetFor(dlg, id));
}

// Off the GUI thread, with a deadline.
bool WaitFor(const std::function<bool()>& pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGenerousMs);
    while (!pred()) {
        // The condition is tried once more at the deadline, so one that came true since the loop's
        // last look still counts.
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        std::this_thread::yield();
    }
    return true;
}

// The limits leave room for rendering: (230, 40, 40) passes, while a glyph edge half blended into
// white, about (255, 128, 128), does not.
bool IsPureRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool IsPureBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }

bool AnyPixel(const QImage& image, bool (*test)(QRgb)) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y))) return true;
    return false;
}

// The centre keeps the sample clear of the bar's frame.
QRgb CenterPixel(QWidget* w) {
    const QImage image = w->grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

// The steps only look and note; the checks come after the pump. The order is a handshake: `opened`
// starts the watch thread, which shows the bar and waits, `barFull` samples it and sets `barSeen`,
// the thread closes the box and raises the warning, and `warning` clicks it away.
TEST(WaitBoxViewTest, TheReadBoxIsTopmostRedOverBlueAndGoneBeforeTheWarning) {
    bool topmost = false;
    bool workerWaiting = false;
    bool redText = false;
    bool barHiddenAtFirst = false;
    bool blueBar = false;
    bool boxGoneAtTheWarning = false;
    // Atomic because the GUI thread sets it and the watch thread polls it; the plain flags stay on
    // the GUI thread.
    std::atomic<bool> barSeen{false};
    std::thread watch;

    Step opened([&] {
        QWidget* window = ui::qt::WidgetFor(g_TitleDlg, 0);
        if (!window || !window->isVisible()) return false;
        topmost = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        workerWaiting = !g_WaitBoxThread.Finished();
        redText = AnyPixel(Find<QLabel>(g_TitleDlg, kNotice)->grab().toImage(), IsPureRed);
        // Read before the thread below starts, since that thread shows the bar.
        barHiddenAtFirst = !Find<QProgressBar>(g_TitleDlg, kBar)->isVisible();
        // The watch thread: the last page, then the failure's order.
        watch = std::thread([&] {
            g_TitleDlg.Item(kBar).Show(true);
            g_TitleDlg.Item(kBar).SetPos(30);
            // Holds the close back until the bar's colour was sampled; without it the box could
            // vanish before `barFull` sees it.
            WaitFor([&] { return barSeen.load(); });
            g_TitleDlg.PostClose();
            ui::MessageBox("加载灯库数据失败,请重新加载!", "警告", ui::MB_ICONWARNING);
        });
        return true;
    });
    Step barFull([&] {
        auto* bar = Find<QProgressBar>(g_TitleDlg, kBar);
        // Position and visibility are set from the other thread, so a tick may find only part of
        // them done and has to try again.
        if (!opened.Done() || !bar || !bar->isVisible() || bar->value() != 30) return false;
        blueBar = IsPureBlue(CenterPixel(bar));
        barSeen = true;
        return true;
    });
    Step warning([&] {
        // The cast passes over any other modal window, so only a message box ends this step.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return false;
        QWidget* window = ui::qt::WidgetFor(g_TitleDlg, 0);
        // Sampled before the click; a destroyed window and a hidden one both count as gone.
        boxGoneAtTheWarning = !window || !window->isVisible();
        box->button(QMessageBox::Ok)->click();
        return true;
    });

    app::CreateWaitBoxThread();
    g_WaitBoxThread.Resume();
    // The steps' timers fire only while this pump runs the GUI thread's events.
    EXPECT_TRUE(ui::qt::ProcessEventsUntil([&] { return warning.Done() && g_WaitBoxThread.Finished(); }, kGenerousMs));
    barSeen = true;  // lets the watch thread go on should a step have failed
    // Not joinable if `opened` never got its window. Otherwise the join is a must: the thread uses
    // this test's locals, and destroying a joinable std::thread terminates the program.
    if (watch.joinable()) watch.join();

    EXPECT_TRUE(topmost);
    EXPECT_TRUE(workerWaiting);
    EXPECT_TRUE(redText);
    EXPECT_TRUE(barHiddenAtFirst);
    EXPECT_TRUE(barFull.Done());
    EXPECT_TRUE(blueBar);
    EXPECT_TRUE(boxGoneAtTheWarning);
}

TEST(WaitBoxViewTest, TheResetBoxKeepsTheSystemsColoursAndClosesByHand) {
    bool topmost = false;
    bool minimiseButton = false;
    // Starts as true so that the check for no red fails if the step never ran.
    bool redText = true;
    bool barShown = false;
    QRgb barCenter = 0;

    Step opened([&] {
        QWidget* window = ui::qt::WidgetFor(g_GhostTitleDlg, 0);
        if (!window || !window->isVisible()) return false;
        topmost = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        minimiseButton = window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
        redText = AnyPixel(Find<QLabel>(g_GhostTitleDlg, kNotice)->grab().toImage(), IsPureRed);
        barShown = Find<QProgressBar>(g_GhostTitleDlg, kBar)->isVisible();
        g_GhostTitleDlg.Item(kBar).SetPos(30);
        return true;
    });
    Step closedByHand([&] {
        auto* bar = Find<QProgressBar>(g_GhostTitleDlg, kBar);
        if (!opened.Done() || !bar || bar->value() != 30) return false;
        barCenter = CenterPixel(bar);
        // Closes the window itself as the user would, not through PostClose; the reset thread has
        // to finish after that too.
        ui::qt::WidgetFor(g_GhostTitleDlg, 0)->close();
        return true;
    });

    app::StartLibraryResetWaitThread();
    EXPECT_TRUE(ui::qt::ProcessEventsUntil([&] { return closedByHand.Done() && g_LibraryResetThread.Finished(); },
                                           kGenerousMs));

    EXPECT_TRUE(topmost);
    EXPECT_TRUE(minimiseButton);
    EXPECT_FALSE(redText);
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(IsPureBlue(barCenter)) << "the system's bar, not the read box's";

    // The chain goes on without the box: its writes and its close find nothing.
    std::thread watch([] {
        g_GhostTitleDlg.Item(kBar).SetPos(12);
        g_GhostTitleDlg.PostClose();
    });
    // Joined before the events are processed, so whatever the two calls queued is handled before
    // the window is looked for.
    watch.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::qt::WidgetFor(g_GhostTitleDlg, 0), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ui::qt::TestApp app;
    resources::RegisterTemplates();
    const int result = RUN_ALL_TESTS();
    // Runs while `app` still exists, which is why the result is kept in a local instead of being
    // returned at once.
    app::StopWorkerThreads();
    return result;
}
