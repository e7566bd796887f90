// The main window against a controller on a pseudo-terminal, through the
// real termios link, the real serial watch thread and the real dispatcher.
// The test thread is the user-interface thread: it works the window and
// pumps while it waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "resources/Templates.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/MainWindowIds.h"
#include "tests/support/PortDirectory.h"

namespace {

using Bytes = std::vector<uint8_t>;

using mainwindow_test::kLinkControls;
constexpr int kConnectControls[] = {CVelmoraDlg::kPortList, CVelmoraDlg::kDeviceList,
                                    CVelmoraDlg::kNetworkConnectButton, CVelmoraDlg::kSerialConnectButton};

class ConnectTest : public e2e::MainWindowTest {};

const Bytes kParameterReadB3{0xFA, 0x08, 0xD5, 0xB3, 0x20, 0x00, 0x00, 0xAA};

TEST_F(ConnectTest, ConnectSendsTheConnectFrameAndTheReplyConnectsModelB3) {
    fake::Controller controller(line, {.model = 0xB3});
    RunMain([&](ui::Dialog& dlg) {
        ui::input::ChooseItem(dlg, CVelmoraDlg::kPortList, 0);
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        ASSERT_TRUE(line.WaitForFrames(1));
        EXPECT_EQ(fake::Hex(line.Frames()[0].bytes), fake::Hex(fake::kConnectRequest));

        ASSERT_TRUE(PumpUntil([&] { return dlg.Item(CVelmoraDlg::kSerialConnectButton).Text() == "断开"; }));
        // The parameter read follows, carrying the connect frame's bytes 4 to 6.
        ASSERT_TRUE(WaitUntilSent(kParameterReadB3));
        EXPECT_EQ(g_DeviceModel, 0xB3);
        EXPECT_EQ(g_Connected, 1);
        EXPECT_EQ(g_MainDlg.SerialModelText(), "HX-930");
        EXPECT_FALSE(dlg.Item(CVelmoraDlg::kPortList).Enabled()) << "the port is chosen while connected";
    });
    EXPECT_EQ(controller.ConnectsAnswered(), 1);
}

TEST_F(ConnectTest, AControllerSetTo4800BaudIsFoundByTheProbe) {
    // A controller set to 4800 baud reports that speed with its parameters.
    fake::Controller controller(line, {.model = 0xB2, .baud = 4800, .params = {.speedCode = 0x48}});
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectPort(dlg));
        EXPECT_EQ(g_DeviceModel, 0xB2);
        EXPECT_EQ(line.BaudRate(), 4800u);
        ASSERT_TRUE(WaitUntilSent({0xFA, 0x08, 0xD5, 0xB2, 0x20, 0x00, 0x00, 0xA9}));
    });
    const auto frames = line.Frames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, fake::kConnectRequest) << "first at 9600, unanswered";
    EXPECT_EQ(frames[1].bytes, fake::kConnectRequest) << "then the probe at 4800";
    EXPECT_EQ(controller.ConnectsAnswered(), 1);
}

TEST_F(ConnectTest, DisconnectClosesThePortAndRestoresTheStartState) {
    fake::Controller controller(line, {.model = 0xB3});
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectPort(dlg));
        ASSERT_TRUE(WaitUntilSent(kParameterReadB3));
        // The parameter reply has been read into the receive buffer.
        ASSERT_TRUE(PumpUntil([] { return g_ReplyCount >= 2; }));
        ASSERT_TRUE(PumpUntil([] { return g_RxBuffer[0] == 0xFD; }));
        // As the replies after a connect leave the window.
        for (int id : kLinkControls) dlg.Item(id).Enable(true);
        dlg.Item(CVelmoraDlg::kRestartButton).Enable(true);
        line.ClearFrames();

        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);

        // The fixture-library read may still have requests on the line; the
        // disconnect frame is the last thing the tool sends.
        const Bytes disconnect{0xFA, 0x08, 0xC3, 0xB3, 0xFF, 0xFF, 0xFF, 0x75};
        ASSERT_TRUE(WaitUntilSent(disconnect));
        EXPECT_EQ(fake::Hex(line.Frames().back().bytes), fake::Hex(disconnect));
        EXPECT_FALSE(g_SerialPort.IsOpen());
        EXPECT_EQ(g_PortOpen, 0);
        EXPECT_EQ(g_Connected, 0);
        EXPECT_EQ(g_ReadLibraryOnConnect, 0);
        EXPECT_TRUE(std::all_of(g_RxBuffer.begin(), g_RxBuffer.begin() + 612, [](uint8_t b) { return b == 0; }));
        EXPECT_EQ(g_MainDlg.SerialModelText(), "");
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kSerialModelText).Text(), "");
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kSerialConnectButton).Text(), "连接");
        for (int id : kConnectControls) EXPECT_TRUE(dlg.Item(id).Enabled()) << id;
        for (int id : kLinkControls) EXPECT_FALSE(dlg.Item(id).Enabled()) << id;
        EXPECT_FALSE(dlg.Item(CVelmoraDlg::kRestartButton).Enabled());
    });
}

TEST_F(ConnectTest, DeviceInfoTabShowsTheFiveTexts) {
    struct Case {
        const char* name;
        int gapMs;
    };
    // The controller may send the five items in one burst or one by one.
    const Case cases[] = {{"one burst", 0}, {"one by one", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeController caseLine;
        fake::PortDirectory casePorts;
        ASSERT_TRUE(casePorts.Link("ttyUSB0", caseLine.SlavePath()));
        g_ComLink.SetPortDirectory(casePorts.Path());
        fake::Controller::Setup setup{.model = 0xB3,
                                      .deviceInfo = {"HX-930", "固件V1.30", "2026-12-01", "包厢A01", "序列号0001"},
                                      .deviceInfoGapMs = c.gapMs};
        fake::Controller controller(caseLine, setup);
        RunMain([&](ui::Dialog& dlg) {
            ui::input::ChooseItem(dlg, CVelmoraDlg::kPortList, 0);
            ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
            ASSERT_TRUE(PumpUntil([&] {
                const auto frames = caseLine.Frames();
                return std::any_of(frames.begin(), frames.end(), fake::Command(0xD5));
            }));
            ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, 5);
            EXPECT_TRUE(g_DeviceInfoTabDlg.IsWindowVisible());
            const auto shown = [&] {
                for (int i = 0; i < 5; ++i) {
                    if (g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[static_cast<size_t>(i)]).Text() !=
                        setup.deviceInfo[static_cast<size_t>(i)])
                        return false;
                }
                return true;
            };
            EXPECT_TRUE(PumpUntil(shown));
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[static_cast<size_t>(i)]).Text(),
                          setup.deviceInfo[static_cast<size_t>(i)]);
            EXPECT_TRUE(g_DeviceInfoTabDlg.Item(Dialog11::kAllOnTestButton).Enabled());
            EXPECT_TRUE(g_DeviceInfoTabDlg.Item(Dialog11::kAllOffTestButton).Enabled());
        });
        const auto frames = caseLine.Frames();
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(),
                                [](const fake::Frame& f) { return fake::Hex(f.bytes) == "FA 08 DB B3 FF FF FF 8D"; }));
        app::StopWorkerThreads();
        g_ComLink.ClosePort();
        g_PortOpen = 0;
    }
}

TEST_F(ConnectTest, VoiceTabAsksForStepOneOfVoiceModeOne) {
    fake::Controller controller(line, {.model = 0xB3});
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectPort(dlg));
        ASSERT_TRUE(WaitUntilSent(kParameterReadB3));
        ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, 1);
        // Bytes 0, 1 and 6 are those of the parameter read before it.
        EXPECT_TRUE(WaitUntilSent({0xFA, 0x08, 0x35, 0xB3, 0x01, 0x01, 0x00, 0xEC}));
    });
}

// "高速" leaves the transfer speed in the parameter buffer for the next
// transfer. A change of the protocol type on the settings page afterwards
// carries the speed the controller reported: the controller stays at 9600
// baud, and so does the port, which follows the controller's answer.
TEST_F(ConnectTest, AProtocolTypeChangeAfterHighSpeedKeepsBothEndsAt9600) {
    fake::Controller controller(line, {.model = 0xB3, .baud = 9600});
    RunConnected([&](ui::Dialog& dlg) {
        ui::input::Click(dlg, CVelmoraDlg::kHighSpeedRadio);
        ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, 4);
        const int writes = controller.ParameterWritesAnswered();
        ui::input::ChooseItem(g_StaticSetDlg, CStaticSetDialog::kProtocolTypeList, 2);
        ASSERT_TRUE(PumpUntil([&] { return controller.ParameterWritesAnswered() > writes; }));
        PassesOn();
        const std::vector<Bytes> sent = SentBeforeMarker();
        const auto write = std::find_if(sent.begin(), sent.end(),
                                        [](const Bytes& f) { return f.size() == 20 && f[0] == 0xFA && f[2] == 0xD0; });
        ASSERT_NE(write, sent.end());
        EXPECT_EQ((*write)[5], 0x96);
        EXPECT_EQ((*write)[7], 3);
        EXPECT_EQ(controller.CurrentBaud(), 9600u);
        EXPECT_EQ(line.BaudRate(), 9600u);
        EXPECT_EQ(controller.Parameters().protocolType, 3);
        // The two still hear each other: the device information is read.
        const int answered = controller.DeviceInfoAnswered();
        ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, 5);
        EXPECT_TRUE(PumpUntil([&] { return controller.DeviceInfoAnswered() > answered; }));
    });
}

TEST_F(ConnectTest, AllOnAndAllOffAreSentWithoutChecksum) {
    fake::Controller controller(line, {.model = 0xB3});
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectPort(dlg));
        // The end of the fixture-library read enables them.
        dlg.Item(CVelmoraDlg::kAllOnButton).Enable(true);
        dlg.Item(CVelmoraDlg::kAllOffButton).Enable(true);
        ui::input::Click(dlg, CVelmoraDlg::kAllOnButton);
        ui::input::Click(dlg, CVelmoraDlg::kAllOffButton);
        // Scene recalls only: the replies of the connect go on meanwhile.
        const auto recalls = [&] {
            std::vector<std::string> sent;
            for (const fake::Frame& f : line.Frames())
                if (!f.bytes.empty() && f.bytes[0] == 0xFB) sent.push_back(fake::Hex(f.bytes));
            return sent;
        };
        ASSERT_TRUE(PumpUntil([&] { return recalls().size() >= 2; }));
        EXPECT_EQ(recalls(), (std::vector<std::string>{"FB 0C C0", "FB 0B C0"}));
    });
}

// The watch thread raises a box just as the user disconnects. A box on
// another thread waits for the user-interface thread (as the Qt view shows
// it there), and the disconnect waits for the watch thread to pause: the
// user-interface thread must go on serving while it waits.
TEST_F(ConnectTest, DisconnectWhileTheWatchThreadShowsABoxDoesNotHang) {
    fake::Controller controller(line, {.model = 0xB3});
    std::atomic<bool> boxOpen{false}, disconnecting{false}, served{false};
    driver.SetBoxAnswerer([&](const ui::MessageBoxRequest&) {
        if (ui::IsGuiThread()) return static_cast<int>(ui::IDOK);
        boxOpen = true;
        fake::WaitFor([&] { return disconnecting.load(); });
        auto shown = std::make_shared<std::promise<void>>();
        std::future<void> answered = shown->get_future();
        ui::Post([shown] { shown->set_value(); });
        served = answered.wait_for(std::chrono::milliseconds(fake::kGenerousMs)) == std::future_status::ready;
        return static_cast<int>(ui::IDOK);
    });
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectPort(dlg));
        ASSERT_TRUE(WaitUntilSent(kParameterReadB3));
        // A backup whose request has gone unanswered for much too long: the
        // next pass fails it with a box.
        g_BackupRequestTick = platform::TickStamp::At(platform::TickCount() - 20000);
        ASSERT_TRUE(fake::WaitFor([&] { return boxOpen.load(); }));
        disconnecting = true;
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        EXPECT_TRUE(served) << "the box was answered while the disconnect waited";
        EXPECT_FALSE(g_SerialPort.IsOpen());
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kSerialConnectButton).Text(), "连接");
    });
    const auto boxes = driver.Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].request.text, "备份配置失败！");
}

// --- no handler inside another, and the ends of the program ---------------------------

// A box on the watch thread as the Qt view shows it: on the user-interface
// thread, which must be serving when the box is answered. The answer waits
// until `release` holds.
struct BoxOnTheGuiThread {
    explicit BoxOnTheGuiThread(ui::test::Driver& driver) {
        driver.SetBoxAnswerer([this](const ui::MessageBoxRequest& req) {
            if (ui::IsGuiThread()) return static_cast<int>(ui::IDOK);
            text = req.text;
            open = true;
            fake::WaitFor([&] { return release.load(); });
            auto shown = std::make_shared<std::promise<void>>();
            std::future<void> answered = shown->get_future();
            ui::Post([shown] { shown->set_value(); });
            served = answered.wait_for(std::chrono::milliseconds(fake::kGenerousMs)) == std::future_status::ready;
            return static_cast<int>(ui::IDOK);
        });
    }
    std::atomic<bool> open{false}, release{false}, served{false};
    std::string text;  // read once `open` holds
};

// A backup whose request has gone unanswered for much too long: the watch
// thread's next pass fails it with a box.
void FailABackupOnTheNextPass() { g_BackupRequestTick = platform::TickStamp::At(platform::TickCount() - 20000); }

size_t CountFrames(const fake::FakeController& line, const Bytes& frame) {
    const auto frames = line.Frames();
    return static_cast<size_t>(
        std::count_if(frames.begin(), frames.end(), [&](const fake::Frame& f) { return f.bytes == frame; }));
}

// Nothing answers, so the second "连接" first closes the port the first one
// opened, waiting for the watch thread, which shows a box. A third click
// meanwhile is held back: it does not open, send and resume inside the wait.
TEST_F(ConnectTest, ASecondConnectWhileTheFirstPortClosesIsHeldBack) {
    BoxOnTheGuiThread box(driver);
    RunMain([&](ui::Dialog& dlg) {
        ui::input::ChooseItem(dlg, CVelmoraDlg::kPortList, 0);
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        ASSERT_TRUE(line.WaitForFrames(1));
        FailABackupOnTheNextPass();
        ASSERT_TRUE(fake::WaitFor([&] { return box.open.load(); }));

        bool clickedDuringTheWait = false;
        ui::Post([&] {
            ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
            clickedDuringTheWait = true;
            // Should that click have opened the port again, the watch
            // thread would never park for the wait below: let it.
            g_SerialWatchThread.RequestPause();
        });
        box.release = true;
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        EXPECT_TRUE(clickedDuringTheWait);
        EXPECT_TRUE(box.served);

        const Bytes marker{0xFA, 0x08, 0xDB, 0x00, 0xFF, 0xFF, 0xFF, 0xD8};
        ASSERT_EQ(g_ComLink.WritePort(marker), 8);
        ASSERT_TRUE(WaitUntilSent(marker));
        EXPECT_EQ(CountFrames(line, fake::kConnectRequest), 2u) << "the first click and the second, nothing inside";
        EXPECT_TRUE(g_SerialPort.IsOpen());
        EXPECT_EQ(g_PortOpen, 1);
        EXPECT_TRUE(PumpUntil([] { return g_WatchLoopCount > 0; })) << "the port the second click opened is watched";
    });
}

// "断开" while the watch thread handles a burst whose first reply raises a
// box and whose second is a (late) connect reply: the reply sets the link
// flags again after the disconnect cleared them, and they must end cleared.
TEST_F(ConnectTest, DisconnectDuringALateConnectReplyLeavesTheLinkDown) {
    fake::Controller controller(line, {.model = 0xB3});
    BoxOnTheGuiThread box(driver);
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectPort(dlg));
        Bytes burst = fake::SystemParamReply(0xB3);
        burst.back() ^= 0xFF;  // its sum: the box "数据未接收完全，请重新发送！"
        const Bytes connectReply = fake::ConnectReply(0xB3);
        burst.insert(burst.end(), connectReply.begin(), connectReply.end());
        line.Send(burst);
        ASSERT_TRUE(fake::WaitFor([&] { return box.open.load(); }));
        EXPECT_EQ(box.text, "数据未接收完全，请重新发送！");

        box.release = true;
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        EXPECT_TRUE(box.served) << "the box was answered while the disconnect waited";
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kSerialConnectButton).Text(), "连接");
        EXPECT_EQ(g_Connected, 0);
        EXPECT_EQ(g_ReadLibraryOnConnect, 0);
        EXPECT_EQ(g_PortOpen, 0);
        EXPECT_FALSE(g_SerialPort.IsOpen());
    });
}

// The program ends (the main window has closed) while the watch thread
// shows a box: the exit serves the box and stops the thread.
TEST_F(ConnectTest, TheExitStopsTheWatchThreadWhileItShowsABox) {
    BoxOnTheGuiThread box(driver);
    RunMain([&](ui::Dialog& dlg) {
        ui::input::ChooseItem(dlg, CVelmoraDlg::kPortList, 0);
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        ASSERT_TRUE(line.WaitForFrames(1));
        FailABackupOnTheNextPass();
        ASSERT_TRUE(fake::WaitFor([&] { return box.open.load(); }));
    });
    box.release = true;
    app::StopWorkerThreads();
    EXPECT_TRUE(box.served);
    EXPECT_TRUE(g_SerialWatchThread.Finished());
    EXPECT_EQ(box.text, "备份配置失败！");
}

// The program ends while the controller keeps sending, so that the line
// never falls quiet: the watch thread stops all the same.
TEST_F(ConnectTest, TheExitStopsTheWatchThreadWhileTheControllerKeepsSending) {
    std::atomic<bool> exited{false};
    std::atomic<bool> streaming{true};
    std::atomic<bool> endedByTheExit{false};
    std::thread stream;
    RunMain([&](ui::Dialog& dlg) {
        ui::input::ChooseItem(dlg, CVelmoraDlg::kPortList, 0);
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        ASSERT_TRUE(line.WaitForFrames(1));
        const uint64_t read = g_ComLink.BytesRead();
        stream = std::thread([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(fake::kGenerousMs);
            // Bytes of no reply, a millisecond apart.
            while (!exited && std::chrono::steady_clock::now() < deadline) {
                line.Send({0x55});
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            endedByTheExit = exited.load();
            streaming = false;
        });
        ASSERT_TRUE(fake::WaitFor([&] { return g_ComLink.BytesRead() > read + 3; }));
    });
    app::StopWorkerThreads();
    exited = true;
    stream.join();
    EXPECT_TRUE(endedByTheExit) << "the exit waited for the line to fall quiet";
    EXPECT_TRUE(g_SerialWatchThread.Finished());
}

}  // namespace
