// The connect reply, the device information and the network device record,
// read from a controller on a pseudo-terminal through the real link.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/CKovra.h"
#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "scenes/Dialog1.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "tests/dispatch/DispatchFixture.h"
#include "tests/dispatch/Replies.h"
#include "tests/support/FakeController.h"
#include "tests/support/Wait.h"
#include "voice/CVoiceProg.h"

namespace dispatch_test {
namespace {

// The controller on the far end of the port the dispatcher reads. The port
// is opened without the watch thread, so the test decides when to dispatch.
class LinkRepliesTest : public DispatchTest {
protected:
    // If the port does not open, the fatal failure here keeps the test body from running.
    void SetUp() override {
        DispatchTest::SetUp();
        ASSERT_TRUE(g_SerialPort.Open(controller.SlavePath()));
        // The connect frame leaves FA 08 .. 00 20 00 00 in the request buffer.
        const auto lock = LockFrames();
        // The parameter read that follows a connect reply keeps the 20 00 00 of this frame, so the
        // tests below that check that read depend on it.
        g_RequestFrame = kConnectFrame;
    }

    // The controller sends `bytes`; once they have arrived, one dispatch.
    void Receive(const Bytes& bytes) {
        // The waits matter because DispatchArrived takes what the port holds at that moment:
        // called too early, it would route a part of the reply. A failed ASSERT leaves this helper
        // but not the test that called it.
        controller.Send(bytes);
        ASSERT_TRUE(controller.WaitForRepliesSent());
        ASSERT_TRUE(fake::WaitFor([&] { return g_SerialPort.Available() >= bytes.size(); }));
        DispatchArrived();
    }

    // The frames recorded up to now. A test that expects one calls WaitForFrames first, since a
    // frame needs time to cross the pseudo-terminal.
    std::vector<Bytes> FramesSent() {
        std::vector<Bytes> out;
        for (const fake::Frame& f : controller.Frames()) out.push_back(f.bytes);
        return out;
    }

    // TearDown closes the port before this member is destroyed, so the far end outlasts the link.
    fake::FakeController controller;
};

// The controls the reply should change are first put into the opposite state, so that the checks
// after Receive show a change and not a default.
TEST_F(LinkRepliesTest, ConnectReplyOfModelB3ConnectsAndAsksForTheSystemParameters) {
    WithWindows([&] {
        // The user is on the central-control tab; the link controls are live.
        g_MainDlg.Item(CVelmoraDlg::kTabControl).SetCurSel(3);
        g_SceneTabDlg.ShowWindow(false);
        // The central page is the one on show, so its being hidden later proves that the connect
        // reply switched pages.
        g_CentralTabDlg.ShowWindow(true);
        // The two lists and the network button must end up disabled. The two radio buttons must
        // stay enabled, while the load-all button below starts disabled and must become enabled.
        for (int id : {CVelmoraDlg::kPortList, CVelmoraDlg::kDeviceList, CVelmoraDlg::kNetworkConnectButton,
                       CVelmoraDlg::kLoadLightsRadio, CVelmoraDlg::kLoadAirconRadio})
            g_MainDlg.Item(id).Enable(true);
        g_MainDlg.Item(CVelmoraDlg::kLoadAllRadio).Enable(false);
        g_MainDlg.Item(CVelmoraDlg::kLoadEffectLightsButton).Show(false);
        g_MainDlg.Item(CVelmoraDlg::kBackupEffectLightsButton).Show(false);
        for (int id : {Dialog4::kCheerLabel, Dialog4::kBooLabel, Dialog4::kCheerList, Dialog4::kBooList})
            g_CentralTabDlg.Item(id).Show(false);
        g_CentralTabDlg.Item(Dialog4::kCheerBooButton).Enable(false);

        // Eight bytes with the model, 0xB3, at [3]; the model decides the name shown and whether
        // the effect-light controls appear.
        Receive(Fd(0x08, 0xC9, {}, 0xB3));

        EXPECT_EQ(g_DeviceModel.load(), 0xB3);
        EXPECT_EQ(g_HasEffectLights.load(), 1);
        EXPECT_EQ(g_Connected.load(), 1);
        EXPECT_EQ(g_ReadLibraryOnConnect.load(), 1);
        EXPECT_EQ(g_MainDlg.SerialModelText(), "HX-930");
        EXPECT_EQ(g_MainDlg.Item(CVelmoraDlg::kSerialConnectButton).Text(), "断开");
        // From tab 3 back to tab 0, the scene page.
        EXPECT_EQ(g_MainDlg.Item(CVelmoraDlg::kTabControl).CurSel(), 0);
        EXPECT_TRUE(g_SceneTabDlg.IsWindowVisible());
        for (ui::Dialog* page : std::initializer_list<ui::Dialog*>{&g_VoiceProgDlg, &g_AirConTabDlg, &g_CentralTabDlg,
                                                                   &g_StaticSetDlg, &g_DeviceInfoTabDlg, &g_KovraDlg})
            EXPECT_FALSE(page->IsWindowVisible()) << page->TemplateId();
        for (int id : {CVelmoraDlg::kPortList, CVelmoraDlg::kDeviceList, CVelmoraDlg::kNetworkConnectButton})
            EXPECT_FALSE(g_MainDlg.Item(id).Enabled()) << id;
        for (int id : {CVelmoraDlg::kLoadLightsRadio, CVelmoraDlg::kLoadAirconRadio, CVelmoraDlg::kLoadAllRadio})
            EXPECT_TRUE(g_MainDlg.Item(id).Enabled()) << id;
        EXPECT_TRUE(g_MainDlg.Item(CVelmoraDlg::kLoadEffectLightsButton).Visible());
        EXPECT_TRUE(g_MainDlg.Item(CVelmoraDlg::kBackupEffectLightsButton).Visible());
        for (int id : {Dialog4::kCheerLabel, Dialog4::kBooLabel, Dialog4::kCheerList, Dialog4::kBooList})
            EXPECT_TRUE(g_CentralTabDlg.Item(id).Visible()) << id;
        EXPECT_TRUE(g_CentralTabDlg.Item(Dialog4::kCheerBooButton).Enabled());

        // The request goes out over the link, so it may reach the controller after Receive has
        // returned.
        ASSERT_TRUE(controller.WaitForFrames(1));
        // The model from the reply stands at [3], and the last byte is the 8-bit sum of the seven
        // before it: FA + 08 + D5 + B3 + 20 + 00 + 00 = 0x2AA, which leaves AA.
        EXPECT_EQ(FramesSent(), (std::vector<Bytes>{{0xFA, 0x08, 0xD5, 0xB3, 0x20, 0x00, 0x00, 0xAA}}));
    });
}

// Routes the replies directly, with no window up and nothing read from the port, so it checks the
// stored values and not the controls.
TEST_F(LinkRepliesTest, ConnectReplySetsTheModelAndWhetherItHasEffectLights) {
    struct Case {
        uint8_t model;
        int effectLights;
        const char* modelText;  // the text was "HX-940" before
    };
    // The order counts for the effect lights: after 0xAC and 0xAD have set the flag to 0, 0x42
    // must bring it back to 1.
    const Case cases[] = {
        {0xB2, 1, "HX-940"}, {0xB5, 1, "HX-910"}, {0xAC, 0, "HX-940"}, {0xAD, 0, "HX-940"}, {0x42, 1, "HX-940"},
    };
    for (const Case& c : cases) {
        // Set again for each case, or the name written for 0xB5 would still stand when 0xAC is
        // tried. 0xB5 is the one case here that must replace the text.
        g_MainDlg.SetSerialModelText("HX-940");
        const Bytes reply = Fd(0x08, 0xC9, {}, c.model);
        replies::RouteBurst(reply);
        EXPECT_EQ(g_DeviceModel.load(), c.model);
        EXPECT_EQ(g_HasEffectLights.load(), c.effectLights) << int(c.model);
        EXPECT_EQ(g_MainDlg.SerialModelText(), c.modelText) << int(c.model);
    }
}

TEST_F(LinkRepliesTest, InNetworkModeTheConnectReplyNamesTheNetworkModel) {
    g_NetworkMode = 1;
    // A name unlike the one expected for 0xA7, so a write to the serial text by mistake would
    // show. The model code itself is stored in both modes.
    g_MainDlg.SetSerialModelText("HX-930");
    const Bytes reply = Fd(0x08, 0xC9, {}, 0xA7);
    replies::RouteBurst(reply);
    EXPECT_EQ(g_MainDlg.NetworkModelText(), "HX-860");
    EXPECT_EQ(g_MainDlg.SerialModelText(), "HX-930");
    EXPECT_EQ(g_DeviceModel.load(), 0xA7);
}

TEST_F(LinkRepliesTest, DeviceInformationItemsFillTheirTextsAndEnableTheTests) {
    WithWindows([&] {
        // The dash marks a line that no item has written.
        for (int id : Dialog11::kInfoLines) g_DeviceInfoTabDlg.Item(id).SetText("-");
        g_DeviceInfoTabDlg.Item(Dialog11::kAllOnTestButton).Enable(false);
        g_DeviceInfoTabDlg.Item(Dialog11::kAllOffTestButton).Enable(false);

        // Item 3 with four text bytes and more bytes after them.
        Receive(DeviceInfo(3, "ABCDEFG", 4));
        // Items count from 1 and the lines from 0, so item 3 fills kInfoLines[2]. The declared
        // length, 4, ends the text after "ABCD" although seven bytes were put in.
        EXPECT_EQ(g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[2]).Text(), "ABCD");
        for (int id :
             {Dialog11::kInfoLines[0], Dialog11::kInfoLines[1], Dialog11::kInfoLines[3], Dialog11::kInfoLines[4]})
            EXPECT_EQ(g_DeviceInfoTabDlg.Item(id).Text(), "-") << id;
        EXPECT_TRUE(g_DeviceInfoTabDlg.Item(Dialog11::kAllOnTestButton).Enabled());
        EXPECT_TRUE(g_DeviceInfoTabDlg.Item(Dialog11::kAllOffTestButton).Enabled());

        // Item 6 names no text.
        g_DeviceInfoTabDlg.Item(Dialog11::kAllOnTestButton).Enable(false);
        g_DeviceInfoTabDlg.Item(Dialog11::kAllOffTestButton).Enable(false);
        // There are five lines, so item 6 must leave them all as they were, including the "ABCD"
        // from before. It must still enable both test buttons, which is why they were disabled
        // again.
        Receive(DeviceInfo(6, "XYZ"));
        for (int id :
             {Dialog11::kInfoLines[0], Dialog11::kInfoLines[1], Dialog11::kInfoLines[3], Dialog11::kInfoLines[4]})
            EXPECT_EQ(g_DeviceInfoTabDlg.Item(id).Text(), "-") << id;
        EXPECT_EQ(g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[2]).Text(), "ABCD");
        EXPECT_TRUE(g_DeviceInfoTabDlg.Item(Dialog11::kAllOnTestButton).Enabled());
        EXPECT_TRUE(g_DeviceInfoTabDlg.Item(Dialog11::kAllOffTestButton).Enabled());
        // Device information asks for no answer: neither item may cause a frame.
        EXPECT_TRUE(FramesSent().empty());
    });
}

TEST_F(LinkRepliesTest, AllFiveDeviceInformationItemsOfOneBurstAreShown) {
    WithWindows([&] {
        // "设备型号" and "软件版本" in GBK, then three plain texts.
        const Bytes burst = Concat({DeviceInfo(1, "\xC9\xE8\xB1\xB8\xD0\xCD\xBA\xC5"),
                                    DeviceInfo(2, "\xC8\xED\xBC\xFE\xB0\xE6\xB1\xBE"), DeviceInfo(3, "V1.30"),
                                    DeviceInfo(4, "2024-01-01"), DeviceInfo(5, "SN0042")});
        // Five replies of 90 bytes, 450 in all, go through one dispatch. Each must be cut at its
        // own length and reach its own line, with the GBK bytes turned into UTF-8 for the
        // controls.
        Receive(burst);
        EXPECT_EQ(g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[0]).Text(), "设备型号");
        EXPECT_EQ(g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[1]).Text(), "软件版本");
        EXPECT_EQ(g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[2]).Text(), "V1.30");
        EXPECT_EQ(g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[3]).Text(), "2024-01-01");
        EXPECT_EQ(g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[4]).Text(), "SN0042");
    });
}

TEST_F(LinkRepliesTest, ADeviceInformationTextEndsAtTheReplyOrAtAZeroByte) {
    WithWindows([&] {
        // A length of 200 runs past the 90-byte reply: the text is cut at
        // the reply's end (84 bytes from [6]).
        Bytes longText = DeviceInfo(1, std::string(84, 'a'), 200);
        Receive(longText);
        // The last 'a' lies at [89], where the sum would otherwise be, and it is shown like the
        // rest.
        EXPECT_EQ(g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[0]).Text(), std::string(84, 'a'));

        // The explicit size 5 keeps the zero and "CD" in the string; a plain literal would end at
        // the zero. The declared length is then 5 as well, so it is the zero byte that ends the
        // text.
        Receive(DeviceInfo(2, std::string("AB\0CD", 5)));
        EXPECT_EQ(g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[1]).Text(), "AB");

        // A stray byte that starts no GBK character shows as a replacement.
        Receive(DeviceInfo(3, "A\xFF"));
        // EF BF BD is U+FFFD in UTF-8.
        EXPECT_EQ(g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[2]).Text(), "A\xEF\xBF\xBD");
    });
}

TEST_F(LinkRepliesTest, ANetworkDeviceRecordWithoutAChosenDeviceIsIgnored) {
    WithWindows([&] {
        // The premise of the test: the list has no selection, so there is no index to keep a
        // record under.
        ASSERT_EQ(g_MainDlg.Item(CVelmoraDlg::kDeviceList).CurSel(), -1);
        g_MainDlg.SetNetworkModelText("old");
        Receive(Fd(0x0A, 0xC9, {}, 0xB3));
        EXPECT_EQ(g_MainDlg.NetworkModelText(), "old");
        {
            // SetUp zeroed the records, so an equal empty record means that nothing was written.
            std::lock_guard lock(g_DeviceRecordsMutex);
            for (const DeviceRecord& r : g_DeviceRecords) EXPECT_EQ(r, DeviceRecord{});
        }
        EXPECT_TRUE(FramesSent().empty());
    });
}

TEST_F(LinkRepliesTest, ANetworkDeviceRecordIsKeptForTheChosenDevice) {
    WithWindows([&] {
        ui::Control devices = g_MainDlg.Item(CVelmoraDlg::kDeviceList);
        for (const char* ip : {"192.168.1.10", "192.168.1.11", "192.168.1.12"}) devices.AddString(ip);
        // The list index is also the record index: the third address goes with g_DeviceRecords[2].
        devices.SetCurSel(2);

        Receive(Fd(0x0A, 0xC9, {}, 0xB3));

        // The stored text and the control that shows it are checked separately.
        EXPECT_EQ(g_MainDlg.NetworkModelText(), "HX-930");
        EXPECT_EQ(g_MainDlg.Item(CVelmoraDlg::kNetworkModelText).Text(), "HX-930");
        {
            std::lock_guard lock(g_DeviceRecordsMutex);
            // Ten bytes: the model code, the name, then zeros. "HX-930" takes six, which leaves
            // three zeros.
            EXPECT_EQ(g_DeviceRecords[2], (DeviceRecord{0xB3, 'H', 'X', '-', '9', '3', '0', 0, 0, 0}));
            EXPECT_EQ(g_DeviceRecords[1], DeviceRecord{});
        }
        ASSERT_TRUE(controller.WaitForFrames(1));
        // The same parameter read as after a serial connect reply.
        EXPECT_EQ(FramesSent(), (std::vector<Bytes>{{0xFA, 0x08, 0xD5, 0xB3, 0x20, 0x00, 0x00, 0xAA}}));
    });
}

// A name longer than the record keeps whole GBK characters and its zero.
TEST_F(LinkRepliesTest, ANetworkDeviceRecordKeepsAtMostEightNameBytes) {
    WithWindows([&] {
        g_MainDlg.Item(CVelmoraDlg::kDeviceList).AddString("192.168.1.10");
        g_MainDlg.Item(CVelmoraDlg::kDeviceList).SetCurSel(0);
        g_MainDlg.SetNetworkModelText("中控Q51S-X");  // no name for 0x42: the text stays
        Receive(Fd(0x0A, 0xC9, {}, 0x42));
        std::lock_guard lock(g_DeviceRecordsMutex);
        // In GBK the name is ten bytes: two for each of the two Chinese characters, then "Q51S-X".
        // Eight are kept, so "-X" falls away, and with the model in front and the zero behind the
        // record is exactly full.
        EXPECT_EQ(g_DeviceRecords[0], (DeviceRecord{0x42, 0xD6, 0xD0, 0xBF, 0xD8, 'Q', '5', '1', 'S', 0}));
    });
}

TEST_F(LinkRepliesTest, NothingReceivedLeavesTheBufferZeroAndRoutesNothing) {
    // Stale bytes that the dispatch must wipe even when nothing has come.
    g_RxBuffer.fill(0x5A);
    StartTrace(g_RxBuffer.data());
    g_MainDlg.DispatchReplies();
    EXPECT_TRUE(TakeTrace().empty());
    for (uint8_t b : g_RxBuffer) ASSERT_EQ(b, 0);
}

TEST_F(LinkRepliesTest, InNetworkModeTheBufferTheReceiverFilledIsRoutedAndThePortIsNotRead) {
    g_NetworkMode = 1;
    const Bytes count = Fd(0x0A, 0x23);
    replies::PutDatagram(count);
    // Both replies are ten bytes long but differ in command, 0x23 in the datagram and 0x28 on the
    // port, so the row that is hit tells which source was read.
    controller.Send(Fd(0x0A, 0x28));
    ASSERT_TRUE(controller.WaitForRepliesSent());
    ASSERT_TRUE(fake::WaitFor([] { return g_SerialPort.Available() >= 10; }));

    StartTrace(g_RxBuffer.data());
    g_MainDlg.DispatchReplies();
    EXPECT_EQ(TakeTrace(), (std::vector<Hit>{{Row("scene library step count"), false, 0, 10}}));
    // All ten bytes are still waiting, so the port was left alone.
    EXPECT_EQ(g_SerialPort.Available(), 10u);
    // The bytes left on the port wake the serial watch thread again: its
    // dispatch finds the datagram routed already.
    StartTrace(g_RxBuffer.data());
    g_MainDlg.DispatchReplies();
    EXPECT_TRUE(TakeTrace().empty());
}

// A datagram shorter than the one before it: only its own replies are
// routed, none of the older one's tail behind it.
TEST_F(LinkRepliesTest, InNetworkModeOnlyTheLastDatagramsOwnBytesAreRouted) {
    g_NetworkMode = 1;
    const Bytes reply = Fd(0x0A, 0x23);
    // The same ten-byte reply `count` times over, so each datagram's hits can be counted.
    const auto datagramOf = [&](size_t count) {
        Bytes d;
        for (size_t i = 0; i < count; ++i) d.insert(d.end(), reply.begin(), reply.end());
        return d;
    };
    // The sizes fall on purpose: 700 bytes, then 620, then 10. If the 80 older bytes behind the
    // second datagram were routed too, there would be 70 hits and not 62.
    for (const size_t count : {size_t{70}, size_t{62}, size_t{1}}) {
        replies::PutDatagram(datagramOf(count));
        StartTrace(g_RxBuffer.data());
        g_MainDlg.DispatchReplies();
        const std::vector<Hit> hits = TakeTrace();
        ASSERT_EQ(hits.size(), count);
        // For 62 replies the last one starts at 10 * 61 = 610.
        EXPECT_EQ(hits.back(), (Hit{Row("scene library step count"), false, 10 * (count - 1), 10}));
    }
    // A datagram longer than the buffer keeps only what fits.
    replies::PutDatagram(Bytes(kRxBufferSize + 100, 0xFD));
    // The last byte of the buffer is filled, so the copy runs right up to the end and stops there.
    EXPECT_EQ(g_RxBuffer.back(), 0xFD);
}

// The codes of a command or an amplifier key with a good sum, early in a
// network link, bring the system-parameter read over the command read they
// answer: only its command byte and its sum change, and no transmit clear.
TEST_F(LinkRepliesTest, InNetworkModeEarlyCommandCodesBringTheSystemParameterRead) {
    // The last byte is the 8-bit sum of the seven before it, 0x28E here. The command rises by 2
    // from D3 to D5, so the sum rises by 2 as well, from 8E to 90.
    const Bytes read{0xFA, 0x08, 0xD3, 0xB1, 0x05, 0x01, 0x02, 0x8E};
    const Bytes paramsRead{0xFA, 0x08, 0xD5, 0xB1, 0x05, 0x01, 0x02, 0x90};
    const Bytes marker{0xEA, 0x05, 0xE1, 0x00, 0xFF};
    struct Case {
        const char* what;
        int network;
        // 9 still counts as early and 10 no longer does; the cases stand on both sides of that
        // limit.
        int passes;  // of the watch thread, or datagrams of the receive thread
        uint8_t target;
        bool goodSum;
        std::vector<Bytes> sent;
    };
    const Case cases[] = {
        {"a command's codes on the first pass", 1, 0, 0x05, true, {paramsRead}},
        {"a key's codes on the last early pass", 1, 9, 0xF1, true, {paramsRead}},
        {"a command's codes on pass 10", 1, 10, 0x05, true, {}},
        {"a command's codes on the serial link", 0, 0, 0x05, true, {}},
        {"a bad sum: the read again, nothing more", 1, 0, 0x05, false, {read}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Written anew for each case, because the parameter read is made over this frame. The
            // lock ends with the block, before the reply is routed.
            const auto lock = LockFrames();
            std::copy(read.begin(), read.end(), g_RequestFrame.begin());
        }
        g_NetworkMode = c.network;
        g_WatchLoopCount = c.passes;
        Bytes reply = Fd(0x40, 0xD3, {{4, c.target}, {6, 0x12}});
        // One flipped bit in the last byte spoils the sum and leaves the codes as they were.
        if (!c.goodSum) reply.back() ^= 0x01;
        replies::RouteBurst(reply);
        // The marker is sent after whatever the handler sent, so the frames before it are the
        // handler's. This lets an empty list be checked without waiting for a time to run out.
        g_ComLink.WritePort(marker);
        EXPECT_EQ(fake::FramesBefore(controller, marker), c.sent);
    }
    // Neither SetUp nor TearDown resets this count, so the test does it for those that follow.
    g_WatchLoopCount = 0;
}

}  // namespace
}  // namespace dispatch_test
