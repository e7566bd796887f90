// Backups at the dispatcher: the count replies, the configuration and
// library block records and their stored form, the ends with their messages
// and speed frames, and what a backup does with duplicates, bad records,
// counts of 0 and a file that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/Template.h"
#include "replies/BlockTransfer.h"
#include "replies/SerialWatchThread.h"
#include "resources/ResourceIds.h"
#include "settings/CStaticSetDialog.h"
#include "tests/dispatch/Replies.h"
#include "tests/transfer/TransferFixture.h"

namespace transfer_test {
namespace {

using BackupStreamTest = TransferTest;

constexpr int kProgressBar = CVelmoraDlg::kProgressBar;
constexpr int kStatusText = CVelmoraDlg::kStatusText;
constexpr int kBlockText = CVelmoraDlg::kBlockText;

const std::map<uint8_t, int> kStandardCounts{{1, 40}, {2, 8}, {3, 16}, {6, 16}};

// The controls a library editor shows its transfer in: its status text, its
// block text and its "备份" and "加载".
constexpr int kEditorStatusText = CLibraryEditor::kCopyStatus;
constexpr int kEditorBlockText = CLibraryEditor::kBackupBlockText;
constexpr int kEditorButtons[] = {CLibraryEditor::kBackupButton, CLibraryEditor::kLoadButton};

// Stand-ins for the library editors' templates while these have no
// controls of their own.
void UseEditorStandIns() {
    static constexpr ui::ControlTemplate kControls[] = {
        {ui::ControlKind::Static, kEditorStatusText, "", 4, 4, 120, 10},
        {ui::ControlKind::Static, kEditorBlockText, "", 130, 4, 20, 10},
        {ui::ControlKind::PushButton, kEditorButtons[0], "备份", 4, 20, 40, 14},
        {ui::ControlKind::PushButton, kEditorButtons[1], "加载", 50, 20, 40, 14},
    };
    for (int id : {resources::kSceneLightsDialog, resources::kVoiceLightsDialog}) {
        const ui::DialogTemplate* real = ui::FindTemplate(id);
        if (real != nullptr && !real->controls.empty()) continue;
        ui::RegisterTemplate({id, 600, 420, "", "宋体", 9, ui::kDsCaption | ui::kDsSysMenu, kControls});
    }
}

Bytes Concat(const std::vector<Bytes>& records) {
    Bytes all;
    for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
    return all;
}

std::vector<Bytes> Requests(const std::vector<Bytes>& frames) {
    std::vector<Bytes> out;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(out), [](const Bytes& f) { return f.size() == 8; });
    return out;
}

// The state the configuration backup's handler and the speed reply leave:
// the file created, state 30, the count request of kind `kind` sent.
void StartConfigBackup(BackupStreamTest& t, const std::string& path, uint8_t kind = 1) {
    t.OpenForBackup(path);
    g_PendingRequest = PENDING_BACKUP;
    t.SetRequest(Request(0x82, kind, 0));
}

TEST_F(BackupStreamTest, ConfigurationBackupStoresEveryKindInOrderAndEnds) {
    WithWindows([&] {
        const std::string path = Path("config.kvr");
        StartConfigBackup(*this, path);
        AtTransferSpeed();
        Feed(CountReply(1, 40));
        EXPECT_EQ(g_MainDlg.Item(kStatusText).Text(), "正在备份配置，请稍候...");
        EXPECT_TRUE(g_MainDlg.Item(kStatusText).Visible());
        EXPECT_TRUE(g_MainDlg.Item(kProgressBar).Visible());
        EXPECT_TRUE(g_BackupRequestTick.load().Armed());

        const std::vector<Bytes> frames = AnswerRequests(kStandardCounts, 0x81);

        // The requests: block 1 to the count of each kind, then the next
        // kind's count, kinds 1, 2, 3 and 6.
        std::vector<Bytes> expected;
        for (const auto& [kind, count] : std::vector<std::pair<uint8_t, int>>{{1, 40}, {2, 8}, {3, 16}, {6, 16}}) {
            if (kind != 1) expected.push_back(Request(0x82, kind, 0x0000));
            for (int block = 1; block <= count; ++block) expected.push_back(Request(0x81, kind, block));
        }
        // A count request keeps the block bytes of the request before it.
        expected[40] = Request(0x82, 2, 40);
        expected[49] = Request(0x82, 3, 8);
        expected[66] = Request(0x82, 6, 16);
        EXPECT_EQ(Requests(frames), expected);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back(), ReturnSpeed(0x48));

        EXPECT_EQ(ReadFile(path), Concat(StoredFile(kStandardFile)));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"备份完成!"});
        EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"提示"});
        EXPECT_FALSE(g_TransferFile.is_open());
        EXPECT_EQ(g_TransferFileClosed, 1);
        EXPECT_EQ(g_PendingRequest, PENDING_NONE);
        EXPECT_FALSE(g_BackupRequestTick.load().Armed());
        EXPECT_FALSE(g_MainDlg.Item(kStatusText).Visible());
        EXPECT_FALSE(g_MainDlg.Item(kProgressBar).Visible());
        EXPECT_FALSE(g_MainDlg.Item(kBlockText).Visible());
        EXPECT_EQ(g_MainDlg.Item(kBlockText).Text(), "10");
        // The controller's answer to the speed frame sets the port.
        EXPECT_EQ(fake.BaudRate(), 115200u);
    });
}

TEST_F(BackupStreamTest, ProgressAndBlockTextFollowTheBlocks) {
    WithWindows([&] {
        StartConfigBackup(*this, Path("p.kvr"));
        Feed(CountReply(1, 300));
        for (int block = 1; block <= 256; ++block) Feed(ControllerRecord(0x81, 1, block));
        // block / (count / 100 + 1), and the low byte of the block in hex.
        EXPECT_EQ(g_MainDlg.Item(kProgressBar).Pos(), 256 / 4);
        EXPECT_EQ(g_MainDlg.Item(kBlockText).Text(), "00");
        Feed(ControllerRecord(0x81, 1, 257));
        EXPECT_EQ(g_MainDlg.Item(kBlockText).Text(), "01");
        const auto requests = Requests(Sent());
        ASSERT_EQ(requests.size(), 258u);
        // After block 255 comes block 256: the carry goes into byte 5.
        EXPECT_EQ(requests[255], Request(0x81, 1, 256));
        EXPECT_EQ(requests.back(), Request(0x81, 1, 258));
    });
}

TEST_F(BackupStreamTest, EffectLightBackupEndsWithThePauseAndTheButtons) {
    WithWindows([&] {
        const std::string path = Path("lights.kvr");
        StartConfigBackup(*this, path, 4);
        g_MainDlg.Item(CVelmoraDlg::kLoadEffectLightsButton).Enable(false);
        g_MainDlg.Item(CVelmoraDlg::kBackupEffectLightsButton).Enable(false);
        Feed(CountReply(4, 12));
        const auto frames = AnswerRequests({{4, 12}}, 0x81);
        EXPECT_EQ(ReadFile(path), Concat(StoredFile({{4, 12}})));
        EXPECT_EQ(frames.back(), ReturnSpeed(0x48));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"备份完成!"});
        const auto sleeps = NewSleeps();
        ASSERT_FALSE(sleeps.empty());
        EXPECT_EQ(sleeps.back(), 1500u);
        EXPECT_TRUE(g_MainDlg.Item(CVelmoraDlg::kLoadEffectLightsButton).Enabled());
        EXPECT_TRUE(g_MainDlg.Item(CVelmoraDlg::kBackupEffectLightsButton).Enabled());
    });
}

// The controller answers a repeated request twice; only the requested
// record is taken, and each is stored once.
TEST_F(BackupStreamTest, EveryRecordIsStoredOnceWhateverTheControllerRepeats) {
    WithWindows([&] {
        const std::string path = Path("dup.kvr");
        StartConfigBackup(*this, path);
        Feed(CountReply(1, 40));
        AnswerRequests(kStandardCounts, 0x81, 2);
        EXPECT_EQ(ReadFile(path), Concat(StoredFile(kStandardFile)));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"备份完成!"});
    });
}

TEST_F(BackupStreamTest, RecordsThatWereNotRequestedAreIgnored) {
    WithWindows([&] {
        const std::string path = Path("stray.kvr");
        StartConfigBackup(*this, path);
        Feed(CountReply(1, 40));
        Feed(ControllerRecord(0x81, 1, 1));
        Feed(ControllerRecord(0x81, 1, 2));
        Sent();
        // Asked for block 3: an older block, a later one, another kind and a
        // library record all go nowhere.
        for (const Bytes& stray : {ControllerRecord(0x81, 1, 1), ControllerRecord(0x81, 1, 4),
                                   ControllerRecord(0x81, 2, 3), ControllerRecord(0x41, 1, 3)})
            Feed(stray);
        EXPECT_TRUE(Sent().empty());
        g_TransferFile.flush();
        EXPECT_EQ(ReadFile(path), Concat(StoredFile({{1, 2}})));
    });
}

// An interval the watch thread measured out of range asks for the same
// block again; its answer is taken for the stream, but not stored twice.
TEST_F(BackupStreamTest, ABlockAskedForAgainIsNotStoredAgain) {
    WithWindows([&] {
        const std::string path = Path("again.kvr");
        StartConfigBackup(*this, path);
        Feed(CountReply(1, 3));
        g_LastElapsed = 0;
        Feed(ControllerRecord(0x81, 1, 1));
        g_LastElapsed = 10000;
        Feed(ControllerRecord(0x81, 1, 1));
        EXPECT_EQ(Requests(Sent()),
                  (std::vector<Bytes>{Request(0x81, 1, 1), Request(0x81, 1, 1), Request(0x81, 1, 1)}));
        g_LastElapsed = 50;
        Feed(ControllerRecord(0x81, 1, 1));
        EXPECT_EQ(Requests(Sent()), std::vector<Bytes>{Request(0x81, 1, 2)});
        // At the end of a kind the next count waits as well.
        Feed(ControllerRecord(0x81, 1, 2));
        g_LastElapsed = 0;
        Feed(ControllerRecord(0x81, 1, 3));
        g_LastElapsed = 50;
        Feed(ControllerRecord(0x81, 1, 3));
        EXPECT_EQ(Requests(Sent()),
                  (std::vector<Bytes>{Request(0x81, 1, 3), Request(0x81, 1, 3), Request(0x82, 2, 3)}));
        g_TransferFile.flush();
        EXPECT_EQ(ReadFile(path), Concat(StoredFile({{1, 3}})));
    });
}

// The watch thread repeats a backup request once 51 ms have passed without
// an answer, counted from that request: the count request of the next kind
// is stamped when it goes out, as every block request is, whether the last
// block or a count of 0 led to it.
TEST_F(BackupStreamTest, TheNextKindsCountRequestIsRepeatedOnlyAfterItsOwnSilence) {
    struct Case {
        uint8_t kind;
        int count;
        uint8_t next;
        int lastBlock;  // the block bytes the count request keeps
    };
    const Case cases[] = {{1, 2, 2, 2}, {2, 2, 3, 2}, {3, 2, 6, 2}, {1, 0, 2, 0}};
    WithWindows([&] {
        // No probe and no missing-reply check in the passes below.
        g_ReplyCount = 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << ", count " << c.count);
            StartConfigBackup(*this, Path("kinds.kvr"), c.kind);
            // The count request went out a while ago.
            g_BackupRequestTick = platform::TickStamp::At(clock.TickCount());
            clock.Advance(40);
            Feed(CountReply(c.kind, c.count));
            for (int block = 1; block <= c.count; ++block) {
                // Each block takes its time to come.
                clock.Advance(40);
                Feed(ControllerRecord(0x81, c.kind, block));
            }
            const std::vector<Bytes> sent = Requests(Sent());
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back(), Request(0x82, c.next, c.lastBlock));
            // 35 ms after it: not overdue, nothing goes out again.
            clock.Advance(30);
            SerialWatchPass();
            EXPECT_TRUE(Sent().empty());
            // Silent for longer: the same count request again.
            clock.Advance(30);
            SerialWatchPass();
            EXPECT_EQ(Sent(), std::vector<Bytes>{Request(0x82, c.next, c.lastBlock)});
            g_TransferFile.close();
        }
        g_ReplyCount = 0;
    });
}

struct ZeroCountCase {
    uint8_t kind;
    std::vector<Bytes> sent;  // what follows the count of 0
    bool ends;
};

// A kind the controller holds no block of: the next kind's count, or the end.
TEST_F(BackupStreamTest, ACountOfZeroMovesOnToTheNextKind) {
    const ZeroCountCase cases[] = {
        {1, {Request(0x82, 2, 0)}, false},
        {2, {Request(0x82, 3, 0)}, false},
        {3, {Request(0x82, 6, 0)}, false},
        {6, {}, true},
        {4, {}, true},
    };
    WithWindows([&] {
        for (const ZeroCountCase& c : cases) {
            SCOPED_TRACE(int{c.kind});
            driver.ClearBoxes();
            StartConfigBackup(*this, Path("zero.kvr"), c.kind);
            Feed(CountReply(c.kind, 0));
            const std::vector<Bytes> frames = Sent();
            std::vector<Bytes> expected = c.sent;
            if (c.ends) expected.push_back(ReturnSpeed(0x48));
            EXPECT_EQ(frames, expected);
            EXPECT_EQ(BoxTexts(), c.ends ? std::vector<std::string>{"备份完成!"} : std::vector<std::string>{});
            EXPECT_EQ(g_TransferFile.is_open(), !c.ends);
            if (g_TransferFile.is_open()) g_TransferFile.close();
        }
    });
}

TEST_F(BackupStreamTest, CountRepliesThatNoBackupAskedForAreIgnored) {
    WithWindows([&] {
        // A bad sum: the count request goes out again as it was.
        StartConfigBackup(*this, Path("count.kvr"));
        Bytes bad = CountReply(1, 40);
        bad[9] ^= 0x01;
        Feed(bad);
        EXPECT_EQ(Sent(), std::vector<Bytes>{Request(0x82, 1, 0)});
        // Another kind than the one asked for.
        Feed(CountReply(2, 8));
        EXPECT_TRUE(Sent().empty());
        // A count repeated after the blocks have started would start the
        // kind again from block 1.
        Feed(CountReply(1, 40));
        Feed(ControllerRecord(0x81, 1, 1));
        Sent();
        Feed(CountReply(1, 40));
        EXPECT_TRUE(Sent().empty());
        // No backup waiting: no state 30, or no file.
        g_PendingRequest = PENDING_NONE;
        SetRequest(Request(0x82, 1, 0));
        Feed(CountReply(1, 40));
        g_PendingRequest = PENDING_BACKUP;
        g_TransferFile.close();
        Feed(CountReply(1, 40));
        EXPECT_TRUE(Sent().empty());
    });
}

TEST_F(BackupStreamTest, BlockRecordsWithoutAnOpenFileAreIgnored) {
    WithWindows([&] {
        g_PendingRequest = PENDING_BACKUP;
        SetRequest(Request(0x81, 1, 1));
        g_LegacyRecordCount = 40;
        Feed(ControllerRecord(0x81, 1, 1));
        transfer::PrepareLibraryRequest(0x41, 601);
        g_LibraryBackupSource = 2;
        g_VoiceLibraryMode = 1;
        Feed(ControllerRecord(0x41, 4, 601));
        EXPECT_TRUE(Sent().empty());
    });
}

// A write that fails stops the backup: never "备份完成!" over a file that
// misses records, and the controller and the port go back to normal speed.
TEST_F(BackupStreamTest, AFailingWriteEndsTheBackupWithAMessage) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    WithWindows([&] {
        g_StaticSetDlg.m_BaudIndex = 1;
        StartConfigBackup(*this, "/dev/full");
        AtTransferSpeed();
        Feed(CountReply(1, 40));
        Sent();
        Feed(ControllerRecord(0x81, 1, 1));
        EXPECT_EQ(Sent(), std::vector<Bytes>{ReturnSpeed(0x96)});
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"备份文件写入失败！"});
        EXPECT_EQ(fake.BaudRate(), 9600u);
        EXPECT_FALSE(g_TransferFile.is_open());
        EXPECT_EQ(g_TransferFileClosed, 1);
        EXPECT_EQ(g_PendingRequest, PENDING_NONE);
        EXPECT_FALSE(g_BackupRequestTick.load().Armed());
        EXPECT_FALSE(g_MainDlg.Item(kStatusText).Visible());
        // Nothing more of it: a late record goes nowhere.
        Feed(ControllerRecord(0x81, 1, 2));
        EXPECT_TRUE(Sent().empty());
    });
}

TEST_F(BackupStreamTest, AFailingWriteEndsALibraryBackupToo) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    WithWindows([&] {
        OpenForBackup("/dev/full");
        g_LibraryBackupSource = 1;
        g_SceneLibraryMode = 1;
        transfer::PrepareLibraryRequest(0x41, 9);
        AtTransferSpeed();
        Feed(ControllerRecord(0x41, 4, 9));
        EXPECT_EQ(Sent(), std::vector<Bytes>{ReturnSpeed(0x48)});
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"备份文件写入失败！"});
        EXPECT_EQ(fake.BaudRate(), 4800u);
        EXPECT_EQ(g_LibraryBackupSource, 0);
        EXPECT_FALSE(g_TransferFile.is_open());
    });
}

// However a backup fails, by a file that takes no record or by a controller
// that stops answering, it ends the same way: nothing of it runs on, the
// window that started it can start another, and the controller and the port
// are back at the normal speed. (A library backup waits for a silent
// controller: LibraryBackupRepeatsNothingAndHasNoTimeOut.)
TEST_F(BackupStreamTest, ABackupEndsTheSameWayWhenItsFileOrItsControllerFails) {
    struct Failure {
        const char* what;
        bool file;  // else the controller falls silent
        const char* message;
    };
    struct Start {
        const char* what;
        int source;    // 0 the main window, 1 the scene editor, 2 the voice editor
        uint8_t kind;  // the record type the backup reads
        int first;     // its first block
    };
    const Failure failures[] = {{"the file takes no record", true, "备份文件写入失败！"},
                                {"the controller falls silent", false, "备份配置失败！"}};
    const Start starts[] = {{"configuration", 0, 1, 1},
                            {"effect lights", 0, 4, 1},
                            {"scene library mode 1", 1, 4, 9},
                            {"voice library mode 1", 2, 4, 601}};
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    UseEditorStandIns();
    // No probe and no missing-reply check in the watch thread's pass.
    g_ReplyCount = 1;
    for (const Failure& failure : failures) {
        for (const Start& start : starts) {
            SCOPED_TRACE(testing::Message() << start.what << ", " << failure.what);
            ui::Dialog* editor = start.source == 1   ? static_cast<ui::Dialog*>(&g_SceneLightsDlg)
                                 : start.source == 2 ? static_cast<ui::Dialog*>(&g_VoiceLightsDlg)
                                                     : nullptr;
            if (editor && !failure.file) continue;
            const uint8_t replyKind = start.source == 0 ? 0x81 : 0x41;
            const auto run = [&] {
                driver.ClearBoxes();
                OpenForBackup(failure.file ? "/dev/full" : Path("failing.kvr"));
                AtTransferSpeed();
                g_MainDlg.Item(CVelmoraDlg::kLoadEffectLightsButton).Enable(false);
                g_MainDlg.Item(CVelmoraDlg::kBackupEffectLightsButton).Enable(false);
                if (editor) {
                    // As the editor's start and the speed reply leave it.
                    g_LibraryBackupSource = start.source;
                    (start.source == 1 ? g_SceneLibraryMode : g_VoiceLibraryMode) = 1;
                    transfer::PrepareLibraryRequest(0x41, start.first);
                    for (int id : kEditorButtons) editor->Item(id).Enable(false);
                    editor->Item(kEditorStatusText).Show(true);
                    editor->Item(kEditorBlockText).Show(true);
                } else {
                    g_PendingRequest = PENDING_BACKUP;
                    SetRequest(Request(0x82, start.kind, 0));
                    Feed(CountReply(start.kind, 3));
                }
                Sent();
                Feed(ControllerRecord(replyKind, start.kind, start.first));
                if (!failure.file) {
                    Sent();
                    clock.Advance(10001);
                    SerialWatchPass();
                }

                EXPECT_EQ(BoxTexts(), std::vector<std::string>{failure.message});
                EXPECT_EQ(Sent(), std::vector<Bytes>{ReturnSpeed(0x48)});
                EXPECT_EQ(fake.BaudRate(), 4800u);
                EXPECT_FALSE(g_TransferFile.is_open());
                EXPECT_EQ(g_TransferFileClosed, 1);
                EXPECT_EQ(g_PendingRequest, PENDING_NONE);
                EXPECT_EQ(g_LibraryBackupSource, 0);
                EXPECT_FALSE(g_BackupRequestTick.load().Armed());
                for (int id : {kStatusText, kProgressBar, kBlockText}) EXPECT_FALSE(g_MainDlg.Item(id).Visible()) << id;
                EXPECT_EQ(g_MainDlg.Item(CVelmoraDlg::kLoadEffectLightsButton).Enabled(), start.kind == 4 && !editor);
                EXPECT_EQ(g_MainDlg.Item(CVelmoraDlg::kBackupEffectLightsButton).Enabled(), start.kind == 4 && !editor);
                if (editor) {
                    for (int id : kEditorButtons) EXPECT_TRUE(editor->Item(id).Enabled()) << id;
                    EXPECT_FALSE(editor->Item(kEditorStatusText).Visible());
                    EXPECT_FALSE(editor->Item(kEditorBlockText).Visible());

                    // A backup of the same window after it stores the block
                    // the failed one stored last.
                    driver.ClearBoxes();
                    const std::string again = Path("again.kvr");
                    OpenForBackup(again);
                    g_LibraryBackupSource = start.source;
                    transfer::PrepareLibraryRequest(0x41, start.first);
                    Feed(ControllerRecord(0x41, 4, start.first));
                    g_TransferFile.flush();
                    EXPECT_EQ(ReadFile(again), StoredRecord(0x40, 4, start.first));
                    g_TransferFile.close();
                    g_LibraryBackupSource = 0;
                    g_BackupRequestTick = platform::TickStamp{};
                    Sent();
                }
            };
            WithWindows([&] {
                if (!editor) {
                    run();
                    return;
                }
                driver.OnModal(editor->TemplateId(), [&](ui::Dialog&) { run(); });
                editor->DoModal();
            });
        }
    }
    g_ReplyCount = 0;
}

// --- library backups -------------------------------------------------------------

struct LibraryCase {
    int source;  // 1 scene editor, 2 voice editor
    int mode;
    int first;
    int last;
};

TEST_F(BackupStreamTest, LibraryBackupReadsTheModesWindowAndEnds) {
    const LibraryCase cases[] = {
        {2, 1, 601, 632},  // voice mode 1 ends after block 632
        {1, 8, 233, 264},  // across 255
        {1, 16, 489, 520},
        {2, 6, 761, 792},
    };
    WithWindows([&] {
        for (const LibraryCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "source " << c.source << " mode " << c.mode);
            driver.ClearBoxes();
            NewSleeps();
            const std::string path = Path("library.kvr");
            OpenForBackup(path);
            g_LibraryBackupSource = c.source;
            (c.source == 1 ? g_SceneLibraryMode : g_VoiceLibraryMode) = c.mode;
            const auto window =
                c.source == 1 ? transfer::SceneLibraryWindow(c.mode) : transfer::VoiceLibraryWindow(c.mode);
            EXPECT_EQ(window.first, c.first);
            EXPECT_EQ(window.last, c.last);
            // As the editor's start and the speed reply leave it.
            transfer::PrepareLibraryRequest(0x41, c.first);
            Feed(ControllerRecord(0x41, 4, c.first));
            // Nothing for the watch thread to repeat.
            EXPECT_FALSE(g_BackupRequestTick.load().Armed());
            const auto frames = AnswerRequests({}, 0x41);

            std::vector<Bytes> expected;
            for (int block = c.first + 1; block <= c.last; ++block) expected.push_back(Request(0x41, 4, block));
            expected.push_back(ReturnSpeed(0x48));
            EXPECT_EQ(frames, expected);
            std::vector<Bytes> stored;
            for (int block = c.first; block <= c.last; ++block) stored.push_back(StoredRecord(0x40, 4, block));
            const Bytes file = ReadFile(path);
            EXPECT_EQ(file.size(), LIBRARY_FILE_SIZE);
            EXPECT_EQ(file, Concat(stored));
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"备份完成!"});
            EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"提示"});
            EXPECT_EQ(g_LibraryBackupSource, 0);
            EXPECT_FALSE(g_BackupRequestTick.load().Armed());
            EXPECT_FALSE(g_TransferFile.is_open());
            EXPECT_EQ(g_TransferFileClosed, 1);
            // 20 ms before each next request.
            const auto sleeps = NewSleeps();
            EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 20u), 31);
        }
    });
}

TEST_F(BackupStreamTest, BadLibraryRecordsAreAskedForAgain) {
    WithWindows([&] {
        const std::string path = Path("bad.kvr");
        OpenForBackup(path);
        g_LibraryBackupSource = 2;
        g_VoiceLibraryMode = 1;
        transfer::PrepareLibraryRequest(0x41, 601);
        Bytes badSum = ControllerRecord(0x41, 4, 601);
        badSum[523] ^= 0x01;
        Bytes badTrailer = ControllerRecord(0x41, 4, 601);
        badTrailer[526] = 0x00;
        for (const Bytes& bad : {badSum, badTrailer}) {
            NewSleeps();
            Feed(bad);
            EXPECT_EQ(Sent(), std::vector<Bytes>{Request(0x41, 4, 601)});
            EXPECT_EQ(NewSleeps(), std::vector<uint32_t>{10});
        }
        g_TransferFile.flush();
        EXPECT_TRUE(ReadFile(path).empty());
        // The good answer and a repeated one: stored once.
        Feed(ControllerRecord(0x41, 4, 601));
        Feed(ControllerRecord(0x41, 4, 601));
        EXPECT_EQ(Sent(), std::vector<Bytes>{Request(0x41, 4, 602)});
        g_TransferFile.flush();
        EXPECT_EQ(ReadFile(path), StoredRecord(0x40, 4, 601));
    });
}

// A library backup waits for the controller: no request goes out again of
// its own accord and no time-out ends it, in the editors' backups and the
// older editors' alike.
TEST_F(BackupStreamTest, LibraryBackupRepeatsNothingAndHasNoTimeOut) {
    struct Case {
        const char* what;
        std::function<void()> mark;
        uint8_t command;
        int first;
    };
    const Case cases[] = {
        {"scene mode 1",
         [] {
             g_LibraryBackupSource = 1;
             g_SceneLibraryMode = 1;
         },
         0x41, 9},
        {"cheer mode",
         [] {
             g_LibraryBackupSource = 2;
             g_VoiceLibraryMode = 7;
         },
         0x41, 793},
        {"older scene editor, mode 1",
         [] {
             g_OldSceneBackupActive = 1;
             g_SceneLibraryMode = 1;
         },
         0x81, 9},
    };
    WithWindows([&] {
        // No probe and no missing-reply check in the passes below.
        g_ReplyCount = 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            driver.ClearBoxes();
            OpenForBackup(Path("waits.kvr"));
            c.mark();
            transfer::PrepareLibraryRequest(c.command, c.first);
            Bytes speedReply = reportedParams;
            speedReply[2] = 0xD0;
            speedReply[5] = 0xA6;
            speedReply[19] = Sum(speedReply, 19);
            Feed(speedReply);
            EXPECT_EQ(Sent(), std::vector<Bytes>{Request(c.command, 4, c.first)});
            for (const uint32_t silence : {60u, 5000u, 10001u, 20000u}) {
                clock.Advance(silence);
                SerialWatchPass();
            }
            EXPECT_TRUE(Sent().empty());
            EXPECT_TRUE(BoxTexts().empty());
            EXPECT_TRUE(g_TransferFile.is_open());
            EXPECT_TRUE(g_LibraryBackupSource != 0 || g_OldSceneBackupActive == 1) << "still marked";
            // The answer, however late, carries it on.
            Feed(ControllerRecord(c.command, 4, c.first));
            EXPECT_EQ(Sent(), std::vector<Bytes>{Request(c.command, 4, c.first + 1)});
            EXPECT_FALSE(g_BackupRequestTick.load().Armed());
            transfer::Abandon();
        }
        g_ReplyCount = 0;
    });
}

// The select reply of step 1 on page 1 makes the dispatcher send the steps
// read from the request buffer while a backup waits for block 74 of scene
// mode 3: the backup still takes block 74 and asks for block 75.
TEST_F(BackupStreamTest, AStepsReadBetweenTwoBlocksLeavesTheLibraryBackupsRequest) {
    WithWindows([&] {
        const std::string path = Path("mode3.kvr");
        OpenForBackup(path);
        g_LibraryBackupSource = 1;
        g_SceneLibraryMode = 3;  // blocks 73 to 104
        transfer::PrepareLibraryRequest(0x41, 73);
        AtTransferSpeed();
        Feed(ControllerRecord(0x41, 4, 73));
        EXPECT_EQ(Sent(), std::vector<Bytes>{Request(0x41, 4, 74)});
        // Step 1 of page 1 of mode 3 (index 2): the steps read carries the
        // block bytes the request buffer holds.
        Feed(dispatch_test::Fd(0x40, 0x22, {{4, 2}, {5, 1}, {6, 1}}));
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x08, 0x23, kModel, 0x02, 0x00, 0x4A, 0x24}}));
        Feed(ControllerRecord(0x41, 4, 74));
        EXPECT_EQ(Sent(), std::vector<Bytes>{Request(0x41, 4, 75)});
        // A damaged block 75 brings the block request again, not the read.
        Bytes damaged = ControllerRecord(0x41, 4, 75);
        damaged[523] ^= 0x01;
        Feed(dispatch_test::Fd(0x40, 0x22, {{4, 2}, {5, 1}, {6, 1}}));
        Sent();
        Feed(damaged);
        EXPECT_EQ(Sent(), std::vector<Bytes>{Request(0x41, 4, 75)});
        g_TransferFile.flush();
        EXPECT_EQ(ReadFile(path), Concat({StoredRecord(0x40, 4, 73), StoredRecord(0x40, 4, 74)}));
    });
}

// The older voice editor (which no control opens) backs a mode up through
// configuration requests; its flags carry the stream through the window.
TEST_F(BackupStreamTest, OlderEditorsBackupFollowsTheirFlags) {
    WithWindows([&] {
        const std::string path = Path("older.kvr");
        OpenForBackup(path);
        g_OldVoiceBackupActive = 1;
        g_OldVoiceLibraryMode = 7;  // blocks 793 to 824
        transfer::PrepareLibraryRequest(0x81, 793);
        Feed(ControllerRecord(0x81, 4, 793));
        const auto frames = AnswerRequests({}, 0x81);
        ASSERT_EQ(frames.size(), 32u);
        EXPECT_EQ(frames.front(), Request(0x81, 4, 794));
        EXPECT_EQ(frames[30], Request(0x81, 4, 824));
        EXPECT_EQ(frames.back(), ReturnSpeed(0x48));
        std::vector<Bytes> stored;
        for (int block = 793; block <= 824; ++block) stored.push_back(StoredRecord(0x80, 4, block));
        EXPECT_EQ(ReadFile(path), Concat(stored));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"备份完成!"});
        EXPECT_EQ(g_OldVoiceBackupActive, 0);
        EXPECT_FALSE(g_TransferFile.is_open());
    });
}

}  // namespace
}  // namespace transfer_test
