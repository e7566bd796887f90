// The library editors' backup and load of one mode, up to the speed request:
// what an editor sets, the first block of the mode's window, the file checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Globals.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "replies/ConfigTransfer.h"
#include "replies/SerialWatchThread.h"
#include "tests/configfiles/ConfigFilesFixture.h"

namespace configfiles_test {
namespace {

// Checks the state an editor's call leaves behind before the controller has answered. Only the
// speed request is on the wire by then, while the first block request of a backup, or the first
// record of a load, waits in a shared buffer. Request and InFlight copy those buffers under the
// frame lock, so the tests can compare what would be sent next.
class LibraryEntryTest : public ConfigFilesTest {
protected:
    // The first seven bytes are enough to identify the request: they end with the block number,
    // high byte first.
    Bytes Request() const {
        const auto lock = LockFrames();
        return Bytes(g_RequestFrame.begin(), g_RequestFrame.begin() + 7);
    }
    Bytes InFlight() const {
        const auto lock = LockFrames();
        return Bytes(g_BlockRecord.begin(), g_BlockRecord.end());
    }
};

TEST_F(LibraryEntryTest, ABackupAsksForTheFirstBlockOfTheModesWindow) {
    struct Case {
        int source, mode;
        // The value for g_HighSpeed, which decides the speed code asked for: 1 gives 0xA6 and 0
        // gives 0xA5.
        int high;
        uint8_t firstHigh, firstLow;
        uint8_t code;
    };
    // Each mode has a window of 32 blocks. A scene mode starts at 9 + 32 * (mode - 1), so mode 16
    // starts at 489, or 0x01E9, and a voice mode starts at 601 + 32 * (mode - 1), so mode 8 starts
    // at 825, or 0x0339.
    const Case cases[] = {
        {1, 1, 1, 0x00, 0x09, 0xA6},   // scene mode 1: blocks 9..40
        {1, 8, 0, 0x00, 0xE9, 0xA5},   // scene mode 8: 233..264, across 255
        {1, 16, 1, 0x01, 0xE9, 0xA6},  // scene mode 16: 489..520
        {2, 1, 1, 0x02, 0x59, 0xA6},   // voice mode 1: 601..632
        {2, 8, 0, 0x03, 0x39, 0xA5},   // boo: 825..856
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << c.source << " mode " << c.mode);
        g_HighSpeed = c.high;
        // A value the backup has no reason to set, so the check at the end shows it was left as it
        // was.
        g_PendingRequest = PENDING_OTHER;
        const std::string path = PathOf("mode" + std::to_string(c.mode) + ".kvr");
        ASSERT_TRUE(transfer::StartLibraryBackup(c.source, c.mode, path));

        EXPECT_TRUE(Exists(path));
        EXPECT_TRUE(g_TransferFile.is_open());
        EXPECT_EQ(g_TransferFileClosed.load(), 0);
        EXPECT_EQ(g_LibraryBackupSource.load(), c.source);
        // Each source keeps its mode in a global of its own.
        EXPECT_EQ(c.source == 1 ? g_SceneLibraryMode.load() : g_VoiceLibraryMode.load(), c.mode);
        // The block request is ready in the request frame but has not been sent, as the next check
        // shows.
        EXPECT_EQ(Request(), (Bytes{0xFA, 0x08, 0x41, kModel, 0x04, c.firstHigh, c.firstLow}));
        EXPECT_EQ(Sent(), (std::vector<Bytes>{SpeedRequest(c.code, true, true)}));
        // The editors leave the pending request alone.
        EXPECT_EQ(g_PendingRequest.load(), PENDING_OTHER);
        // The next round opens the same stream and starts from no source, so both are put back
        // here.
        g_TransferFile.close();
        g_LibraryBackupSource = 0;
    }
}

TEST_F(LibraryEntryTest, ALoadSendsTheFilesFirstLibraryRecordIntoTheTargetWindow) {
    // Mode 1 of the scene editor backed up, with one record of another type
    // first: the load takes the first record of type 4.
    Bytes file = Records({{1, 1, 1}, {4, 10, 40}});
    // One record of type 1 and the 31 of blocks 10 to 40 make 32 records of 527 bytes, the length
    // a library file must have.
    ASSERT_EQ(file.size(), 16864u);
    const std::string path = Write("scene1.kvr", file);
    // The same records as the effect-light backup stores them (direction
    // 0x80): the load writes them as library blocks all the same.
    Bytes configured = file;
    // Byte 6 of every record, from offset 6 in steps of 527.
    for (size_t at = 6; at < configured.size(); at += 527) configured[at] = 0x80;
    const std::string configuredPath = Write("scene1-80.kvr", configured);
    struct Case {
        int source, mode;
        uint8_t firstHigh, firstLow;
        // A reference, so the two path strings have to outlive the cases.
        const std::string& path;
    };
    for (const Case& c :
         {Case{1, 16, 0x01, 0xE9, path}, Case{2, 6, 0x02, 0xF9, path}, Case{1, 16, 0x01, 0xE9, configuredPath}}) {
        SCOPED_TRACE(testing::Message() << "source " << c.source << " mode " << c.mode << ", " << c.path);
        ASSERT_TRUE(transfer::StartLibraryLoad(c.source, c.mode, c.path));
        // Only the block number changes on the way: the file's block 10 becomes the first block of
        // the target window, 489 for scene mode 16 and 761, or 0x02F9, for voice mode 6. The third
        // case expects the same bytes, although its file holds 0x80 in byte 6.
        Bytes expected = StoredRecord(4, 10);
        expected[9] = c.firstHigh;
        expected[10] = c.firstLow;
        EXPECT_EQ(InFlight(), expected);
        // The search passed over record 0 and the read took record 1, so the stream stands at byte
        // 1054, ready for the record after it.
        EXPECT_EQ(g_TransferFile.tellg(), 2 * 527);
        EXPECT_EQ(g_LibraryLoadSource.load(), c.source);
        EXPECT_EQ(c.source == 1 ? g_SceneLibraryMode.load() : g_VoiceLibraryMode.load(), c.mode);
        EXPECT_EQ(Sent(), (std::vector<Bytes>{SpeedRequest(0xA6, true, true)}));
        EXPECT_EQ(g_PendingRequest.load(), PENDING_NONE);
        g_TransferFile.close();
        g_LibraryLoadSource = 0;
    }
}

TEST_F(LibraryEntryTest, AFileThatIsNoLibraryFileIsRefusedAndNothingIsSent) {
    struct Case {
        const char* name;
        // No value means the file is never written, which differs from an empty file: each has its
        // own message.
        std::optional<Bytes> file;
        const char* text;
    };
    // Blocks 9 to 39 are 31 records, 527 bytes too few. The case of 16864 bytes has the right
    // length, so only the search for a type 4 record can refuse it.
    const Case cases[] = {
        {"empty", Bytes{}, "此文件为空文件,请重新选择!"},
        {"one record short", Records({{4, 9, 39}}), "数据类型错误,请重新选择!"},
        {"a configuration file", StandardConfigFile(), "数据类型错误,请重新选择!"},
        {"16864 bytes without a library record", Records({{1, 1, 32}}), "数据类型错误,请重新选择!"},
        {"no such file", std::nullopt, "文件打开失败,请重新选择!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.ClearBoxes();
        const std::string path = c.file ? Write("refused.kvr", *c.file) : PathOf("missing.kvr");
        EXPECT_FALSE(transfer::StartLibraryLoad(1, 3, path));
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].request.text, c.text);
        EXPECT_EQ(driver.Boxes()[0].request.caption, "提示");
        EXPECT_TRUE(Sent().empty());
        EXPECT_FALSE(g_TransferFile.is_open());
        // A refused load must not leave its source set, or it would look like a load in progress.
        EXPECT_EQ(g_LibraryLoadSource.load(), 0);
    }
}

TEST_F(LibraryEntryTest, ABackupFileThatCannotBeCreatedOrABadModeSendsNothing) {
    driver.ClearBoxes();
    // The folder does not exist, and opening a file does not create one.
    EXPECT_FALSE(transfer::StartLibraryBackup(2, 3, PathOf("missing/mode3.kvr")));
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].request.text, "文件创建失败,请重新选择!");
    EXPECT_EQ(driver.Boxes()[0].request.caption, "提示");

    struct Case {
        int source, mode;
    };
    // Sources run from 1 to 4. Modes run from 1 to 16 for sources 1 and 3, and from 1 to 8 for
    // sources 2 and 4, so each pair lies just outside a limit or further.
    for (const Case c :
         {Case{0, 1}, Case{5, 1}, Case{1, 0}, Case{1, 17}, Case{2, 9}, Case{2, -1}, Case{3, 17}, Case{4, 9}}) {
        EXPECT_FALSE(transfer::StartLibraryBackup(c.source, c.mode, PathOf("bad.kvr")));
        EXPECT_FALSE(transfer::StartLibraryLoad(c.source, c.mode, PathOf("bad.kvr")));
    }
    // Still the one box from above: a bad source or mode is refused silently, and before the file
    // is created.
    EXPECT_EQ(driver.Boxes().size(), 1u);
    EXPECT_FALSE(Exists(PathOf("bad.kvr")));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(g_LibraryBackupSource.load(), 0);

    // Without a port the editor is told as the main window's handlers tell.
    g_SerialPort.Close();
    EXPECT_FALSE(transfer::StartLibraryBackup(1, 1, PathOf("noport.kvr")));
    ASSERT_EQ(driver.Boxes().size(), 2u);
    EXPECT_EQ(driver.Boxes()[1].request.text, "串口未连接！");
    // The port is checked before the file is created, so no empty backup is left behind.
    EXPECT_FALSE(Exists(PathOf("noport.kvr")));
}

}  // namespace
}  // namespace configfiles_test
