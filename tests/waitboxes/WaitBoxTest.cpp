// The two wait boxes: CTitleDialog while the fixture library is read after a
// connect (on g_WaitBoxThread), CGhostTitle while the one-key reset rewrites
// it (on g_LibraryResetThread). Each box runs on the GUI thread while its
// worker waits; others only move its bar and post its close.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CGhostTitle.h"
#include "app/CTitleDialog.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "tests/support/Wait.h"

namespace {

// Checks the two wait boxes through a test driver that stands in for the GUI loop, first as
// template data, then as they look on opening, then with their worker threads running. In the
// threaded tests a handler is registered for the box's template id, the worker is started, and the
// test thread pumps the driver until the worker has finished. The handler runs inside the open box
// and plays the user or hosts the thread that moves the bar and posts the close. The dialogs and
// worker threads are globals shared by all tests, so a test has to leave its box closed and its
// thread ended.
constexpr int kNotice = CTitleDialog::kNotice;
// Both ids come from CTitleDialog but are used on the reset box too, so the two templates must
// keep the same ids for these controls.
constexpr int kBar = CTitleDialog::kProgressBar;

class WaitBoxTest : public ::testing::Test {
protected:
    void SetUp() override { resources::RegisterTemplates(); }
    // The threads end while the driver still serves them.
    void TearDown() override { app::StopWorkerThreads(); }

    // The wait box of a connect whose parameter reply has come.
    static void OpenReadBox() {
        // Creating the thread shows nothing, as it starts suspended; only the resume lets it go on
        // to its DoModal.
        app::CreateWaitBoxThread();
        app::ResumeWaitBoxThread();
    }

    // gtest destroys this member after TearDown has returned, so a worker that still waits in
    // DoModal while it is being stopped has a driver to answer it.
    ui::test::Driver driver;
};

// Finds a control by id, so the checks don't depend on the order of the rows. Returns null when
// the id is absent, which callers assert on before they dereference; the pointer refers into the
// template itself.
const ui::ControlTemplate* Row(const ui::DialogTemplate& t, int id) {
    for (const auto& row : t.controls)
        if (row.id == id) return &row;
    return nullptr;
}

// --- templates and initialisation -----------------------------------------------------

TEST_F(WaitBoxTest, TemplatesAreSmallTopmostBoxesWithTheNoticeAboveTheBar) {
    struct Case {
        int id;
        const char* notice;
        bool minimiseBox;
    };
    const Case cases[] = {
        {resources::kTitleDialog, "正在读取灯库数据，请稍候……", false},
        {resources::kGhostTitleDialog, "正在还原灯库数据，请稍候……", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ui::DialogTemplate* t = ui::FindTemplate(c.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, 219);
        EXPECT_EQ(t->height, 51);
        EXPECT_EQ(t->caption, "温馨提示:");
        const uint32_t always = ui::kDsCaption | ui::kDsSysMenu | ui::kDsModalFrame | ui::kDsTopmost;
        // Compared for equality, so a surplus style bit fails just as a missing one does.
        EXPECT_EQ(t->style, always | (c.minimiseBox ? ui::kDsMinimizeBox : 0u));
        ASSERT_EQ(t->controls.size(), 2u);
        const ui::ControlTemplate* notice = Row(*t, kNotice);
        const ui::ControlTemplate* bar = Row(*t, kBar);
        ASSERT_NE(notice, nullptr);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(notice->kind, ui::ControlKind::Static);
        EXPECT_EQ(notice->text, c.notice);
        EXPECT_EQ(notice->style, ui::kCenter);
        EXPECT_EQ(bar->kind, ui::ControlKind::Progress);
        EXPECT_EQ(bar->style, ui::kNone);
        // Touching edges pass: a notice that ends at y 20 may have its bar start at 20.
        EXPECT_LE(notice->y + notice->h, bar->y);
        for (const ui::ControlTemplate* row : {notice, bar}) {
            EXPECT_GE(row->x, 0);
            EXPECT_LE(row->x + row->w, t->width);
            EXPECT_LE(row->y + row->h, t->height);
        }
    }
}

TEST_F(WaitBoxTest, TheReadBoxHidesABlueBarUnderRedTextAndTheResetBoxShowsTheSystemsBar) {
    struct Case {
        ui::Dialog* box;
        bool barVisible;
        // An empty optional means that the control has no colour of its own and keeps the
        // system's.
        std::optional<ui::Color> barColor;
        std::optional<ui::Color> textColor;
    };
    const Case cases[] = {
        {&g_TitleDlg, false, ui::Color{0, 0, 255}, ui::Color{255, 0, 0}},
        {&g_GhostTitleDlg, true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->TemplateId());
        // Copied while the window is up, because the checks run after DoModal has returned. It
        // stays empty if the handler never ran.
        std::optional<ui::WindowSnapshot> shown;
        driver.OnModal(c.box->TemplateId(), [&](ui::Dialog& d) { shown = ui::Snapshot(d); });
        c.box->DoModal();
        ASSERT_TRUE(shown.has_value());
        EXPECT_TRUE(shown->visible);
        EXPECT_TRUE(shown->style & ui::kDsTopmost);
        // Taken by position, which relies on the template's row order; the two id assertions
        // confirm it before any property is compared.
        const ui::ControlSnapshot& notice = shown->controls[0];
        const ui::ControlSnapshot& bar = shown->controls[1];
        ASSERT_EQ(notice.id, kNotice);
        ASSERT_EQ(bar.id, kBar);
        EXPECT_EQ(notice.textColor, c.textColor);
        EXPECT_EQ(bar.visible, c.barVisible);
        EXPECT_EQ(bar.barColor, c.barColor);
        EXPECT_EQ(bar.rangeMin, 0);
        // With 30 as the maximum, a page number is written to the bar unscaled: page 15 of 30 puts
        // it half way.
        EXPECT_EQ(bar.rangeMax, 30);
        EXPECT_EQ(bar.pos, 0);
    }
}

// --- the read's box on its thread -----------------------------------------------------

TEST_F(WaitBoxTest, TheReadBoxRunsOnTheGuiThreadUntilTheWatchThreadClosesIt) {
    bool onGuiThread = false;
    bool workerWaiting = false;
    // Starts at a value the bar can't report, so a read that never happened can't pass.
    int readBack = -1;
    bool barShown = false;
    bool barRefreshed = false;
    bool endedByTheClose = false;
    driver.OnModal(resources::kTitleDialog, [&](ui::Dialog& d) {
        onGuiThread = ui::IsGuiThread();
        workerWaiting = !g_WaitBoxThread.Finished();
        // The watch thread shows the bar, moves it page by page and closes
        // the box after the last page.
        std::thread watch([&] {
            d.Item(kBar).Show(true);
            for (int page = 1; page <= 30; ++page) d.Item(kBar).SetPos(page);
            readBack = d.Item(kBar).Pos();
            g_TitleDlg.PostClose();
        });
        // The GUI thread is blocked here while the other thread shows, moves and reads the bar, so
        // none of those calls may wait for the GUI thread. The join also makes it legal to read
        // the plain locals that thread wrote.
        watch.join();
        barShown = d.Item(kBar).Visible();
        // Counted after the writes but before pumping, so that growth seen later proves the pump
        // carried them to the view.
        const int refreshes = driver.RefreshCount(d, kBar);
        endedByTheClose = driver.PumpUntilEnded(d);
        barRefreshed = driver.RefreshCount(d, kBar) > refreshes;
    });

    app::CreateWaitBoxThread();
    driver.Pump();
    EXPECT_TRUE(driver.ModalRuns().empty()) << "the thread waits, suspended, for the parameter reply";
    g_WaitBoxThread.Resume();
    // Pumps instead of joining: the worker sits in DoModal until this very thread runs the box, so
    // a blocking wait would never end.
    ASSERT_TRUE(driver.PumpUntil([] { return g_WaitBoxThread.Finished(); }));

    EXPECT_EQ(driver.ModalRuns(), std::vector<int>{resources::kTitleDialog});
    EXPECT_TRUE(onGuiThread);
    EXPECT_TRUE(workerWaiting) << "the worker waits in its DoModal while the box runs";
    EXPECT_EQ(readBack, 30);
    EXPECT_TRUE(barShown);
    EXPECT_TRUE(barRefreshed) << "the writes reach the view";
    EXPECT_TRUE(endedByTheClose);
    EXPECT_FALSE(g_TitleDlg.HasWindow());
}

// A read that ends at once: the watch thread posts the close right after it
// resumed the box's thread, before that thread has come to its DoModal.
TEST_F(WaitBoxTest, ACloseRightAfterTheResumeStillEndsTheBox) {
    // Repeated because the scheduler decides whether the close or the DoModal comes first. A close
    // that overtakes the window must be kept for the box about to open, or PumpUntilEnded would
    // fail.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        bool endedByTheClose = false;
        driver.OnModal(resources::kTitleDialog, [&](ui::Dialog& d) { endedByTheClose = driver.PumpUntilEnded(d); });
        app::CreateWaitBoxThread();
        std::thread watch([] {
            app::ResumeWaitBoxThread();
            g_TitleDlg.PostClose();
        });
        watch.join();
        ASSERT_TRUE(driver.PumpUntil([] { return g_WaitBoxThread.Finished(); }));
        EXPECT_TRUE(endedByTheClose);
        EXPECT_FALSE(g_TitleDlg.HasWindow());
    }
}

TEST_F(WaitBoxTest, ClosingTheBoxByHandEndsItsThreadAndTheReadGoesOnWithoutIt) {
    struct Case {
        const char* name;
        std::function<void(ui::Dialog&)> close;
    };
    const Case cases[] = {
        {"caption close", [](ui::Dialog& d) { ui::input::CloseWindow(d); }},
        {"Escape", [](ui::Dialog& d) { EXPECT_TRUE(ui::input::KeyDown(d, ui::kKeyEscape)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.OnModal(resources::kTitleDialog, [&](ui::Dialog& d) { c.close(d); });
        OpenReadBox();
        ASSERT_TRUE(driver.PumpUntil([] { return g_WaitBoxThread.Finished(); }));
        EXPECT_FALSE(g_TitleDlg.HasWindow());

        // The read goes on: its progress and its final close find no window.
        std::thread watch([] {
            g_TitleDlg.Item(kBar).Show(true);
            g_TitleDlg.Item(kBar).SetPos(12);
            g_TitleDlg.PostClose();
        });
        watch.join();
        // Unlike a close that comes before the box opens, one posted after it has gone must leave
        // nothing behind, or it would shut the next connect's box.
        EXPECT_EQ(driver.QueuedWork(), 0u);
        // The 12 written above went nowhere, so the position reads as 0.
        EXPECT_EQ(g_TitleDlg.Item(kBar).Pos(), 0);

        // The next connect's box opens and stays until it is closed.
        bool stayedOpen = false;
        driver.OnModal(resources::kTitleDialog, [&](ui::Dialog& d) {
            // Gives a leftover close its chance to end the box before the visibility is sampled.
            driver.Pump();
            stayedOpen = d.IsWindowVisible();
            g_TitleDlg.PostClose();
            EXPECT_TRUE(driver.PumpUntilEnded(d));
        });
        OpenReadBox();
        ASSERT_TRUE(driver.PumpUntil([] { return g_WaitBoxThread.Finished(); }));
        EXPECT_TRUE(stayedOpen);
    }
}

TEST_F(WaitBoxTest, TheBoxClosesBeforeTheWarningOfAFailedReadIsShown) {
    driver.OnModal(resources::kTitleDialog, [&](ui::Dialog& d) { EXPECT_TRUE(driver.PumpUntilEnded(d)); });
    // The box is answered on the watch thread while the GUI thread goes on:
    // it sees the wait box gone only if the close was posted first.
    std::atomic<bool> boxGoneAtTheWarning{false};
    driver.SetBoxAnswerer([&](const ui::MessageBoxRequest&) {
        boxGoneAtTheWarning = fake::WaitFor([] { return !g_TitleDlg.HasWindow(); });
        return ui::IDOK;
    });
    OpenReadBox();
    std::thread watch([] {
        ASSERT_TRUE(fake::WaitFor([] { return g_TitleDlg.IsWindowVisible(); }));
        g_TitleDlg.PostClose();
        ui::MessageBox("加载灯库数据失败,请重新加载!", "警告", ui::MB_ICONWARNING);
    });
    ASSERT_TRUE(driver.PumpUntil([] { return g_WaitBoxThread.Finished(); }));
    // Joined only after the pumping: the watch thread first waits for a window that this thread
    // has to open, then for it to go.
    watch.join();

    const auto boxes = driver.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.text, "加载灯库数据失败,请重新加载!");
    EXPECT_EQ(boxes[0].request.caption, "警告");
    EXPECT_TRUE(boxGoneAtTheWarning);
}

// --- the reset's box --------------------------------------------------------------

TEST_F(WaitBoxTest, TheResetBoxStartsAtOnceAndAnotherStartWhileItIsOpenKeepsIt) {
    int rowsShown = -1;
    driver.OnModal(resources::kGhostTitleDialog, [&](ui::Dialog& d) {
        // The settings page's reset button again, while the box is open.
        app::StartLibraryResetWaitThread();
        std::thread watch([&] {
            // Rows count from 0, so the last write is 29 and the bar stops one short of its
            // maximum, whereas the read's pages run from 1 to 30.
            for (int row = 0; row < 30; ++row) g_GhostTitleDlg.Item(kBar).SetPos(row);
            rowsShown = g_GhostTitleDlg.Item(kBar).Pos();
            g_GhostTitleDlg.PostClose();
        });
        watch.join();
        EXPECT_TRUE(driver.PumpUntilEnded(d));
    });

    app::StartLibraryResetWaitThread();
    ASSERT_TRUE(driver.PumpUntil([] { return g_LibraryResetThread.Finished(); }));
    EXPECT_EQ(driver.ModalRuns(), std::vector<int>{resources::kGhostTitleDialog}) << "one box for both starts";
    EXPECT_EQ(rowsShown, 29);
    EXPECT_FALSE(g_GhostTitleDlg.HasWindow());

    // A reset after the box has closed shows a box of its own.
    driver.OnModal(resources::kGhostTitleDialog, [](ui::Dialog& d) { d.EndDialog(ui::IDCANCEL); });
    app::StartLibraryResetWaitThread();
    ASSERT_TRUE(driver.PumpUntil([] { return g_LibraryResetThread.Finished(); }));
    // The driver's list of runs grows over the whole test, so the first box is still in it.
    EXPECT_EQ(driver.ModalRuns(), (std::vector<int>{resources::kGhostTitleDialog, resources::kGhostTitleDialog}));
}

// --- the exit ---------------------------------------------------------------------------

TEST_F(WaitBoxTest, TheExitNeverWaitsForAUserOnABoxOnItsWay) {
    struct Case {
        const char* name;
        platform::WorkerThread* thread;
        int boxId;
        void (*start)();
    };
    const Case cases[] = {
        {"read", &g_WaitBoxThread, resources::kTitleDialog, &WaitBoxTest::OpenReadBox},
        {"reset", &g_LibraryResetThread, resources::kGhostTitleDialog, &app::StartLibraryResetWaitThread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.OnModal(c.boxId,
                       [&](ui::Dialog& d) { EXPECT_TRUE(driver.PumpUntilEnded(d)) << "a user had to close the box"; });
        // Runs add up over the cases, so the check below compares against this count, not zero.
        const size_t runsBefore = driver.ModalRuns().size();
        c.start();
        // The worker's DoModal waits for the GUI thread, which is leaving.
        ASSERT_TRUE(fake::WaitFor([&] { return driver.QueuedWork() == 1; }));
        // Called with the box's request queued and never pumped, so the stop itself has to release
        // the worker from its DoModal; waiting for the box to run would hang here.
        app::StopWorkerThreads();
        EXPECT_TRUE(c.thread->Finished());
        EXPECT_EQ(driver.ModalRuns().size(), runsBefore) << "no box was shown to an empty room";
    }
}

}  // namespace
