// Windows: modal runs, child pages, closing, keys and timers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/platform_ui/TestDialogs.h"

namespace ui::testing_support {
namespace {

using WindowTest = UiTest;

// A dialog that keeps a data member across runs and notes its lifecycle.
class Remembering : public Dialog {
public:
    Remembering() : Dialog(kPanelDlg) {}
    bool OnInitDialog() override {
        // The text is logged before it is overwritten, so the event shows what the template
        // supplied, not what the last run left.
        events.push_back("init " + Item(kEdit).Text());
        Item(kEdit).SetText(lastText);
        return true;
    }
    void OnDestroy() override {
        // This is the last chance to read the controls: once the run is over, Item(kEdit).Text()
        // gives an empty string.
        lastText = Item(kEdit).Text();
        events.push_back("destroy " + lastText);
    }
    // Differs from the template's own text, so a test can tell which of the two filled the edit.
    std::string lastText = "从成员";
    std::vector<std::string> events;
};

TEST_F(WindowTest, ModalRunRebuildsControlsFromTheTemplateAndKeepsMembers) {
    Remembering dlg;
    EXPECT_EQ(RunModal(dlg,
                       [&](Dialog&) {
                           EXPECT_TRUE(dlg.HasWindow());
                           EXPECT_TRUE(dlg.IsWindowVisible());
                           EXPECT_EQ(dlg.Item(kEdit).Text(), "从成员");
                           // Typing replaces the whole text, so OnDestroy saves just the typed
                           // words.
                           input::Type(dlg, kEdit, "第一次");
                           input::Click(dlg, kCheck);
                           // Changes a state that no member remembers; the second run checks that
                           // the button is enabled again.
                           dlg.Item(kButton).Enable(false);
                           dlg.EndDialog(IDOK);
                       }),
              IDOK);
    EXPECT_FALSE(dlg.HasWindow());
    EXPECT_EQ(dlg.Item(kEdit).Text(), "");
    EXPECT_EQ(dlg.lastText, "第一次");

    EXPECT_EQ(RunModal(dlg,
                       [&](Dialog&) {
                           // The template's state again: edit text, check, enable.
                           EXPECT_EQ(dlg.Item(kCheck).Check(), 0);
                           EXPECT_TRUE(dlg.Item(kButton).Enabled());
                           EXPECT_EQ(dlg.Item(kEdit).Text(), "第一次");  // put there by OnInitDialog from the member
                           dlg.EndDialog(7);
                           dlg.EndDialog(8);  // the first end counts
                       }),
              7);
    // Both runs log the template's text at init because the controls are built anew. The second
    // run ends with the first run's typed text because OnInitDialog put it back and nobody typed
    // over it.
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"init 初始", "destroy 第一次", "init 初始", "destroy 第一次"}));
    EXPECT_EQ(driver.ModalRuns(), (std::vector<int>{kPanelDlg, kPanelDlg}));
}

TEST_F(WindowTest, ModalRunEndsWithCancelWhenNobodyEndsIt) {
    Recorder dlg;
    // Without a callback the run has to end by itself, or the test would hang here.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // no callback
    EXPECT_EQ(RunModal(dlg, [](Dialog&) {}), IDCANCEL);
    // Two runs, so two calls: the one without a callback was initialised as well.
    EXPECT_EQ(dlg.initCount, 2);
    EXPECT_FALSE(dlg.HasWindow());
}

TEST_F(WindowTest, DialogEndedInOnInitDialogNeverEntersItsLoop) {
    struct Quick : Dialog {
        Quick() : Dialog(kOkOnlyDlg) {}
        bool OnInitDialog() override {
            EndDialog(IDRETRY);
            return true;
        }
    };
    Quick dlg;
    // The driver calls the callback from within the modal loop, so a flag that stays false shows
    // the loop was never entered, while IDRETRY shows the early result was kept.
    bool called = false;
    EXPECT_EQ(RunModal(dlg, [&](Dialog&) { called = true; }), IDRETRY);
    EXPECT_FALSE(called);
}

TEST_F(WindowTest, NestedModalFromAHandler) {
    struct Outer : Dialog {
        Outer() : Dialog(kPanelDlg) {
            // DoModal blocks inside the click handler, so input::Click on the outer button returns
            // only after innerResult is set.
            Map(Notify::Clicked, kButton, [this] { innerResult = inner.DoModal(); });
        }
        Recorder inner{kOkOnlyDlg};
        int innerResult = 0;
    };
    Outer outer;
    // Registered before the outer run starts, because the outer callback is stuck in its click
    // while the inner dialog is open.
    driver.OnModal(kOkOnlyDlg, [](Dialog& d) { input::Click(d, IDOK); });
    EXPECT_EQ(RunModal(outer,
                       [&](Dialog&) {
                           input::Click(outer, kButton);
                           EXPECT_EQ(outer.innerResult, IDOK);
                           EXPECT_TRUE(outer.HasWindow());
                           outer.EndDialog(IDOK);
                       }),
              IDOK);
    // Runs are listed in the order they opened, so the outer one comes first although it ends
    // last.
    EXPECT_EQ(driver.ModalRuns(), (std::vector<int>{kPanelDlg, kOkOnlyDlg}));
}

// The wait boxes: a worker thread runs a dialog modally, the GUI thread shows
// it, another thread closes it with a posted close.
TEST_F(WindowTest, ModalFromAWorkerRunsOnTheGuiThreadUntilAPostedClose) {
    Recorder box(kNoButtonDlg);
    // Atomic because the GUI thread sets it while the closer thread polls it.
    std::atomic<bool> shown{false};
    bool onGui = false;
    driver.OnModal(kNoButtonDlg, [&](Dialog& d) {
        // Stored before shown is set, so the answer is in place by the time another thread learns
        // that the window is up.
        onGui = IsGuiThread();
        shown = true;
        // The window stays until the close arrives.
        driver.PumpUntil([&] { return !d.HasWindow() || box.closeCount > 0; });
    });
    // Zero means that DoModal has not returned yet. This works because the expected result,
    // IDCANCEL, is not zero.
    std::atomic<int> result{0};
    // DoModal blocks this worker until the GUI thread has shown the dialog and finished with it.
    // The test thread is the GUI thread, so it must pump before it joins; joining first would
    // deadlock.
    std::thread waiter([&] { result = box.DoModal(); });
    std::thread closer([&] {
        while (!shown) std::this_thread::yield();
        // Posted only after shown is set, so there is a window for the close to reach.
        box.PostClose();
    });
    ASSERT_TRUE(driver.PumpUntil([&] { return result.load() != 0; }));
    waiter.join();
    closer.join();
    EXPECT_TRUE(onGui);
    EXPECT_EQ(box.closeCount, 1);
    EXPECT_EQ(result.load(), IDCANCEL);  // OnClose is OnCancel
}

TEST_F(WindowTest, PostedCloseAfterTheWindowIsGoneDoesNothing) {
    Recorder dlg(kOkOnlyDlg);
    RunModal(dlg, [&](Dialog&) {
        // Nothing pumps between this post and the end of the run, so the close is still waiting
        // when the window goes away.
        dlg.PostClose();
        dlg.EndDialog(IDOK);
    });
    // Gives the leftover close its chance to run; the count must stay at zero.
    driver.Pump();
    EXPECT_EQ(dlg.closeCount, 0);

    // Nor does it reach a later window of the same dialog.
    RunModal(dlg, [&](Dialog&) {
        // This time no pump follows the run, so the old close can still be queued when the next
        // window opens.
        dlg.PostClose();
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(RunModal(dlg,
                       [&](Dialog&) {
                           // Would deliver the old close to the new window if a post were tied to
                           // the dialog object instead of to the window it was made for.
                           driver.Pump();
                           EXPECT_EQ(dlg.closeCount, 0);
                           dlg.EndDialog(IDYES);
                       }),
              IDYES);

    // A close from another thread while the window is there runs OnClose.
    EXPECT_EQ(RunModal(dlg,
                       [&](Dialog&) {
                           // Joining at once works only because PostClose does not wait for the
                           // GUI thread, which is blocked in this join.
                           std::thread([&] { dlg.PostClose(); }).join();
                           EXPECT_EQ(dlg.closeCount, 0);
                           // The queued close runs here and ends the dialog through OnClose, hence
                           // IDCANCEL without a call to EndDialog.
                           driver.Pump();
                       }),
              IDCANCEL);
    EXPECT_EQ(dlg.closeCount, 1);
    input::CloseWindow(dlg);  // no window: nothing
    EXPECT_EQ(dlg.closeCount, 1);
}

// While the GUI thread waits for a worker, the user's input does nothing: no
// handler runs inside the one that waits. A modal run made inside the wait
// takes input for its own window; afterwards input is held again until the
// wait is over.
TEST_F(WindowTest, InputWaitsWhileTheGuiThreadWaitsForAWorker) {
    Recorder dlg;
    Recorder inner(kOkOnlyDlg);
    driver.OnModal(kOkOnlyDlg, [&](Dialog& d) { input::Click(d, IDOK); });
    RunModal(dlg, [&](Dialog& d) {
        driver.Pump();  // the window's first paint
        // Cleared after the pump, so that notifications from opening and painting the window do
        // not count as input taken during the wait.
        dlg.delivered.clear();
        bool posted = false;
        int innerResult = 0;
        // Posted instead of called directly, so that the lambda runs from the pump inside
        // WaitPumping. The same calls made before the wait would take effect, as the click after
        // it does.
        Post([&] {
            input::Click(d, kButton);
            input::Type(d, kEdit, "等待中");
            input::ChooseItem(d, kCombo, 1);
            input::ClickSliderTrack(d, kSlider, 40);
            input::LeftDown(d, kCheck);
            input::LeftUp(d, kCheck);
            input::LeftDoubleClick(d, kButton);
            input::MouseMove(d, kButton);
            EXPECT_FALSE(Snapshot(d, kButton)->hasMouse);
            input::LoseMouse();
            // False means that nobody took the key; otherwise Escape would cancel the dialog.
            EXPECT_FALSE(input::KeyDown(d, kKeyEscape));
            input::CloseWindow(d);
            // Opens a second modal run in the middle of the wait. Its own window takes the IDOK
            // click, so the run can end and the posted lambda goes on.
            innerResult = inner.DoModal();
            // Checks that input is held again once the inner run is over: the check box must still
            // read 0 below.
            input::Click(d, kCheck);
            // Set last, so the wait covers every call above it.
            posted = true;
        });
        WaitPumping([&] { return posted; });

        EXPECT_TRUE(dlg.delivered.empty()) << ::testing::PrintToString(dlg.delivered);
        EXPECT_EQ(d.Item(kEdit).Text(), "初始");
        EXPECT_EQ(d.Item(kCombo).CurSel(), -1);
        EXPECT_EQ(d.Item(kCheck).Check(), 0);
        EXPECT_EQ(dlg.closeCount, 0);
        EXPECT_TRUE(d.HasWindow());
        EXPECT_EQ(innerResult, IDOK) << "the inner window took its click";

        // The same click now works and is the only entry in the list. Had the earlier input been
        // queued instead of dropped, its notifications would show up as well.
        input::Click(d, kButton);
        EXPECT_EQ(dlg.delivered, (std::vector<Delivered>{{Notify::Clicked, kButton, true}}));
        d.EndDialog(IDOK);
    });
}

class Page : public Dialog {
public:
    // The log belongs to the test and is shared with the host, so one list shows the order of
    // events across both windows. It must outlive the page.
    explicit Page(std::vector<std::string>* log, bool swallowEnter)
        : Dialog(kPageDlg), log_(log), swallowEnter_(swallowEnter) {
        Map(Notify::Clicked, kPageButton, [this] { log_->push_back("page click"); });
    }
    bool PreTranslateKey(int key) override {
        log_->push_back("page " + std::to_string(key));
        // The key is logged even when it is swallowed, so a log that stops at the page shows that
        // the host's hook was not asked.
        return swallowEnter_ && key == kKeyEnter;
    }
    void OnDestroy() override { log_->push_back("page destroyed"); }

private:
    std::vector<std::string>* log_;
    bool swallowEnter_;
};

class Host : public Recorder {
public:
    Host(int templateId, std::vector<std::string>* log) : Recorder(templateId), log_(log) {}
    bool PreTranslateKey(int key) override {
        log_->push_back("host " + std::to_string(key));
        // Takes the space key only; other keys go on to the default handling.
        return key == kKeySpace;
    }
    void OnOK() override {
        log_->push_back("OnOK");
        // The base call is what ends the dialog; the log line alone would leave it running.
        Dialog::OnOK();
    }
    void OnCancel() override {
        log_->push_back("OnCancel");
        Dialog::OnCancel();
    }
    void OnDestroy() override { log_->push_back("host destroyed"); }

private:
    std::vector<std::string>* log_;
};

TEST_F(WindowTest, ChildPagesLiveInTheirHost) {
    std::vector<std::string> log;
    Host host(kNoButtonDlg, &log);
    Page page(&log, false);
    EXPECT_FALSE(page.CreateChild(host, kTab));  // the host has no window yet
    RunModal(host, [&](Dialog&) {
        ASSERT_TRUE(page.CreateChild(host, kTab));
        EXPECT_FALSE(page.CreateChild(host, kTab));  // only one window at a time
        EXPECT_EQ(page.Parent(), &host);
        // A new page starts hidden and needs ShowWindow before it takes input.
        EXPECT_FALSE(page.IsWindowVisible());
        input::Click(page, kPageButton);  // a hidden page takes no clicks
        EXPECT_TRUE(log.empty());
        page.MoveWindow({13, 25, 300, 140});
        page.ShowWindow(true);
        input::Click(page, kPageButton);
        EXPECT_EQ(log, (std::vector<std::string>{"page click"}));
        host.EnableWindow(false);  // nor one in a disabled host
        input::Click(page, kPageButton);
        EXPECT_EQ(log.size(), 1u);
        host.EnableWindow(true);
        auto snap = Snapshot(page);
        ASSERT_TRUE(snap.has_value());
        EXPECT_TRUE(snap->visible);
        EXPECT_EQ(snap->host, &host);
        EXPECT_EQ(snap->hostControlId, kTab);
        EXPECT_EQ(snap->pixelRect, (Rect{13, 25, 300, 140}));
        // The last two numbers of a Rect are width and height: a page at 13, 25 has a client area
        // of 300 by 140, not 287 by 115.
        EXPECT_EQ(page.ClientRect(), (Rect{0, 0, 300, 140}));
        page.Item(kEdit).SetText("页内");  // ids repeat across dialogs
        // The host's template has no kEdit, so finding the page's text here would mean that the
        // lookup had strayed into the child.
        EXPECT_EQ(host.Item(kEdit).Text(), "");
        page.DestroyWindow();
        EXPECT_FALSE(page.HasWindow());
        // A destroyed page can be created again, and its controls start from the template, so the
        // text set above is gone.
        ASSERT_TRUE(page.CreateChild(host, kTab));
        EXPECT_EQ(page.Item(kEdit).Text(), "");
        // Drops the entry from the explicit DestroyWindow, so that the final list shows only what
        // closing the host does.
        log.clear();
    });
    // Closing the host took its page first.
    EXPECT_FALSE(page.HasWindow());
    EXPECT_EQ(log, (std::vector<std::string>{"page destroyed", "host destroyed"}));
}

// One key press and its expected outcome. The log holds the hooks and overrides in the order they
// ran, taken is what KeyDown returns, and clicks are the notifications the host records.
struct KeyCase {
    const char* name;
    int hostTemplate;
    bool pageSwallowsEnter;
    bool onPage;  // the key goes to the page, else to the host
    int key;
    bool taken;
    std::vector<std::string> log;
    int result;  // the modal's result; 0: still running after the key
    std::vector<std::pair<Notify, int>> clicks;
    // gtest finds this by argument lookup and prints the case's name instead of its raw bytes.
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<KeyCase>& KeyCases() {
    // The hooks log keys as numbers, so the expected entries are built from the same constants. In
    // the default button case, Enter passes the page and host hooks, clicks kDefButton and leaves
    // the dialog running; the missing "OnOK" shows that the button took its place.
    const std::string enter = std::to_string(kKeyEnter), esc = std::to_string(kKeyEscape),
                      space = std::to_string(kKeySpace), left = std::to_string(kKeyLeft);
    // clang-format off
    static const std::vector<KeyCase> cases{
        {"PageSwallowsEnter", kOkOnlyDlg, true, true, kKeyEnter, true, {"page " + enter}, 0, {}},
        {"EscapeOnAPageEndsTheHost", kOkOnlyDlg, false, true, kKeyEscape, true,
         {"page " + esc, "host " + esc, "OnCancel"}, IDCANCEL, {}},
        {"HostHookSeesPageKeys", kOkOnlyDlg, false, true, kKeySpace, true, {"page " + space, "host " + space}, 0, {}},
        {"EnterPressesTheDefaultButton", kDefButtonDlg, false, true, kKeyEnter, true,
         {"page " + enter, "host " + enter}, 0, {{Notify::Clicked, kDefButton}}},
        {"EnterRunsOnOkWithoutADefaultButton", kOkOnlyDlg, false, false, kKeyEnter, true,
         {"host " + enter, "OnOK"}, IDOK, {}},
        {"EnterWithoutAnyButtonDoesNothing", kNoButtonDlg, false, true, kKeyEnter, false,
         {"page " + enter, "host " + enter}, 0, {}},
        {"EscapeWithoutButtonsStillCancels", kNoButtonDlg, false, false, kKeyEscape, true,
         {"host " + esc, "OnCancel"}, IDCANCEL, {}},
        {"OtherKeysPassThrough", kDefButtonDlg, false, false, kKeyLeft, false, {"host " + left}, 0, {}},
    };
    // clang-format on
    return cases;
}

class KeyRoutingTest : public UiTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRoutingTest, PageHookThenHostHookThenDefaults) {
    const KeyCase& c = GetParam();
    // Declared before the dialogs because both keep a pointer to it.
    std::vector<std::string> log;
    Host host(c.hostTemplate, &log);
    Page page(&log, c.pageSwallowsEnter);
    bool stillRunning = false;
    const int result = RunModal(host, [&](Dialog&) {
        ASSERT_TRUE(page.CreateChild(host, kTab));
        page.ShowWindow(true);
        // Page and Host are siblings, so the conditional needs the cast to give both branches the
        // type Dialog&.
        EXPECT_EQ(input::KeyDown(c.onPage ? static_cast<Dialog&>(page) : host, c.key), c.taken);
        // Reached in every case: ending the dialog from a key handler does not cut the callback
        // short. The flag would stay false only if the callback left early, for example when the
        // ASSERT on the page fails.
        stillRunning = true;
        driver.Pump();
        std::vector<Delivered> clicks;
        for (auto [n, id] : c.clicks) clicks.push_back({n, id, true});
        EXPECT_EQ(host.delivered, clicks);
    });
    // Each run also logs the destruction of both windows. Those lines say nothing about key
    // routing, so they are removed before the comparison.
    log.erase(std::remove_if(log.begin(), log.end(), [](const std::string& s) { return s.ends_with("destroyed"); }),
              log.end());
    // A run the key did not end ends with IDCANCEL when the callback returns,
    // through EndDialog and not OnCancel.
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(result, c.result == 0 ? IDCANCEL : c.result);
    EXPECT_TRUE(stillRunning);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyRoutingTest, ::testing::ValuesIn(KeyCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, TimersFireInVirtualTimeAndStopWithTheirWindow) {
    struct Ticking : Dialog {
        Ticking() : Dialog(kOkOnlyDlg) {}
        void OnTimer(int id) override {
            ticks.push_back(id);
            // On its second tick the timer stops itself from inside its own handler, so nothing
            // comes at 90.
            if (id == 2 && ++twos == 2) KillTimer(2);
        }
        std::vector<int> ticks;
        int twos = 0;
    };
    Ticking dlg;
    RunModal(dlg, [&](Dialog&) {
        dlg.SetTimer(1, 100);
        dlg.SetTimer(2, 30);
        EXPECT_TRUE(driver.TimerRunning(dlg, 1));
        EXPECT_EQ(driver.TimerPeriod(dlg, 1), 100u);
        driver.AdvanceTimers(250);
        // 30, 60 (timer 2 stops itself), 100, 200
        EXPECT_EQ(dlg.ticks, (std::vector<int>{2, 2, 1, 1}));
        EXPECT_FALSE(driver.TimerRunning(dlg, 2));
        input::Timer(dlg, 2);  // a stale period after KillTimer is dropped
        EXPECT_EQ(dlg.ticks.size(), 4u);
        // Virtual time carries on from 250 to 300, which is timer 1's third period. The 50 left
        // over from the last call is not lost.
        driver.AdvanceTimers(50);
        EXPECT_EQ(dlg.ticks.size(), 5u);  // 300
    });
    // Nobody killed timer 1; it stopped because its window went away.
    EXPECT_FALSE(driver.TimerRunning(dlg, 1));
}

TEST_F(WindowTest, SystemMenuAndCommandsReachTheirOverridables) {
    struct Menu : Dialog {
        Menu() : Dialog(kOkOnlyDlg) {}
        bool OnInitDialog() override {
            AppendSystemMenuSeparator();
            AppendSystemMenuItem(16, "关于(&A)...");
            return true;
        }
        void OnSysCommand(int id) override { got.push_back(id); }
        // Stored negated so that one list can tell the two paths apart: system command 16 appears
        // as 16 and command 2 as -2.
        void OnCommand(int id) override { got.push_back(-id); }
        std::vector<int> got;
    };
    Menu dlg;
    RunModal(dlg, [&](Dialog&) {
        auto snap = Snapshot(dlg);
        EXPECT_EQ(snap->systemMenu, (std::vector<std::pair<int, std::string>>{{0, ""}, {16, "关于(&A)..."}}));
        input::SystemMenu(dlg, 16);
        input::Command(dlg, 2);
    });
    EXPECT_EQ(dlg.got, (std::vector<int>{16, -2}));
}

// A window with its own vertical scroll bar: code keeps the bar's state and
// the contents' offset; the user's scrolling reaches OnVScroll there only.
class Scrolling : public Dialog {
public:
    explicit Scrolling(int templateId) : Dialog(templateId) {}
    // Only records the call; moving the bar or the contents is left to code.
    void OnVScroll(ScrollCode code, int thumb) override { calls.emplace_back(code, thumb); }
    std::vector<std::pair<ScrollCode, int>> calls;
};

TEST_F(WindowTest, TheWindowsScrollBarKeepsItsStateAndReportsTheUsersScrolling) {
    Scrolling dlg(kScrollDlg);
    EXPECT_EQ(dlg.GetScrollInfo(), ScrollInfo{}) << "no window";
    dlg.ScrollWindow(10);
    EXPECT_EQ(dlg.ScrollOffset(), 0);
    RunModal(dlg, [&](Dialog&) {
        dlg.SetScrollInfo({1, 100, 50, 1});
        // Changes only the last field, the position; the range and page set above remain.
        dlg.SetScrollPos(7);
        EXPECT_EQ(dlg.GetScrollInfo(), (ScrollInfo{1, 100, 50, 7}));
        dlg.ScrollWindow(-10);
        dlg.ScrollWindow(-50);
        // Scroll distances add up, -10 and -50 to -60, and do not depend on the bar's position,
        // which is still 7.
        EXPECT_EQ(dlg.ScrollOffset(), -60);
        const auto snap = Snapshot(dlg);
        ASSERT_TRUE(snap.has_value());
        EXPECT_EQ(snap->scrollOffset, -60);
        EXPECT_EQ(snap->vscroll, (ScrollInfo{1, 100, 50, 7}));
        input::VScroll(dlg, ScrollCode::LineDown);
        input::VScroll(dlg, ScrollCode::ThumbTrack, 40);
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.calls,
              (std::vector<std::pair<ScrollCode, int>>{{ScrollCode::LineDown, 0}, {ScrollCode::ThumbTrack, 40}}));
    EXPECT_EQ(dlg.ScrollOffset(), 0) << "the window is gone";

    // The panel's template lacks the scroll bar style, so the same input must not reach OnVScroll.
    Scrolling plain(kPanelDlg);
    RunModal(plain, [&](Dialog&) {
        input::VScroll(plain, ScrollCode::LineDown);
        plain.EndDialog(IDOK);
    });
    EXPECT_TRUE(plain.calls.empty()) << "a window without the bar";
}

}  // namespace
}  // namespace ui::testing_support
