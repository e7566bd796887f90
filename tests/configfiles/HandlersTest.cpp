// "备份配置", "加载配置", "备份效果灯数据" and "加载效果灯数据" up to the speed
// request: the questions, the file dialogs, the file checks and what goes to
// the controller, or that nothing does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "replies/BlockTransfer.h"
#include "replies/ConfigTransfer.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "tests/configfiles/ConfigFilesFixture.h"
#include "tests/dispatch/Replies.h"
#include "tests/support/FakeController.h"

namespace configfiles_test {
namespace {

using M = CVelmoraDlg;
// The control ids are renamed here so that the tables below stay readable. Assertions inside a
// loop stream such an id after their message, so a failure names the button or radio as a plain
// number.
constexpr int kBackupConfig = M::kBackupConfigButton;
constexpr int kLoadConfig = M::kLoadConfigButton;
constexpr int kBackupEffectLights = M::kBackupEffectLightsButton;
constexpr int kLoadEffectLights = M::kLoadEffectLightsButton;
constexpr int kLights = M::kLoadLightsRadio, kAircon = M::kLoadAirconRadio, kCentral = M::kLoadCentralRadio,
              kAll = M::kLoadAllRadio;
constexpr int kHighSpeed = M::kHighSpeedRadio, kLowSpeed = M::kLowSpeedRadio;
constexpr int kStatusText = M::kStatusText, kProgressBar = M::kProgressBar, kBlockText = M::kBlockText;

// These texts are compared byte for byte, punctuation included: kNotEffectLightFile and
// kLoadQuestion use full-width marks, the others ASCII commas and exclamation marks. Whoever
// rewords a message in the program must change it here too.
constexpr const char* kEmptyFile = "此文件为空文件,请重新选择!";
constexpr const char* kWrongFile = "数据类型错误,请重新选择!";
constexpr const char* kNotEffectLightFile = "加载类型错误，请选择摇头灯文件！";
constexpr const char* kKindMissing = "文件中没有所选类型的数据,请重新选择!";
constexpr const char* kNoLoadPart = "请选择要加载的数据类型!";
constexpr const char* kCannotCreate = "文件创建失败,请重新选择!";
constexpr const char* kCannotOpen = "文件打开失败,请重新选择!";
constexpr const char* kLoadQuestion = "下载配置将覆盖原有数据，是否确定下载？";

using Answer = std::optional<std::vector<std::string>>;

// Adds to the fixture a speed chooser, copies of the shared transfer buffers and one common check
// for a start that was refused or cancelled. The tests press a button, then compare what the
// driver recorded and what was sent with the transfer globals.
class HandlersTest : public ConfigFilesTest {
protected:
    // Writes both radios, so the outcome does not depend on what an earlier pass left checked. An
    // id that is neither of the two would clear both.
    void ChooseSpeed(int radio) {
        g_MainDlg.Item(kHighSpeed).SetCheck(radio == kHighSpeed);
        g_MainDlg.Item(kLowSpeed).SetCheck(radio == kLowSpeed);
    }
    std::vector<ui::test::RecordedBox> Boxes() const { return driver.Boxes(); }
    // Copies the record waiting to be sent while the frame lock is held. The copy is complete
    // before the lock is released, so a caller can compare it without holding the lock itself.
    Bytes InFlight() const {
        const auto lock = LockFrames();
        return Bytes(g_BlockRecord.begin(), g_BlockRecord.end());
    }
    // Copies the request frame under the same lock. The tests read three of its bytes: index 2 is
    // 0x82 for a backup, index 3 holds the model and index 4 the kind of data asked for or loaded.
    Bytes Request() const {
        const auto lock = LockFrames();
        return Bytes(g_RequestFrame.begin(), g_RequestFrame.end());
    }
    // Cuts one stored record of 527 bytes out of a file image, counting from 0: index 40 covers
    // the bytes 21080 to 21606. The image must hold at least index + 1 whole records, as nothing
    // here checks the range.
    static Bytes RecordAt(const Bytes& file, size_t index) {
        return Bytes(file.begin() + static_cast<std::ptrdiff_t>(index * 527),
                     file.begin() + static_cast<std::ptrdiff_t>((index + 1) * 527));
    }
    // Whatever the handler did, the load did not start.
    void ExpectNothingStarted() {
        // Sent() hands over the frames gathered since its previous call, so this also empties the
        // list for the next step. A test that wants to look at the frames must do so before
        // calling this check.
        EXPECT_TRUE(Sent().empty());
        EXPECT_FALSE(g_TransferFile.is_open());
        // This flag runs opposite to a running transfer: 1 while no transfer holds a file, 0 from
        // the start on. It is checked beside is_open() because a start has to keep the two in
        // step.
        EXPECT_EQ(g_TransferFileClosed.load(), 1);
        // Two unequal checks instead of one for PENDING_NONE: what matters is that neither a load
        // nor a backup is waiting, whatever else the pending value may say.
        EXPECT_NE(g_PendingRequest.load(), PENDING_LOAD);
        EXPECT_NE(g_PendingRequest.load(), PENDING_BACKUP);
        EXPECT_EQ(g_LoadLightsOnly.load(), 0);
        EXPECT_EQ(g_LoadCentralOnly.load(), 0);
        EXPECT_EQ(g_LoadAll.load(), 0);
        EXPECT_FALSE(g_MainDlg.Item(kStatusText).Visible());
    }
};

TEST_F(HandlersTest, WithoutAPortEveryHandlerSaysSoAndDoesNothingElse) {
    // An ASSERT inside this lambda leaves the lambda and not the test. In the tests that loop
    // around WithWindows, a failed row is therefore given up while the following rows still run.
    WithWindows([&] {
        g_SerialPort.Close();
        for (int button : {kBackupConfig, kLoadConfig, kBackupEffectLights, kLoadEffectLights}) {
            // Cleared before each press, so that the count of 1 below belongs to this button
            // alone.
            driver.ClearBoxes();
            Press(button);
            ASSERT_EQ(Boxes().size(), 1u) << button;
            EXPECT_EQ(Boxes()[0].request.text, "串口未连接！") << button;
            EXPECT_EQ(Boxes()[0].request.caption, ui::ApplicationTitle()) << button;
        }
        // Checked once after the loop: the dialog record is not cleared between the presses, so a
        // file dialog opened by any of the four buttons would still be in it.
        EXPECT_TRUE(driver.FileDialogs().empty());
        EXPECT_EQ(g_PendingRequest.load(), PENDING_NONE);
        EXPECT_FALSE(g_TransferFile.is_open());
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    });
}

TEST_F(HandlersTest, ConfigurationBackupCreatesTheFileThenAsksForTheTransferSpeed) {
    // Pairs a speed radio with the code its request must carry: 0xA6 for the high speed, 0xA5 for
    // the low one.
    struct Case {
        int speedRadio;
        uint8_t code;
    };
    for (const Case c : {Case{kHighSpeed, 0xA6}, Case{kLowSpeed, 0xA5}}) {
        WithWindows([&] {
            // The code is turned into a decimal number, giving backup166.kvr and backup165.kvr.
            // With a name of its own, each pass proves that its file was created and is not a
            // leftover of the other pass.
            const std::string path = PathOf("backup" + std::to_string(c.code) + ".kvr");
            ChooseSpeed(c.speedRadio);
            // Starts from a radio other than the one expected at the end. The check further down
            // that kAll is set then proves that the handler moved the selection, since a
            // configuration backup covers more than the lights.
            CheckOnly(kLights);
            driver.AnswerFileDialogs({Answer{{path}}});
            Press(kBackupConfig);

            const auto dialogs = driver.FileDialogs();
            ASSERT_FALSE(dialogs.empty());
            // Takes the newest dialog, as the record may still hold the one of the first pass.
            const ui::FileDialogRequest& d = dialogs.back().request;
            EXPECT_FALSE(d.open);
            EXPECT_EQ(d.defaultExt, "kvr");
            // The name is built from the model, the parts and the date. The date is a fixed text
            // here; a later test removes it with SetDateText(nullptr) to see the real one.
            EXPECT_EQ(d.defaultName, "HX-930灯光-空调-中控26-12-15.kvr");
            EXPECT_EQ(d.filter, "All Files (*.*)|*.*||");
            EXPECT_EQ(d.flags, unsigned{ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT});

            EXPECT_TRUE(Exists(path));
            // The file exists but is still empty: it is created and held open before the
            // controller is asked for anything, so a path that cannot be written shows up before a
            // frame goes out.
            EXPECT_TRUE(ReadFile(path).empty());
            EXPECT_TRUE(g_TransferFile.is_open());
            EXPECT_EQ(g_TransferFileClosed.load(), 0);
            EXPECT_EQ(g_TransferFilePath, path);
            // One frame only: the backup first asks for the transfer speed, and its own request is
            // prepared but held back until the reply. The second argument is true for the backups
            // in these tests and false for the loads from the main window.
            EXPECT_EQ(Sent(), (std::vector<Bytes>{SpeedRequest(c.code, true, true)}));
            EXPECT_EQ(g_PendingRequest.load(), PENDING_BACKUP);
            const Bytes request = Request();
            EXPECT_EQ(request[2], 0x82);
            // The prepared request begins with kind 1, although the whole configuration is to be
            // fetched.
            EXPECT_EQ(request[4], 1);
            EXPECT_EQ(g_MainDlg.Item(kAll).Check(), 1);
            for (int radio : {kLights, kAircon, kCentral}) EXPECT_EQ(g_MainDlg.Item(radio).Check(), 0) << radio;
            EXPECT_TRUE(Boxes().empty());
            // Left waiting for its speed reply: "断开" ends it.
            transfer::Abandon();
        });
    }
}

TEST_F(HandlersTest, EffectLightBackupNamesItsFileByTheRequestModelAndAsksForKind4) {
    WithWindows([&] {
        {
            const auto lock = LockFrames();
            g_RequestFrame[3] = 0xB2;  // the model of the last request names the file
        }
        ChooseSpeed(kLowSpeed);
        // A radio that the configuration backup would have changed. Finding it still checked at
        // the end shows that the effect-light backup leaves the choice of parts alone.
        CheckOnly(kCentral);
        const std::string path = PathOf("lights.kvr");
        driver.AnswerFileDialogs({Answer{{path}}});
        Press(kBackupEffectLights);

        ASSERT_EQ(driver.FileDialogs().size(), 1u);
        const ui::FileDialogRequest d = driver.FileDialogs()[0].request;
        EXPECT_FALSE(d.open);
        // The extension is given here with its asterisk, unlike the plain "kvr" of the
        // configuration backup, so the two expectations cannot be shared.
        EXPECT_EQ(d.defaultExt, "*.kvr");
        EXPECT_EQ(d.defaultName, "HX-940摇头灯26-12-15.kvr");
        EXPECT_EQ(d.filter, "All Files (*.*)|*.*||");
        EXPECT_EQ(d.flags, unsigned{ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT});

        EXPECT_TRUE(Exists(path));
        EXPECT_EQ(Sent(), (std::vector<Bytes>{SpeedRequest(0xA5, true, true)}));
        EXPECT_EQ(g_PendingRequest.load(), PENDING_BACKUP);
        const Bytes request = Request();
        // Byte 3 is kModel again and no longer the 0xB2 set above. The old frame served for the
        // file name only; the new request is built for the connected model and asks for kind 4.
        EXPECT_EQ((Bytes{request[2], request[3], request[4]}), (Bytes{0x82, kModel, 0x04}));
        // The radios are left as they are.
        EXPECT_EQ(g_MainDlg.Item(kCentral).Check(), 1);
        EXPECT_EQ(g_MainDlg.Item(kAll).Check(), 0);
    });
}

TEST_F(HandlersTest, TheDefaultNameCarriesTodaysDateAndAnUnknownModelKeepsTheLastPath) {
    WithWindows([&] {
        // Drops the fixed date text, so the handler has to take the date from the system clock, as
        // the expected name below does.
        transfer::SetDateText(nullptr);
        {
            const auto lock = LockFrames();
            g_RequestFrame[3] = 0x42;
        }
        // Seeds the fallback: with the model byte 0x42 no model name is found, and the text in the
        // last transfer path stands in its place. With the date 26-12-15 the proposed name would
        // be "/old/config.kvr灯光-空调-中控26-12-15.kvr".
        g_TransferFilePath = "/old/config.kvr";
        // An empty Answer stands for a cancelled dialog; Answer{{path}} stands for one that was
        // confirmed with that path.
        driver.AnswerFileDialogs({Answer{}});
        Press(kBackupConfig);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char date[16] = {};
        std::strftime(date, sizeof date, "%y-%m-%d", &local);

        ASSERT_EQ(driver.FileDialogs().size(), 1u);
        EXPECT_EQ(driver.FileDialogs()[0].request.defaultName,
                  std::string("/old/config.kvr灯光-空调-中控") + date + ".kvr");
        // Cancelled: nothing is created or sent.
        EXPECT_EQ(g_TransferFilePath, "/old/config.kvr");
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(g_PendingRequest.load(), PENDING_NONE);
    });
}

TEST_F(HandlersTest, ABackupFileThatCannotBeCreatedIsReportedAndNothingIsSent) {
    for (int button : {kBackupConfig, kBackupEffectLights}) {
        WithWindows([&] {
            driver.ClearBoxes();
            // The parent folder does not exist, so creating the file fails for whoever runs the
            // test. Permission bits would not do, as they do not hold back root.
            driver.AnswerFileDialogs({Answer{{PathOf("no-such-folder/backup.kvr")}}});
            Press(button);
            ASSERT_EQ(Boxes().size(), 1u) << button;
            EXPECT_EQ(Boxes()[0].request.text, kCannotCreate);
            EXPECT_EQ(Boxes()[0].request.caption, "提示");
            ExpectNothingStarted();
        });
    }
}

TEST_F(HandlersTest, TheLoadAsksFirstAndACancelAnywhereSendsNothing) {
    for (int button : {kLoadConfig, kLoadEffectLights}) {
        WithWindows([&] {
            driver.ClearBoxes();
            // Queues a single cancel, meant for the first press. The second press finds no queued
            // answer and passes the question, which is how the later tests get to the file dialog
            // without answering a box.
            driver.AnswerBoxes({ui::IDCANCEL});
            // Dialogs are counted from this point on, so those recorded for the other button do
            // not matter.
            const size_t dialogsBefore = driver.FileDialogs().size();
            Press(button);
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].request.text, kLoadQuestion);
            EXPECT_EQ(Boxes()[0].request.caption, "下载配置");
            EXPECT_EQ(Boxes()[0].request.flags, unsigned{ui::MB_OKCANCEL});
            // The question comes before the file dialog: after a cancel no further dialog may have
            // been opened.
            EXPECT_EQ(driver.FileDialogs().size(), dialogsBefore);

            driver.AnswerFileDialogs({Answer{}});
            Press(button);
            ASSERT_EQ(driver.FileDialogs().size(), dialogsBefore + 1);
            const ui::FileDialogRequest d = driver.FileDialogs().back().request;
            EXPECT_TRUE(d.open);
            EXPECT_EQ(d.defaultExt, "*.kvr");
            EXPECT_EQ(d.defaultName, "");
            EXPECT_EQ(d.filter, "KVR File (*.kvr)|*.kvr|All Files (*.*)|*.*||");
            EXPECT_EQ(d.flags, unsigned{ui::OFN_ALLOWMULTISELECT | ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT});
            ExpectNothingStarted();
        });
    }
}

TEST_F(HandlersTest, TheConfigurationLoadTakesTheFirstRecordOfThePartTheRadioChooses) {
    // One row per choice of part. firstRecord is the index of the record that must be ready to
    // send, and kind is the value expected in byte 4 of the request.
    struct Case {
        const char* name;
        int radio;
        Bytes file;
        size_t firstRecord;
        uint8_t kind;
        // Only three of the four radios have a flag of their own. For kAircon the three stay 0,
        // and the part is told by kind 2 in the request.
        int lightsOnly, centralOnly, all;
        int progress;  // the high byte of the first record's block
    };
    // In this file the first record of kind 2 stands at index 40 and the first of kind 3 at index
    // 48, so those loads must skip the records before them instead of sending from the start.
    const Bytes standard = StandardConfigFile();
    const Case cases[] = {
        {"灯光", kLights, standard, 0, 1, 1, 0, 0, 0},
        {"空调", kAircon, standard, 40, 2, 0, 0, 0, 0},
        {"中控", kCentral, standard, 48, 3, 0, 1, 0, 0},
        {"全部", kAll, standard, 0, 1, 0, 0, 1, 0},
        {"空调 from block 300", kAircon, Records({{1, 1, 2}, {2, 300, 301}}), 2, 2, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        WithWindows([&] {
            SCOPED_TRACE(c.name);
            driver.ClearBoxes();
            // Left by an earlier load that never started: the radio decides.
            g_LoadLightsOnly = 1;
            g_LoadAll = 1;
            CheckOnly(c.radio);
            const std::string path = Write("load.kvr", c.file);
            driver.AnswerFileDialogs({Answer{{path}}});
            Press(kLoadConfig);

            EXPECT_EQ(Boxes().size(), 1u);  // the question only
            EXPECT_EQ(Sent(), (std::vector<Bytes>{SpeedRequest(0xA6, false, true)}));
            EXPECT_EQ(g_PendingRequest.load(), PENDING_LOAD);
            // The first record is read and made ready before the speed is agreed, yet the frames
            // sent so far hold the speed request alone.
            EXPECT_EQ(InFlight(), RecordAt(c.file, c.firstRecord));
            EXPECT_EQ(Request()[4], c.kind);
            EXPECT_EQ(g_LoadLightsOnly.load(), c.lightsOnly);
            EXPECT_EQ(g_LoadCentralOnly.load(), c.centralOnly);
            EXPECT_EQ(g_LoadAll.load(), c.all);
            EXPECT_TRUE(g_TransferFile.is_open());
            // The file stands directly behind the record in flight, where the next read continues.
            // For kAircon that is 41 * 527 = 21607. A search that ran on and did not seek back
            // would make the load skip records.
            EXPECT_EQ(g_TransferFile.tellg(), static_cast<std::streamoff>((c.firstRecord + 1) * 527));
            EXPECT_EQ(g_TransferFileClosed.load(), 0);
            EXPECT_EQ(g_TransferFilePath, path);
            EXPECT_TRUE(g_MainDlg.Item(kStatusText).Visible());
            EXPECT_EQ(g_MainDlg.Item(kStatusText).Text(), "正在加载配置，请稍候...");
            EXPECT_TRUE(g_MainDlg.Item(kProgressBar).Visible());
            // The bar shows the high byte of the block number. Block 300 is 0x012C and gives 1;
            // the rows that begin with block 1 give 0.
            EXPECT_EQ(g_MainDlg.Item(kProgressBar).Pos(), c.progress);
            // Closes the stream at the end of the row, because the next row writes load.kvr anew.
            g_TransferFile.close();
        });
    }
}

TEST_F(HandlersTest, TheConfigurationLoadRefusesAFileItCannotUseBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        int radio;                  // 0: none checked
        std::optional<Bytes> file;  // nothing: the path does not exist
        const char* text;
    };
    // A whole record of kind 2 followed by the first 300 bytes of one of kind 1, 827 bytes in all.
    // Kind 1 can be seen at the cut but not loaded, so the file must count as having no such
    // record.
    Bytes cutOff = StoredRecord(2, 1);
    const Bytes kind1 = StoredRecord(1, 1);
    cutOff.insert(cutOff.end(), kind1.begin(), kind1.begin() + 300);
    Bytes older = Concat({OlderRecord(1, 1), OlderRecord(1, 2), OlderRecord(2, 1)});
    Bytes olderBadSum = older;
    // One flipped bit at offset 102 is enough to have the file refused with kWrongFile, even
    // though records of a wanted kind are present and the rest of the file is unchanged.
    olderBadSum[72 + 30] ^= 0x01;
    // Here the records disagree about the model: the second carries 0xB4. The mixture is refused
    // as a whole; the records in front of it are not loaded.
    const Bytes olderOtherModel = Concat({OlderRecord(1, 1), OlderRecord(1, 2, 0xB4)});
    // The rows also fix which refusal applies. The unchanged older records have kinds 1 and 2, so
    // asking them for kCentral reports the missing kind and not a wrong file, and a good file with
    // no radio checked asks for a part first.
    const Case cases[] = {
        {"empty", kAll, Bytes{}, kEmptyFile},
        {"no part chosen", 0, StandardConfigFile(), kNoLoadPart},
        {"no record of the kind", kLights, Records({{2, 1, 8}, {3, 1, 16}}), kKindMissing},
        {"the kind only in a cut-off record", kLights, cutOff, kKindMissing},
        {"older records, one with a bad sum", kAll, olderBadSum, kWrongFile},
        {"older records of another model", kAll, olderOtherModel, kWrongFile},
        {"older records without the kind", kCentral, older, kKindMissing},
        {"no such file", kAll, std::nullopt, kCannotOpen},
    };
    for (const Case& c : cases) {
        WithWindows([&] {
            SCOPED_TRACE(c.name);
            driver.ClearBoxes();
            CheckOnly(c.radio);
            const std::string path = c.file ? Write("refused.kvr", *c.file) : PathOf("missing.kvr");
            driver.AnswerFileDialogs({Answer{{path}}});
            Press(kLoadConfig);
            // Box 0 is the question whether to load, box 1 the refusal. A third box would mean
            // that the handler went on after refusing.
            ASSERT_EQ(Boxes().size(), 2u);
            EXPECT_EQ(Boxes()[1].request.text, c.text);
            EXPECT_EQ(Boxes()[1].request.caption, "提示");
            ExpectNothingStarted();
        });
    }
}

// The file dialogs offer "All Files (*.*)", and what the user picks there
// need not be a file: a folder, a named pipe (whose open would wait for a
// writer) or a device is refused before it is opened, by every load and
// backup alike, with "文件打开失败,请重新选择!"; nothing is sent, and the
// path is left as it was.
TEST_F(HandlersTest, WhatIsNoRegularFileIsRefusedBeforeItIsOpened) {
    // Builds the start for one button. The inner lambda copies the button, because it is stored in
    // the table and runs long after this call has returned.
    const auto press = [this](int button) {
        return [this, button](const std::string& path) {
            driver.AnswerFileDialogs({Answer{{path}}});
            Press(button);
        };
    };
    // Two kinds of start are brought to one shape. The button handlers get the path through a
    // queued file dialog, while the library calls take it directly and must return false.
    const std::pair<const char*, std::function<void(const std::string&)>> starts[] = {
        {"加载配置", press(kLoadConfig)},
        {"加载效果灯数据", press(kLoadEffectLights)},
        {"备份配置", press(kBackupConfig)},
        {"备份效果灯数据", press(kBackupEffectLights)},
        {"the scene library editor's load",
         [](const std::string& path) { EXPECT_FALSE(transfer::StartLibraryLoad(1, 1, path)); }},
        {"the voice library editor's backup",
         [](const std::string& path) { EXPECT_FALSE(transfer::StartLibraryBackup(2, 1, path)); }},
    };
    // The folder and the pipe carry the usual extension, so a refusal cannot be owed to the name;
    // it has to come from the type of the entry.
    const std::string directory = PathOf("folder.kvr");
    ASSERT_TRUE(std::filesystem::create_directory(directory));
    const NamedPipe pipe(PathOf("pipe.kvr"));
    // /dev/null tells the order of the checks: it would open at once and read as empty. A load
    // that opened it first would report an empty file, not the failed opening expected here.
    const std::pair<const char*, std::string> paths[] = {
        {"a folder", directory},
        {"a named pipe", pipe.Path()},
        {"a device", "/dev/null"},
    };
    for (const auto& chosen : paths) {
        SCOPED_TRACE(chosen.first);
        for (const auto& start : starts) {
            SCOPED_TRACE(start.first);
            WithWindows([&] {
                driver.ClearBoxes();
                CheckOnly(kAll);
                start.second(chosen.second);
                const auto boxes = Boxes();
                ASSERT_FALSE(boxes.empty());
                // The last box is looked at because the number differs: the loads from the main
                // window ask their question first, while the other starts show just the refusal.
                EXPECT_EQ(boxes.back().request.text, kCannotOpen);
                EXPECT_EQ(boxes.back().request.caption, "提示");
                ExpectNothingStarted();
                EXPECT_EQ(g_LibraryLoadSource.load(), 0);
                EXPECT_EQ(g_LibraryBackupSource.load(), 0);
                // Should one start, the next row meets none of it.
                transfer::Abandon();
            });
        }
    }
    // Asked after the whole loop, so it covers each start that was given the pipe. The three
    // checks that follow show that no backup replaced or removed what it was pointed at.
    EXPECT_FALSE(pipe.Released()) << "an open of the named pipe waited for a writer";
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe.Path()));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// A large file without the kind the load wants is searched once from its
// start, and no further than a configuration file can reach: kinds 1, 2, 3
// and 6 of at most 0xFFFF blocks each (a block count has 16 bits). However
// large the file, the search reads no more, and the load is refused with
// "文件中没有所选类型的数据,请重新选择!".
TEST_F(HandlersTest, ALargeFileWithoutTheKindIsSearchedNoFurtherThanAConfigurationFileReaches) {
    // 4 * 65535 * 527 = 138,147,780 bytes, about 132 MiB: far less than either file, so reading to
    // the end could not pass.
    constexpr uint64_t kConfigurationFileReach = uint64_t{4} * 0xFFFF * 527;
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    // The second size is exactly 2^32 and needs more than 32 bits; cut to 32 bits it would be 0,
    // and the file would be taken for an empty one.
    for (const uint64_t size : {kGiB, 4 * kGiB}) {
        SCOPED_TRACE(size);
        WithWindows([&] {
            driver.ClearBoxes();
            // Holes only: every byte reads as 0, so no record is of kind 1.
            const std::string path = Write("sparse.kvr", {});
            // truncate extends the empty file without writing data, so on a file system with
            // sparse files the 4 GiB take up next to no space.
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
            CheckOnly(kLights);
            driver.AnswerFileDialogs({Answer{{path}}});
            // The counter runs on over the whole test, so the difference around the press is what
            // counts. The limit below leaves 1 MiB of room for reads that are not part of the
            // search.
            const uint64_t before = BytesReadSoFar();
            Press(kLoadConfig);
            const uint64_t read = BytesReadSoFar() - before;
            ASSERT_EQ(Boxes().size(), 2u);
            EXPECT_EQ(Boxes()[1].request.text, kKindMissing);
            ExpectNothingStarted();
            EXPECT_LE(read, kConfigurationFileReach + (uint64_t{1} << 20));
        });
    }
}

TEST_F(HandlersTest, TheEffectLightLoadSendsItsSpeedRequestAndHoldsItsButton) {
    WithWindows([&] {
        g_LoadLightsOnly = 1;  // left over: the effect-light load restores kind 4 to the end
        CheckOnly(kAll);
        const Bytes file = Records({{4, 1, 40}});
        driver.AnswerFileDialogs({Answer{{Write("lights.kvr", file)}}});
        Press(kLoadEffectLights);

        EXPECT_EQ(Boxes().size(), 1u);
        // The last argument is false here alone among the speed requests that this file expects;
        // the configuration load sends true in its place.
        EXPECT_EQ(Sent(), (std::vector<Bytes>{SpeedRequest(0xA6, false, false)}));
        EXPECT_EQ(g_PendingRequest.load(), PENDING_LOAD);
        EXPECT_EQ(InFlight(), RecordAt(file, 0));
        EXPECT_EQ(Request()[4], 4);
        // The start switches its own button off, and it stays off while the load waits. The tests
        // of refused and abandoned loads check that it is on again afterwards.
        EXPECT_FALSE(g_MainDlg.Item(kLoadEffectLights).Enabled());
        EXPECT_EQ(g_LoadLightsOnly.load(), 0);
        EXPECT_EQ(g_MainDlg.Item(kStatusText).Text(), "正在加载配置，请稍候...");
        EXPECT_TRUE(g_MainDlg.Item(kProgressBar).Visible());
        EXPECT_EQ(g_TransferFile.tellg(), 527);
    });
}

TEST_F(HandlersTest, TheEffectLightLoadRefusesAFileItCannotUseBeforeAnythingIsSent) {
    // The expected caption is part of the row because the refusals of this handler do not share
    // one: a file of the wrong type is reported under the application's title, the others under
    // "提示".
    struct Case {
        const char* name;
        std::optional<Bytes> file;
        const char* text;
        const char* caption;  // nullptr: the application's title
    };
    // The second row begins with kind 4 but at block 9, so the type alone is not enough: an
    // effect-light load wants the data from block 1. Bytes(100, 0x04) is a hundred bytes of value
    // 4; written with braces it would be two bytes.
    const Case cases[] = {
        {"empty", Bytes{}, kEmptyFile, "提示"},
        {"one library mode", Records({{4, 9, 40}}), kWrongFile, "提示"},
        {"first record of type 1", Records({{1, 1, 1}, {4, 1, 3}}), kNotEffectLightFile, nullptr},
        {"less than one record", Bytes(100, 0x04), kNotEffectLightFile, nullptr},
        {"no such file", std::nullopt, kCannotOpen, "提示"},
    };
    for (const Case& c : cases) {
        WithWindows([&] {
            SCOPED_TRACE(c.name);
            driver.ClearBoxes();
            const std::string path = c.file ? Write("refused.kvr", *c.file) : PathOf("missing.kvr");
            driver.AnswerFileDialogs({Answer{{path}}});
            Press(kLoadEffectLights);
            ASSERT_EQ(Boxes().size(), 2u);
            EXPECT_EQ(Boxes()[1].request.text, c.text);
            EXPECT_EQ(Boxes()[1].request.caption, c.caption ? std::string(c.caption) : ui::ApplicationTitle());
            ExpectNothingStarted();
            // A refused file must leave the button usable, or the user could not choose another
            // one.
            EXPECT_TRUE(g_MainDlg.Item(kLoadEffectLights).Enabled());
        });
    }
}

// A transfer holds its file from its start on, also while it waits for its
// speed reply: every other start is refused with a box (the main window's
// before its file dialog; the library editors have chosen theirs), and
// nothing of the running transfer changes.
TEST_F(HandlersTest, AStartWhileATransferRunsIsRefusedAndChangesNothingOfIt) {
    const Bytes libraryFile = Records({{4, 9, 40}});
    const std::string runningPath = PathOf("running.kvr");
    // Both rows use the same path, so one comparison with runningPath serves for either. The
    // backup is caught while it waits for its speed; the library load also sets
    // g_LibraryLoadSource, which the backup leaves alone.
    const std::pair<const char*, std::function<void()>> running[] = {
        {"configuration backup waiting for its speed",
         [&] {
             driver.AnswerFileDialogs({Answer{{runningPath}}});
             Press(kBackupConfig);
         }},
        {"voice library load",
         [&] { ASSERT_TRUE(transfer::StartLibraryLoad(2, 1, Write("running.kvr", libraryFile))); }},
    };
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"备份配置", [&] { Press(kBackupConfig); }},
        {"加载配置", [&] { Press(kLoadConfig); }},
        {"备份效果灯数据", [&] { Press(kBackupEffectLights); }},
        {"加载效果灯数据", [&] { Press(kLoadEffectLights); }},
        {"library backup",
         [&] {
             // The library load in the next row writes second.kvr, and it is still there when the
             // second running transfer is tried. Without removing it first, the check that the
             // refused backup created no file would fail.
             std::filesystem::remove(PathOf("second.kvr"));
             EXPECT_FALSE(transfer::StartLibraryBackup(1, 3, PathOf("second.kvr")));
             EXPECT_FALSE(Exists(PathOf("second.kvr")));
         }},
        {"library load", [&] { EXPECT_FALSE(transfer::StartLibraryLoad(1, 3, Write("second.kvr", libraryFile))); }},
    };
    for (const auto& run : running) {
        SCOPED_TRACE(run.first);
        WithWindows([&] {
            CheckOnly(kAll);
            run.second();
            ASSERT_TRUE(g_TransferFile.is_open());
            // Takes the frames of the running transfer out of the list as well, so that the empty
            // list expected after each refused start speaks for that start alone.
            ASSERT_FALSE(Sent().empty());
            // From here to the file position, the state is recorded once and compared after each
            // of the six starts. A start that disturbs the transfer is thus noticed in its own
            // row.
            const int pending = g_PendingRequest;
            const int loadSource = g_LibraryLoadSource;
            const Bytes request = Request();
            const Bytes inFlight = InFlight();
            const std::streampos at = g_TransferFile.tellg();
            for (const auto& [name, start] : starts) {
                SCOPED_TRACE(name);
                driver.ClearBoxes();
                driver.ClearFileDialogs();
                start();
                const auto boxes = Boxes();
                // Exactly one box, for the loads too: the refusal comes before their question, so
                // the user is not asked to confirm a load that cannot start.
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].request.text, "正在传输数据,请等待当前传输完成!");
                EXPECT_EQ(boxes[0].request.caption, "提示");
                EXPECT_TRUE(driver.FileDialogs().empty());
                EXPECT_TRUE(Sent().empty());
                EXPECT_TRUE(g_TransferFile.is_open());
                EXPECT_EQ(g_TransferFile.tellg(), at);
                EXPECT_EQ(g_TransferFilePath, runningPath);
                EXPECT_EQ(g_PendingRequest.load(), pending);
                EXPECT_EQ(g_LibraryLoadSource.load(), loadSource);
                EXPECT_EQ(g_LibraryBackupSource.load(), 0);
                EXPECT_EQ(Request(), request);
                EXPECT_EQ(InFlight(), inFlight);
            }
            // Once it is over, the next transfer starts.
            transfer::Abandon();
            driver.ClearBoxes();
            driver.AnswerFileDialogs({Answer{{PathOf("next.kvr")}}});
            Press(kBackupConfig);
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(g_TransferFilePath, PathOf("next.kvr"));
            EXPECT_EQ(Sent(), (std::vector<Bytes>{SpeedRequest(0xA6, true, true)}));
            transfer::Abandon();
        });
    }
}

// The refusal holds for a transfer the controller still takes part in: one
// answered within the last 10 s, or, waiting for its speed, whose request
// went out within them. A start after a longer silence abandons the silent
// transfer as "断开" does (its file closed, its state cleared, the
// controller and then the port back at the normal speed) and starts.
TEST_F(HandlersTest, AStartAfterTenSecondsOfSilenceAbandonsTheSilentTransferAndStarts) {
    const Bytes libraryFile = Records({{4, 9, 40}});
    const std::string runningPath = PathOf("running.kvr");
    // The speed reply is made from the request by changing its first byte to 0xFD. The sum in byte
    // 19 has to be taken after that change, or it would not match the frame.
    Bytes speedReply = SpeedRequest(0xA6, true, true);
    speedReply[0] = 0xFD;
    speedReply[19] = Sum(speedReply, 19);
    struct Row {
        const char* what;
        std::function<void()> start;
        std::function<void()> answers;  // the controller's, as long as it answers
    };
    // The rows differ in what the silence is counted from. The backup is never answered, so the
    // time of its request counts. The library load is answered 9 s after its start, and from then
    // on the time of that answer counts.
    const Row rows[] = {
        {"configuration backup waiting for its speed",
         [&] {
             driver.AnswerFileDialogs({Answer{{runningPath}}});
             Press(kBackupConfig);
         },
         [] {}},
        {"voice library load answered 9 s after its start",
         [&] { ASSERT_TRUE(transfer::StartLibraryLoad(2, 1, Write("running.kvr", libraryFile))); },
         [&] {
             // The speed reply has to come first: it ends the wait for the speed, and only then
             // can a record be acknowledged. The acknowledged block is 0x0259, which is 601.
             replies::RouteBurst(speedReply);
             clock.Advance(9000);
             // The first record (block 601 of voice mode 1) acknowledged.
             replies::RouteBurst(dispatch_test::Fd(0x0A, CMD_LIB_BLOCK_WRITE, {{4, 4}, {5, 0x02}, {6, 0x59}}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WithWindows([&] {
            CheckOnly(kAll);
            row.start();
            row.answers();
            ASSERT_TRUE(g_TransferFile.is_open());
            Sent();
            const int loadSource = g_LibraryLoadSource;
            const int pending = g_PendingRequest;

            // Still inside the limit for both rows. For the library load 18 s have passed since
            // its start but 9 s since its last answer, so a limit counted from the start would
            // wrongly let the new transfer in.
            clock.Advance(9000);
            driver.ClearBoxes();
            driver.ClearFileDialogs();
            Press(kBackupConfig);
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].request.text, "正在传输数据,请等待当前传输完成!");
            EXPECT_TRUE(driver.FileDialogs().empty());
            EXPECT_TRUE(Sent().empty());
            EXPECT_TRUE(g_TransferFile.is_open());
            EXPECT_EQ(g_TransferFilePath, runningPath);
            EXPECT_EQ(g_LibraryLoadSource.load(), loadSource);
            EXPECT_EQ(g_PendingRequest.load(), pending);

            // Now 11 s of silence in both rows, so the same press that was refused above goes
            // through, with its file dialog and without a box.
            clock.Advance(2000);
            driver.ClearBoxes();
            driver.ClearFileDialogs();
            driver.AnswerFileDialogs({Answer{{PathOf("next.kvr")}}});
            Press(kBackupConfig);
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(driver.FileDialogs().size(), 1u);
            const auto sent = Sent();
            ASSERT_EQ(sent.size(), 2u);
            // The order matters: the controller is first told to return to the normal speed, and
            // then the new backup asks for its own. The frame is printed in hex if it does not
            // match.
            EXPECT_TRUE(IsReturnSpeed(sent[0], 0x96)) << fake::Hex(sent[0]);
            EXPECT_EQ(sent[0][3], kModel);
            EXPECT_EQ(sent[1], SpeedRequest(0xA6, true, true));
            EXPECT_EQ(controller.BaudRate(), 9600u);
            EXPECT_EQ(g_TransferFilePath, PathOf("next.kvr"));
            // The library load's source must be cleared, or the new backup would run with the
            // state of the abandoned load. The pending value then belongs to the new transfer.
            EXPECT_EQ(g_LibraryLoadSource.load(), 0);
            EXPECT_EQ(g_PendingRequest.load(), PENDING_BACKUP);
            transfer::Abandon();
        });
    }
}

// A start that gives up a silent transfer leaves the window as that
// transfer's failure leaves it: the buttons the silent transfer's start took
// are offered again, whether the new start then runs, is cancelled at its
// file dialog or refuses its file, and nothing else of the transfer
// controls changes: a button the connected model keeps off stays off.
TEST_F(HandlersTest, AStartThatAbandonsASilentTransferOffersTheButtonsItsStartTook) {
    const std::string effectLights = Write("lights.kvr", Records({{4, 1, 40}}));
    const std::string library = Write("library.kvr", Records({{4, 9, 40}}));
    const std::string config = Write("config.kvr", StandardConfigFile());
    const std::string empty = Write("empty.kvr", {});
    // Like the helper of the same name above, but the answer of the file dialog is fixed in the
    // table. Button and answer are copied, as the closure runs later, inside the row.
    const auto press = [this](int button, Answer file) {
        return [this, button, file] {
            driver.AnswerFileDialogs({file});
            Press(button);
        };
    };
    constexpr uint8_t kWithoutEffectLights = 0xAC;
    // Both library editors use these ids, so one list serves the scene and the voice window. A
    // library transfer takes the two buttons together, whichever of them started it.
    constexpr int kEditorButtons[] = {CLibraryEditor::kBackupButton, CLibraryEditor::kLoadButton};
    // One silent transfer and the start that gives it up. taken lists the buttons that must be off
    // after silent and on again after next; it is empty where the silent start takes none, and
    // then the row checks just that nothing else changes.
    struct Row {
        const char* what;
        uint8_t model;       // the connected model
        ui::Dialog* editor;  // the window whose buttons the silent transfer takes; nullptr: the main window
        std::function<void()> silent;
        std::vector<int> taken;
        std::function<void()> next;  // 11 s later
    };
    const Row rows[] = {
        {"加载效果灯数据, then 备份配置",
         kModel,
         nullptr,
         press(kLoadEffectLights, Answer{{effectLights}}),
         {kLoadEffectLights},
         press(kBackupConfig, Answer{{PathOf("next.kvr")}})},
        {"加载效果灯数据, then 备份配置 cancelled at its file dialog",
         kModel,
         nullptr,
         press(kLoadEffectLights, Answer{{effectLights}}),
         {kLoadEffectLights},
         press(kBackupConfig, Answer{})},
        {"加载效果灯数据, then 加载配置 of an empty file",
         kModel,
         nullptr,
         press(kLoadEffectLights, Answer{{effectLights}}),
         {kLoadEffectLights},
         press(kLoadConfig, Answer{{empty}})},
        {"加载配置 on a model without effect lights, then 备份配置",
         kWithoutEffectLights,
         nullptr,
         press(kLoadConfig, Answer{{config}}),
         {},
         press(kBackupConfig, Answer{{PathOf("next.kvr")}})},
        {"the scene library editor's backup, then its load of an empty file",
         kModel,
         &g_SceneLightsDlg,
         [&] { ASSERT_TRUE(transfer::StartLibraryBackup(1, 1, PathOf("scene.kvr"))); },
         {std::begin(kEditorButtons), std::end(kEditorButtons)},
         [&] { transfer::StartLibraryLoad(1, 1, empty); }},
        {"the voice library editor's load, then its load of an empty file",
         kModel,
         &g_VoiceLightsDlg,
         [&] { ASSERT_TRUE(transfer::StartLibraryLoad(2, 1, library)); },
         {std::begin(kEditorButtons), std::end(kEditorButtons)},
         [&] { transfer::StartLibraryLoad(2, 1, empty); }},
    };
    // What a transfer may take and give back: the main window's transfer
    // buttons and texts, and the open editor's.
    struct Shown {
        bool enabled;
        bool visible;
        bool operator==(const Shown&) const = default;
    };
    // Lists the controls in a fixed order. The states read before and after are matched with them
    // by index, so the order must be the same for each call with the same editor.
    const auto transferControls = [](ui::Dialog* editor) {
        std::vector<std::pair<ui::Dialog*, int>> controls;
        for (int id : {kLoadEffectLights, kBackupEffectLights, kLoadConfig, kBackupConfig, kStatusText, kProgressBar,
                       kBlockText})
            controls.emplace_back(&g_MainDlg, id);
        if (editor) {
            for (int id : {CLibraryEditor::kBackupButton, CLibraryEditor::kLoadButton, CLibraryEditor::kCopyStatus,
                           CLibraryEditor::kBackupBlockText})
                controls.emplace_back(editor, id);
        }
        return controls;
    };
    // Reads the states in the order of transferControls. Whether a control is enabled and whether
    // it is visible are kept apart, as buttons are switched off while the texts are hidden.
    const auto shown = [&](ui::Dialog* editor) {
        std::vector<Shown> states;
        for (const auto& [dialog, id] : transferControls(editor))
            states.push_back({dialog->Item(id).Enabled(), dialog->Item(id).Visible()});
        return states;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The whole row is one lambda because it runs in two places: directly for the main window,
        // or inside the modal editor, whose controls are looked at while it is open.
        const auto run = [&] {
            ui::Dialog& window = row.editor ? *row.editor : g_MainDlg;
            // The connect enables the effect-light buttons as the model has
            // effect lights or not.
            g_DeviceModel = row.model;
            g_HasEffectLights = models::HasEffectLights(row.model) ? 1 : 0;
            g_LightFunction.EnableConnectedControls();
            // The texts as an earlier transfer's end leaves them.
            for (int id : {kStatusText, kProgressBar, kBlockText}) g_MainDlg.Item(id).Show(false);
            if (row.editor) {
                for (int id : {CLibraryEditor::kCopyStatus, CLibraryEditor::kBackupBlockText})
                    row.editor->Item(id).Show(false);
            }
            CheckOnly(kAll);
            // Taken after the setup and before the silent start. This is the state that the window
            // must be back in later, also in the rows where the next transfer is then running.
            const std::vector<Shown> before = shown(row.editor);
            row.silent();
            ASSERT_TRUE(g_TransferFile.is_open());
            for (int id : row.taken) EXPECT_FALSE(window.Item(id).Enabled()) << "taken by the start: " << id;
            Sent();

            // 11 s are past the limit of 10 s, so the next start abandons the silent transfer and
            // does not refuse.
            clock.Advance(11000);
            driver.ClearBoxes();
            row.next();
            for (int id : row.taken) EXPECT_TRUE(window.Item(id).Enabled()) << "offered again: " << id;
            const std::vector<Shown> after = shown(row.editor);
            const auto controls = transferControls(row.editor);
            // Compares each control with its state before, and so also catches one that was
            // switched on or shown without having been taken, such as the effect-light buttons of
            // the model 0xAC.
            for (size_t i = 0; i < controls.size(); ++i) {
                EXPECT_EQ(after[i].enabled, before[i].enabled) << "enabled, control " << controls[i].second;
                EXPECT_EQ(after[i].visible, before[i].visible) << "shown, control " << controls[i].second;
            }
            // Ends whatever the next start left running and drops its frames, then puts the
            // connected model back, so that the row with 0xAC does not affect the ones after it.
            transfer::Abandon();
            Sent();
            g_DeviceModel = kModel;
            g_HasEffectLights = 1;
        };
        WithWindows([&] {
            if (!row.editor) {
                run();
                return;
            }
            // The callback is registered before DoModal, which returns only once the editor is
            // closed. Registered later, the row would not run while the editor is open. The
            // captured row and run outlive the call.
            driver.OnModal(row.editor->TemplateId(), [&](ui::Dialog&) { run(); });
            row.editor->DoModal();
        });
    }
}

}  // namespace
}  // namespace configfiles_test
