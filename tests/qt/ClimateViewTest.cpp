// The air-conditioner windows on the real view (offscreen): the tab with its
// central controls and the turning fan, the bus test with a log, and the
// instruction sheets with their icon buttons. With VELMORA_SHOT_DIR set, each
// window is also saved there as a picture.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "climate/AirtestLog.h"
#include "climate/CAirtestDialog.h"
#include "climate/CInstructDialog.h"
#include "climate/Dialog2.h"
#include "link/Protocol.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/QtTesting.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Pictures.h"
#include "resources/Templates.h"
#include "tests/qt/Step.h"
#include "tests/support/ClimateController.h"

namespace {

using Step = qt_test::Step<20>;

using Bytes = std::vector<uint8_t>;

// Long enough for a loaded machine under the sanitizers; a view that keeps
// up answers in a moment.
constexpr int kGenerousMs = 120000;

// Null when the control has no widget yet or the widget is of another class. The steps below take
// null as "not ready" and try again on a later tick.
template <class W>
W* Find(const ui::Dialog& dlg, int id) {
    return qobject_cast<W*>(ui::qt::WidgetFor(dlg, id));
}

// What the steps saw while the windows were open. It is checked after the main window has closed,
// when the widgets can no longer be asked.
struct Seen {
    bool fanPlays = false;
    bool centralShown = false;
    bool logShown = false;
    std::vector<bool> sheetDrawn;
    bool iconsShown = false;
};

// The callback is a small state machine driven from inside the modal loops. Each tick either finds
// its window not ready and returns false, or does one piece of work and moves the phase on.
// Nothing waits in place, because that would stop the very event loop that has to draw the
// windows.
TEST(ClimateViewTest, TheAirconWindowsDrawTheirControlsAndPictures) {
    Seen seen;
    int phase = 0;
    const std::vector<int> sheets{0, 4};  // protocol rows: sheet 211, sheet 205
    size_t sheet = 0;
    Step steps([&] {
        QWidget* main = ui::qt::WidgetFor(g_MainDlg, 0);
        if (!main || !main->isVisible()) return false;
        switch (phase) {
            case 0:
                g_DeviceModel = 0xB3;
                ui::input::ChooseTab(g_MainDlg, CVelmoraDlg::kTabControl, 2);
                replies::RouteBurst(Bytes{0xCA, 0x0A, 0x02, 0x02, 0x01, 0x01, 0x05, 0x03, 0xB9});
                replies::RouteBurst(Bytes{0xCA, 0x01, 0x00, 0x6A, 0x8B, 0x1A, 0x19, 0x50, 0xB9});
                ++phase;
                return false;
            case 1: {
                // The fan's movie and the protocol list come only after the bursts of phase 0 have
                // reached the view, so both are polled for.
                auto* fan = Find<QLabel>(g_AirConTabDlg, Dialog2::kExhaust1Picture);
                auto* protocol = ui::qt::WidgetFor(g_AirConTabDlg, Dialog2::kProtocolList);
                if (!fan || !fan->movie() || !protocol || !protocol->isVisible()) return false;
                seen.fanPlays = fan->movie()->state() == QMovie::Running;
                seen.centralShown = true;
                qt_test::SaveShot(main, "aircon-tab.png");
                // The phase moves on before the click is queued, so the first tick inside the bus
                // test already finds phase 2. The zero timer lets this callback return first; a
                // direct click would hold it for as long as the dialog is open.
                ++phase;
                // The bus test runs modally; the next phases run inside it.
                QTimer::singleShot(0, [] { ui::input::Click(g_AirConTabDlg, Dialog2::kSplitAcTestButton); });
                return false;
            }
            case 2: {
                QWidget* test = ui::qt::WidgetFor(g_AirtestDlg, 0);
                if (!test || !test->isVisible()) return false;
                // Forty frames with fills 0x10 to 0x37. Those with i % 3 == 1 (1, 4, up to 37) are
                // form C, 13 in all, and the other 27 are form A.
                for (int i = 0; i < 40; ++i) {
                    const auto fill = static_cast<uint8_t>(0x10 + i);
                    replies::RouteBurst(i % 3 == 1 ? fake::BusFormC(fill) : fake::BusFormA(fill));
                }
                g_AirtestDlg.Item(CAirtestDialog::kRateLabel).SetText("18200");
                ++phase;
                return false;
            }
            case 3: {
                auto* log = Find<QPlainTextEdit>(g_AirtestDlg, CAirtestDialog::kLogEdit);
                // Waits for at least 40 * 136 = 5440 characters, so that the picture is not taken
                // of a half-filled log.
                if (!log || log->toPlainText().size() < 40 * 136) return false;
                seen.logShown = true;
                qt_test::SaveShot(ui::qt::WidgetFor(g_AirtestDlg, 0), "airtest.png");
                g_AirtestDlg.EndDialog(ui::IDOK);
                ++phase;
                return false;
            }
            case 4:
                // Reached after the bus test and again after each sheet. The next click must wait
                // until the bus test's window is gone.
                if (ui::qt::WidgetFor(g_AirtestDlg, 0)) return false;
                if (sheet == sheets.size()) {
                    g_MainDlg.EndDialog(ui::IDCANCEL);
                    return true;
                }
                // Set before the click, since the row chosen here decides which sheet opens.
                g_AirconTypeIndex = sheets[sheet];
                ++phase;
                QTimer::singleShot(0, [] { ui::input::Click(g_AirConTabDlg, Dialog2::kInstructionsButton); });
                return false;
            case 5: {
                auto* picture = Find<QLabel>(g_InstructDlg, CInstructDialog::kSheetPicture);
                if (!picture || !picture->isVisible() || picture->pixmap().isNull()) return false;
                seen.sheetDrawn.push_back(true);
                // The result is taken only from a sheet that shows the next button; a sheet
                // without it leaves the earlier value as it was.
                if (auto* next = Find<QPushButton>(g_InstructDlg, CInstructDialog::kNextButton);
                    next && next->isVisible())
                    seen.iconsShown = !next->icon().isNull();
                qt_test::SaveShot(ui::qt::WidgetFor(g_InstructDlg, 0), sheet == 0 ? "sheet211.png" : "sheet205.png");
                g_InstructDlg.EndDialog(ui::IDOK);
                // Raised after the picture name above has used it. It goes from 0 to 1 to 2, and
                // at 2 phase 4 closes the main window.
                ++sheet;
                phase = 4;
                return false;
            }
        }
        return false;
    });
    // Blocks until the last step ends the dialog, so the step object must exist before this call.
    g_MainDlg.DoModal();
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(seen.fanPlays) << "the turning fan plays its two frames";
    EXPECT_TRUE(seen.centralShown);
    EXPECT_TRUE(seen.logShown);
    EXPECT_EQ(seen.sheetDrawn.size(), 2u);
    EXPECT_TRUE(seen.iconsShown);
}

// Posts the press and release instead of sending them, so they wait in the queue behind the view's
// pending work as a real click would. Qt takes ownership of posted events and deletes them.
void PostClick(QWidget* button) {
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons argument is the state after the event, so the left button counts as held on
        // the press and no longer on the release.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QCoreApplication::postEvent(button, new QMouseEvent(type, at, global, Qt::LeftButton, held, Qt::NoModifier));
    }
}

// The bus forwards 4 999 frames, 9 998 lines, as fast as the dispatcher
// takes them, while the log is open on the real view; then the user presses
// "备份", the press queued behind whatever the view has still to do. The
// save dialog opens while the test waits, and the log shows every line with
// its text as the control has it.
TEST(ClimateViewTest, AFullBusLogStillAnswersBackupAtOnce) {
    constexpr int kFrames = 4999;
    // The line count is global, and the exact comparison with 2 * kFrames below needs it to start
    // at zero.
    g_AirTestLineNumber = 0;
    // Counted up by the bus thread and read by the steps on the view's thread, hence atomic.
    std::atomic<int> fed{0};
    std::thread bus;
    bool backupAnswered = false;
    int phase = 0;
    Step steps([&] {
        QWidget* test = ui::qt::WidgetFor(g_AirtestDlg, 0);
        if (!test || !test->isVisible()) return false;
        switch (phase) {
            case 0:
                bus = std::thread([&] {
                    for (int i = 0; i < kFrames; ++i) {
                        // Forms A and B at once: each frame is logged twice, two lines.
                        replies::RouteBurst(fake::BusFormAandB(static_cast<uint8_t>(0x10 + i % 0x80)));
                        // Counted after RouteBurst has returned, so a full count means that the
                        // dispatcher has taken the last frame too.
                        ++fed;
                    }
                });
                ++phase;
                return false;
            case 1:
                // Polled instead of joined at once, which keeps the view's loop running while the
                // frames arrive. When the count is full, the join has next to nothing left to wait
                // for.
                if (fed < kFrames) return false;
                bus.join();
                EXPECT_EQ(g_AirTestLineNumber, 2 * kFrames);
                PostClick(ui::qt::WidgetFor(g_AirtestDlg, CAirtestDialog::kBackupButton));
                ++phase;
                return false;
            case 2:
                // The save dialog of "备份" runs its own loop; this step ticks inside it.
                if (auto* save = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    // Until the save dialog is up, the active modal widget is no QFileDialog, the
                    // cast gives null and the phase stays. Rejecting it ends its loop and leaves
                    // the log window open for the last phase.
                    backupAnswered = true;
                    save->reject();
                    ++phase;
                }
                return false;
            case 3: {
                auto* log = Find<QPlainTextEdit>(g_AirtestDlg, CAirtestDialog::kLogEdit);
                // The view may still be adding lines, so fewer than 9998 blocks means another
                // tick. The comparison after it then catches surplus lines.
                if (!log || log->document()->blockCount() < 2 * kFrames) return false;
                EXPECT_EQ(log->document()->blockCount(), 2 * kFrames) << "one line for each line of the log";
                // Reads the text the way an assistive tool would and compares it with the log's
                // own text, which checks the content as well as the number of lines.
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(log);
                EXPECT_TRUE(a && a->text(QAccessible::Value) == QString::fromStdString(airtest::LogText()));
                EXPECT_EQ(g_AirTestStopped, 1);
                g_AirtestDlg.EndDialog(ui::IDOK);
                return true;
            }
        }
        return false;
    });
    // A way out if a phase is never reached: after kGenerousMs the windows are closed and the test
    // fails on its checks instead of hanging.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] {
        // The innermost modal dialog goes first, because the log window's loop cannot return while
        // a save dialog runs inside it.
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
        g_AirtestDlg.EndDialog(ui::IDCANCEL);
    });
    deadline.start(kGenerousMs);
    g_AirtestDlg.DoModal();
    // After a timeout phase 1 may not have joined the thread, and destroying a joinable
    // std::thread ends the program. The thread also uses locals of this test by reference.
    if (bus.joinable()) bus.join();
    EXPECT_TRUE(backupAnswered) << "phase " << phase << ", " << fed << " frames fed";
    EXPECT_TRUE(steps.Done());
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Has to exist before any test creates a widget, and outlives the worker threads stopped
    // below.
    ui::qt::TestApp app;
    resources::RegisterTemplates();
    ui::qt::SetPictureProvider(resources::PictureBytes);
    const int result = RUN_ALL_TESTS();
    // The threads are stopped while the application object is still alive, which is why the result
    // is kept in a variable and returned afterwards.
    app::StopWorkerThreads();
    return result;
}
