// The main window's own behaviour: its start state, the tab switch and the
// request each tab sends, restart, the speed radios and a connect nobody
// answers. The frames are read back from the shared buffers (no port is
// open unless a test opens one), on virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

#include "app/CKovra.h"
#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/MainWindowIds.h"
#include "tests/support/PortDirectory.h"
#include "tests/support/Wait.h"
#include "voice/CVoiceProg.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the real main window modally, works its controls from inside the run and compares the
// shared frame buffers, globals and page states with what each handler should leave. The buffers
// are filled with marker bytes before an action, so a check can tell bytes a handler wrote from
// bytes it kept. SetUp puts the shared globals back to a known state, and TearDown stops the
// workers before the test's clock and port directory go away. SpyClock replaces real waiting and
// can call a test while a handler sleeps. Head turns a fixed buffer into a vector that compares
// with the expected bytes.
template <size_t N>
Bytes Head(const std::array<uint8_t, N>& frame, size_t n = N) {
    // n defaults to the whole array and must not exceed N, or the range would run past the end.
    return Bytes(frame.begin(), frame.begin() + static_cast<long>(n));
}

// A command frame with its sum in the last byte.
using fake::Sealed;

// Virtual time that lets a test look at the windows while a handler sleeps.
class SpyClock final : public platform::Clock {
public:
    // Time stands still between sleeps, however long the test really takes.
    uint32_t TickCount() override {
        std::lock_guard lock(mu_);
        return now_;
    }
    // Returns at once after moving the time on: from 100000, a Sleep(3000) leaves 103000. A sleep
    // on another thread moves the same time but is neither recorded nor passed to the hook.
    void Sleep(uint32_t ms) override {
        std::function<void(uint32_t)> hook;
        {
            std::lock_guard lock(mu_);
            now_ += ms;
            if (std::this_thread::get_id() == gui_) sleeps_.push_back(ms);
            // The hook is copied under the lock and called after it is released. A hook that asked
            // this clock for the time or the sleeps would otherwise lock a non-recursive mutex
            // twice.
            hook = hook_;
        }
        if (hook && std::this_thread::get_id() == gui_) hook(ms);
    }
    // Sleeps of the user-interface thread, in order.
    std::vector<uint32_t> GuiSleeps() {
        // Returns a copy, so the caller can search it while other threads go on using the clock.
        std::lock_guard lock(mu_);
        return sleeps_;
    }
    void OnGuiSleep(std::function<void(uint32_t)> hook) {
        // An empty function switches the hook off; Sleep tests for that before calling it.
        std::lock_guard lock(mu_);
        hook_ = std::move(hook);
    }

private:
    std::mutex mu_;
    uint32_t now_ = 100000;
    // The thread that builds the clock counts as the user-interface thread. The fixture holds the
    // clock, and the same test thread later calls DoModal.
    std::thread::id gui_ = std::this_thread::get_id();
    std::vector<uint32_t> sleeps_;
    std::function<void(uint32_t)> hook_;
};

// SetUp does not clear this count, so a test that reads it sets it to 0 first.
int g_priorityCalls = 0;
bool RefusePriority() {
    ++g_priorityCalls;
    return false;
}

using mainwindow_test::kLinkControls;
constexpr const auto& kSceneButtons = Dialog1::kSceneButtons;

// Where a page should lie on the tab control: its offset, and how much smaller it is than the
// control. With 13, 25, 21, 33 and a control of 500 by 400, the page is at 13, 25 and measures 479
// by 367.
struct PagePlace {
    ui::Dialog* page;
    const char* tabText;
    int left, top, widthLess, heightLess;
};

// Holds what the tests share. The window, the link and the frame buffers are globals that outlive
// a test, so this class resets the state that one test could pass on to the next.
class MainWindowStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::RegisterTemplates();
        // Installed before any window runs, so that the pauses of the handlers cost no real time
        // and are recorded.
        platform::SetClock(&clock);
        // All tests here run with the priority refused, so opening the window in each of them also
        // covers that path.
        app::SetPriorityRaiser(RefusePriority);
        g_ComLink.SetPortDirectory(ports.Path());
        g_Connected = 0;
        g_NetworkMode = 0;
        g_DeviceModel = 0;
        g_DmxSource = 0;
        g_FixtureNames.clear();
        g_FixtureStartAddresses.clear();
        g_FixtureChannelCounts.clear();
        // Held to the end of SetUp, over all five buffers cleared below.
        const auto lock = LockFrames();
        g_RequestFrame.fill(0);
        g_CommandFrame10.fill(0);
        g_SystemParamFrame.fill(0);
        g_AirconFrame.fill(0);
        g_SceneRecallFrame.fill(0);
    }

    void TearDown() override {
        // The workers stop first, while the port and the clock are still in place for them.
        app::StopWorkerThreads();
        g_ComLink.ClosePort();
        g_PortOpen = 0;
        g_ComLink.SetPortDirectory("/dev");
        app::SetPriorityRaiser([] { return true; });  // as the test environment keeps it
        // The clock is a member and dies with the fixture after this method; a global pointer left
        // on it would dangle.
        platform::SetClock(nullptr);
    }

    // Runs the main window modally with `work` inside the run.
    void RunMain(std::function<void(ui::Dialog&)> work) {
        // The handler must be registered before DoModal, which blocks until EndDialog. A failed
        // ASSERT in the work leaves only that callback, so EndDialog still runs and the test
        // cannot hang in the modal loop. 102 is the id under which the main window runs.
        driver.OnModal(102, [work = std::move(work)](ui::Dialog& dlg) {
            work(dlg);
            dlg.EndDialog(ui::IDCANCEL);
        });
        g_MainDlg.DoModal();
    }

    ui::test::Driver driver;
    SpyClock clock;
    fake::PortDirectory ports;
};

TEST_F(MainWindowStateTest, OpensDisconnectedWithThePortsListedAndThePagesPlaced) {
    fake::FakeController usb0, usb1;
    // Linked in reverse order, so the list below shows ttyUSB0 first only if the window sorts the
    // names.
    ASSERT_TRUE(ports.Link("ttyUSB1", usb1.SlavePath()));
    ASSERT_TRUE(ports.Link("ttyUSB0", usb0.SlavePath()));
    g_priorityCalls = 0;
    // The rows stand in tab order: the index serves as the tab number, the page and its expected
    // place alike.
    const PagePlace pages[] = {
        {&g_SceneTabDlg, "场景编程", 13, 25, 21, 33},  {&g_VoiceProgDlg, "声控编程", 8, 25, 16, 33},
        {&g_AirConTabDlg, "空调编程", 13, 45, 21, 61}, {&g_CentralTabDlg, "中控编程", 8, 35, 21, 51},
        {&g_StaticSetDlg, "全局设置", 8, 35, 21, 51},  {&g_DeviceInfoTabDlg, "设备信息", -2, 65, 19, 89},
        {&g_KovraDlg, "关  于", -2, 35, 27, 67},
    };

    RunMain([&](ui::Dialog& dlg) {
        // No window is shown yet and nothing else runs: nothing waits.
        EXPECT_EQ(clock.GuiSleeps(), std::vector<uint32_t>{}) << "no pause in the start";
        ui::Control portList = dlg.Item(CVelmoraDlg::kPortList);
        ASSERT_EQ(portList.Count(), 2);
        EXPECT_EQ(portList.ItemText(0), "ttyUSB0");
        EXPECT_EQ(portList.ItemText(1), "ttyUSB1");
        EXPECT_EQ(portList.CurSel(), 0);
        // The port name follows the selected first row without any click.
        EXPECT_EQ(g_MainDlg.m_PortName, "ttyUSB0");

        for (int id : kLinkControls) EXPECT_FALSE(dlg.Item(id).Enabled()) << id;
        EXPECT_FALSE(dlg.Item(CVelmoraDlg::kRestartButton).Enabled());
        for (int id : {CVelmoraDlg::kPortList, CVelmoraDlg::kSerialConnectButton, CVelmoraDlg::kNetworkConnectButton,
                       CVelmoraDlg::kDeviceList, CVelmoraDlg::kTabControl})
            EXPECT_TRUE(dlg.Item(id).Enabled()) << id;
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kSerialConnectButton).Text(), "连接");
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kHighSpeedRadio).Check(), 1);
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kLowSpeedRadio).Check(), 0);
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kLoadAllRadio).Check(), 1);
        // SetUp cleared this frame to zeros, so the code 0xA6 for high speed was written as the
        // window opened.
        EXPECT_EQ(g_SystemParamFrame[5], 0xA6);
        EXPECT_EQ(g_HighSpeed, 1);
        EXPECT_EQ(g_Connected, 0);
        EXPECT_FALSE(dlg.Item(CVelmoraDlg::kProgressBar).Visible());
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kProgressBar).RangeMin(), 0);
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kProgressBar).RangeMax(), 100);

        ui::Control tabs = dlg.Item(CVelmoraDlg::kTabControl);
        ASSERT_EQ(tabs.Count(), 7);
        EXPECT_EQ(tabs.CurSel(), 0);
        // The pages' sizes are derived from the tab control at run time rather than written down
        // as fixed numbers.
        const ui::Rect client = tabs.PixelRect();
        for (int i = 0; i < 7; ++i) {
            const PagePlace& p = pages[i];
            SCOPED_TRACE(p.tabText);
            EXPECT_EQ(tabs.ItemText(i), p.tabText);
            const auto snap = ui::Snapshot(*p.page);
            ASSERT_TRUE(snap.has_value()) << "the page is a window";
            EXPECT_EQ(snap->host, &g_MainDlg);
            EXPECT_EQ(snap->hostControlId, CVelmoraDlg::kTabControl);
            EXPECT_EQ(snap->pixelRect,
                      (ui::Rect{p.left, p.top, client.width - p.widthLess, client.height - p.heightLess}));
            EXPECT_EQ(snap->visible, i == 0) << "only the scene tab shows";
        }

        // The pages' unconnected state, as the presenters set it.
        ASSERT_TRUE(g_SceneTabDlg.Item(Dialog1::kSceneButtons[0]).Exists());
        // The existence check before it makes sure that "not enabled" speaks of a real control.
        EXPECT_FALSE(g_SceneTabDlg.Item(Dialog1::kSceneButtons[0]).Enabled());
        EXPECT_FALSE(g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enabled());
        ASSERT_TRUE(g_VoiceProgDlg.Item(CVoiceProg::kModeCombo).Exists());
        EXPECT_FALSE(g_VoiceProgDlg.Item(CVoiceProg::kModeCombo).Enabled());
        ASSERT_TRUE(g_StaticSetDlg.Item(CStaticSetDialog::kProtocolTypeList).Exists());
        EXPECT_FALSE(g_StaticSetDlg.Item(CStaticSetDialog::kProtocolTypeList).Enabled());
    });
    EXPECT_EQ(g_priorityCalls, 1) << "the window opened although the priority stayed";
}

TEST_F(MainWindowStateTest, WithoutAnyPortTheConnectSaysThePortCannotOpen) {
    RunMain([&](ui::Dialog& dlg) {
        // No port was linked into the test's directory, so the list is empty and the name stays an
        // empty string.
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kPortList).Count(), 0);
        EXPECT_EQ(g_MainDlg.m_PortName, "");
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kSerialConnectButton).Text(), "连接");
        EXPECT_EQ(g_PortOpen, 0);
    });
    const auto boxes = driver.Boxes();
    // Exactly one box: the failed open is reported once, and the size is asserted before the first
    // element is read.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.text, "串口打开失败！");
}

TEST_F(MainWindowStateTest, ConnectTwiceWithoutAReplyClosesTheFirstPortBeforeOpeningAgain) {
    fake::FakeController silent;
    ASSERT_TRUE(ports.Link("ttyUSB0", silent.SlavePath()));
    RunMain([&](ui::Dialog& dlg) {
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        // Waits until the first frame has arrived before the second click, which closes the port
        // it came through.
        ASSERT_TRUE(silent.WaitForFrames(1));
        // Each attempt makes the wait-box thread anew, suspended until the
        // controller's parameter reply.
        EXPECT_TRUE(g_WaitBoxThread.Created());
        // The new thread reaches its suspended state in its own time, so the test polls for it.
        EXPECT_TRUE(fake::WaitFor([] { return g_WaitBoxThread.Parked(); }));
        // The port is held exclusively: had the first stayed open, this open
        // would fail with "串口打开失败！".
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        // The count covers all frames since the controller was made, so 2 means one more from the
        // second click.
        ASSERT_TRUE(silent.WaitForFrames(2));
        EXPECT_EQ(g_PortOpen, 1);
        EXPECT_TRUE(g_SerialPort.IsOpen());
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kSerialConnectButton).Text(), "连接") << "nobody answered";
        EXPECT_TRUE(fake::WaitFor([] { return g_WaitBoxThread.Parked(); }));
        // Only the main window itself is in the record of modal runs.
        EXPECT_TRUE(driver.ModalRuns() == std::vector<int>{102}) << "no wait box was shown";
    });
    EXPECT_TRUE(driver.Boxes().empty());
    const auto frames = silent.Frames();
    ASSERT_GE(frames.size(), 2u);
    // The last byte is the low byte of the sum of the others: 0xFA + 0x08 + 0xC9 + 0x20 = 0x1EB,
    // which gives 0xEB.
    const Bytes connect{0xFA, 0x08, 0xC9, 0x00, 0x20, 0x00, 0x00, 0xEB};
    EXPECT_EQ(frames[0].bytes, connect);
    EXPECT_EQ(frames[1].bytes, connect);
    EXPECT_EQ(g_StaticSetDlg.m_BaudIndex, CStaticSetDialog::kBaud4800);
    EXPECT_EQ(Head(g_RequestFrame), connect) << "the request buffer keeps the connect frame";
}

TEST_F(MainWindowStateTest, EachTabSendsItsRequestWhenShown) {
    // One change of tab. arrange runs after the window has moved away and before the tab is
    // chosen; check runs once the tab is shown and the network flag is back at 0.
    struct Case {
        int tab;
        std::function<void()> arrange;
        std::function<void()> check;
        bool network = false;
    };
    // The bytes a tab's request keeps from the last one hold values no
    // handler writes: the model byte too, which the central-control request
    // keeps.
    const Bytes lastRequest = Sealed({0xFA, 0x08, 0xD5, 0x11, 0x20, 0x27, 0x5A, 0});
    const Bytes last10 = Sealed({0xFA, 0x0A, 0x2F, 0x11, 0x21, 0x22, 0x23, 0x24, 0x25, 0});
    // Each expected frame mixes written and kept bytes. For tab 1, bytes 2 to 5 become 35 B3 01
    // 01, 0x5A stays from the marker, and the sum is made anew: 0x246, so 0x46. Tab 4 is absent
    // because the next test covers it.
    const Case cases[] = {
        {0, [] {}, [&] { EXPECT_EQ(Head(g_RequestFrame), lastRequest) << "nothing sent"; }},
        {1, [] {},
         [] {
             // Bytes 0, 1 and 6 as the last request left them.
             EXPECT_EQ(Head(g_RequestFrame), Sealed({0xFA, 0x08, 0x35, 0xB3, 0x01, 0x01, 0x5A, 0}));
         }},
        {2, [] {},
         [this] {
             // Written out in full because its last byte is a fixed 0xB0 and not the sum, which
             // would be 0xD9.
             EXPECT_EQ(Head(g_AirconFrame), (Bytes{0xCF, 0x0A, 0, 0, 0, 0, 0, 0, 0xB0}));
             // The list holds every pause since the clock was made, so the test searches it for a
             // 5 instead of comparing the whole.
             const auto sleeps = clock.GuiSleeps();
             EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 5u), sleeps.end()) << "a 5 ms pause first";
         }},
        {3,
         [] {
             // The button starts in the opposite state to the one expected, so only the tab's own
             // handler can make the check pass. The chosen row, 2 here and 0 in the next case,
             // comes back as byte 4 of the frame.
             g_DmxSource = 1;
             g_CentralTabDlg.Item(Dialog4::kCheerBooButton).Enable(false);
             g_CentralTabDlg.Item(Dialog4::kCommandList).SetCurSel(2);
         },
         [] {
             EXPECT_TRUE(g_CentralTabDlg.Item(Dialog4::kCheerBooButton).Enabled()) << "internal DMX source";
             // The head with the model; bytes 5 and 6 as the last request left them.
             EXPECT_EQ(Head(g_RequestFrame), Sealed({0xFA, 0x08, 0xD3, 0xB3, 0x02, 0x27, 0x5A, 0}));
         }},
        {3,
         [] {
             // The mirror of the case before: an enabled button must become disabled, and row 0
             // must replace the 0x20 of the marker in byte 4.
             g_DmxSource = 0;
             g_CentralTabDlg.Item(Dialog4::kCheerBooButton).Enable(true);
             g_CentralTabDlg.Item(Dialog4::kCommandList).SetCurSel(0);
         },
         [] {
             EXPECT_FALSE(g_CentralTabDlg.Item(Dialog4::kCheerBooButton).Enabled()) << "external DMX source";
             EXPECT_EQ(Head(g_RequestFrame), Sealed({0xFA, 0x08, 0xD3, 0xB3, 0x00, 0x27, 0x5A, 0}));
         }},
        {5,
         [] {
             // Old text is put in so that the empty lines checked later prove a clearing.
             for (int id : Dialog11::kInfoLines) g_DeviceInfoTabDlg.Item(id).SetText("old");
         },
         [&] {
             for (int id : Dialog11::kInfoLines) EXPECT_EQ(g_DeviceInfoTabDlg.Item(id).Text(), "") << id;
             // Bytes 2 to 6 are all written here, so none of the marker's payload remains. The sum
             // is 0x58D, which leaves 0x8D in the last byte.
             EXPECT_EQ(Head(g_RequestFrame), Sealed({0xFA, 0x08, 0xDB, 0xB3, 0xFF, 0xFF, 0xFF, 0}));
             EXPECT_EQ(Head(g_CommandFrame10), last10) << "the 10-byte form is the network's";
         }},
        {5,
         [] {
             for (int id : Dialog11::kInfoLines) g_DeviceInfoTabDlg.Item(id).SetText("old");
         },
         [&] {
             for (int id : Dialog11::kInfoLines) EXPECT_EQ(g_DeviceInfoTabDlg.Item(id).Text(), "") << id;
             // Bytes 7 and 8 as the last 10-byte frame left them.
             EXPECT_EQ(Head(g_CommandFrame10), Sealed({0xFA, 0x0A, 0xDB, 0xB3, 0xFF, 0xFF, 0xFF, 0x24, 0x25, 0}));
             EXPECT_EQ(Head(g_RequestFrame), lastRequest) << "the 8-byte form is the serial link's";
         },
         true},
        {6, [] {}, [&] { EXPECT_EQ(Head(g_RequestFrame), lastRequest) << "nothing sent"; }},
    };
    // Same order as the tabs, so that index i names both the tab and its page.
    ui::Dialog* const pageOfTab[] = {&g_SceneTabDlg,  &g_VoiceProgDlg,     &g_AirConTabDlg, &g_CentralTabDlg,
                                     &g_StaticSetDlg, &g_DeviceInfoTabDlg, &g_KovraDlg};
    RunMain([&](ui::Dialog& dlg) {
        // Set once the window is open; the expected frames carry it in byte 3.
        g_DeviceModel = 0xB3;
        for (const Case& c : cases) {
            SCOPED_TRACE("tab " + std::to_string(c.tab) + (c.network ? " in network mode" : ""));
            {
                // The inner block frees the lock before the tab is changed, since the handlers
                // write these same buffers.
                const auto lock = LockFrames();
                std::copy(lastRequest.begin(), lastRequest.end(), g_RequestFrame.begin());
                std::copy(last10.begin(), last10.end(), g_CommandFrame10.begin());
            }
            // Away first, so that every case is a change of tab.
            ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, c.tab == 0 ? 6 : 0);
            // Set only after moving away, so the flag covers just the tab under test. The way out
            // goes to tab 0 or 6, which send nothing, so the markers are still intact when the
            // tested tab opens.
            g_NetworkMode = c.network ? 1 : 0;
            c.arrange();
            ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, c.tab);
            g_NetworkMode = 0;
            // All seven pages are checked each time, so a page left visible from the case before
            // would show.
            for (int i = 0; i < 7; ++i) EXPECT_EQ(pageOfTab[i]->IsWindowVisible(), i == c.tab) << "page " << i;
            c.check();
        }
    });
}

TEST_F(MainWindowStateTest, GlobalSettingsTabFillsTheFixtureListOnlyWhenConnected) {
    struct Case {
        const char* name;
        int connected, networkMode;
        int rows;
        bool resetEnabled;
        bool sendsTiming;
        size_t boxes;
    };
    // Only a connected serial link fills the list and sends the timing. Network mode leaves the
    // list empty and shows a box, even with the connected flag set.
    const Case cases[] = {
        {"disconnected", 0, 0, 0, false, false, 0},
        {"connected", 1, 0, 30, true, true, 0},
        {"network mode", 1, 1, 0, false, false, 1},
    };
    RunMain([&](ui::Dialog& dlg) {
        g_DeviceModel = 0xB3;
        // Only two pages reported so far.
        g_FixtureNames = {"灯具01", "摇头灯"};
        // The three lists run in parallel, one entry for each fixture. Two entries against 30 rows
        // make the handler deal with lists shorter than the table.
        g_FixtureStartAddresses = {"1", "21"};
        g_FixtureChannelCounts = {"20", "16"};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The boxes pile up in the driver, so they are cleared to let each case count its own.
            driver.ClearBoxes();
            g_Connected = c.connected;
            g_NetworkMode = c.networkMode;
            g_CommandFrame10.fill(0);
            ui::Control list = g_StaticSetDlg.Item(CStaticSetDialog::kFixtureList);
            // A leftover row that must vanish in all three cases; a handler that only appended
            // would give 1 or 31 rows instead of 0 or 30.
            list.InsertItem(-1, "stale");
            // Starts as the opposite of the expected state, so an untouched button fails the
            // check.
            g_StaticSetDlg.Item(CStaticSetDialog::kResetLibraryButton).Enable(!c.resetEnabled);
            // Leaves tab 4 first; from the second case on, choosing it again would otherwise be no
            // change.
            ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, 0);
            ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, 4);

            ASSERT_EQ(list.ItemCount(), c.rows);
            EXPECT_EQ(driver.Boxes().size(), c.boxes);
            if (c.boxes) {
                EXPECT_EQ(driver.Boxes()[0].request.text, "串口未连接!");
                // In network mode the checks end with the box; the button and the frame are not
                // looked at.
                continue;
            }
            EXPECT_EQ(g_StaticSetDlg.Item(CStaticSetDialog::kResetLibraryButton).Enabled(), c.resetEnabled);
            if (!c.sendsTiming) {
                EXPECT_EQ(Head(g_CommandFrame10), Bytes(10, 0)) << "nothing sent";
                continue;
            }
            for (int row = 0; row < 30; ++row) EXPECT_EQ(list.ItemText(row, 0), std::to_string(row + 1));
            // Row 1 is the second entry of each list: name, start address, channel count. The rows
            // count from 0, the number shown in column 0 from 1.
            EXPECT_EQ(list.ItemText(1, 1), "摇头灯");
            EXPECT_EQ(list.ItemText(1, 2), "21");
            EXPECT_EQ(list.ItemText(1, 3), "16");
            // The last row lies far past the two entries, so the handler must not index the lists
            // there.
            EXPECT_EQ(list.ItemText(29, 1), "") << "a page not reported shows empty";
            const auto sleeps = clock.GuiSleeps();
            EXPECT_NE(std::find(sleeps.begin(), sleeps.end(), 500u), sleeps.end());
            // The sum is 0x4B3, so the last byte is 0xB3 and only happens to equal the model byte.
            EXPECT_EQ(Head(g_CommandFrame10), Sealed({0xFA, 0x0A, 0xFE, 0xB3, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0}));
        }
    });
}

TEST_F(MainWindowStateTest, RestartKeepsTheSceneButtonsDisabledWhileTheControllerRestarts) {
    // dimmingAfter is the state expected of the dimming button once the pause is over: model 0xB3
    // gets it back, on both kinds of link, while 0xB4 does not.
    struct Case {
        uint8_t model;
        bool network;
        bool dimmingAfter;
    };
    // The bytes the restart keeps from the last frame hold values it never
    // writes.
    const Bytes lastRequest = Sealed({0xFA, 0x08, 0xD5, 0x11, 0x20, 0x27, 0x5A, 0});
    const Bytes last10 = Sealed({0xFA, 0x0A, 0x2F, 0x11, 0x21, 0x22, 0x23, 0x24, 0x25, 0});
    const Case cases[] = {{0xB3, false, true}, {0xB4, false, false}, {0xB3, true, true}};
    RunMain([&](ui::Dialog& dlg) {
        dlg.Item(CVelmoraDlg::kRestartButton).Enable(true);  // as the replies after a connect leave it
        for (const Case& c : cases) {
            SCOPED_TRACE("model " + std::to_string(c.model) + (c.network ? " in network mode" : ""));
            g_DeviceModel = c.model;
            {
                const auto lock = LockFrames();
                std::copy(lastRequest.begin(), lastRequest.end(), g_RequestFrame.begin());
                std::copy(last10.begin(), last10.end(), g_CommandFrame10.begin());
            }
            // All are enabled again for each case, so a count of 0 in the pause shows that this
            // click disabled them, not the case before.
            for (int id : kSceneButtons) g_SceneTabDlg.Item(id).Enable(true);
            g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enable(true);
            // -1 means that the hook never ran; it can then pass for neither 0 nor a real count.
            int enabledDuringPause = -1;
            uint32_t pause = 0;
            // Runs inside the click, while the restart handler sleeps, which is the only moment
            // the disabled buttons can be seen. If a handler slept more than once, the values of
            // the last sleep would remain.
            clock.OnGuiSleep([&](uint32_t ms) {
                pause = ms;
                enabledDuringPause = 0;
                for (int id : kSceneButtons) enabledDuringPause += g_SceneTabDlg.Item(id).Enabled();
                enabledDuringPause += g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enabled();
            });
            g_NetworkMode = c.network ? 1 : 0;
            ui::input::Click(dlg, CVelmoraDlg::kRestartButton);
            g_NetworkMode = 0;
            // The hook refers to variables of this loop pass, so it must be removed before they go
            // out of scope.
            clock.OnGuiSleep({});

            EXPECT_EQ(pause, 3000u);
            EXPECT_EQ(enabledDuringPause, 0);
            int enabledAfter = 0;
            for (int id : kSceneButtons) enabledAfter += g_SceneTabDlg.Item(id).Enabled();
            // Counts the scene buttons alone; the dimming button is checked by itself because its
            // state depends on the model.
            EXPECT_EQ(enabledAfter, 36);
            EXPECT_EQ(g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enabled(), c.dimmingAfter);
            // One buffer gets the restart frame and the other must still equal its marker. On the
            // serial link, model 0xB3 gives a sum of 0x32F and so 0x2F in the last byte; 0xB4
            // gives 0x30.
            if (c.network) {
                // Bytes 4 to 6 and 8 as the last 10-byte frame left them, 7 the flag.
                EXPECT_EQ(Head(g_CommandFrame10), Sealed({0xFA, 0x0A, 0xD9, c.model, 0x21, 0x22, 0x23, 0x82, 0x25, 0}));
                EXPECT_EQ(Head(g_RequestFrame), lastRequest);
            } else {
                // Bytes 4 to 6 as the last request left them.
                EXPECT_EQ(Head(g_RequestFrame), Sealed({0xFA, 0x08, 0xD9, c.model, 0x20, 0x27, 0x5A, 0}));
                EXPECT_EQ(Head(g_CommandFrame10), last10);
            }
        }
    });
}

TEST_F(MainWindowStateTest, SpeedRadiosChooseTheTransferSpeedAndSendNothing) {
    RunMain([&](ui::Dialog& dlg) {
        dlg.Item(CVelmoraDlg::kHighSpeedRadio).Enable(true);  // as the replies after a connect leave them
        dlg.Item(CVelmoraDlg::kLowSpeedRadio).Enable(true);
        {
            const auto lock = LockFrames();
            // One filler value in every byte, so any byte the radios touch stands out.
            g_SystemParamFrame.fill(0x11);
        }
        // Low speed comes first because the window opens on high speed, so each click is a real
        // change.
        ui::input::Click(dlg, CVelmoraDlg::kLowSpeedRadio);
        EXPECT_EQ(g_HighSpeed, 0);
        EXPECT_EQ(g_SystemParamFrame[5], 0xA5);
        // The other radio must go off by itself: the two act as one group.
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kHighSpeedRadio).Check(), 0);
        ui::input::Click(dlg, CVelmoraDlg::kHighSpeedRadio);
        EXPECT_EQ(g_HighSpeed, 1);
        EXPECT_EQ(g_SystemParamFrame[5], 0xA6);
        Bytes others = Head(g_SystemParamFrame);
        // Byte 5 is taken out, and the other 19 of the 20 bytes must still hold the filler, the
        // last one included, so the radios recompute no sum.
        others.erase(others.begin() + 5);
        EXPECT_EQ(others, Bytes(19, 0x11)) << "only the speed code changes";
    });
}

}  // namespace
