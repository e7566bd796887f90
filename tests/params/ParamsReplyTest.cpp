// The parameter reply shown on the pages and kept for the senders, its
// checksum, and the DMX-timing reply with the parameter read it asks for.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "climate/Dialog4.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "replies/ReplyDispatcher.h"
#include "settings/CStaticSetDialog.h"
#include "tests/params/ParamsFixture.h"

namespace params_test {
namespace {

constexpr int kCentralGroupList = Dialog4::kCommandList;
constexpr int kSingleCodeRadio = Dialog4::kSingleCodeRadio;
constexpr int kMultiCodeRadio = Dialog4::kMultiCodeRadio;
constexpr int kProtocolList = CStaticSetDialog::kProtocolTypeList;
constexpr int kBaudList = CStaticSetDialog::kBaudRateList;
constexpr int kByteIntervalList = CStaticSetDialog::kByteIntervalList;
constexpr int kFrameIntervalList = CStaticSetDialog::kFrameIntervalList;

using ParamsReplyTest = ParamsTest;

TEST_F(ParamsReplyTest, AReplyWithABadSumIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        Bytes reply;
        int pending;
        int readLibrary;
    };
    // Each would switch the port and send a frame, were its sum right.
    const Case cases[] = {
        {"normal speed 4800 after a connect", ParamReply({{5, 0x48}, {7, 3}, {11, 1}, {14, 1}}), PENDING_NONE, 1},
        {"high speed with a backup waiting", ParamReply({{5, 0xA6}, {7, 2}, {12, 9}}, 0xD0), PENDING_BACKUP, 0},
    };
    WithWindows([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A valid earlier report whose speed and protocol type differ from both cases, so
            // bytes taken over from the rejected reply would show in the comparison.
            const Bytes before = ParamReply({{4, 2}, {5, 0x96}, {7, 1}});
            {
                const auto lock = LockFrames();
                std::copy(before.begin(), before.end(), g_SystemParamFrame.begin());
                g_RequestFrame = {0xFA, 0x08, 0x81, 0xB3, 0x01, 0x00, 0x01, 0x00};
            }
            g_PendingRequest = c.pending;
            g_ReadLibraryOnConnect = c.readLibrary;
            g_StaticSetDlg.m_BaudIndex = CStaticSetDialog::kBaud9600;
            // The controls start away from where the reply would move them: the first case names
            // 4800, protocol type 3 and multi code, against 9600, row 0 and single code here.
            g_StaticSetDlg.Item(kBaudList).SetCurSel(1);
            g_StaticSetDlg.Item(kProtocolList).SetCurSel(0);
            g_CentralTabDlg.Item(kCentralGroupList).SetCurSel(2);
            g_CentralTabDlg.Item(kSingleCodeRadio).SetCheck(1);
            g_CentralTabDlg.Item(kMultiCodeRadio).SetCheck(0);
            // Each case must raise exactly one box, so those of the case before are dropped.
            driver.ClearBoxes();

            Receive(WithBadSum(c.reply));

            const auto boxes = driver.Boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].request.text, "数据未接收完全，请重新发送！");
            // A plain box: the caption is the application's title.
            EXPECT_EQ(boxes[0].request.caption, "Zentra智能控制器管理系统V1.30");
            // The kept report must survive, since later parameter writes start from it.
            EXPECT_EQ(ParamFrame(), before);
            EXPECT_EQ(controller.BaudRate(), 9600u);
            EXPECT_EQ(g_StaticSetDlg.m_BaudIndex.load(), CStaticSetDialog::kBaud9600);
            EXPECT_EQ(g_StaticSetDlg.Item(kBaudList).CurSel(), 1);
            EXPECT_EQ(g_StaticSetDlg.Item(kProtocolList).CurSel(), 0);
            EXPECT_EQ(g_CentralTabDlg.Item(kCentralGroupList).CurSel(), 2);
            EXPECT_EQ(g_CentralTabDlg.Item(kSingleCodeRadio).Check(), 1);
            EXPECT_EQ(g_CentralTabDlg.Item(kMultiCodeRadio).Check(), 0);
            // Byte 14 of the first reply would have made the source 1, and byte 12 of the second
            // the interval 9.
            EXPECT_EQ(g_DmxSource.load(), 0);
            EXPECT_EQ(g_ShakeMicInterval.load(), 0);
            // The request stays waiting: a bad reply neither starts nor cancels it.
            EXPECT_EQ(g_PendingRequest.load(), c.pending);
            EXPECT_EQ(g_LibraryReadActive.load(), 0);
            EXPECT_TRUE(Sent().empty());
        }
    });
}

TEST_F(ParamsReplyTest, TheCentralControlPageShowsTheGroupAndTheCodeMode) {
    struct Case {
        uint8_t codeMode;  // byte 11
        int single, multi;
    };
    // Only 0 means single code; the other values tried, 0xFF included, select multi code, and
    // exactly one of the two radios ends up checked.
    const Case cases[] = {{0, 1, 0}, {1, 0, 1}, {7, 0, 1}, {0xFF, 0, 1}};
    WithWindows([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.codeMode));
            // Both radios start the other way round.
            g_CentralTabDlg.Item(kSingleCodeRadio).SetCheck(1 - c.single);
            g_CentralTabDlg.Item(kMultiCodeRadio).SetCheck(1 - c.multi);
            // Byte 4 is the list row itself: 5 must select row 5, so the list starts elsewhere.
            g_CentralTabDlg.Item(kCentralGroupList).SetCurSel(0);

            // Handed straight to the router, so neither the port nor the wait for arrival is
            // involved.
            replies::RouteBurst(ParamReply({{4, 5}, {11, c.codeMode}}));

            EXPECT_EQ(g_CentralTabDlg.Item(kSingleCodeRadio).Check(), c.single);
            EXPECT_EQ(g_CentralTabDlg.Item(kMultiCodeRadio).Check(), c.multi);
            EXPECT_EQ(g_CentralTabDlg.Item(kCentralGroupList).CurSel(), 5);
        }
    });
}

TEST_F(ParamsReplyTest, ProtocolTypesOneToThreeSelectTheirRowAndEveryReplyIsKeptWhole) {
    struct Case {
        uint8_t type;  // byte 7
        int row;       // of list 1248 afterwards; it showed row 1 before
    };
    // Types 1 to 3 map to row type - 1. The others, 0, 4 and 0xFF, select nothing, and the list
    // keeps row 1.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {0, 1}, {4, 1}, {0xFF, 1}};
    WithWindows([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.type));
            g_StaticSetDlg.Item(kProtocolList).SetCurSel(1);
            // Many bytes are filled, so a reply stored only in part would show. Bytes 12, 13 and
            // 14 also go to the shake interval, the hold flag and the DMX source. Type 2 arrives
            // as command 0xD0 instead of 0xD5, which must be handled alike.
            const Bytes reply = ParamReply({{4, 3},
                                            {6, 1},
                                            {7, c.type},
                                            {8, 12},
                                            {9, 1},
                                            {10, 0},
                                            {11, 1},
                                            {12, 30},
                                            {13, 1},
                                            {14, 1},
                                            {15, 1},
                                            {16, 0},
                                            {17, 45},
                                            {18, 0x5A}},
                                           c.type == 2 ? 0xD0 : 0xD5);

            replies::RouteBurst(reply);

            EXPECT_EQ(g_StaticSetDlg.Item(kProtocolList).CurSel(), c.row);
            // A type that selects no row does not stop the reply from being stored.
            EXPECT_EQ(ParamFrame(), reply);
            EXPECT_EQ(g_ShakeMicInterval.load(), 30);
            EXPECT_EQ(g_ShakeMicHold.load(), 1);
            EXPECT_EQ(g_DmxSource.load(), 1);
        }
    });
}

TEST_F(ParamsReplyTest, ARepliedSpeedCodeThatSelectsNoRateChangesNoSpeed) {
    WithWindows([&] {
        g_StaticSetDlg.Item(kBaudList).SetCurSel(1);
        // A waiting backup makes this stricter: the high speed code would now switch the port and
        // send a frame.
        g_PendingRequest = PENDING_BACKUP;
        // 0x47 and 0xA7 lie right beside codes that do select a rate, 0x48 and 0xA6, so a range
        // test in place of an exact one would fail.
        for (uint8_t code : {uint8_t{0x00}, uint8_t{0x47}, uint8_t{0xA0}, uint8_t{0xA7}, uint8_t{0xFF}}) {
            SCOPED_TRACE(int(code));
            replies::RouteBurst(ParamReply({{5, code}}));
            EXPECT_EQ(controller.BaudRate(), 9600u);
            EXPECT_EQ(g_StaticSetDlg.Item(kBaudList).CurSel(), 1);
            // The reply has a right sum and is stored, unusable speed included.
            EXPECT_EQ(ParamFrame()[5], code);
        }
        EXPECT_TRUE(Sent().empty());
        EXPECT_TRUE(driver.Boxes().empty());
    });
}

TEST_F(ParamsReplyTest, HandlersGivenTooFewBytesReadNothingAndSendNothing) {
    WithWindows([&] {
        const Bytes before = ParamFrame();
        const Bytes full = ParamReply({{5, 0x48}, {7, 3}});
        // The handler is called directly, past the router. The 20-byte reply loses its last byte,
        // the sum; its 0x48 and type 3 would be visible on the port and in the buffer.
        replies::OnSystemParamsReply(std::span<const uint8_t>(full).first(19));
        const Bytes timing = dispatch_test::Fd(0x0A, 0xFE, {{4, 7}, {6, 9}});
        g_StaticSetDlg.Item(kByteIntervalList).SetCurSel(1);
        // The timing reply is 10 bytes long, so 9 are one too few. Its byte 4 asks for row 7,
        // while the list stands on row 1.
        replies::OnDmxTimingReply(std::span<const uint8_t>(timing).first(9));

        EXPECT_EQ(ParamFrame(), before);
        EXPECT_EQ(g_StaticSetDlg.Item(kByteIntervalList).CurSel(), 1);
        EXPECT_EQ(controller.BaudRate(), 9600u);
        EXPECT_TRUE(Sent().empty());
        EXPECT_TRUE(driver.Boxes().empty());
    });
}

TEST_F(ParamsReplyTest, TheDmxTimingReplySelectsBothIntervalsAndReadsTheParameters) {
    WithWindows([&] {
        // Byte 4 gives the row of the byte interval, byte 6 that of the frame interval; the 0xFF
        // in byte 5 has no effect on either.
        Receive(dispatch_test::Fd(0x0A, 0xFE, {{4, 7}, {5, 0xFF}, {6, 150}}));
        EXPECT_EQ(g_StaticSetDlg.Item(kByteIntervalList).CurSel(), 7);
        EXPECT_EQ(g_StaticSetDlg.Item(kFrameIntervalList).CurSel(), 150);
        // Bytes 4 to 6 as the connect frame left them.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x08, 0xD5, 0xB3, 0x20, 0x00, 0x00, 0xAA}}));

        // Rows 201 and more do not exist: the lists are left without one.
        Receive(dispatch_test::Fd(0x0A, 0xFE, {{4, 201}, {6, 255}}));
        // A row that does not exist clears the earlier choices, 7 and 150, and the parameter read
        // still goes out.
        EXPECT_EQ(g_StaticSetDlg.Item(kByteIntervalList).CurSel(), -1);
        EXPECT_EQ(g_StaticSetDlg.Item(kFrameIntervalList).CurSel(), -1);
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x08, 0xD5, 0xB3, 0x20, 0x00, 0x00, 0xAA}}));

        // The timing reply's sum is not tested.
        Receive(WithBadSum(dispatch_test::Fd(0x0A, 0xFE, {{4, 3}, {6, 4}})));
        EXPECT_EQ(g_StaticSetDlg.Item(kByteIntervalList).CurSel(), 3);
        EXPECT_EQ(g_StaticSetDlg.Item(kFrameIntervalList).CurSel(), 4);
        // Exactly one parameter read follows here too, so a wrong sum does not hold it back.
        EXPECT_EQ(Sent().size(), 1u);
    });
}

}  // namespace
}  // namespace params_test
