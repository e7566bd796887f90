// The older 72-byte transfer on the dispatcher: the count and record replies
// of the older backup, and the older load of a file the older backup wrote.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/Ui.h"
#include "replies/LegacyTransfer.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "tests/configfiles/ConfigFilesFixture.h"

namespace configfiles_test {
namespace {

using dispatch_test::Fd;
using Answer = std::optional<std::vector<std::string>>;

// The speed code the tests expect in the return-speed frame that ends each backup or load.
constexpr uint8_t kNormalSpeed9600 = 0x96;

// The controller's answer to a record request: the record as the older
// backup stores it, with FD, C6 and its own sum.
Bytes RecordReply(uint8_t kind, int record, uint8_t model = kModel) {
    // The sum goes in last because it covers bytes 0 to 70, two of which have just changed. With
    // the stored record's sum left in place, the reply would count as damaged.
    Bytes r = OlderRecord(kind, record, model);
    r[0] = 0xFD;
    r[2] = 0xC6;
    r[71] = Sum(r, 71);
    return r;
}

// The eight-byte request the tests expect on the wire. The number is a count or a record number,
// split high byte first, so record 258 gives 0x01 0x02, and the sum in byte 7 covers the seven
// bytes before it.
Bytes Request(uint8_t cmd, uint8_t kind, int number) {
    Bytes r{0xFA, 0x08, cmd, kModel, kind, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number & 0xFF), 0};
    r[7] = Sum(r, 7);
    return r;
}

// The count goes into bytes 5 and 6, high byte first, so a count of 3 gives 0x00 0x03. The length
// is a parameter because the handler has to take the reply in both a 0x0A and a 0x08 form.
Bytes CountReply(uint8_t kind, int count, uint8_t length = 0x0A, uint8_t model = kModel) {
    return Fd(length, 0xCB, {{4, kind}, {5, static_cast<uint8_t>(count >> 8)}, {6, static_cast<uint8_t>(count & 0xFF)}},
              model);
}

// Drives the backup through its replies alone: StartBackup sets up the shared globals, Route hands
// in one controller reply, and the tests read what was sent, stored and shown. Sent() hands over
// the frames since its last call, so a check of it also clears the way for the next step, and a
// test that needs the frames twice keeps them in a variable.
class LegacyTransferTest : public ConfigFilesTest {
protected:
    // A backup of the kind waits for its count: what the speed reply left.
    void StartBackup(uint8_t kind, std::ios::openmode mode = std::ios::in | std::ios::out | std::ios::trunc) {
        backupPath = PathOf("older.kvr");
        // The empty file has to exist before the stream opens it: a mode of std::ios::in alone
        // does not create a file, and the failed-write test depends on that mode.
        Write("older.kvr", {});
        g_TransferFile.open(backupPath, mode | std::ios::binary);
        ASSERT_TRUE(g_TransferFile.is_open());
        g_TransferFileClosed = 0;
        g_PendingRequest = PENDING_BACKUP;
        g_LegacyRecordCount = 0;
        // The count request stays in the shared request frame, which is what goes out again when a
        // damaged count reply arrives. The frame is shared state, so it is written under the frame
        // lock.
        const Bytes request = Request(0x82, kind, 0);
        const auto lock = LockFrames();
        std::copy(request.begin(), request.end(), g_RequestFrame.begin());
    }
    // Replies go in through the dispatcher and not through a handler directly, so its checks of
    // sum and model are part of every test.
    void Route(const Bytes& reply) { replies::RouteBurst(reply); }
    // The texts in the order the boxes were shown. The driver keeps collecting boxes, so a test
    // that loops clears them at the start of each round.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : driver.Boxes()) out.push_back(b.request.text);
        return out;
    }
    std::string backupPath;
};

TEST_F(LegacyTransferTest, ACountReplyOfAnotherModelIsIgnoredAndAGoodOneAsksForRecord1) {
    // Both reply lengths must lead to the same result, so the whole sequence runs once for each.
    for (uint8_t length : {uint8_t{0x0A}, uint8_t{0x08}}) {
        WithWindows([&] {
            StartBackup(1);
            // A reply from another model is dropped without an answer, while the damaged reply
            // below is answered with a repeat of the request. The difference matters: repeating
            // for a foreign model would send requests for replies meant for somebody else.
            Route(CountReply(1, 3, length, 0xB2));
            EXPECT_TRUE(Sent().empty());
            EXPECT_EQ(g_LegacyRecordCount.load(), 0);

            Bytes spoilt = CountReply(1, 3, length);
            // Flipping all bits of the last byte guarantees a wrong sum, whatever the right one
            // was.
            spoilt.back() ^= 0xFF;
            Route(spoilt);
            EXPECT_EQ(Sent(), (std::vector<Bytes>{Request(0x82, 1, 0)}));

            Route(CountReply(1, 3, length));
            // The good reply is still accepted after the two bad ones, and the count of 3 is taken
            // only now.
            EXPECT_EQ(Sent(), (std::vector<Bytes>{Request(0xC6, 1, 1)}));
            EXPECT_EQ(g_LegacyRecordCount.load(), 3);
            EXPECT_EQ(g_MainDlg.Item(CVelmoraDlg::kStatusText).Text(), "正在备份配置，请稍候...");
            EXPECT_TRUE(g_MainDlg.Item(CVelmoraDlg::kStatusText).Visible());
            EXPECT_TRUE(g_MainDlg.Item(CVelmoraDlg::kProgressBar).Visible());
            // The backup is left in the middle, so the test closes the file itself. Opening a
            // stream that is already open fails, which would spoil the next round.
            g_TransferFile.close();
        });
    }
}

TEST_F(LegacyTransferTest, OnlyTheRecordAskedForIsStored) {
    WithWindows([&] {
        StartBackup(1);
        Route(CountReply(1, 3));
        ASSERT_EQ(Sent(), (std::vector<Bytes>{Request(0xC6, 1, 1)}));

        // Both replies carry a correct sum, so only the comparison with the outstanding request,
        // by kind and then by record number, can turn them away.
        Route(RecordReply(2, 1));  // another kind
        Route(RecordReply(1, 2));  // not the record asked for
        EXPECT_TRUE(Sent().empty());
        EXPECT_TRUE(ReadFile(backupPath).empty());

        Bytes spoilt = RecordReply(1, 1);
        // One data bit changes and the sum does not, so the record fails its check. The same
        // record is asked for again and nothing reaches the file.
        spoilt[40] ^= 0x01;
        Route(spoilt);
        EXPECT_EQ(Sent(), (std::vector<Bytes>{Request(0xC6, 1, 1)}));
        EXPECT_TRUE(ReadFile(backupPath).empty());

        Route(RecordReply(1, 1));
        // Storing record 1 and asking for record 2 belong together: from here on record 2 is the
        // one expected, which is why the second copy of record 1 below is dropped.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{Request(0xC6, 1, 2)}));
        EXPECT_TRUE(g_BackupRequestTick.load().Armed());
        // The controller answers a repeated request of record 1 again.
        Route(RecordReply(1, 1));
        EXPECT_TRUE(Sent().empty());
        // The file holds exactly 72 bytes, so the repeated record was not appended twice. The
        // comparison is with the stored form, not the reply, so the handler has turned the reply's
        // header and sum back. The stream is still open, so the record must have been flushed.
        EXPECT_EQ(ReadFile(backupPath), OlderRecord(1, 1));
        g_TransferFile.close();
    });
}

TEST_F(LegacyTransferTest, ABackupOfKind2GoesOnWithKind3AndEndsAfterItsLastRecord) {
    WithWindows([&] {
        // The kind in the request decides where the backup starts. From kind 2 it runs on through
        // kind 3, and kind 1 is not asked for.
        StartBackup(2);
        Route(CountReply(2, 2));
        Route(RecordReply(2, 1));
        // Moving the clock between the records gives the last request a tick of its own, so the
        // check below can tell a fresh stamp from one left by an earlier request.
        clock.Advance(40);
        Route(RecordReply(2, 2));
        // The count request of kind 3 keeps the record bytes of the last request.
        Bytes count3 = Request(0xCB, 3, 2);
        EXPECT_EQ(Sent(), (std::vector<Bytes>{Request(0xC6, 2, 1), Request(0xC6, 2, 2), count3}));
        EXPECT_TRUE(BoxTexts().empty());
        // Repeated from its own sending on, as every request of the backup.
        EXPECT_EQ(g_BackupRequestTick.load(), platform::TickStamp::At(clock.TickCount()));

        Route(CountReply(3, 1));
        Route(RecordReply(3, 1));
        // The last record of the last kind brings two frames: none was sent by the count reply but
        // the record request, and the record itself is followed only by the return to normal
        // speed.
        const std::vector<Bytes> sent = Sent();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0], Request(0xC6, 3, 1));
        EXPECT_TRUE(IsReturnSpeed(sent[1], kNormalSpeed9600)) << fake::Hex(sent[1]);
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "备份完成!");
        EXPECT_EQ(driver.Boxes()[0].request.caption, "提示");

        // The kinds stand one after the other without a header or separator, so the file is three
        // records of 72 bytes, 216 in all.
        EXPECT_EQ(ReadFile(backupPath), Concat({OlderRecord(2, 1), OlderRecord(2, 2), OlderRecord(3, 1)}));
        EXPECT_FALSE(g_TransferFile.is_open());
        EXPECT_EQ(g_TransferFileClosed.load(), 1);
        EXPECT_EQ(g_PendingRequest.load(), PENDING_NONE);
        EXPECT_FALSE(g_BackupRequestTick.load().Armed());
        for (int id : {CVelmoraDlg::kStatusText, CVelmoraDlg::kProgressBar, CVelmoraDlg::kBlockText})
            EXPECT_FALSE(g_MainDlg.Item(id).Visible()) << id;

        // Nothing of it goes on.
        Route(RecordReply(3, 1));
        // The closed file and the cleared pending request end the backup for good: a late record
        // or count must neither be stored nor start a new request.
        Route(CountReply(3, 1));
        EXPECT_TRUE(Sent().empty());
    });
}

TEST_F(LegacyTransferTest, AKindTheControllerHoldsNothingOfIsPassedOver) {
    WithWindows([&] {
        StartBackup(1);
        clock.Advance(40);
        // Taken after the clock moves and before the reply is routed, this is the tick the next
        // count request must carry.
        const uint32_t answered = clock.TickCount();
        Route(CountReply(1, 0));
        // No record has been requested yet, so the number bytes are still 0. In the test above the
        // same kind of request carries a 2 left from the last record request.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{Request(0xCB, 2, 0)}));
        // Repeated from its own sending on, as every request of the backup.
        EXPECT_EQ(g_BackupRequestTick.load(), platform::TickStamp::At(answered));
        Route(CountReply(2, 0));
        EXPECT_EQ(Sent(), (std::vector<Bytes>{Request(0xCB, 3, 0)}));
        Route(CountReply(3, 0));
        const std::vector<Bytes> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(IsReturnSpeed(sent[0], kNormalSpeed9600));
        // A count of 0 for all three kinds still ends as a success, with an empty file.
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"备份完成!"}));
        EXPECT_FALSE(g_TransferFile.is_open());
    });
}

TEST_F(LegacyTransferTest, ARecordTheFileCannotTakeEndsTheBackupWithoutSuccess) {
    WithWindows([&] {
        StartBackup(1, std::ios::in);  // a file that takes no writes
        Route(CountReply(1, 2));
        // The count reply writes nothing, so the backup fails only at its first record. The frames
        // below show that record 2 is not requested after the failure and that the controller is
        // still returned to normal speed.
        Route(RecordReply(1, 1));
        const std::vector<Bytes> sent = Sent();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0], Request(0xC6, 1, 1));
        EXPECT_TRUE(IsReturnSpeed(sent[1], kNormalSpeed9600));
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, "备份文件写入失败！");
        // The failure box carries the application title, unlike the success box, whose caption is
        // its own.
        EXPECT_EQ(driver.Boxes()[0].request.caption, ui::ApplicationTitle());
        EXPECT_EQ(controller.BaudRate(), 9600u);
        EXPECT_FALSE(g_TransferFile.is_open());
        EXPECT_EQ(g_PendingRequest.load(), PENDING_NONE);
        EXPECT_FALSE(g_BackupRequestTick.load().Armed());
    });
}

// Adds the two halves of a load to the backup fixture. LoadFile goes from the user's choice to the
// first record on the wire, and AcknowledgeAll then plays the controller until the load closes its
// file.
class OlderLoadTest : public LegacyTransferTest {
protected:
    // The load handler with the radio, then the parameter reply's hand-over.
    void LoadFile(const Bytes& file, int radio) {
        CheckOnly(radio);
        // The answer has to be queued before the handler runs, because the handler opens the file
        // dialog itself.
        driver.AnswerFileDialogs({Answer{{Write("older.kvr", file)}}});
        g_MainDlg.OnLoadConfig();
        // This check also takes the speed request out of the sent frames, so the next Sent()
        // begins with the file's first record.
        ASSERT_EQ(Sent(), (std::vector<Bytes>{SpeedRequest(0xA6, false, true)}));
        ASSERT_EQ(g_PendingRequest.load(), PENDING_LOAD);
        {
            // No block record of an earlier transfer is left for a block
            // speed to send.
            const auto lock = LockFrames();
            EXPECT_TRUE(std::all_of(g_BlockRecord.begin(), g_BlockRecord.end(), [](uint8_t b) { return b == 0; }));
        }
        ASSERT_TRUE(legacy::StartLoad());
    }
    // Acknowledges each record sent, until the load ends; every frame sent.
    std::vector<Bytes> AcknowledgeAll() {
        std::vector<Bytes> all = Sent();
        for (int i = 0; i < 20 && g_TransferFile.is_open(); ++i) {
            EXPECT_FALSE(all.empty());
            // The expectation above does not stop the test, and back() on an empty vector is
            // undefined, so the loop has to be left here.
            if (all.empty()) break;
            Route(Fd(0x0A, 0xC7, {{4, all.back()[4]}, {5, all.back()[5]}, {6, all.back()[6]}}));
            const std::vector<Bytes> sent = Sent();
            all.insert(all.end(), sent.begin(), sent.end());
        }
        return all;
    }
};

TEST_F(OlderLoadTest, TheLoadSendsTheFilesOwnRecordsInOrder) {
    const Bytes file =
        Concat({OlderRecord(1, 1), OlderRecord(1, 2), OlderRecord(1, 3), OlderRecord(2, 1), OlderRecord(2, 2)});
    // Cuts record i out of the file, so index 2 gives bytes 144 to 215.
    const auto record = [&](size_t i) {
        return Bytes(file.begin() + static_cast<std::ptrdiff_t>(i * 72),
                     file.begin() + static_cast<std::ptrdiff_t>((i + 1) * 72));
    };
    struct Case {
        const char* name;
        int radio;
        // Indices of the file's records in the order they must be sent. The file holds kind 1 at 0
        // to 2 and kind 2 at 3 and 4, so each single-kind choice takes one unbroken run.
        std::vector<size_t> records;
    };
    const Case cases[] = {
        {"全部", CVelmoraDlg::kLoadAllRadio, {0, 1, 2, 3, 4}},
        {"灯光", CVelmoraDlg::kLoadLightsRadio, {0, 1, 2}},
        {"空调", CVelmoraDlg::kLoadAirconRadio, {3, 4}},
    };
    for (const Case& c : cases) {
        WithWindows([&] {
            SCOPED_TRACE(c.name);
            driver.ClearBoxes();
            LoadFile(file, c.radio);
            const std::vector<Bytes> sent = AcknowledgeAll();
            // One frame for each record and one more for the return to normal speed.
            ASSERT_EQ(sent.size(), c.records.size() + 1);
            // The records go out byte for byte as they are stored, with no new header or sum.
            for (size_t i = 0; i < c.records.size(); ++i) EXPECT_EQ(sent[i], record(c.records[i])) << i;
            EXPECT_TRUE(IsReturnSpeed(sent.back(), kNormalSpeed9600));
            EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"下载配置将覆盖原有数据，是否确定下载？", "加载完成!"}));
            EXPECT_EQ(driver.Boxes().back().request.caption, "提示");
            EXPECT_FALSE(g_TransferFile.is_open());
            EXPECT_EQ(g_TransferFileClosed.load(), 1);
            EXPECT_EQ(g_PendingRequest.load(), PENDING_NONE);
            EXPECT_EQ(g_LoadAll.load(), 0);
            EXPECT_EQ(controller.BaudRate(), 9600u);
        });
    }
}

TEST_F(OlderLoadTest, AnAcknowledgementOfAnotherKindIsIgnoredAndASpoiltOneGetsTheRecordAgain) {
    WithWindows([&] {
        const Bytes file = Concat({OlderRecord(1, 1), OlderRecord(1, 2)});
        LoadFile(file, CVelmoraDlg::kLoadAllRadio);
        ASSERT_EQ(Sent(), (std::vector<Bytes>{OlderRecord(1, 1)}));
        // The sum is right but the kind is 2 while a record of kind 1 is in flight, so the load
        // neither advances nor repeats.
        Route(Fd(0x0A, 0xC7, {{4, 2}}));
        EXPECT_TRUE(Sent().empty());
        // This one is of the right kind, in the shorter form, with a damaged last byte. It says
        // nothing reliable about the record, so the same record is sent again.
        Bytes spoilt = Fd(0x08, 0xC7, {{4, 1}});
        spoilt.back() ^= 0x01;
        Route(spoilt);
        EXPECT_EQ(Sent(), (std::vector<Bytes>{OlderRecord(1, 1)}));
        Route(Fd(0x08, 0xC7, {{4, 1}}));
        EXPECT_EQ(Sent(), (std::vector<Bytes>{OlderRecord(1, 2)}));
        // Record 2 is the file's last, and the state changes as soon as it is sent, not when it is
        // acknowledged.
        EXPECT_EQ(g_PendingRequest.load(), PENDING_LOAD_LAST);
        g_TransferFile.close();
    });
}

TEST_F(OlderLoadTest, AFileTheOlderBackupDidNotWriteIsRefusedBeforeAnyRecordIsSent) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes badSum = Concat({OlderRecord(1, 1), OlderRecord(1, 2)});
    // Byte 100 lies in the second record, which covers bytes 72 to 143. The first record is
    // intact, so a check of that one alone would let the file through.
    badSum[100] ^= 0x01;
    Bytes cutOff = Concat({OlderRecord(1, 1), OlderRecord(1, 2)});
    // This leaves 143 bytes, one whole record and 71 bytes of the next.
    cutOff.pop_back();
    const Case cases[] = {
        {"a block configuration file", StandardConfigFile()},
        {"an older record with a bad sum", badSum},
        {"a cut-off older record", cutOff},
        {"older records of another model", Concat({OlderRecord(1, 1, 0xB5)})},
    };
    for (const Case& c : cases) {
        WithWindows([&] {
            SCOPED_TRACE(c.name);
            driver.ClearBoxes();
            // The file a configuration load left open when the controller
            // answered its speed request with an older speed.
            g_TransferFile.open(Write("load.kvr", c.file), std::ios::in | std::ios::binary);
            g_TransferFileClosed = 0;
            g_PendingRequest = PENDING_LOAD;
            g_LoadAll = 1;
            CheckOnly(CVelmoraDlg::kLoadAllRadio);
            // The speed has already been agreed at this point, so the refusal has to send the
            // return-speed frame as well as close the file and clear the pending state.
            EXPECT_FALSE(legacy::StartLoad());
            const std::vector<Bytes> sent = Sent();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_TRUE(IsReturnSpeed(sent[0], kNormalSpeed9600));
            ASSERT_EQ(driver.Boxes().size(), 1u);
            EXPECT_EQ(driver.Boxes()[0].request.text, "数据类型错误,请重新选择!");
            EXPECT_EQ(driver.Boxes()[0].request.caption, "提示");
            EXPECT_FALSE(g_TransferFile.is_open());
            EXPECT_EQ(g_TransferFileClosed.load(), 1);
            EXPECT_EQ(g_PendingRequest.load(), PENDING_NONE);
            EXPECT_EQ(g_LoadAll.load(), 0);
            EXPECT_EQ(controller.BaudRate(), 9600u);
            // A late acknowledgement finds no load.
            Route(Fd(0x0A, 0xC7, {{4, 1}}));
            EXPECT_TRUE(Sent().empty());
        });
    }
}

// The load's start checks an older file in one pass and searches it for the
// wanted kind in one more, and a file longer than an older backup writes
// (kinds 1, 2 and 3 of at most 0xFFFF records each) is no older backup: it is
// refused before it is read. Neither reads more than the file twice over.
TEST_F(OlderLoadTest, AnOlderFileIsReadOnceForItsCheckAndOnceForItsSearch) {
    struct Case {
        const char* name;
        // The size of the file in records of 72 bytes.
        int records;  // of kind 1, numbered from 1
        int radio;
        const char* text;
        uint64_t reach;  // the most the start may read of the file
    };
    // Three kinds of 65535 records make 196605. The second case has one record more, about 14 MB
    // of file.
    constexpr int kOlderBackupReach = 3 * 0xFFFF;
    const Case cases[] = {
        {"30000 records of kind 1, 中控", 30000, CVelmoraDlg::kLoadCentralRadio, "文件中没有所选类型的数据,请重新选择!",
         2 * 30000 * 72},
        {"more records than an older backup writes, 全部", kOlderBackupReach + 1, CVelmoraDlg::kLoadAllRadio,
         "数据类型错误,请重新选择!", 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WithWindows([&] {
            driver.ClearBoxes();
            Bytes file;
            file.reserve(static_cast<size_t>(c.records) * 72);
            for (int r = 1; r <= c.records; ++r) {
                const Bytes record = OlderRecord(1, r);
                file.insert(file.end(), record.begin(), record.end());
            }
            CheckOnly(c.radio);
            driver.AnswerFileDialogs({Answer{{Write("older.kvr", file)}}});
            // The counter only grows, so it is read after the test file is written and again after
            // the handler, and the difference is what the handler read.
            const uint64_t before = BytesReadSoFar();
            g_MainDlg.OnLoadConfig();
            const uint64_t read = BytesReadSoFar() - before;
            // The first box asks whether to overwrite and the second gives the refusal.
            ASSERT_EQ(BoxTexts().size(), 2u);
            EXPECT_EQ(BoxTexts()[1], c.text);
            // Unlike the refusals in StartLoad, this one comes before the speed request, so there
            // is no speed to return from and no frame at all.
            EXPECT_TRUE(Sent().empty());
            EXPECT_FALSE(g_TransferFile.is_open());
            EXPECT_NE(g_PendingRequest.load(), PENDING_LOAD);
            // The extra 1048576 bytes leave room for buffered reading but not for another pass.
            // The first case may read 5368576 bytes, and three passes over its file would take
            // 6480000.
            EXPECT_LE(read, c.reach + (uint64_t{1} << 20));
        });
    }
}

// A controller that answers the load of an older file with a block-transfer
// speed takes none of its 72-byte records: the load ends before anything of
// the file is sent, as the load of a block file answered with an older
// speed does.
TEST_F(OlderLoadTest, AnOlderFileAnsweredWithABlockSpeedEndsBeforeAnythingIsSent) {
    const Bytes file = Concat({OlderRecord(1, 1), OlderRecord(1, 2)});
    // Both block speeds must be refused, so each code gets a full load from the dialog on.
    for (uint8_t code : {uint8_t{0xA5}, uint8_t{0xA6}}) {
        WithWindows([&] {
            SCOPED_TRACE(int{code});
            driver.ClearBoxes();
            {
                const auto lock = LockFrames();
                g_SystemParamFrame = reportedParams;
            }
            CheckOnly(CVelmoraDlg::kLoadAllRadio);
            driver.AnswerFileDialogs({Answer{{Write("older.kvr", file)}}});
            g_MainDlg.OnLoadConfig();
            ASSERT_EQ(Sent(), (std::vector<Bytes>{SpeedRequest(0xA6, false, true)}));

            // Byte 5 of the parameter reply carries the speed the controller chose. The reply goes
            // through the dispatcher, so the decision not to start the load is tested where it is
            // made.
            Route(Fd(0x14, CMD_SYS_PARAMS_READ, {{5, code}}, kModel));
            const std::vector<Bytes> sent = Sent();
            ASSERT_EQ(sent.size(), 1u) << "the return-speed frame alone";
            EXPECT_TRUE(IsReturnSpeed(sent[0], kNormalSpeed9600)) << fake::Hex(sent[0]);
            EXPECT_EQ(BoxTexts(),
                      (std::vector<std::string>{"下载配置将覆盖原有数据，是否确定下载？", "数据类型错误,请重新选择!"}));
            EXPECT_EQ(driver.Boxes().back().request.caption, "提示");
            EXPECT_EQ(controller.BaudRate(), 9600u);
            EXPECT_FALSE(g_TransferFile.is_open());
            EXPECT_EQ(g_TransferFileClosed.load(), 1);
            EXPECT_EQ(g_PendingRequest.load(), PENDING_NONE);
            EXPECT_EQ(g_LoadActive.load(), 0) << "no record for the load time-out to send again";
            EXPECT_EQ(g_LoadAll.load(), 0);
            EXPECT_FALSE(g_MainDlg.Item(CVelmoraDlg::kStatusText).Visible());
            EXPECT_FALSE(g_MainDlg.Item(CVelmoraDlg::kProgressBar).Visible());
        });
    }
}

}  // namespace
}  // namespace configfiles_test
