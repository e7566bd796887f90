// The speed switch of the parameter reply: the port follows the code, then
// the normal speeds carry on the connect and the transfer speeds send the
// first frame of the transfer that waits for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "replies/BlockTransfer.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "settings/CStaticSetDialog.h"
#include "tests/params/ParamsFixture.h"

namespace params_test {
namespace {

constexpr uint8_t kModel = dispatch_test::kModel;

// A configuration backup's first block request as the backup prepared it,
// its sum not yet made.
const Bytes kPreparedRequest{0xFA, 0x08, 0x81, kModel, 0x01, 0x00, 0x01, 0x00};

Bytes Resummed(Bytes frame) {
    Sum(frame, frame.size() - 1);
    return frame;
}

// The record a load sends first, as read from its file: the model and the
// sum are the file's, the speed reply renews both.
Bytes PreparedRecord() {
    // clang-format off
    return dispatch_test::Fixed(527, {{0, 0xAA}, {1, 0xFF}, {2, 0x55}, {3, 0xAA}, {4, 0x02}, {5, 0x0F}, {6, 0x80},
                                      {7, 0xB2}, {8, 0x01}, {9, 0x00}, {10, 0x01}, {11, 0x37}, {522, 0x42},
                                      {523, 0x00}, {524, 0xFF}, {525, 0x88}, {526, 0x89}});
    // clang-format on
}

Bytes RecordAsSent() {
    Bytes r = PreparedRecord();
    r[7] = kModel;
    Sum(r, 523);
    return r;
}

void PrepareTransferBuffers() {
    const Bytes record = PreparedRecord();
    const auto lock = LockFrames();
    std::copy(kPreparedRequest.begin(), kPreparedRequest.end(), g_RequestFrame.begin());
    std::copy(record.begin(), record.end(), g_BlockRecord.begin());
}

// The sleeps taken since `before` sleeps had been taken.
std::vector<uint32_t> SleepsSince(const platform::VirtualClock& clock, size_t before) {
    const std::vector<uint32_t> sleeps = clock.Sleeps();
    return {sleeps.begin() + static_cast<std::ptrdiff_t>(before), sleeps.end()};
}

using SpeedSwitchTest = ParamsTest;

TEST_F(SpeedSwitchTest, ATransferSpeedSendsTheFirstFrameOfTheTransferThatWaits) {
    struct Case {
        const char* name;
        uint8_t code;
        unsigned rate;
        std::function<void()> arrange;
        Bytes first;     // what goes out: the prepared request or block record
        int loadActive;  // the load time-out runs from the first record on
        bool guarded;    // a lost answer to the first request is asked again
    };
    // The library editors' backups send the request they prepared and kept
    // (the block request buffer may have served other reads since), and
    // repeat none.
    const auto libraryBackup = [](std::atomic<int>& mark, int value, uint8_t command) {
        return [&mark, value, command] {
            mark = value;
            transfer::PrepareLibraryRequest(command, 9);
            const auto lock = LockFrames();
            g_RequestFrame[2] = 0x23;
        };
    };
    const Case cases[] = {
        {"backup at high speed", 0xA6, 115200, [] { g_PendingRequest = PENDING_BACKUP; }, Resummed(kPreparedRequest), 0,
         true},
        {"backup at low speed", 0xA5, 38400, [] { g_PendingRequest = PENDING_BACKUP; }, Resummed(kPreparedRequest), 0,
         true},
        {"backup in the older form", 0xA2, 19200, [] { g_PendingRequest = PENDING_BACKUP; }, Resummed(kPreparedRequest),
         0, true},
        {"configuration load", 0xA6, 115200, [] { g_PendingRequest = PENDING_LOAD; }, RecordAsSent(), 1, false},
        {"scene library backup", 0xA6, 115200, libraryBackup(g_LibraryBackupSource, 1, 0x41),
         Resummed({0xFA, 0x08, 0x41, kModel, 0x04, 0x00, 0x09, 0x00}), 0, false},
        {"voice library load", 0xA5, 38400, [] { g_LibraryLoadSource = 2; }, RecordAsSent(), 0, false},
        {"older scene editor backup", 0xA6, 115200, libraryBackup(g_OldSceneBackupActive, 1, 0x81),
         Resummed({0xFA, 0x08, 0x81, kModel, 0x04, 0x00, 0x09, 0x00}), 0, false},
        {"older voice editor load", 0xA5, 38400, [] { g_OldVoiceLoadActive = 1; }, RecordAsSent(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(g_ComLink.SetBaudRate(9600), 1);
        PrepareTransferBuffers();
        for (std::atomic<int>* state : {&g_PendingRequest, &g_LibraryBackupSource, &g_LibraryLoadSource,
                                        &g_OldSceneBackupActive, &g_OldVoiceLoadActive, &g_LoadActive})
            *state = 0;
        g_LoadRecordTick = platform::TickStamp{};
        g_BackupRequestTick = platform::TickStamp{};
        clock.SetTick(70000);
        c.arrange();

        Receive(ParamReply({{5, c.code}}));

        EXPECT_EQ(controller.BaudRate(), c.rate);
        EXPECT_EQ(Sent(), (std::vector<Bytes>{c.first}));
        EXPECT_EQ(g_LoadActive.load(), c.loadActive);
        EXPECT_EQ(g_LoadRecordTick.load(), c.loadActive ? platform::TickStamp::At(70000) : platform::TickStamp{});
        EXPECT_EQ(g_BackupRequestTick.load(), c.guarded ? platform::TickStamp::At(70000) : platform::TickStamp{});
        EXPECT_EQ(ParamFrame()[5], c.code);
        EXPECT_TRUE(driver.Boxes().empty());
    }
    g_BackupRequestTick = platform::TickStamp{};
}

TEST_F(SpeedSwitchTest, ATransferSpeedWithNothingWaitingOnlyMovesThePort) {
    struct Case {
        uint8_t code;
        unsigned rate;
    };
    const Case cases[] = {{0xA1, 14400}, {0xA2, 19200}, {0xA3, 38400}, {0xA4, 56000}, {0xA5, 38400}, {0xA6, 115200}};
    PrepareTransferBuffers();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        Receive(ParamReply({{5, c.code}}));
        EXPECT_EQ(controller.BaudRate(), c.rate);
        EXPECT_TRUE(Sent().empty());
    }
    EXPECT_EQ(g_LoadActive.load(), 0);
    EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(SpeedSwitchTest, AnOlderLoadNeverSendsTheOlderRecordBufferAsItStands) {
    // The older load takes its records from the file (none is open here);
    // whatever the buffer holds must not go out.
    {
        const auto lock = LockFrames();
        g_LegacyConfigRecord.fill(0x11);
        g_LegacyConfigRecord[0] = 0xFA;
        g_LegacyConfigRecord[1] = 0x48;
        g_LegacyConfigRecord[2] = 0xC7;
    }
    g_PendingRequest = PENDING_LOAD;
    Receive(ParamReply({{5, 0xA3}}));
    for (const Bytes& frame : Sent()) EXPECT_NE(frame.size(), 72u) << fake::Hex(frame);
    EXPECT_EQ(g_LoadActive.load(), 0);
}

TEST_F(SpeedSwitchTest, TheNormalSpeedsSetTheBaudRowThePortAndTheMainWindow) {
    struct Case {
        uint8_t code;
        unsigned rate;
        int row;
        const char* rowText;
        std::vector<uint32_t> sleeps;
    };
    // A controller that has just dropped to 4800 baud gets 100 ms; 9600
    // needs no pause.
    const Case cases[] = {{0x48, 4800, 0, "4800", {100}}, {0x96, 9600, 1, "9600", {}}};
    WithWindows([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.code));
            const int otherRow = 1 - c.row;
            ASSERT_EQ(g_ComLink.SetBaudRate(c.rate == 4800 ? 9600 : 4800), 1);
            g_StaticSetDlg.m_BaudIndex = otherRow;
            g_StaticSetDlg.Item(CStaticSetDialog::kBaudRateList).SetCurSel(otherRow);
            g_MainDlg.SetSerialModelText("HX-930");
            g_MainDlg.Item(CVelmoraDlg::kSerialModelText).SetText("");
            const size_t sleepsBefore = clock.Sleeps().size();

            Receive(ParamReply({{5, c.code}}));

            EXPECT_EQ(controller.BaudRate(), c.rate);
            EXPECT_EQ(g_StaticSetDlg.m_BaudIndex.load(), c.row);
            ui::Control list = g_StaticSetDlg.Item(CStaticSetDialog::kBaudRateList);
            EXPECT_EQ(list.CurSel(), c.row);
            EXPECT_EQ(list.ItemText(list.CurSel()), c.rowText);
            EXPECT_EQ(g_MainDlg.Item(CVelmoraDlg::kSerialModelText).Text(), "HX-930");
            EXPECT_EQ(SleepsSince(clock, sleepsBefore), c.sleeps);
            // No read is due, no older editor waits: nothing follows.
            EXPECT_TRUE(Sent().empty());
        }
    });
}

// Written against the finished fixture-library read (fixtures::StartLibraryRead):
// the first page request goes out at the new rate, once.
TEST_F(SpeedSwitchTest, After4800TheConnectFollowUpRequestsTheFirstFixturePageAt4800) {
    WithWindows([&] {
        g_ReadLibraryOnConnect = 1;
        Receive(ParamReply({{5, 0x48}}));
        EXPECT_EQ(controller.BaudRate(), 4800u);
        EXPECT_EQ(g_StaticSetDlg.m_BaudIndex.load(), 0);
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x0A, 0x2F, 0xB3, 0x00, 0x01, 0x01, 0x00, 0x00, 0xE8}}));
        EXPECT_EQ(g_LibraryReadActive.load(), 1);
        EXPECT_EQ(g_LibraryBlock.load(), 1);
    });
}

TEST_F(SpeedSwitchTest, AnOlderEditorsLoadEndsWithItsPageSelectedAgain) {
    struct Case {
        const char* name;
        std::atomic<int>* flag;
        uint8_t command;
    };
    const Case cases[] = {
        {"older scene editor", &g_OldSceneLoadActive, 0xF2},
        {"older voice editor", &g_OldVoiceLoadActive, 0xF5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const auto lock = LockFrames();
            g_LightStepFrame[4] = 0x03;
            g_LightStepFrame[5] = 0x07;
        }
        g_OldSceneBackupActive = 1;
        g_OldVoiceBackupActive = 1;
        *c.flag = 1;
        const size_t sleepsBefore = clock.Sleeps().size();

        Receive(ParamReply({{5, 0x96}}));

        Bytes select{0xFA, 0x08, c.command, kModel, 0x03, 0x07, 0x01, 0x00};
        Sum(select, 7);
        EXPECT_EQ(Sent(), (std::vector<Bytes>{select}));
        for (std::atomic<int>* flag :
             {&g_OldSceneBackupActive, &g_OldSceneLoadActive, &g_OldVoiceBackupActive, &g_OldVoiceLoadActive})
            EXPECT_EQ(flag->load(), 0);
        EXPECT_EQ(SleepsSince(clock, sleepsBefore), std::vector<uint32_t>{100});
    }
}

TEST_F(SpeedSwitchTest, ARateThePortRefusesIsReportedAndNothingFollowsAtTheOldRate) {
    WithWindows([&] {
        // With the port gone no rate can be set.
        g_SerialPort.Close();
        const size_t sleepsBefore = clock.Sleeps().size();

        g_PendingRequest = PENDING_LOAD;
        PrepareTransferBuffers();
        replies::RouteBurst(ParamReply({{5, 0xA6}}));
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "串口波特率设置失败！");
        EXPECT_EQ(g_LoadActive.load(), 0);
        EXPECT_FALSE(g_LoadRecordTick.load().Armed());

        driver.ClearBoxes();
        g_ReadLibraryOnConnect = 1;
        replies::RouteBurst(ParamReply({{5, 0x48}}));
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "串口波特率设置失败！");
        // The page shows the controller's speed all the same.
        EXPECT_EQ(g_StaticSetDlg.m_BaudIndex.load(), 0);
        EXPECT_EQ(g_LibraryReadActive.load(), 0);
        EXPECT_EQ(SleepsSince(clock, sleepsBefore), std::vector<uint32_t>{});
    });
}

}  // namespace
}  // namespace params_test
