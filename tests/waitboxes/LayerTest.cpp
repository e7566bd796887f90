// What the dialog layer gives the wait boxes: colours for a static's text and
// a progress bar's bar, a window that hides as soon as its run ends, and
// posted closes that reach only the window they were meant for.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/TestDriver.h"
#include "platform/ui/Ui.h"
#include "tests/support/Wait.h"

namespace {

using ui::Color;

constexpr int kBoxId = 9301;
constexpr int kNotice = 1990;
constexpr int kBar = 1994;

constexpr ui::ControlTemplate kBoxControls[] = {
    {ui::ControlKind::Static, kNotice, "请稍候", 7, 10, 205, 10, ui::kCenter},
    {ui::ControlKind::Progress, kBar, "", 7, 28, 205, 12},
};
constexpr ui::DialogTemplate kBox{
    kBoxId, 219, 51, "温馨提示:", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu | ui::kDsTopmost, kBoxControls};

// Records its initialisation and every close that reaches it (GUI thread).
class Box : public ui::Dialog {
public:
    Box() : ui::Dialog(kBoxId) {}
    std::vector<std::string> log;

protected:
    bool OnInitDialog() override {
        log.push_back("init");
        return true;
    }
    void OnClose() override {
        log.push_back("close");
        Dialog::OnClose();
    }
};

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override { ui::RegisterTemplate(kBox); }
    ui::test::Driver driver;
};

using Strings = std::vector<std::string>;

// --- colours ----------------------------------------------------------------------

struct ColorCase {
    const char* name;
    int id;
    void (ui::Control::*set)(std::optional<Color>);
    std::optional<Color> (ui::Control::*get)() const;
    std::optional<Color> ui::ControlSnapshot::*snapshot;
};

TEST_F(LayerTest, TextAndBarColoursAreControlStateLikeAnyOther) {
    const ColorCase cases[] = {
        {"static text", kNotice, &ui::Control::SetTextColor, &ui::Control::TextColor, &ui::ControlSnapshot::textColor},
        {"progress bar", kBar, &ui::Control::SetBarColor, &ui::Control::BarColor, &ui::ControlSnapshot::barColor},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Box box;
        // No window: the write does nothing and the read gives nothing.
        (box.Item(c.id).*c.set)(Color{255, 0, 0});
        EXPECT_EQ((box.Item(c.id).*c.get)(), std::nullopt);

        for (int run = 0; run < 2; ++run) {
            driver.OnModal(kBoxId, [&](ui::Dialog& d) {
                // Every window starts in the system's colour.
                EXPECT_EQ((d.Item(c.id).*c.get)(), std::nullopt);
                // A write from another thread reads back at once and reaches the view.
                std::thread watch([&] { (d.Item(c.id).*c.set)(Color{0, 0, 255}); });
                watch.join();
                EXPECT_EQ((d.Item(c.id).*c.get)(), (Color{0, 0, 255}));
                const int before = driver.RefreshCount(d, c.id);
                driver.Pump();
                EXPECT_EQ(driver.RefreshCount(d, c.id), before + 1);
                EXPECT_EQ((*ui::Snapshot(d, c.id)).*c.snapshot, (Color{0, 0, 255}));
                (d.Item(c.id).*c.set)(std::nullopt);
                EXPECT_EQ((d.Item(c.id).*c.get)(), std::nullopt);
                (d.Item(c.id).*c.set)(Color{255, 0, 0});
            });
            box.DoModal();
        }
    }
}

// --- the end of a run ---------------------------------------------------------------

TEST_F(LayerTest, EndingAModalRunHidesTheWindowAtOnce) {
    Box box;
    bool visibleBefore = false;
    bool visibleAfter = true;
    bool stillThere = false;
    driver.OnModal(kBoxId, [&](ui::Dialog& d) {
        visibleBefore = d.IsWindowVisible();
        d.EndDialog(ui::IDOK);
        visibleAfter = d.IsWindowVisible() || ui::Snapshot(d)->visible;
        stillThere = d.HasWindow();
    });
    EXPECT_EQ(box.DoModal(), ui::IDOK);
    EXPECT_TRUE(visibleBefore);
    EXPECT_FALSE(visibleAfter) << "nothing shown after the end may appear beside it";
    EXPECT_TRUE(stillThere) << "the window itself goes when its run returns";
}

// --- posted closes ------------------------------------------------------------------

TEST_F(LayerTest, ACloseWhileNoWindowIsThereOrOnItsWayDoesNothing) {
    Box box;
    std::thread watch([&] { box.PostClose(); });
    watch.join();
    EXPECT_EQ(driver.QueuedWork(), 0u);
    bool open = false;
    driver.OnModal(kBoxId, [&](ui::Dialog& d) {
        driver.Pump();
        open = d.IsWindowVisible();
        d.EndDialog(ui::IDOK);
    });
    EXPECT_EQ(box.DoModal(), ui::IDOK);
    EXPECT_TRUE(open);
    EXPECT_EQ(box.log, (Strings{"init"}));
}

TEST_F(LayerTest, ACloseMeantForAnEarlierWindowNeverReachesALaterOne) {
    Box box;
    int runs = 0;
    bool laterStayedOpen = false;
    driver.OnModal(kBoxId, [&](ui::Dialog& d) {
        if (++runs == 1) {
            // The watch thread closes the box, but the user is quicker.
            std::thread watch([&] { box.PostClose(); });
            watch.join();
            ui::input::CloseWindow(d);
            return;
        }
        driver.Pump();  // the first window's close arrives now
        laterStayedOpen = d.IsWindowVisible();
        d.EndDialog(ui::IDOK);
    });
    EXPECT_EQ(box.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(driver.QueuedWork(), 1u) << "the close is still on its way";
    EXPECT_EQ(box.DoModal(), ui::IDOK);
    EXPECT_TRUE(laterStayedOpen);
    EXPECT_EQ(box.log, (Strings{"init", "close", "init"}));
}

TEST_F(LayerTest, ACloseWhileAWorkersRunIsOnItsWayClosesThatWindowAfterItsInit) {
    Box box;
    bool endedByTheClose = false;
    driver.OnModal(kBoxId, [&](ui::Dialog& d) { endedByTheClose = driver.PumpUntilEnded(d); });
    std::atomic<int> result{0};
    std::thread waitBox([&] { result = box.DoModal(); });
    // The worker's run waits for the GUI thread; its window is not made yet.
    ASSERT_TRUE(fake::WaitFor([&] { return driver.QueuedWork() == 1; }));
    EXPECT_FALSE(box.HasWindow());
    std::thread watch([&] { box.PostClose(); });
    watch.join();

    EXPECT_TRUE(driver.PumpUntil([&] { return result.load() != 0; }));
    waitBox.join();
    EXPECT_TRUE(endedByTheClose);
    EXPECT_EQ(result.load(), ui::IDCANCEL);
    EXPECT_EQ(box.log, (Strings{"init", "close"}));
    EXPECT_EQ(driver.ModalRuns(), std::vector<int>{kBoxId});
}

// The worker that runs the box is resumed and the watch thread closes the
// box before the worker has come to its DoModal: the run was expected when
// the worker was resumed, so the close waits for its window.
TEST_F(LayerTest, ACloseBeforeAnExpectedRunHasBegunClosesItsWindow) {
    Box box;
    bool endedByTheClose = false;
    driver.OnModal(kBoxId, [&](ui::Dialog& d) { endedByTheClose = driver.PumpUntilEnded(d); });
    box.ExpectModalRun();
    std::thread watch([&] { box.PostClose(); });
    watch.join();
    EXPECT_EQ(driver.QueuedWork(), 0u) << "nothing to close yet";

    std::atomic<int> result{0};
    std::thread waitBox([&] { result = box.DoModal(); });
    EXPECT_TRUE(driver.PumpUntil([&] { return result.load() != 0; }));
    waitBox.join();
    EXPECT_TRUE(endedByTheClose);
    EXPECT_EQ(result.load(), ui::IDCANCEL);
    EXPECT_EQ(box.log, (Strings{"init", "close"}));

    // A run that was expected and then given up keeps no close for later.
    box.ExpectModalRun();
    box.ExpectModalRun(false);
    std::thread late([&] { box.PostClose(); });
    late.join();
    driver.OnModal(kBoxId, [&](ui::Dialog& d) {
        driver.Pump();
        d.EndDialog(ui::IDOK);
    });
    EXPECT_EQ(box.DoModal(), ui::IDOK);
    EXPECT_EQ(box.log, (Strings{"init", "close", "init"}));
}

}  // namespace
