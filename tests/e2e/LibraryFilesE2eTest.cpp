// "备份" and "加载" of the library editors against a controller with its
// library memory on a pseudo-terminal, through the real link, watch thread
// and dispatcher, the editors opened as a user opens them (the scene-mode
// editor from scene 5's programming window, an effect mode,
// "效果灯场景设置"; the voice-mode editor as its openers open it): the file
// dialogs, the blocks of the mode's window read into the file or written
// from it, the files refused, and the modes without a window. Also the end
// of a copy, which shares the editors' status text with the transfers.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "climate/Dialog4.h"
#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "libraries/LibraryFiles.h"
#include "libraries/LibraryState.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "replies/BlockTransfer.h"
#include "replies/SerialWatchThread.h"
#include "resources/ResourceIds.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "settings/CStaticSetDialog.h"
#include "tests/e2e/LibraryFileTest.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/e2e/VoiceEditorOpening.h"
#include "tests/support/ConfigMemory.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/LibraryController.h"
#include "tests/support/SceneController.h"

namespace {

using e2e::Bytes;
using e2e::Held;
using L = CSceneLights;
using V = CVoiceLights;
namespace input = ui::input;

constexpr uint8_t kModel = 0xB3;
constexpr size_t kLibraryFileBytes = 16864;
constexpr uint8_t kLibraryKind = fake::kKindEffectLights;

class LibraryFilesE2eTest : public e2e::LibraryFileTest {
protected:
    // Connected; the scene-mode editor open on effect mode `modeItem`
    // (OpenSceneEditor), `work` inside it.
    void InEditor(int modeItem, const std::function<void(ui::Dialog&)>& work) {
        MainWindowTest::RunConnected([&](ui::Dialog&) { OpenSceneEditor(modeItem, work); });
    }
    // Connected; the voice-mode editor open for `mode` (OpenVoiceEditor),
    // `work` inside it. The editor takes its mode from [4] of the select
    // its opener leaves in g_CommandFrame10, which may carry any byte; the
    // voice tab's sender sends none of a mode past 8, so that byte is
    // written here.
    void InVoiceEditor(int mode, const std::function<void(ui::Dialog&)>& work) {
        MainWindowTest::RunConnected([&](ui::Dialog&) {
            {
                const auto lock = LockFrames();
                g_CommandFrame10[libraries::kModeByte] = static_cast<uint8_t>(mode);
            }
            OpenVoiceEditor(mode, work);
        });
    }

    // Scene 5's programming window open on effect mode `modeItem` (1 to
    // 16); `work` runs in the library editor once it holds the controller's
    // answer to its opening, and Escape ends it. With several, the editor is
    // opened once for each, from the same programming window.
    void OpenSceneEditor(int modeItem, const std::function<void(ui::Dialog&)>& work) {
        OpenSceneEditor(modeItem, std::vector{work});
    }
    void OpenSceneEditor(int modeItem, const std::vector<std::function<void(ui::Dialog&)>>& works) {
        const Bytes effect = fake::EffectRecordReply(0x33, kModel, scenes.Effect(5));
        const int effectWrites = scenes.EffectWritesOf(5);
        driver.OnModal(resources::kSceneProgDialog, [&](ui::Dialog& prog) {
            ASSERT_TRUE(PumpUntil([&] { return Held(g_SceneEffectFrame) == effect; }));
            PassesOn();
            driver.Pump();
            input::ChooseItem(prog, CSceneProg::kEffectModeCombo, modeItem);
            ASSERT_TRUE(PumpUntil([&] { return scenes.EffectWritesOf(5) > effectWrites; }));
            PassesOn();
            for (const auto& work : works) {
                driver.OnModal(resources::kSceneLightsDialog, [&](ui::Dialog& lib) {
                    ASSERT_TRUE(PumpUntil([&] { return libraries::HoldsStepOf(g_SceneLightsDlg.EditorOfOpening()); }));
                    ASSERT_NO_FATAL_FAILURE(SettleOpening());
                    work(lib);
                    input::KeyDown(lib, ui::kKeyEscape);
                });
                input::Click(prog, CSceneProg::kEffectLibraryButton);
            }
            prog.EndDialog(ui::IDCANCEL);
        });
        input::Click(g_SceneTabDlg, Dialog1::kSceneButtons[5]);
    }

    // The voice-mode editor opened for `mode` as its openers open it; `work`
    // runs in it once the answers to its opening are in (the step, the
    // steps read, the enables read), at once for a mode of no library, and
    // Escape ends it.
    void OpenVoiceEditor(int mode, const std::function<void(ui::Dialog&)>& work) {
        const size_t enableReads = libraries.Heard(0x71).size();
        e2e::RunVoiceEditor(driver, mode, [&](ui::Dialog& lib) {
            if (libraries::IsMode(libraries::Library::Voice, mode)) {
                ASSERT_TRUE(PumpUntil([&] {
                    return libraries::HoldsStepOf(g_VoiceLightsDlg.EditorOfOpening()) &&
                           libraries.Heard(0x71).size() > enableReads;
                }));
            }
            ASSERT_NO_FATAL_FAILURE(SettleOpening());
            work(lib);
        });
    }

    // An editor's opening has had its answers: the line is quiet, the
    // window shows them, and what went out and the boxes so far are put
    // aside for the work.
    void SettleOpening() {
        ASSERT_TRUE(line.WaitForRepliesSent());
        PassesOn();
        driver.Pump();
        SentBeforeMarker();
        driver.ClearBoxes();
    }

    // The end of a transfer: its box, the editor's controls as before it,
    // both ends of the line back at the settings page's speed.
    void WaitForTheEnd(ui::Dialog& lib, const std::string& box) {
        ASSERT_TRUE(PumpLongUntil([&] { return BoxShown(box) && lib.Item(L::kLoadButton).Enabled(); }));
        ASSERT_TRUE(PumpLongUntil([&] { return line.BaudRate() == 9600u && controller.CurrentBaud() == 9600u; }));
        EXPECT_TRUE(lib.Item(L::kBackupButton).Enabled());
        EXPECT_FALSE(lib.Item(L::kCopyStatus).Visible());
        EXPECT_FALSE(lib.Item(L::kBackupBlockText).Visible());
        EXPECT_EQ(g_LibraryBackupSource, 0);
        EXPECT_EQ(g_LibraryLoadSource, 0);
    }

    using FileAnswer = std::optional<std::vector<std::string>>;
    static FileAnswer Cancelled() { return std::nullopt; }
    static FileAnswer Chosen(const std::string& path) { return std::vector<std::string>{path}; }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }
    static void WriteFile(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The requests of a backup of `window`, and the file it makes of the
    // memory's blocks.
    static std::vector<std::pair<uint8_t, int>> RequestsOf(const fake::BlockRange& window) {
        std::vector<std::pair<uint8_t, int>> requests;
        for (int block = window.first; block <= window.last; ++block) requests.emplace_back(kLibraryKind, block);
        return requests;
    }
    Bytes FileOfMemory(const fake::BlockRange& window) const {
        Bytes file;
        for (int block = window.first; block <= window.last; ++block) {
            const Bytes r =
                fake::BlockRecord(0x40, kModel, kLibraryKind, block, *memory.Block(kLibraryKind, block), true);
            file.insert(file.end(), r.begin(), r.end());
        }
        return file;
    }
    std::vector<std::pair<uint8_t, int>> RequestsSince(size_t before) const {
        const auto requests = memory.BlockRequests();
        return {requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end()};
    }

    // The library file of blocks `first` on as the tool stores them.
    Bytes StoredFile(int first, uint32_t seed) const {
        Bytes file;
        for (int block = first; block < first + 32; ++block) {
            const Bytes r = fake::BlockRecord(0x40, kModel, kLibraryKind, block,
                                              fake::BlockContent(seed, kLibraryKind, block), true);
            file.insert(file.end(), r.begin(), r.end());
        }
        return file;
    }

    fake::Controller controller{line, {.model = kModel}};
    fake::SceneController scenes{line, {.model = kModel}};
    fake::LibraryController libraries{line, {.model = kModel}};
    fake::ConfigMemory memory{
        line, {.model = kModel, .seed = 7}, [this](std::optional<unsigned> rate) { return controller.Hears(rate); }};
};

TEST_F(LibraryFilesE2eTest, ABackupProposesTheModesNameAndReadsItsWindowIntoTheFile) {
    struct Case {
        int mode;
        const char* name;
        std::vector<const char*> requests;  // among those sent
    } const cases[] = {
        {1, "HX-930场景灯库模式1.kvr", {"FA 08 41 B3 04 00 09 03", "FA 08 41 B3 04 00 28 22"}},
        // Across a multiple of 256: blocks 255 and 256 follow each other.
        {8,
         "HX-930场景灯库模式8.kvr",
         {"FA 08 41 B3 04 00 E9 E3", "FA 08 41 B3 04 00 FF F9", "FA 08 41 B3 04 01 00 FB", "FA 08 41 B3 04 01 08 03"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fake::BlockRange window = fake::SceneModeBlocks(c.mode);
        InEditor(c.mode, [&](ui::Dialog& lib) {
            const std::string path = PathOf(c.name);
            driver.ClearFileDialogs();
            driver.AnswerFileDialogs({std::vector<std::string>{path}});
            const size_t requestsBefore = memory.BlockRequests().size();
            input::Click(lib, L::kBackupButton);
            const auto dialogs = driver.FileDialogs();
            ASSERT_EQ(dialogs.size(), 1u);
            const ui::FileDialogRequest& asked = dialogs[0].request;
            EXPECT_FALSE(asked.open);
            EXPECT_EQ(asked.defaultName, c.name);
            EXPECT_EQ(asked.defaultExt, "*.kvr");
            EXPECT_EQ(asked.filter, "All Files (*.*)|*.*||");
            EXPECT_EQ(asked.flags, unsigned{ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT});
            EXPECT_FALSE(lib.Item(L::kBackupButton).Enabled());
            EXPECT_FALSE(lib.Item(L::kLoadButton).Enabled());
            EXPECT_EQ(lib.Item(L::kCopyStatus).Text(), "正在备份,请稍候…………");

            WaitForTheEnd(lib, "备份完成!");
            EXPECT_EQ(lib.Item(L::kBackupBlockText).Text(), fake::Hex(Bytes{static_cast<uint8_t>(window.last & 0xFF)}));
            EXPECT_EQ(RequestsSince(requestsBefore), RequestsOf(window));
            for (const char* request : c.requests) EXPECT_TRUE(Sent(fake::FromHex(request))) << request;
            const Bytes file = ReadFile(path);
            EXPECT_EQ(file.size(), kLibraryFileBytes);
            EXPECT_TRUE(file == FileOfMemory(window));
        });
    }
}

// The page buttons stay usable while a backup runs. The answer to page 1's
// select (step 1 of page 1) makes the dispatcher send the steps read from
// the request buffer, here between the request of block 74 and its answer:
// the backup still takes block 74, asks for every block once, and ends.
TEST_F(LibraryFilesE2eTest, ASelectDuringABackupLeavesTheBackupItsBlockRequest) {
    using Answer = fake::ConfigMemory::Answer;
    const fake::BlockRange window = fake::SceneModeBlocks(3);
    ASSERT_EQ(window.first, 73);
    // Mode 3 (index 2), [5..6] as the request of block 74 left them.
    const Bytes stepsRead = fake::FromHex("FA 08 23 B3 02 00 4A 24");
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "paced line" : "unpaced line");
        line.PaceAtLineRate(paced);
        InEditor(3, [&](ui::Dialog& lib) {
            memory.Inject(Answer::Block, {kLibraryKind, 74}, fake::ConfigMemory::Fault::Held);
            const std::string path = PathOf(paced ? "paced.kvr" : "unpaced.kvr");
            driver.ClearFileDialogs();
            driver.AnswerFileDialogs({Chosen(path)});
            const size_t requestsBefore = memory.BlockRequests().size();
            const int asked = memory.Asked(Answer::Block, {kLibraryKind, 74});
            input::Click(lib, L::kBackupButton);
            ASSERT_TRUE(PumpLongUntil([&] { return memory.Asked(Answer::Block, {kLibraryKind, 74}) > asked; }));

            input::Click(lib, L::kPageButtons[0]);
            ASSERT_TRUE(WaitUntilSent(stepsRead));
            ASSERT_TRUE(line.WaitForRepliesSent());
            // Twenty passes of the watch thread, each with its pause, take
            // over 100 ms: a configuration backup would have repeated its
            // request by then; this one waits.
            const int passes = g_WatchLoopCount;
            ASSERT_TRUE(PumpUntil([&] { return g_WatchLoopCount >= passes + 20; }));
            EXPECT_EQ(memory.Asked(Answer::Block, {kLibraryKind, 74}), asked + 1);
            memory.SendHeld();

            WaitForTheEnd(lib, "备份完成!");
            EXPECT_EQ(CountSent(stepsRead), 1u) << "the steps read is not repeated";
            EXPECT_EQ(RequestsSince(requestsBefore), RequestsOf(window));
            EXPECT_TRUE(ReadFile(path) == FileOfMemory(window));
        });
    }
    line.PaceAtLineRate(false);
}

// On a paced line the controller pauses 40 ms inside a record, just before
// a byte CA (what an air-conditioner status begins with), and sends the
// rest a byte a millisecond: the backup takes the record whole, asks for no
// block twice, and ends with every block in its file.
TEST_F(LibraryFilesE2eTest, ARecordPausedJustBeforeAByteCaIsTakenWhole) {
    using Answer = fake::ConfigMemory::Answer;
    const fake::BlockRange window = fake::SceneModeBlocks(1);
    const int paused = window.first + 10;
    fake::BlockData data = *memory.Block(kLibraryKind, paused);
    std::replace(data.begin(), data.end(), uint8_t{0xCA}, uint8_t{0x00});
    data[289] = 0xCA;  // byte 300 of the record
    memory.SetBlock(kLibraryKind, paused, data);
    line.PaceAtLineRate(true);
    InEditor(1, [&](ui::Dialog& lib) {
        memory.Inject(Answer::Block, {kLibraryKind, paused}, fake::ConfigMemory::Fault::CutAtCa);
        const std::string path = PathOf("paused.kvr");
        driver.ClearFileDialogs();
        driver.AnswerFileDialogs({Chosen(path)});
        const size_t requestsBefore = memory.BlockRequests().size();
        input::Click(lib, L::kBackupButton);
        ASSERT_TRUE(PumpLongUntil([&] { return memory.Asked(Answer::Block, {kLibraryKind, paused}) == 1; }));
        ASSERT_TRUE(line.WaitForRepliesSent());
        memory.SendHeld(40, 1);

        WaitForTheEnd(lib, "备份完成!");
        EXPECT_EQ(RequestsSince(requestsBefore), RequestsOf(window));
        EXPECT_TRUE(ReadFile(path) == FileOfMemory(window));
    });
    line.PaceAtLineRate(false);
}

TEST_F(LibraryFilesE2eTest, AFileOfSceneModeThreeLoadedInModeFiveGoesToModeFivesBlocks) {
    const std::string path = PathOf("scene3.kvr");
    const fake::BlockRange from = fake::SceneModeBlocks(3);
    WriteFile(path, StoredFile(from.first, 11));
    InEditor(5, [&](ui::Dialog& lib) {
        driver.ClearFileDialogs();
        driver.AnswerFileDialogs({std::vector<std::string>{path}});
        input::Click(lib, L::kLoadButton);
        const auto dialogs = driver.FileDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_TRUE(dialogs[0].request.open);
        EXPECT_EQ(dialogs[0].request.defaultExt, "*.kvr");
        EXPECT_EQ(dialogs[0].request.filter, "KVR File (*.kvr)|*.kvr|All Files (*.*)|*.*||");
        EXPECT_EQ(lib.Item(L::kCopyStatus).Text(), "正在加载,请稍候…………");
        EXPECT_TRUE(lib.Item(L::kBackupBlockText).Visible()) << "the scene editor shows it from the start";

        WaitForTheEnd(lib, "加载完成!");
        const auto writes = memory.Writes();
        ASSERT_EQ(writes.size(), 32u);
        const fake::BlockRange to = fake::SceneModeBlocks(5);
        EXPECT_EQ(to.first, 137);
        for (int i = 0; i < 32; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(writes[static_cast<size_t>(i)], (std::pair<uint8_t, int>{kLibraryKind, to.first + i}));
            EXPECT_TRUE(memory.Block(kLibraryKind, to.first + i) ==
                        fake::BlockContent(11, kLibraryKind, from.first + i));
        }
    });
}

// A controller that falls silent in the middle of a library backup, which
// has no time-out of its own: the user closes the editor and opens it again.
// "备份" 2 s after the last answer is refused and changes nothing; 11 s
// after it, the silent backup is given up as "断开" gives it up (its file
// closed with the records it had, the controller and the port back at the
// normal speed) and the new backup runs to its end. The clock is the
// machine's, moved on by the test.
TEST_F(LibraryFilesE2eTest, ABackupStartedAfterTenSilentSecondsReplacesTheSilentOne) {
    using Answer = fake::ConfigMemory::Answer;
    class MovedClock final : public platform::Clock {
    public:
        uint32_t TickCount() override { return platform::SystemClock().TickCount() + ahead_.load(); }
        void Sleep(uint32_t ms) override { platform::SystemClock().Sleep(ms); }
        void MoveOn(uint32_t ms) { ahead_ += ms; }

    private:
        std::atomic<uint32_t> ahead_{0};
    };
    // It outlives the watch thread, which may still read it after the test.
    static MovedClock clock;
    struct Installed {
        Installed() { platform::SetClock(&clock); }
        ~Installed() { platform::SetClock(nullptr); }
    } installed;

    const fake::BlockRange window = fake::SceneModeBlocks(3);
    const std::string silent = PathOf("silent.kvr");
    const std::string next = PathOf("next.kvr");
    const auto backUp = [&](ui::Dialog& lib, const std::string& path) {
        driver.ClearBoxes();
        driver.ClearFileDialogs();
        driver.AnswerFileDialogs({Chosen(path)});
        input::Click(lib, L::kBackupButton);
    };
    MainWindowTest::RunConnected([&](ui::Dialog&) {
        OpenSceneEditor(
            3, {[&](ui::Dialog& lib) {
                    // Four records, then nothing.
                    memory.Inject(Answer::Block, {kLibraryKind, window.first + 4}, fake::ConfigMemory::Fault::Silent);
                    backUp(lib, silent);
                    ASSERT_TRUE(PumpLongUntil([&] {
                        return memory.Asked(Answer::Block, {kLibraryKind, window.first + 4}) == 1;
                    }));
                    ASSERT_TRUE(line.WaitForRepliesSent());
                    PassesOn();
                    EXPECT_EQ(ReadFile(silent).size(), 4 * 527u);
                },
                [&](ui::Dialog& lib) {
                    const auto rate = line.BaudRate();
                    clock.MoveOn(2000);
                    backUp(lib, next);
                    const auto boxes = driver.Boxes();
                    ASSERT_EQ(boxes.size(), 1u);
                    EXPECT_EQ(boxes[0].request.text, "正在传输数据,请等待当前传输完成!");
                    EXPECT_EQ(boxes[0].request.caption, "提示");
                    EXPECT_TRUE(SentBeforeMarker().empty());
                    EXPECT_FALSE(std::filesystem::exists(next));
                    EXPECT_EQ(g_TransferFilePath, silent);
                    EXPECT_EQ(g_LibraryBackupSource, 1);
                    EXPECT_EQ(line.BaudRate(), rate);
                    EXPECT_TRUE(lib.Item(L::kBackupButton).Enabled());

                    clock.MoveOn(9000);
                    memory.ClearFaults();
                    const size_t requestsBefore = memory.BlockRequests().size();
                    const size_t mark = line.FrameCount();
                    backUp(lib, next);
                    EXPECT_FALSE(BoxShown("正在传输数据,请等待当前传输完成!"));
                    WaitForTheEnd(lib, "备份完成!");
                    // The return to the normal speed, then the new backup's speed request.
                    std::vector<uint8_t> speeds;
                    const auto frames = line.Frames();
                    for (size_t i = mark; i < frames.size(); ++i)
                        if (fake::Command(CMD_SYS_PARAMS_WRITE)(frames[i])) speeds.push_back(frames[i].bytes[5]);
                    ASSERT_GE(speeds.size(), 2u);
                    EXPECT_EQ(speeds[0], 0x96);
                    EXPECT_EQ(speeds[1], 0xA6);
                    EXPECT_EQ(RequestsSince(requestsBefore), RequestsOf(window));
                    EXPECT_TRUE(ReadFile(next) == FileOfMemory(window));
                    EXPECT_EQ(ReadFile(silent).size(), 4 * 527u) << "closed as it stood";
                }});
    });
}

// A load sets its own port to the normal rate at once after its return
// frame, and the controller answers that frame at the transfer rate it
// leaves: the answer is lost. The next page write still carries the normal
// speed, and both ends stay at 9600: "复位/呼叫" on "中控编程", and the
// protocol type on "全局设置" (the tab reads the DMX timing as it shows, which
// nothing here answers, so no parameter read comes in between).
TEST_F(LibraryFilesE2eTest, APageWriteAfterALoadWhoseReturnFrameWentUnansweredCarriesTheNormalSpeed) {
    struct Row {
        const char* what;
        int tab;
        std::function<void()> write;
        size_t byte;
        uint8_t value;
    };
    const Row rows[] = {
        {"复位/呼叫", 3, [] { input::Click(g_CentralTabDlg, Dialog4::kResetCallRadio); }, 6, 1},
        {"protocol type", 4, [] { input::ChooseItem(g_StaticSetDlg, CStaticSetDialog::kProtocolTypeList, 1); }, 7, 2},
    };
    const std::string path = PathOf("scene3.kvr");
    WriteFile(path, StoredFile(fake::SceneModeBlocks(3).first, 11));
    controller.AnswerReturnAtTransferRate(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MainWindowTest::RunConnected([&](ui::Dialog& main) {
            OpenSceneEditor(5, [&](ui::Dialog& lib) {
                driver.ClearFileDialogs();
                driver.AnswerFileDialogs({Chosen(path)});
                const int answered = controller.ParameterWritesAnswered();
                input::Click(lib, L::kLoadButton);
                WaitForTheEnd(lib, "加载完成!");
                PassesOn();
                EXPECT_EQ(controller.ParameterWritesAnswered(), answered + 1) << "the speed request only";
            });
            input::ChooseTab(main, CVelmoraDlg::kTabControl, row.tab);
            PassesOn();
            driver.Pump();
            const size_t mark = line.FrameCount();
            const int answered = controller.ParameterWritesAnswered();
            row.write();
            ASSERT_TRUE(PumpUntil([&] { return controller.ParameterWritesAnswered() > answered; }));
            ASSERT_TRUE(PumpUntil([&] { return Held(g_SystemParamFrame)[0] == 0xFD; })) << "its answer handled";
            std::vector<Bytes> writes;
            const auto frames = line.Frames();
            for (size_t i = mark; i < frames.size(); ++i)
                if (fake::Command(CMD_SYS_PARAMS_WRITE)(frames[i])) writes.push_back(frames[i].bytes);
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0][5], 0x96);
            EXPECT_EQ(writes[0][row.byte], row.value);
            EXPECT_EQ(line.BaudRate(), 9600u);
            EXPECT_EQ(controller.CurrentBaud(), 9600u);
        });
    }
}

// What ends before anything goes out: a cancelled dialog, a file that is no
// library file, a mode without a window. Nothing is sent, no transfer is
// marked, and the editor is as before.
TEST_F(LibraryFilesE2eTest, CancelRefusedFilesAndModesWithoutAWindowSendNothing) {
    const std::string empty = PathOf("empty.kvr");
    const std::string shortFile = PathOf("short.kvr");
    WriteFile(empty, {});
    Bytes file = StoredFile(fake::SceneModeBlocks(2).first, 3);
    file.pop_back();
    WriteFile(shortFile, file);

    struct Row {
        const char* what;
        std::function<void(ui::Dialog&)> act;
        // The file dialog's answer; nothing: no dialog is to be shown.
        std::optional<std::optional<std::vector<std::string>>> dialog;
        const char* box;  // the message, or none
    };
    const auto click = [](int id) { return [id](ui::Dialog& lib) { input::Click(lib, id); }; };
    const auto withMode = [](libraries::Library library, int mode, bool backup) {
        return [=](ui::Dialog&) {
            const libraries::Editor opening{library, mode, g_SceneLightsDlg.EditorOfOpening().openedAt};
            backup ? libraries::BackupLibrary(opening) : libraries::LoadLibrary(opening);
        };
    };
    using libraries::Library;
    const Row rows[] = {
        {"backup cancelled", click(L::kBackupButton), Cancelled(), nullptr},
        {"load cancelled", click(L::kLoadButton), Cancelled(), nullptr},
        {"an empty file", click(L::kLoadButton), Chosen(empty), "此文件为空文件,请重新选择!"},
        {"a file one byte short", click(L::kLoadButton), Chosen(shortFile), "数据类型错误,请重新选择!"},
        {"scene \"保持\" backed up", withMode(Library::Scene, 16, true), std::nullopt, "此模式不可备份或加载!"},
        {"scene index -1 loaded", withMode(Library::Scene, -1, false), std::nullopt, "此模式不可备份或加载!"},
        {"voice mode 9 backed up", withMode(Library::Voice, 9, true), std::nullopt, "此模式不可备份或加载!"},
        {"voice mode 0 loaded", withMode(Library::Voice, 0, false), std::nullopt, "此模式不可备份或加载!"},
    };
    InEditor(2, [&](ui::Dialog& lib) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            driver.ClearBoxes();
            driver.ClearFileDialogs();
            if (row.dialog) driver.AnswerFileDialogs({*row.dialog});
            row.act(lib);
            EXPECT_EQ(driver.FileDialogs().size(), row.dialog ? 1u : 0u);
            const auto boxes = driver.Boxes();
            ASSERT_EQ(boxes.size(), row.box ? 1u : 0u);
            if (row.box) {
                EXPECT_EQ(boxes[0].request.text, row.box);
                EXPECT_EQ(boxes[0].request.caption, "提示");
            }
            EXPECT_TRUE(SentBeforeMarker().empty());
            EXPECT_EQ(g_LibraryBackupSource, 0);
            EXPECT_EQ(g_LibraryLoadSource, 0);
            EXPECT_TRUE(lib.Item(L::kBackupButton).Enabled());
            EXPECT_TRUE(lib.Item(L::kLoadButton).Enabled());
            EXPECT_FALSE(lib.Item(L::kCopyStatus).Visible());
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2) << "no file created";
        }
    });
}

// The voice editor's files: one voice-side mode is blocks 32m + 569 to
// 32m + 600 (mode 3: 665 to 696).
TEST_F(LibraryFilesE2eTest, AVoiceBackupReadsItsModesWindowAndTheNextStepsReadCarriesItsLastBlock) {
    const fake::BlockRange window = fake::VoiceModeBlocks(3);
    EXPECT_EQ(window.first, 665);
    InVoiceEditor(3, [&](ui::Dialog& lib) {
        const std::string path = PathOf("voice3.kvr");
        driver.ClearFileDialogs();
        driver.AnswerFileDialogs({Chosen(path)});
        const size_t requestsBefore = memory.BlockRequests().size();
        input::Click(lib, V::kBackupButton);
        const auto dialogs = driver.FileDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_FALSE(dialogs[0].request.open);
        EXPECT_EQ(dialogs[0].request.defaultName, "HX-930声控灯库模式3.kvr");
        EXPECT_EQ(dialogs[0].request.filter, "All Files (*.*)|*.*||");
        EXPECT_EQ(lib.Item(V::kCopyStatus).Text(), "正在备份,请稍候…………");
        EXPECT_EQ(g_LibraryBackupSource, 2);

        WaitForTheEnd(lib, "备份完成!");
        EXPECT_EQ(RequestsSince(requestsBefore), RequestsOf(window));
        for (const char* request : {"FA 08 41 B3 04 02 99 95", "FA 08 41 B3 04 02 B8 B4"})
            EXPECT_TRUE(Sent(fake::FromHex(request))) << request;
        const Bytes file = ReadFile(path);
        EXPECT_EQ(file.size(), kLibraryFileBytes);
        EXPECT_TRUE(file == FileOfMemory(window));

        // The steps read after the answer to step 1 of page 1 carries [5..6]
        // as the request buffer holds them: the last block read.
        SentBeforeMarker();
        input::Click(lib, V::kPageButtons[0]);
        EXPECT_TRUE(WaitUntilSent(fake::FromHex("FA 08 28 B3 03 02 B8 9A")));
    });
}

TEST_F(LibraryFilesE2eTest, AVoiceBackupProposesTheModesName) {
    struct Row {
        int mode;
        const char* name;
    } const rows[] = {
        {6, "HX-930声控灯库模式6.kvr"},
        {7, "HX-930声控灯库喝彩模式.kvr"},
        {8, "HX-930声控灯库倒彩模式.kvr"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        InVoiceEditor(row.mode, [&](ui::Dialog& lib) {
            driver.ClearFileDialogs();
            driver.AnswerFileDialogs({Cancelled()});
            input::Click(lib, V::kBackupButton);
            const auto dialogs = driver.FileDialogs();
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0].request.defaultName, row.name);
            EXPECT_TRUE(SentBeforeMarker().empty());
            EXPECT_EQ(g_LibraryBackupSource, 0);
        });
    }
}

// The voice editor shows its block text from the load's first
// acknowledgement on, not from its start.
TEST_F(LibraryFilesE2eTest, AVoiceLoadAfterABackupShowsItsBlockFromTheFirstAcknowledgement) {
    const std::string path = PathOf("voice2.kvr");
    const fake::BlockRange from = fake::VoiceModeBlocks(2);
    WriteFile(path, StoredFile(from.first, 5));
    InVoiceEditor(3, [&](ui::Dialog& lib) {
        // A backup first, whose end hides the block text.
        driver.ClearFileDialogs();
        driver.AnswerFileDialogs({Chosen(PathOf("voice3.kvr"))});
        input::Click(lib, V::kBackupButton);
        WaitForTheEnd(lib, "备份完成!");
        ASSERT_TRUE(memory.Writes().empty());

        driver.ClearBoxes();
        driver.ClearFileDialogs();
        driver.AnswerFileDialogs({Chosen(path)});
        // Nothing the controller answers is handled before the start has
        // shown what it shows.
        g_ComLink.PauseWatch();
        input::Click(lib, V::kLoadButton);
        const auto dialogs = driver.FileDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_TRUE(dialogs[0].request.open);
        EXPECT_EQ(dialogs[0].request.filter, "KVR File (*.kvr)|*.kvr|All Files (*.*)|*.*||");
        EXPECT_EQ(lib.Item(V::kCopyStatus).Text(), "正在加载,请稍候…………");
        EXPECT_TRUE(lib.Item(V::kCopyStatus).Visible());
        EXPECT_FALSE(lib.Item(V::kBackupBlockText).Visible()) << "not at the start";
        g_SerialWatchThread.Resume();
        ASSERT_TRUE(PumpLongUntil([&] { return lib.Item(V::kBackupBlockText).Visible(); }));
        EXPECT_FALSE(memory.Writes().empty()) << "shown once a record is acknowledged";

        WaitForTheEnd(lib, "加载完成!");
        const auto writes = memory.Writes();
        ASSERT_EQ(writes.size(), 32u);
        const fake::BlockRange to = fake::VoiceModeBlocks(3);
        for (int i = 0; i < 32; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(writes[static_cast<size_t>(i)], (std::pair<uint8_t, int>{kLibraryKind, to.first + i}));
            EXPECT_TRUE(memory.Block(kLibraryKind, to.first + i) ==
                        fake::BlockContent(5, kLibraryKind, from.first + i));
        }
    });
}

// The voice tab can select any mode byte; an opening for a mode of no
// library window is refused at both buttons before a file is chosen.
TEST_F(LibraryFilesE2eTest, AVoiceOpeningForModeNineRefusesBackupAndLoadBeforeAnyFileDialog) {
    InVoiceEditor(9, [&](ui::Dialog& lib) {
        ASSERT_EQ(g_VoiceLightsDlg.EditorOfOpening().mode, 9);
        for (int button : {V::kBackupButton, V::kLoadButton}) {
            SCOPED_TRACE(button);
            driver.ClearBoxes();
            driver.ClearFileDialogs();
            input::Click(lib, button);
            EXPECT_TRUE(driver.FileDialogs().empty());
            const auto boxes = driver.Boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].request.text, "此模式不可备份或加载!");
            EXPECT_EQ(boxes[0].request.caption, "提示");
            EXPECT_TRUE(SentBeforeMarker().empty());
            EXPECT_EQ(g_LibraryBackupSource, 0);
            EXPECT_EQ(g_LibraryLoadSource, 0);
            EXPECT_FALSE(lib.Item(V::kCopyStatus).Visible());
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 0) << "no file created";
        }
    });
}

// The controller's word that a copy is done hides the status of the editor
// that asked for the copy, and of no other: the status also shows a backup
// or a load.
TEST_F(LibraryFilesE2eTest, TheEndOfACopyHidesTheStatusOfTheEditorThatAskedOnly) {
    for (const bool voiceAsks : {true, false}) {
        SCOPED_TRACE(voiceAsks ? "the voice editor asks" : "the scene editor asks");
        MainWindowTest::RunConnected([&](ui::Dialog&) {
            // The copy is carried out and its end held back.
            libraries.Withhold({0x2B});
            const auto ask = [&](ui::Dialog& lib) {
                const size_t copies = libraries.Heard(0x2B).size();
                driver.AnswerBoxes({ui::IDYES});
                input::Click(lib, L::kCopyToCurrentButton);
                EXPECT_EQ(g_CopyRequester, voiceAsks ? libraries::kVoiceCopyRequester : libraries::kSceneCopyRequester);
                ASSERT_TRUE(PumpUntil([&] { return libraries.Heard(0x2B).size() > copies; }));
            };
            const auto other = [&](ui::Dialog& lib) {
                ui::Control status = lib.Item(L::kCopyStatus);
                status.SetText("正在备份,请稍候…………");
                status.Show(true);
                line.Send(fake::CopyReport(kModel, true));
                ASSERT_TRUE(PumpUntil([&] { return BoxShown("复制完成!"); }));
                PassesOn();
                driver.Pump();
                EXPECT_TRUE(status.Visible());
            };
            if (voiceAsks) {
                OpenVoiceEditor(3, ask);
                OpenSceneEditor(2, other);
            } else {
                OpenSceneEditor(2, ask);
                OpenVoiceEditor(3, other);
            }
            libraries.Release({0x2B});
        });
    }
}

}  // namespace
