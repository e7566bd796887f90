// The mouse on controls: the hooks see each message before the control
// handles it, a button holds the mouse from its press to its release and
// clicks only when the release falls on it, and a button that loses the
// mouse hears of it and clicks nothing.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/platform_ui/TestDialogs.h"

namespace ui::testing_support {
namespace {

const char* EventName(MouseEvent e) {
    switch (e) {
        case MouseEvent::LeftDown:
            return "down";
        case MouseEvent::LeftDoubleClick:
            return "double";
        case MouseEvent::LeftUp:
            return "up";
        case MouseEvent::Move:
            return "move";
    }
    return "?";
}

// Writes what its hook and its message map see into one log, in order:
// "panel up 1001 on" for a hook's message, "panel Clicked 1001" for a
// notification.
class Pointer : public Dialog {
public:
    Pointer(int templateId, std::string name, std::vector<std::string>* log)
        : Dialog(templateId), name_(std::move(name)), log_(log) {
        const std::pair<Notify, const char*> notifications[] = {
            {Notify::Clicked, "Clicked"},
            {Notify::DoubleClicked, "DoubleClicked"},
            {Notify::MouseLost, "MouseLost"},
        };
        for (auto [n, text] : notifications) {
            MapRange(n, 1000, 1999, [this, text = std::string(text)](int id) {
                log_->push_back(name_ + " " + text + " " + std::to_string(id) + (IsGuiThread() ? "" : " elsewhere"));
            });
        }
    }

    void PreTranslateMouse(const MouseMessage& m) override {
        messages.push_back(m);
        log_->push_back(name_ + " " + EventName(m.event) + " " + std::to_string(m.id) + (m.onControl ? " on" : " off"));
    }

    // The window's own area: logged as "panel OnMouseMove 30,40 keys 4".
    void OnMouseMove(unsigned keys, Point p) override {
        Log("OnMouseMove", keys, p);
        if (p.x >= handFromX) SetCursor(kCursorHand);
    }
    void OnLButtonDown(unsigned keys, Point p) override { Log("OnLButtonDown", keys, p); }

    std::vector<MouseMessage> messages;
    int handFromX = 1 << 30;  // moves from here to the right show the hand

private:
    void Log(const char* what, unsigned keys, Point p) {
        log_->push_back(name_ + " " + what + " " + std::to_string(p.x) + "," + std::to_string(p.y) + " keys " +
                        std::to_string(keys));
    }

    std::string name_;
    std::vector<std::string>* log_;
};

class MouseTest : public UiTest {
protected:
    // Runs the panel with body as the user, its log cleared of the start.
    void RunPanel(const std::function<void()>& body) {
        RunModal(panel, [&](Dialog&) {
            driver.Pump();
            log.clear();
            body();
            driver.Pump();
        });
    }

    bool HasMouse(int id) const {
        const auto snap = Snapshot(panel, id);
        return snap && snap->hasMouse;
    }

    std::vector<std::string> log;
    Pointer panel{kPanelDlg, "panel", &log};
};

using Log = std::vector<std::string>;

// --- press, double-click, release -----------------------------------------------

struct PressCase {
    const char* name;
    std::function<void(Dialog&)> act;
    Log expected;
    friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<PressCase>& PressCases() {
    static const std::vector<PressCase> cases{
        {"press and release on the button: the hooks, then the click",
         [](Dialog& d) {
             input::LeftDown(d, kButton);
             input::LeftUp(d, kButton);
         },
         {"panel down 1001 on", "panel up 1001 on", "panel Clicked 1001"}},
        {"released off the button: no click",
         [](Dialog& d) {
             input::LeftDown(d, kButton);
             input::LeftUp(d, kButton, {.onControl = false});
         },
         {"panel down 1001 on", "panel up 1001 off"}},
        {"a double-click presses again and clicks again",
         [](Dialog& d) {
             input::LeftDown(d, kButton);
             input::LeftUp(d, kButton);
             input::LeftDoubleClick(d, kButton);
             input::LeftUp(d, kButton);
         },
         {"panel down 1001 on", "panel up 1001 on", "panel Clicked 1001", "panel double 1001 on", "panel up 1001 on",
          "panel Clicked 1001"}},
        {"a release on a button that holds no mouse clicks nothing",
         [](Dialog& d) { input::LeftUp(d, kButton); },
         {"panel up 1001 on"}},
        {"a release off a button that holds no mouse is not its own",
         [](Dialog& d) { input::LeftUp(d, kButton, {.onControl = false}); },
         {}},
        {"the release belongs to the button that was pressed",
         [](Dialog& d) {
             input::LeftDown(d, kButton);
             input::LeftUp(d, kCheck);
             input::LeftUp(d, kButton);
         },
         {"panel down 1001 on", "panel up 1004 on", "panel up 1001 on", "panel Clicked 1001"}},
        {"a label that reports clicks shows the mouse to the hooks and holds none",
         [](Dialog& d) {
             input::LeftDown(d, kNotifyStatic);
             input::LeftUp(d, kNotifyStatic);
         },
         {"panel down 1070 on", "panel up 1070 on"}},
        {"a plain label too",
         [](Dialog& d) {
             input::MouseMove(d, kStatic);
             input::LeftDown(d, kStatic);
             input::LeftUp(d, kStatic);
         },
         {"panel move 1071 on", "panel down 1071 on", "panel up 1071 on"}},
        {"a disabled button sees no mouse",
         [](Dialog& d) {
             input::LeftDown(d, kDisabledButton);
             input::LeftUp(d, kDisabledButton);
             input::MouseMove(d, kDisabledButton);
         },
         {}},
        {"a hidden one neither",
         [](Dialog& d) {
             input::LeftDown(d, kHiddenButton);
             input::LeftUp(d, kHiddenButton);
         },
         {}},
        {"nor a control the template lacks",
         [](Dialog& d) {
             input::LeftDown(d, 4242);
             input::LeftUp(d, 4242);
         },
         {}},
    };
    return cases;
}

class PressTest : public MouseTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressTest, HooksFirstThenTheButton) {
    RunPanel([&] {
        GetParam().act(panel);
        EXPECT_EQ(log, GetParam().expected);
        EXPECT_FALSE(HasMouse(kButton));
    });
}

INSTANTIATE_TEST_SUITE_P(Mouse, PressTest, ::testing::ValuesIn(PressCases()),
                         [](const auto& info) { return CaseName(info.param.name); });

// A check box and a radio change on the release that falls on them, as
// their click, never on the press.
TEST_F(MouseTest, CheckBoxesAndRadiosChangeOnTheReleaseOnThem) {
    RunPanel([&] {
        input::LeftDown(panel, kCheck);
        EXPECT_TRUE(HasMouse(kCheck));
        EXPECT_EQ(panel.Item(kCheck).Check(), 0);
        input::LeftUp(panel, kCheck);
        EXPECT_EQ(panel.Item(kCheck).Check(), 1);
        EXPECT_FALSE(HasMouse(kCheck));

        input::LeftDown(panel, kCheck);
        input::LeftUp(panel, kCheck, {.onControl = false});
        EXPECT_EQ(panel.Item(kCheck).Check(), 1);

        input::LeftDown(panel, kRadioB);
        input::LeftUp(panel, kRadioB);
        EXPECT_EQ(panel.Item(kRadioB).Check(), 1);
        EXPECT_EQ(log, (Log{"panel down 1004 on", "panel up 1004 on", "panel Clicked 1004", "panel down 1004 on",
                            "panel up 1004 off", "panel down 1011 on", "panel up 1011 on", "panel Clicked 1011"}));
    });
}

// The hooks get the keys and buttons held and the point in the window's
// client pixels: the left button is held with a press, not with its
// release; a message without a point is at the middle of the control.
TEST_F(MouseTest, MessagesCarryTheKeysAndThePoint) {
    RunPanel([&] {
        const Rect r = panel.Item(kButton).PixelRect();
        const Point middle{r.left + r.width / 2, r.top + r.height / 2};
        input::MouseMove(panel, kStatic, {.keys = kMkControl, .point = Point{316, 181}});
        input::LeftDown(panel, kButton, {.keys = kMkShift | kMkRButton});
        input::LeftUp(panel, kButton, {.keys = kMkLButton, .point = Point{-3, 200}, .onControl = false});
        input::LeftDoubleClick(panel, kButton);
        const std::vector<MouseMessage> expected{
            {MouseEvent::Move, kStatic, {316, 181}, kMkControl, true},
            {MouseEvent::LeftDown, kButton, middle, kMkLButton | kMkShift | kMkRButton, true},
            {MouseEvent::LeftUp, kButton, {-3, 200}, 0, false},
            {MouseEvent::LeftDoubleClick, kButton, middle, kMkLButton, true},
        };
        ASSERT_EQ(panel.messages.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const MouseMessage& m = panel.messages[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(m.event, expected[i].event);
            EXPECT_EQ(m.id, expected[i].id);
            EXPECT_EQ(m.point, expected[i].point);
            EXPECT_EQ(m.keys, expected[i].keys);
            EXPECT_EQ(m.onControl, expected[i].onControl);
        }
    });
}

// A button of a page: the page's hook sees the message, then the host's,
// then the button clicks.
TEST_F(MouseTest, APagesHookSeesItFirstThenItsHosts) {
    Pointer host(kNoButtonDlg, "host", &log);
    Pointer page(kPageDlg, "page", &log);
    RunModal(host, [&](Dialog&) {
        ASSERT_TRUE(page.CreateChild(host, kTab));
        page.ShowWindow(true);
        driver.Pump();
        log.clear();
        input::LeftDown(page, kPageButton);
        input::LeftUp(page, kPageButton);
        EXPECT_EQ(log, (Log{"page down 1200 on", "host down 1200 on", "page up 1200 on", "host up 1200 on",
                            "page Clicked 1200"}));
        // A hidden host hides its page's buttons from the mouse.
        log.clear();
        input::LeftDown(page, kPageButton);
        host.ShowWindow(false);
        input::LeftUp(page, kPageButton);
        EXPECT_EQ(log, (Log{"page down 1200 on", "host down 1200 on", "page MouseLost 1200"}));
    });
}

// --- the mouse lost ------------------------------------------------------------

struct LossCase {
    const char* name;
    std::function<void(Pointer&, test::Driver&)> act;  // while kButton holds the mouse
    bool lost;
    friend void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<LossCase>& LossCases() {
    static const std::vector<LossCase> cases{
        {"a message box opens", [](Pointer&, test::Driver&) { MessageBox("串口打开失败！"); }, true},
        {"the watch thread asks a box", [](Pointer&, test::Driver&) { std::thread([] { MessageBox("超时"); }).join(); },
         true},
        {"a modal window opens",
         [](Pointer&, test::Driver& driver) {
             Recorder other(kOkOnlyDlg);
             driver.OnModal(kOkOnlyDlg, [](Dialog& d) { d.EndDialog(IDOK); });
             other.DoModal();
         },
         true},
        {"a file dialog opens", [](Pointer&, test::Driver&) { FileDialog({}); }, true},
        {"a pop-up menu opens",
         [](Pointer& d, test::Driver&) {
             TrackPopupMenu(d, {{1, "修改"}});
         },
         true},
        {"the button is disabled", [](Pointer& d, test::Driver&) { d.Item(kButton).Enable(false); }, true},
        {"the button is hidden", [](Pointer& d, test::Driver&) { d.Item(kButton).Show(false); }, true},
        {"the watch thread disables it",
         [](Pointer& d, test::Driver&) { std::thread([&d] { d.Item(kButton).Enable(false); }).join(); }, true},
        {"its window is disabled", [](Pointer& d, test::Driver&) { d.EnableWindow(false); }, true},
        {"another button takes the mouse", [](Pointer& d, test::Driver&) { input::LeftDown(d, kCheck); }, true},
        {"the user takes it elsewhere", [](Pointer&, test::Driver&) { input::LoseMouse(); }, true},
        {"code writes its text", [](Pointer& d, test::Driver&) { d.Item(kButton).SetText("亮度+"); }, false},
        {"another control is disabled and hidden",
         [](Pointer& d, test::Driver&) {
             d.Item(kCheck).Enable(false);
             d.Item(kEdit).Show(false);
         },
         false},
        {"it is enabled and shown again",
         [](Pointer& d, test::Driver&) {
             d.Item(kButton).Enable(true);
             d.Item(kButton).Show(true);
             d.ShowWindow(true);
         },
         false},
        {"the mouse moves off it and back",
         [](Pointer& d, test::Driver&) {
             input::MouseMove(d, kButton, {.onControl = false});
             input::MouseMove(d, kButton);
         },
         false},
    };
    return cases;
}

class LossTest : public MouseTest, public ::testing::WithParamInterface<LossCase> {};

// A lost mouse is told once, on the GUI thread, and no click follows: not
// even a release over the button, whose message the hooks still see.
TEST_P(LossTest, ALostMouseIsToldAndClicksNothing) {
    RunPanel([&] {
        input::LeftDown(panel, kButton);
        ASSERT_TRUE(HasMouse(kButton));
        GetParam().act(panel, driver);
        driver.Pump();
        EXPECT_EQ(HasMouse(kButton), !GetParam().lost);
        panel.Item(kButton).Enable(true);
        panel.Item(kButton).Show(true);
        panel.EnableWindow(true);
        input::LeftUp(panel, kButton);
        driver.Pump();
        const auto count = [&](const std::string& line) { return std::count(log.begin(), log.end(), line); };
        EXPECT_EQ(count("panel MouseLost 1001"), GetParam().lost ? 1 : 0) << ::testing::PrintToString(log);
        EXPECT_EQ(count("panel Clicked 1001"), GetParam().lost ? 0 : 1) << ::testing::PrintToString(log);
        EXPECT_EQ(count("panel up 1001 on"), 1);
        EXPECT_FALSE(HasMouse(kButton));
    });
}

INSTANTIATE_TEST_SUITE_P(Mouse, LossTest, ::testing::ValuesIn(LossCases()),
                         [](const auto& info) { return CaseName(info.param.name); });

// The loss comes before the box: a page that stops a repeat on it has
// stopped it by the time the box shows.
TEST_F(MouseTest, TheLossIsToldBeforeTheBoxShows) {
    driver.SetBoxAnswerer([&](const MessageBoxRequest&) {
        log.push_back("box");
        return IDOK;
    });
    RunPanel([&] {
        input::LeftDown(panel, kButton);
        MessageBox("连接失败");
        EXPECT_EQ(log, (Log{"panel down 1001 on", "panel MouseLost 1001", "box"}));
    });
}

// A window that goes is no loss: its button hears nothing, and the next
// window of the dialog starts with no button holding the mouse.
TEST_F(MouseTest, AWindowThatGoesTakesItsHoldWithIt) {
    Pointer host(kNoButtonDlg, "host", &log);
    Pointer page(kPageDlg, "page", &log);
    RunModal(host, [&](Dialog&) {
        ASSERT_TRUE(page.CreateChild(host, kTab));
        page.ShowWindow(true);
        input::LeftDown(page, kPageButton);
        page.DestroyWindow();
        ASSERT_TRUE(page.CreateChild(host, kTab));
        page.ShowWindow(true);
        EXPECT_FALSE(Snapshot(page, kPageButton)->hasMouse);
        input::LeftUp(page, kPageButton);
        driver.Pump();
        EXPECT_EQ(log, (Log{"page down 1200 on", "host down 1200 on", "page up 1200 on", "host up 1200 on"}));
    });
}

// Where no control takes the mouse, the window's own area gets it (id 0):
// the hooks of the page and its host, then the page's handler, in the
// page's client pixels. A double-click there is a second press; a release
// reaches the hooks alone; a hidden page gets nothing.
TEST_F(MouseTest, TheWindowsOwnAreaGetsMovesAndPresses) {
    Pointer host(kNoButtonDlg, "host", &log);
    Pointer page(kPageDlg, "page", &log);
    RunModal(host, [&](Dialog&) {
        ASSERT_TRUE(page.CreateChild(host, kTab));
        page.ShowWindow(true);
        driver.Pump();
        log.clear();
        input::MouseMove(page, 0, {.keys = kMkShift, .point = Point{30, 40}});
        input::LeftDown(page, 0, {.keys = kMkControl, .point = Point{5, 6}});
        input::LeftUp(page, 0, {.point = Point{5, 6}});
        input::LeftDoubleClick(page, 0, {.point = Point{7, 8}});
        EXPECT_EQ(log, (Log{"page move 0 on", "host move 0 on", "page OnMouseMove 30,40 keys 4", "page down 0 on",
                            "host down 0 on", "page OnLButtonDown 5,6 keys 9", "page up 0 on", "host up 0 on",
                            "page down 0 on", "host down 0 on", "page OnLButtonDown 7,8 keys 1"}));
        log.clear();
        page.ShowWindow(false);
        input::MouseMove(page, 0, {.point = Point{30, 40}});
        input::LeftDown(page, 0, {.point = Point{30, 40}});
        EXPECT_TRUE(log.empty());
    });
}

// What the window's move handler sets shows until the next move, which
// starts from the usual cursor again; a new window starts from it too.
TEST_F(MouseTest, AMoveHandlersCursorHoldsUntilTheNextMove) {
    panel.handFromX = 100;
    RunPanel([&] {
        EXPECT_EQ(panel.Cursor(), kCursorDefault);
        input::MouseMove(panel, 0, {.point = Point{120, 5}});
        EXPECT_EQ(panel.Cursor(), kCursorHand);
        EXPECT_EQ(Snapshot(panel)->cursor, kCursorHand);
        input::MouseMove(panel, 0, {.point = Point{130, 5}});
        EXPECT_EQ(panel.Cursor(), kCursorHand);
        input::MouseMove(panel, 0, {.point = Point{20, 5}});
        EXPECT_EQ(panel.Cursor(), kCursorDefault);
        // Straight from the hand onto a control: its own cursor shows there.
        input::MouseMove(panel, 0, {.point = Point{120, 5}});
        ASSERT_EQ(panel.Cursor(), kCursorHand);
        input::MouseMove(panel, kButton);
        EXPECT_EQ(panel.Cursor(), kCursorDefault);
        input::MouseMove(panel, 0, {.point = Point{120, 5}});
    });
    RunPanel([&] { EXPECT_EQ(panel.Cursor(), kCursorDefault); });
}

}  // namespace
}  // namespace ui::testing_support
