// The network link against a fake controller on the loopback: discovery,
// the probe, the receive thread and the disconnect. No control of the main
// window starts it, so the tests call the connect handler themselves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/ComLink.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "scenes/Dialog1.h"
#include "settings/Dialog11.h"
#include "tests/dispatch/Replies.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/FakeDevice.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kDiscoveryFrame{0x6C, 0x69, 0x6E, 0x6B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes kNetworkProbe{0xFA, 0x08, 0xC9, 0x00, 0x00, 0x00, 0x00, 0xCB};
const Bytes kConnectReplyB3{0xFD, 0x08, 0xC9, 0xB3, 0x20, 0x00, 0x00, 0xA1};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A second controller on the network, at another loopback address.
constexpr uint32_t kOtherAddress = 0x7F000002;  // 127.0.0.2

// What device-information item `item` (1 to 5) shows on its tab.
std::string InfoText(int item) { return g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[item - 1]).Text(); }

class NetworkLinkTest : public e2e::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        g_ComLink.SetNetworkPorts({.broadcastAddress = platform::kLoopbackAddress,
                                   .devicePort = device.Port(),
                                   .discoveryPort = 0,
                                   .receivePort = 0});
    }
    void TearDown() override {
        replies::SetRouteTrace({});
        MainWindowTest::TearDown();
        g_SendSocket.Close();
        g_DiscoverySocket.Close();
        g_ReceiveSocket.Close();
        g_NetworkMode = 0;
        g_ComLink.SetNetworkPorts({});
    }
    // "连接" of the network link, with the discovery frame at the device.
    void ConnectNetwork(ui::Dialog& dlg) {
        g_MainDlg.OnConnectNetwork();
        ASSERT_EQ(dlg.Item(CVelmoraDlg::kNetworkConnectButton).Text(), "断开");
        ASSERT_TRUE(PumpUntil([&] { return device.HasReceived(kDiscoveryFrame); }));
    }
    size_t ProbesReceived() const {
        size_t n = 0;
        for (const Bytes& d : device.Received()) n += d == kNetworkProbe ? 1 : 0;
        return n;
    }

    fake::FakeDevice device;
};

TEST_F(NetworkLinkTest, ATaggedAnswerIsListedAndProbedOthersOnlyListed) {
    RunMain([&](ui::Dialog& dlg) {
        ConnectNetwork(dlg);
        const uint16_t discovery = g_DiscoverySocket.LocalPort().value_or(0);
        ui::Control list = dlg.Item(CVelmoraDlg::kDeviceList);

        ASSERT_TRUE(device.Send(discovery, Text(std::string(24, 'A') + "Kovra&")));
        // The address is listed, then chosen.
        ASSERT_TRUE(PumpUntil([&] { return list.Count() == 1 && list.CurSel() == 0; }));
        EXPECT_EQ(list.ItemText(list.CurSel()), "127.0.0.1");
        ASSERT_TRUE(PumpUntil([&] { return ProbesReceived() == 1; }));
        // The probe goes out before the device address takes the sender's.
        const platform::UdpEndpoint chosen{platform::kLoopbackAddress, device.Port()};
        EXPECT_TRUE(PumpUntil([&] { return g_ComLink.DeviceAddress() == chosen; }));

        // Each of these is listed, none is probed and none faults: no tag, a
        // tag cut by a zero, and a full answer with no zero and no "&".
        const Bytes untagged[] = {
            Text(std::string(24, 'A') + "Other&"),
            Text(std::string(24, 'A') + std::string("Kov\0ra&", 7)),
            Bytes(1024, 'x'),
        };
        for (const Bytes& answer : untagged) ASSERT_TRUE(device.Send(discovery, answer));
        ASSERT_TRUE(PumpUntil([&] { return list.Count() == 4 && list.CurSel() == 3; }));
        EXPECT_EQ(list.CurSel(), 3);
        // The answers come in order, so a probe of any of them would have
        // reached the device before the probe of this one.
        ASSERT_TRUE(device.Send(discovery, Text(std::string(24, 'B') + "Kovra&")));
        ASSERT_TRUE(PumpUntil([&] { return ProbesReceived() == 2; }));
        ASSERT_TRUE(PumpUntil([&] { return list.Count() == 5; }));
        // Read once the discovery thread has parked: it writes the text.
        g_ComLink.CloseNetwork();
        EXPECT_EQ(g_DeviceIpText, "127.0.0.1");
    });
}

TEST_F(NetworkLinkTest, TheStartedReceiveThreadRunsTheConnectReplyOnce) {
    std::atomic<int> connects{0};
    std::atomic<int> routed{0};
    replies::SetRouteTrace([&](const replies::RouteEvent& e) {
        if (replies::RouteFamily(e.row) == "connect reply" && !e.stopped) ++connects;
        ++routed;
    });
    RunMain([&](ui::Dialog& dlg) {
        ConnectNetwork(dlg);
        g_UdpReceiveThread.Resume();
        const uint16_t receive = g_ReceiveSocket.LocalPort().value_or(0);
        ASSERT_TRUE(device.Send(receive, kConnectReplyB3));
        ASSERT_TRUE(PumpUntil([&] { return connects.load() == 1; }));
        // A datagram after it, routed on its own: the connect reply is not
        // routed again with it.
        const int before = routed.load();
        ASSERT_TRUE(device.Send(receive, {0xFD, 0x0A, 0x23, 0xB3, 0x00, 0x00, 0x00, 0x00, 0x00, 0xDD}));
        ASSERT_TRUE(PumpUntil([&] { return routed.load() > before; }));
        EXPECT_EQ(connects.load(), 1);
        // The receive thread parked before the trace and its counters go.
        g_ComLink.CloseNetwork();
    });
}

TEST_F(NetworkLinkTest, DisconnectClosesTheSocketsAndParksTheThreads) {
    RunMain([&](ui::Dialog& dlg) {
        ConnectNetwork(dlg);
        g_UdpReceiveThread.Resume();
        ASSERT_TRUE(device.Send(g_DiscoverySocket.LocalPort().value_or(0), Text("x")));
        ASSERT_TRUE(PumpUntil([&] { return dlg.Item(CVelmoraDlg::kDeviceList).Count() == 1; }));

        g_MainDlg.OnConnectNetwork();
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kNetworkConnectButton).Text(), "连接");
        EXPECT_EQ(g_NetworkMode, 0);
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kDeviceList).Count(), 0);
        EXPECT_FALSE(g_DiscoverySocket.IsOpen());
        EXPECT_FALSE(g_ReceiveSocket.IsOpen());
        EXPECT_FALSE(g_SendSocket.IsOpen());
        EXPECT_TRUE(g_DiscoveryThread.Parked());
        EXPECT_TRUE(g_UdpReceiveThread.Parked());
        for (int id :
             {CVelmoraDlg::kLoadConfigButton, CVelmoraDlg::kBackupConfigButton, CVelmoraDlg::kLoadEffectLightsButton,
              CVelmoraDlg::kBackupEffectLightsButton, CVelmoraDlg::kLoadLightsRadio, CVelmoraDlg::kLoadAirconRadio,
              CVelmoraDlg::kLoadCentralRadio, CVelmoraDlg::kLoadAllRadio, CVelmoraDlg::kPortList,
              CVelmoraDlg::kSerialConnectButton, CVelmoraDlg::kHighSpeedRadio, CVelmoraDlg::kLowSpeedRadio})
            EXPECT_TRUE(dlg.Item(id).Enabled()) << id;
    });
}

// A serial connect nobody answers leaves the port open and its watch thread
// running; network mode never reads that port, so one byte on it wakes every
// pass of the watch thread for a dispatch.
TEST_F(NetworkLinkTest, ADatagramIsRoutedOnceWhileAByteWaitsOnTheSerialPort) {
    const Bytes datagram = dispatch_test::DeviceInfo(1, "once");
    std::atomic<int> routed{0};
    replies::SetRouteTrace([&](const replies::RouteEvent& e) {
        if (Bytes(e.reply.begin(), e.reply.end()) == datagram) ++routed;
    });
    RunMain([&](ui::Dialog& dlg) {
        ui::input::ChooseItem(dlg, CVelmoraDlg::kPortList, 0);
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        ASSERT_TRUE(line.WaitForFrames(1));
        ConnectNetwork(dlg);
        g_UdpReceiveThread.Resume();
        ASSERT_TRUE(device.Send(g_ReceiveSocket.LocalPort().value_or(0), datagram));
        ASSERT_TRUE(PumpUntil([&] { return routed.load() == 1; }));

        // Each byte on the serial port is a burst the serial watch thread
        // hands over: its dispatch finds the datagram routed already.
        const int dispatches = g_ReplyCount;
        for (int burst = 1; burst <= 5; ++burst) {
            line.Send({0x00});
            ASSERT_TRUE(PumpUntil([&] { return g_ReplyCount >= dispatches + burst; }));
        }
        EXPECT_EQ(routed.load(), 1);
        g_ComLink.CloseNetwork();
    });
}

// Two controllers answer the broadcast: both are listed, and only the one
// chosen in the list is listened to. A datagram the receive buffer would
// cut is not taken at all.
TEST_F(NetworkLinkTest, RepliesAreTakenOnlyFromTheChosenDeviceAndNeverCut) {
    fake::FakeDevice other(kOtherAddress);
    ASSERT_NE(other.Port(), 0) << "127.0.0.2 is not on the loopback";
    RunMain([&](ui::Dialog& dlg) {
        for (int id : Dialog11::kInfoLines) g_DeviceInfoTabDlg.Item(id).SetText("");
        ConnectNetwork(dlg);
        g_UdpReceiveThread.Resume();
        const uint16_t discovery = g_DiscoverySocket.LocalPort().value_or(0);
        const uint16_t receive = g_ReceiveSocket.LocalPort().value_or(0);
        ui::Control list = dlg.Item(CVelmoraDlg::kDeviceList);

        // No device is chosen yet: a reply from anywhere is taken.
        ASSERT_TRUE(other.Send(receive, dispatch_test::DeviceInfo(1, "any")));
        ASSERT_TRUE(PumpUntil([] { return InfoText(1) == "any"; }));

        ASSERT_TRUE(other.Send(discovery, Text("x")));
        ASSERT_TRUE(device.Send(discovery, Text("x")));
        ASSERT_TRUE(PumpUntil([&] { return list.Count() == 2 && list.CurSel() == 1; }));
        EXPECT_EQ(list.ItemText(0), "127.0.0.2");
        EXPECT_EQ(list.ItemText(1), "127.0.0.1");
        // The last to answer is chosen; the other's reply before the chosen
        // one's is dropped.
        ASSERT_TRUE(other.Send(receive, dispatch_test::DeviceInfo(2, "other")));
        ASSERT_TRUE(device.Send(receive, dispatch_test::DeviceInfo(3, "chosen")));
        ASSERT_TRUE(PumpUntil([] { return InfoText(3) == "chosen"; }));
        EXPECT_EQ(InfoText(2), "");

        // The user chooses the other one.
        list.SetCurSel(0);
        g_MainDlg.OnDeviceSelChange();
        ASSERT_TRUE(device.Send(receive, dispatch_test::DeviceInfo(4, "unchosen")));
        ASSERT_TRUE(other.Send(receive, dispatch_test::DeviceInfo(5, "chosen")));
        ASSERT_TRUE(PumpUntil([] { return InfoText(5) == "chosen"; }));
        EXPECT_EQ(InfoText(4), "");

        // Item 4 in every reply of a datagram longer than the buffer.
        Bytes tooLong;
        while (tooLong.size() <= kRxBufferSize) {
            const Bytes reply = dispatch_test::DeviceInfo(4, "cut");
            tooLong.insert(tooLong.end(), reply.begin(), reply.end());
        }
        ASSERT_TRUE(other.Send(receive, tooLong));
        ASSERT_TRUE(other.Send(receive, dispatch_test::DeviceInfo(1, "after")));
        ASSERT_TRUE(PumpUntil([] { return InfoText(1) == "after"; }));
        EXPECT_EQ(InfoText(4), "");
        g_ComLink.CloseNetwork();
    });
}

// "断开" while a device keeps answering the broadcast and sending its device
// record: answers handled in the threads' last passes list it, show its
// model and enable the scene buttons again, but none of that stays.
TEST_F(NetworkLinkTest, DisconnectUnderAFloodOfAnswersLeavesNoDeviceBehind) {
    const Bytes record = dispatch_test::Fd(0x0A, 0xC9);  // an HX-930
    RunMain([&](ui::Dialog& dlg) {
        ui::Control list = dlg.Item(CVelmoraDlg::kDeviceList);
        ui::Control model = dlg.Item(CVelmoraDlg::kNetworkModelText);
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(round);
            ConnectNetwork(dlg);
            g_UdpReceiveThread.Resume();
            const uint16_t discovery = g_DiscoverySocket.LocalPort().value_or(0);
            const uint16_t receive = g_ReceiveSocket.LocalPort().value_or(0);
            // An answer and a record every millisecond: as often as the
            // window's queue, pumped while the threads park, still empties.
            std::jthread flood([&, discovery, receive](std::stop_token stop) {
                while (!stop.stop_requested()) {
                    device.Send(discovery, Text("x"));
                    device.Send(receive, record);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            ASSERT_TRUE(PumpUntil(
                [&] { return model.Text() == "HX-930" && g_SceneTabDlg.Item(Dialog1::kSceneButtons[0]).Enabled(); }));

            g_MainDlg.OnConnectNetwork();
            flood.request_stop();
            flood.join();
            EXPECT_EQ(list.Count(), 0);
            EXPECT_EQ(model.Text(), "");
            EXPECT_EQ(g_MainDlg.NetworkModelText(), "");
            int enabled = 0;
            for (int id : Dialog1::kSceneButtons) enabled += g_SceneTabDlg.Item(id).Enabled() ? 1 : 0;
            EXPECT_EQ(enabled, 0);
        }
    });
}

TEST_F(NetworkLinkTest, ClickingTheNetworkConnectButtonDoesNothing) {
    RunMain([&](ui::Dialog& dlg) {
        ui::input::Click(dlg, CVelmoraDlg::kNetworkConnectButton);
        driver.Pump();
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kNetworkConnectButton).Text(), "连接");
        EXPECT_EQ(g_NetworkMode, 0);
        EXPECT_FALSE(g_DiscoverySocket.IsOpen());
        // Created suspended at the start, it reaches the top of its first pass and stays there.
        EXPECT_TRUE(PumpUntil([] { return g_DiscoveryThread.Parked(); }));
    });
}

}  // namespace
