// Backups and loads of the main window and of the library editors' entry
// points against a controller with its configuration memory, through the
// real link, the real serial watch thread and the real dispatcher. The test
// thread is the user-interface thread: it works the window and pumps while
// it waits.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "replies/BlockTransfer.h"
#include "replies/ConfigTransfer.h"
#include "replies/SerialWatchThread.h"
#include "resources/Templates.h"
#include "settings/CStaticSetDialog.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/ConfigMemory.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/PortDirectory.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fake::ConfigMemory;
using Answer = fake::ConfigMemory::Answer;
using Fault = fake::ConfigMemory::Fault;

constexpr uint8_t kModel = 0xB3;
constexpr uint8_t kConfigKinds[] = {1, 2, 3, 6};

enum : int {
    kPortCombo = CVelmoraDlg::kPortList,
    kConnectButton = CVelmoraDlg::kSerialConnectButton,
    kLoadConfigButton = CVelmoraDlg::kLoadConfigButton,
    kBackupConfigButton = CVelmoraDlg::kBackupConfigButton,
    kLightsRadio = CVelmoraDlg::kLoadLightsRadio,
    kAirconRadio = CVelmoraDlg::kLoadAirconRadio,
    kCentralRadio = CVelmoraDlg::kLoadCentralRadio,
    kAllRadio = CVelmoraDlg::kLoadAllRadio,
    kLoadEffectLightsButton = CVelmoraDlg::kLoadEffectLightsButton,
    kBackupEffectLightsButton = CVelmoraDlg::kBackupEffectLightsButton,
    kProgressBar = CVelmoraDlg::kProgressBar,
    kStatusText = CVelmoraDlg::kStatusText,
    kBlockText = CVelmoraDlg::kBlockText,
    kAllOnButton = CVelmoraDlg::kAllOnButton,
};

// The records of a configuration or effect-light file as the tool stores
// them, for blocks `first` to `last` of a kind.
Bytes StoredRecords(uint8_t direction, uint32_t seed, uint8_t kind, int first, int last) {
    Bytes all;
    for (int block = first; block <= last; ++block) {
        const Bytes r = fake::BlockRecord(direction, kModel, kind, block, fake::BlockContent(seed, kind, block), true);
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

// A whole configuration backup of a memory with the standard counts.
Bytes ConfigFileOf(uint32_t seed) {
    Bytes file;
    for (const auto& [kind, count] : ConfigMemory::Setup{}.counts) {
        const Bytes part = StoredRecords(0x80, seed, kind, 1, count);
        file.insert(file.end(), part.begin(), part.end());
    }
    return file;
}

std::map<int, fake::BlockData> ContentOf(uint32_t seed, uint8_t kind, int first, int last, int shift = 0) {
    std::map<int, fake::BlockData> blocks;
    for (int block = first; block <= last; ++block) blocks[block] = fake::BlockContent(seed, kind, block + shift);
    return blocks;
}

// Small counts for the failure paths: a backup is over in a few records.
ConfigMemory::Setup SmallMemory(uint32_t seed = 1) {
    return {.seed = seed, .counts = {{1, 3}, {2, 2}, {3, 2}, {6, 2}}, .libraryBlocks = 64, .effectLightCount = 5};
}

class TransferTest : public e2e::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        char pattern[] = "/tmp/velmora-transfer-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        SetSerialWatchThreadLimits(kSerialWatchThreadLimits);
    }

    void TearDown() override {
        MainWindowTest::TearDown();
        transfer::Abandon();
        SetSerialWatchThreadLimits(kSerialWatchThreadLimits);
        std::filesystem::remove_all(dir);
    }

    void Start(const ConfigMemory::Setup& setup = {}) {
        controller.emplace(line, fake::Controller::Setup{.model = kModel});
        const fake::Controller* c = &*controller;
        memory.emplace(line, setup, [c](std::optional<unsigned> rate) { return c->Hears(rate); });
    }

    bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 4 * fake::kGenerousMs) {
        return driver.PumpUntil(pred, timeoutMs);
    }

    std::optional<ui::test::RecordedBox> BoxWith(const std::string& text) const {
        for (const auto& box : driver.Boxes())
            if (box.request.text == text) return box;
        return std::nullopt;
    }
    // Pumps until a box with the text was shown; it was answered with OK.
    bool WaitForBox(const std::string& text) {
        return PumpUntil([&] { return BoxWith(text).has_value(); });
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : driver.Boxes()) texts.push_back(box.request.text);
        return texts;
    }

    // "连接", then the fixture-library read to its end.
    bool Connect(ui::Dialog& dlg) {
        driver.ClearBoxes();
        ui::input::ChooseItem(dlg, kPortCombo, 0);
        ui::input::Click(dlg, kConnectButton);
        const bool done =
            PumpUntil([&] { return dlg.Item(kConnectButton).Text() == "断开"; }) && WaitForBox("读取完毕");
        driver.ClearBoxes();
        return done;
    }

    // Both ends of the line are back at the normal speed of the settings page.
    bool BackAtNormalSpeed() {
        return PumpUntil([&] {
            return g_StaticSetDlg.m_BaudIndex == 1 && line.BaudRate() == 9600u && controller->CurrentBaud() == 9600u;
        });
    }

    // A user clicks a button once it can be clicked: the end of the library
    // read and the end of a transfer enable the transfer buttons on the watch
    // thread, a moment after their message box.
    void ClickWhenUsable(ui::Dialog& dlg, int button) {
        ASSERT_TRUE(PumpUntil([&] { return dlg.Item(button).Enabled() && dlg.Item(button).Visible(); }))
            << "button " << button;
        ui::input::Click(dlg, button);
    }

    void Backup(ui::Dialog& dlg, int button, const std::string& path) {
        driver.AnswerFileDialogs({std::vector<std::string>{path}});
        ClickWhenUsable(dlg, button);
    }

    void ChooseLoadPart(ui::Dialog& dlg, std::optional<int> radio) {
        for (int id : {kLightsRadio, kAirconRadio, kCentralRadio, kAllRadio})
            dlg.Item(id).SetCheck(radio == id ? 1 : 0);
    }

    // "加载配置" with the radio, OK in the question, the file chosen.
    void LoadConfig(ui::Dialog& dlg, std::optional<int> radio, const std::string& path) {
        ChooseLoadPart(dlg, radio);
        driver.AnswerFileDialogs({std::vector<std::string>{path}});
        ClickWhenUsable(dlg, kLoadConfigButton);
    }

    void LoadEffectLights(ui::Dialog& dlg, const std::string& path) {
        driver.AnswerFileDialogs({std::vector<std::string>{path}});
        ClickWhenUsable(dlg, kLoadEffectLightsButton);
    }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }

    static Bytes ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteFile(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Where a file differs from the expected records: the first record
    // that differs, with its head.
    static std::string FirstDifference(const Bytes& got, const Bytes& expected) {
        if (got == expected) return "same";
        const size_t records = std::max(got.size(), expected.size()) / 527 + 1;
        for (size_t i = 0; i < records; ++i) {
            const auto part = [&](const Bytes& b) {
                const size_t from = std::min(b.size(), i * 527), to = std::min(b.size(), from + 527);
                return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
            };
            if (part(got) != part(expected)) {
                const Bytes g = part(got), e = part(expected);
                return "record " + std::to_string(i) + " of " + std::to_string(got.size() / 527) + ": got " +
                       fake::Hex(std::span(g).first(std::min<size_t>(g.size(), 11))) + ", expected " +
                       fake::Hex(std::span(e).first(std::min<size_t>(e.size(), 11)));
            }
        }
        return "same records, different length";
    }

    // Frames the tool sent from `from` on that start a transfer or belong to
    // one: speed requests, count and block requests, block records.
    std::vector<std::string> TransferFramesSince(size_t from) const {
        std::vector<std::string> sent;
        const auto frames = line.Frames();
        for (size_t i = from; i < frames.size(); ++i) {
            const Bytes& b = frames[i].bytes;
            const bool record = b.size() == 527 && b[0] == 0xAA;
            const bool request = b.size() >= 4 && b[0] == 0xFA &&
                                 (b[2] == 0x82 || b[2] == 0x81 || b[2] == 0x41 || b[2] == 0xD0 || b[2] == 0xC6 ||
                                  b[2] == 0xC7 || b[2] == 0xCB);
            if (record || request) sent.push_back(fake::Hex(std::span(b).first(std::min<size_t>(b.size(), 11))));
        }
        return sent;
    }

    // Everything the tool sent so far has reached the controller: a frame
    // sent now ("全开", FB 0C C0) comes after it on the line.
    bool Flush(ui::Dialog& dlg) {
        const size_t mark = line.FrameCount();
        dlg.Item(kAllOnButton).Enable(true);
        ui::input::Click(dlg, kAllOnButton);
        return PumpUntil([&] {
            const auto frames = line.Frames();
            return std::any_of(frames.begin() + static_cast<long>(std::min(mark, frames.size())), frames.end(),
                               [](const fake::Frame& f) {
                                   return f.bytes == Bytes{0xFB, 0x0C, 0xC0};
                               });
        });
    }

    // How often the tool sent this block record.
    int TimesSent(uint8_t kind, int block) const {
        int n = 0;
        for (const auto& f : line.Frames()) {
            const Bytes& b = f.bytes;
            n += b.size() == 527 && b[8] == kind && b[9] * 256 + b[10] == block;
        }
        return n;
    }

    // The frames from `from` on that take the controller to the normal
    // speed of the settings page (FA 14 D0, model, code 0x96).
    int ReturnSpeedFramesSince(size_t from) const {
        int n = 0;
        const auto frames = line.Frames();
        for (size_t i = from; i < frames.size(); ++i) {
            const Bytes& b = frames[i].bytes;
            n += b.size() == 20 && b[0] == 0xFA && b[1] == 0x14 && b[2] == 0xD0 && b[3] == kModel && b[5] == 0x96;
        }
        return n;
    }

    std::string dir;
    // After the line: they go first, and TearDown has closed the port.
    std::optional<fake::Controller> controller;
    std::optional<ConfigMemory> memory;
};

// --- the good paths ---------------------------------------------------------------

TEST_F(TransferTest, ConfigurationBackupWritesTheBlocksAsStoredAndTheLoadRestoresThem) {
    Start({.seed = 1});
    const std::string path = PathOf("config.kvr");
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        // The window follows the backup: the controller falls silent at
        // block 20 of kind 1 until the faults are cleared.
        memory->Inject(Answer::Block, {1, 20}, Fault::Silent);
        Backup(dlg, kBackupConfigButton, path);
        ASSERT_TRUE(PumpUntil([&] { return memory->Asked(Answer::Block, {1, 20}) >= 1; }));
        // The bar moves before the block number is written: wait for both.
        ASSERT_TRUE(
            PumpUntil([&] { return dlg.Item(kProgressBar).Pos() == 19 && dlg.Item(kBlockText).Text() == "13"; }));
        EXPECT_TRUE(dlg.Item(kStatusText).Visible());
        EXPECT_EQ(dlg.Item(kStatusText).Text(), "正在备份配置，请稍候...");
        EXPECT_TRUE(dlg.Item(kProgressBar).Visible());
        EXPECT_EQ(dlg.Item(kBlockText).Text(), "13");
        EXPECT_EQ(line.BaudRate(), 115200u) << "高速";
        memory->ClearFaults();  // the repeated request is answered
        ASSERT_TRUE(WaitForBox("备份完成!"));
        EXPECT_EQ(BoxWith("备份完成!")->request.caption, "提示");
        EXPECT_FALSE(dlg.Item(kStatusText).Visible());
        EXPECT_FALSE(dlg.Item(kProgressBar).Visible());
        ASSERT_TRUE(BackAtNormalSpeed());
        EXPECT_EQ(dlg.Item(kAllRadio).Check(), 1);

        const Bytes file = ReadFile(path);
        EXPECT_EQ(file.size(), 80u * 527);
        EXPECT_TRUE(file == ConfigFileOf(1)) << FirstDifference(file, ConfigFileOf(1));

        // Another memory content, then the load of "全部" restores it.
        for (uint8_t kind : kConfigKinds)
            for (const auto& [block, data] : ContentOf(7, kind, 1, memory->Settings().counts.at(kind)))
                memory->SetBlock(kind, block, data);
        driver.ClearBoxes();
        LoadConfig(dlg, kAllRadio, path);
        ASSERT_TRUE(WaitForBox("加载完成")) << ::testing::PrintToString(BoxTexts());
        EXPECT_EQ(BoxWith("加载完成")->request.caption, "提示");
        EXPECT_FALSE(dlg.Item(kStatusText).Visible());
        EXPECT_FALSE(dlg.Item(kProgressBar).Visible());
        ASSERT_TRUE(BackAtNormalSpeed());
    });
    for (uint8_t kind : kConfigKinds) {
        SCOPED_TRACE(int(kind));
        EXPECT_TRUE(memory->Kind(kind) == ContentOf(1, kind, 1, memory->Settings().counts.at(kind)));
    }
    // Kind 5 gets the lights' blocks 21 to 37 as its blocks 1 to 17.
    EXPECT_TRUE(memory->Kind(5) == ContentOf(1, 1, 1, 17, 20));
    const auto writes = memory->Writes();
    ASSERT_EQ(writes.size(), 97u) << "every record once, then the 17 of kind 5";
    EXPECT_EQ(writes[40], (std::pair<uint8_t, int>{2, 1}));
    EXPECT_EQ(writes[80], (std::pair<uint8_t, int>{5, 1}));
    EXPECT_EQ(writes[96], (std::pair<uint8_t, int>{5, 17}));
}

TEST_F(TransferTest, EachLoadPartRestoresJustItsKinds) {
    struct Case {
        const char* what;
        int radio;
        std::vector<uint8_t> restored;  // the kinds that get the file's content
        bool kindFive;                  // kind 5 gets lights blocks 21..37
        const char* end;
    } const cases[] = {
        {"灯光", kLightsRadio, {1, 6}, false, "加载完成!"},
        {"空调", kAirconRadio, {2}, false, "加载完成!"},
        {"中控", kCentralRadio, {3}, true, "加载完成"},
    };
    Start({.seed = 2});
    const std::string path = PathOf("parts.kvr");
    WriteFile(path, ConfigFileOf(1));
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Every case starts from the memory's own content.
            for (uint8_t kind : kConfigKinds)
                for (const auto& [block, data] : ContentOf(2, kind, 1, memory->Settings().counts.at(kind)))
                    memory->SetBlock(kind, block, data);
            for (const auto& [block, data] : ContentOf(2, 5, 1, 17)) memory->SetBlock(5, block, data);
            driver.ClearBoxes();
            LoadConfig(dlg, c.radio, path);
            ASSERT_TRUE(WaitForBox(c.end)) << ::testing::PrintToString(BoxTexts());
            ASSERT_TRUE(BackAtNormalSpeed());
            for (uint8_t kind : kConfigKinds) {
                SCOPED_TRACE(int(kind));
                const bool restored = std::count(c.restored.begin(), c.restored.end(), kind) > 0;
                EXPECT_TRUE(memory->Kind(kind) ==
                            ContentOf(restored ? 1 : 2, kind, 1, memory->Settings().counts.at(kind)));
            }
            EXPECT_TRUE(memory->Kind(5) == (c.kindFive ? ContentOf(1, 1, 1, 17, 20) : ContentOf(2, 5, 1, 17)));
        }
    });
}

TEST_F(TransferTest, EffectLightBackupAndLoadRoundTrip) {
    Start({.seed = 3, .effectLightCount = 40});
    const std::string path = PathOf("effects.kvr");
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        Backup(dlg, kBackupEffectLightsButton, path);
        ASSERT_TRUE(WaitForBox("备份完成!"));
        ASSERT_TRUE(BackAtNormalSpeed());
        EXPECT_TRUE(ReadFile(path) == StoredRecords(0x80, 3, 4, 1, 40))
            << FirstDifference(ReadFile(path), StoredRecords(0x80, 3, 4, 1, 40));
        ASSERT_TRUE(PumpUntil([&] {
            return dlg.Item(kLoadEffectLightsButton).Enabled() && dlg.Item(kBackupEffectLightsButton).Enabled();
        }));

        for (const auto& [block, data] : ContentOf(8, 4, 1, 40)) memory->SetBlock(4, block, data);
        driver.ClearBoxes();
        LoadEffectLights(dlg, path);
        ASSERT_TRUE(WaitForBox("加载完成")) << ::testing::PrintToString(BoxTexts());
        ASSERT_TRUE(BackAtNormalSpeed());
        ASSERT_TRUE(PumpUntil([&] { return dlg.Item(kLoadEffectLightsButton).Enabled(); }));
    });
    const auto kind4 = memory->Kind(4);
    for (int block = 1; block <= 40; ++block) EXPECT_TRUE(kind4.at(block) == fake::BlockContent(3, 4, block)) << block;
    EXPECT_EQ(memory->Writes().size(), 40u);
}

TEST_F(TransferTest, LibraryModeBackupAndLoadIntoAnotherModeAcross255) {
    struct Case {
        const char* what;
        int source, mode;              // backed up
        int targetSource, targetMode;  // loaded into
    } const cases[] = {
        {"scene mode 1 into scene mode 8", 1, 1, 1, 8},
        {"voice mode 1 into scene mode 16", 2, 1, 1, 16},
        {"scene mode 8 into voice mode 6", 1, 8, 2, 6},
        // The older editors write every record as a configuration block,
        // whatever direction the file carries.
        {"voice mode 2 into the older voice editor's boo mode", 2, 2, 4, 8},
        {"scene mode 3 into the older scene editor's mode 5", 1, 3, 3, 5},
    };
    const auto windowOf = [](int source, int mode) {
        const bool scene = source == 1 || source == 3;
        return scene ? fake::SceneModeBlocks(mode) : fake::VoiceModeBlocks(mode);
    };
    Start({.seed = 4});
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const fake::BlockRange from = windowOf(c.source, c.mode);
            const fake::BlockRange to = windowOf(c.targetSource, c.targetMode);
            const std::string path =
                PathOf(std::string("library-") + std::to_string(c.source) + "-" + std::to_string(c.mode) + ".kvr");
            // What the memory holds now (an earlier case may have loaded it).
            Bytes expected;
            std::vector<fake::BlockData> source;
            for (int block = from.first; block <= from.last; ++block) {
                source.push_back(*memory->Block(4, block));
                const Bytes r = fake::BlockRecord(0x40, kModel, 4, block, source.back(), true);
                expected.insert(expected.end(), r.begin(), r.end());
            }
            driver.ClearBoxes();
            ASSERT_TRUE(transfer::StartLibraryBackup(c.source, c.mode, path));
            ASSERT_TRUE(WaitForBox("备份完成!"));
            ASSERT_TRUE(BackAtNormalSpeed());
            const Bytes file = ReadFile(path);
            EXPECT_EQ(file.size(), 16864u);
            EXPECT_TRUE(file == expected) << FirstDifference(file, expected);

            const size_t writesBefore = memory->Writes().size();
            driver.ClearBoxes();
            ASSERT_TRUE(transfer::StartLibraryLoad(c.targetSource, c.targetMode, path));
            ASSERT_TRUE(WaitForBox("加载完成!"));
            ASSERT_TRUE(BackAtNormalSpeed());
            const auto writes = memory->Writes();
            ASSERT_EQ(writes.size() - writesBefore, 32u);
            for (int i = 0; i < 32; ++i) {
                EXPECT_EQ(writes[writesBefore + static_cast<size_t>(i)], (std::pair<uint8_t, int>{4, to.first + i}));
                EXPECT_TRUE(memory->Block(4, to.first + i) == source[static_cast<size_t>(i)]) << i;
            }
        }
    });
}

TEST_F(TransferTest, OlderControllerBackupWritesItsSeventyTwoByteRecords) {
    Start({.legacy = true});
    const std::string path = PathOf("older.kvr");
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        Backup(dlg, kBackupConfigButton, path);
        ASSERT_TRUE(WaitForBox("备份完成!"));
        ASSERT_TRUE(BackAtNormalSpeed());
    });
    // Kinds 1, 2 and 3 from record 1 to their counts, as stored: FA .. C7, new sum.
    Bytes expected;
    for (uint8_t kind : {1, 2, 3}) {
        for (const auto& [number, data] : memory->LegacyKind(kind)) {
            Bytes r{0xFA, 0x48, 0xC7, kModel, kind, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)};
            r.insert(r.end(), data.begin(), data.end());
            r.push_back(static_cast<uint8_t>(std::accumulate(r.begin(), r.end(), 0u)));
            expected.insert(expected.end(), r.begin(), r.end());
        }
    }
    EXPECT_TRUE(ReadFile(path) == expected) << ReadFile(path).size();
}

// On a line that takes its time (115200 baud, 10 bit times a byte) a record
// needs longer than the backup waits before it repeats a request: the
// controller then answers the request and its repeat, and still every block
// is stored once.
TEST_F(TransferTest, OnAPacedLineRepeatedRequestsStoreEachBlockOnce) {
    Start(SmallMemory(11));
    const std::string path = PathOf("paced.kvr");
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        line.PaceAtLineRate(true);
        Backup(dlg, kBackupConfigButton, path);
        ASSERT_TRUE(WaitForBox("备份完成!")) << ::testing::PrintToString(BoxTexts());
        ASSERT_TRUE(BackAtNormalSpeed());
        Bytes expected;
        for (const auto& [kind, count] : SmallMemory().counts) {
            const Bytes part = StoredRecords(0x80, 11, kind, 1, count);
            expected.insert(expected.end(), part.begin(), part.end());
        }
        EXPECT_TRUE(ReadFile(path) == expected) << FirstDifference(ReadFile(path), expected);

        WriteFile(PathOf("standard.kvr"), ConfigFileOf(1));
        driver.ClearBoxes();
        LoadConfig(dlg, kAirconRadio, PathOf("standard.kvr"));
        ASSERT_TRUE(WaitForBox("加载完成!")) << ::testing::PrintToString(BoxTexts());
        ASSERT_TRUE(BackAtNormalSpeed());
    });
    EXPECT_TRUE(memory->Kind(2) == ContentOf(1, 2, 1, 8));
}

// --- faults of the controller -----------------------------------------------------

// Answers that come twice or with bad sums: the file and the memory still
// come out exact, each record once.
TEST_F(TransferTest, RepeatedAndCorruptedAnswersLeaveFileAndMemoryExact) {
    struct Case {
        const char* what;
        Answer answer;
        ConfigMemory::Target at;
        Fault fault;
    } const cases[] = {
        {"the count reply of kind 2 with a bad sum", Answer::Count, {2}, Fault::BadSum},
        {"block 2 of kind 1 answered twice", Answer::Block, {1, 2}, Fault::Twice},
        {"block 3 of kind 1 with a bad sum", Answer::Block, {1, 3}, Fault::BadSum},
        {"the acknowledgement of kind 2 block 4 with a bad sum", Answer::Ack, {2, 4}, Fault::BadSum},
        {"the acknowledgement of kind 2 block 5 sent twice", Answer::Ack, {2, 5}, Fault::Twice},
    };
    Start(SmallMemory(5));
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string path = PathOf("faults.kvr");
            memory->ClearFaults();
            memory->Inject(c.answer, c.at, c.fault);
            driver.ClearBoxes();
            Backup(dlg, kBackupConfigButton, path);
            ASSERT_TRUE(WaitForBox("备份完成!")) << ::testing::PrintToString(BoxTexts());
            ASSERT_TRUE(BackAtNormalSpeed());
            // What the memory holds now (an earlier case loaded kind 2).
            Bytes expected;
            for (const auto& [kind, count] : SmallMemory().counts) {
                for (int block = 1; block <= count; ++block) {
                    const Bytes r = fake::BlockRecord(0x80, kModel, kind, block, *memory->Block(kind, block), true);
                    expected.insert(expected.end(), r.begin(), r.end());
                }
            }
            EXPECT_TRUE(ReadFile(path) == expected) << FirstDifference(ReadFile(path), expected);

            // The load's ends need the standard counts.
            const std::string standard = PathOf("standard.kvr");
            WriteFile(standard, ConfigFileOf(1));
            for (const auto& [block, data] : ContentOf(9, 2, 1, 8)) memory->SetBlock(2, block, data);
            driver.ClearBoxes();
            LoadConfig(dlg, kAirconRadio, standard);
            ASSERT_TRUE(WaitForBox("加载完成!")) << ::testing::PrintToString(BoxTexts());
            ASSERT_TRUE(BackAtNormalSpeed());
            EXPECT_TRUE(memory->Kind(2) == ContentOf(1, 2, 1, 8));
        }
    });
}

TEST_F(TransferTest, LibraryBlocksWithBadSumsOrTrailersAreAskedForAgain) {
    struct Case {
        const char* what;
        Fault fault;
    } const cases[] = {{"bad sum", Fault::BadSum}, {"bad trailer", Fault::BadTrailer}};
    Start({.seed = 6});
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string path = PathOf("library.kvr");
            memory->ClearFaults();
            memory->Inject(Answer::Block, {4, 765}, c.fault);
            driver.ClearBoxes();
            const size_t mark = line.FrameCount();
            ASSERT_TRUE(transfer::StartLibraryBackup(2, 6, path));
            ASSERT_TRUE(WaitForBox("备份完成!")) << ::testing::PrintToString(TransferFramesSince(mark));
            ASSERT_TRUE(BackAtNormalSpeed());
            EXPECT_TRUE(ReadFile(path) == StoredRecords(0x40, 6, 4, 761, 792))
                << FirstDifference(ReadFile(path), StoredRecords(0x40, 6, 4, 761, 792));
        }
    });
}

// A library backup asks for each block once and has no time-out: a record
// sent twice (1054 bytes) reaches the dispatcher as one record and the head
// of another, and the rest of that second copy spoils the next burst.
TEST_F(TransferTest, LibraryBackupGoesOnAfterABlockAnsweredTwice) {
    Start({.seed = 6});
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        memory->Inject(Answer::Block, {4, 765}, Fault::Twice);
        const std::string path = PathOf("library.kvr");
        const size_t mark = line.FrameCount();
        ASSERT_TRUE(transfer::StartLibraryBackup(2, 6, path));
        ASSERT_TRUE(WaitForBox("备份完成!")) << ::testing::PrintToString(TransferFramesSince(mark));
        ASSERT_TRUE(BackAtNormalSpeed());
        EXPECT_TRUE(ReadFile(path) == StoredRecords(0x40, 6, 4, 761, 792))
            << FirstDifference(ReadFile(path), StoredRecords(0x40, 6, 4, 761, 792));
    });
}

TEST_F(TransferTest, UnacknowledgedLoadRecordIsSentSixTimesMoreThenTheLoadFails) {
    Start(SmallMemory());
    const std::string path = PathOf("aircon.kvr");
    WriteFile(path, ConfigFileOf(1));
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        SerialWatchLimits limits = kSerialWatchThreadLimits;
        limits.loadTimeoutMs = 300;
        // Out of the way: only the load time-out resends here.
        limits.quickResendMinMs = 1'000'000;
        limits.quickResendMaxMs = 1'000'001;
        SetSerialWatchThreadLimits(limits);
        memory->Inject(Answer::Ack, {2, 3}, Fault::Silent);
        LoadConfig(dlg, kAirconRadio, path);
        ASSERT_TRUE(WaitForBox("加载数据失败,请重新加载!"));
        EXPECT_EQ(BoxWith("加载数据失败,请重新加载!")->request.caption, "警告");
        EXPECT_EQ(TimesSent(2, 3), 7) << "sent, then six resends";
        EXPECT_EQ(TimesSent(2, 4), 0);
        ASSERT_TRUE(BackAtNormalSpeed());
        EXPECT_FALSE(dlg.Item(kProgressBar).Visible());
        EXPECT_FALSE(dlg.Item(kStatusText).Visible());

        // A new transfer works.
        SetSerialWatchThreadLimits(kSerialWatchThreadLimits);
        memory->ClearFaults();
        driver.ClearBoxes();
        LoadConfig(dlg, kAirconRadio, path);
        ASSERT_TRUE(WaitForBox("加载完成!")) << ::testing::PrintToString(BoxTexts());
        ASSERT_TRUE(BackAtNormalSpeed());
    });
    EXPECT_TRUE(memory->Kind(2) == ContentOf(1, 2, 1, 8));
}

TEST_F(TransferTest, UnansweredBackupFailsAndTheNextBackupWorks) {
    Start(SmallMemory());
    const std::string path = PathOf("silent.kvr");
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        // The request is repeated while the controller is silent; the backup
        // fails when a check finds the last request too old, which the
        // shortened limits make happen at once.
        SerialWatchLimits limits = kSerialWatchThreadLimits;
        limits.backupRepeatMinMs = 51;
        limits.backupRepeatMaxMs = 50;
        limits.backupFailMs = 300;
        SetSerialWatchThreadLimits(limits);
        memory->Inject(Answer::Block, {1, 3}, Fault::Silent);
        Backup(dlg, kBackupConfigButton, path);
        ASSERT_TRUE(WaitForBox("备份配置失败！"));
        ASSERT_TRUE(BackAtNormalSpeed()) << "the controller is told the normal speed too";
        EXPECT_FALSE(dlg.Item(kStatusText).Visible());
        EXPECT_FALSE(dlg.Item(kProgressBar).Visible());
        EXPECT_EQ(g_TransferFileClosed, 1);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"备份配置失败！"}) << "never 备份完成!";

        SetSerialWatchThreadLimits(kSerialWatchThreadLimits);
        memory->ClearFaults();
        driver.ClearBoxes();
        Backup(dlg, kBackupConfigButton, path);
        ASSERT_TRUE(WaitForBox("备份完成!"));
        ASSERT_TRUE(BackAtNormalSpeed());
        EXPECT_EQ(ReadFile(path).size(), 9u * 527);
    });
}

// --- files the tool refuses -------------------------------------------------------

TEST_F(TransferTest, UnusableFilesAreRefusedBeforeAnythingIsSent) {
    Start(SmallMemory());
    const Bytes config = ConfigFileOf(1);
    struct Case {
        const char* what;
        std::function<void(ui::Dialog&, const std::string&)> start;
        Bytes file;
        std::optional<std::string> text;  // the system's own text, where it has one
        const char* caption = "提示";     // nullptr: not checked
    };
    const Bytes library = StoredRecords(0x40, 1, 4, 9, 40);
    const Bytes kindOneOnly(config.begin(), config.begin() + 40 * 527);
    const auto loadConfig = [&](std::optional<int> radio) {
        return [this, radio](ui::Dialog& dlg, const std::string& path) { LoadConfig(dlg, radio, path); };
    };
    const auto loadEffects = [this](ui::Dialog& dlg, const std::string& path) { LoadEffectLights(dlg, path); };
    const auto loadLibrary = [](ui::Dialog&, const std::string& path) {
        EXPECT_FALSE(transfer::StartLibraryLoad(1, 2, path));
    };
    const Case cases[] = {
        {"an empty configuration file", loadConfig(kAllRadio), {}, "此文件为空文件,请重新选择!"},
        {"an empty effect-light file", loadEffects, {}, "此文件为空文件,请重新选择!"},
        {"an empty library file", loadLibrary, {}, "此文件为空文件,请重新选择!"},
        {"a library file as effect-light data", loadEffects, library, "数据类型错误,请重新选择!"},
        {"a configuration file as effect-light data", loadEffects, config, "加载类型错误，请选择摇头灯文件！", nullptr},
        {"a library file one record short", loadLibrary, Bytes(library.begin(), library.end() - 527),
         "数据类型错误,请重新选择!"},
        {"a configuration file as a library", loadLibrary, config, "数据类型错误,请重新选择!"},
        {"a file without the wanted kind", loadConfig(kAirconRadio), kindOneOnly, std::nullopt},
        {"no load part chosen", loadConfig(std::nullopt), config, std::nullopt},
    };
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string path = PathOf("refused.kvr");
            WriteFile(path, c.file);
            driver.ClearBoxes();
            const size_t mark = line.FrameCount();
            c.start(dlg, path);
            ASSERT_TRUE(PumpUntil(
                [&] { return !BoxTexts().empty() && BoxTexts().back() != "下载配置将覆盖原有数据，是否确定下载？"; }));
            if (c.text) {
                EXPECT_EQ(BoxTexts().back(), *c.text);
            }
            if (c.caption) {
                EXPECT_EQ(driver.Boxes().back().request.caption, c.caption);
            }
            EXPECT_EQ(g_TransferFileClosed, 1);
            EXPECT_EQ(g_PendingRequest, PENDING_NONE);
            ASSERT_TRUE(Flush(dlg));
            EXPECT_TRUE(TransferFramesSince(mark).empty()) << ::testing::PrintToString(TransferFramesSince(mark));
        }
        // Then a good file loads.
        WriteFile(PathOf("good.kvr"), config);
        driver.ClearBoxes();
        LoadConfig(dlg, kAirconRadio, PathOf("good.kvr"));
        ASSERT_TRUE(WaitForBox("加载完成!"));
        ASSERT_TRUE(BackAtNormalSpeed());
    });
}

TEST_F(TransferTest, AnUnwritableBackupFileIsToldAndNothingIsSent) {
    Start(SmallMemory());
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        const std::string missingDir = PathOf("no-such-folder/config.kvr");
        struct Case {
            const char* what;
            std::function<void()> start;
        } const cases[] = {
            {"configuration", [&] { Backup(dlg, kBackupConfigButton, missingDir); }},
            {"effect lights", [&] { Backup(dlg, kBackupEffectLightsButton, missingDir); }},
            {"library mode", [&] { EXPECT_FALSE(transfer::StartLibraryBackup(1, 3, missingDir)); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            driver.ClearBoxes();
            const size_t mark = line.FrameCount();
            c.start();
            ASSERT_TRUE(PumpUntil([&] { return !driver.Boxes().empty(); }));
            EXPECT_EQ(g_PendingRequest, PENDING_NONE);
            EXPECT_EQ(g_LibraryBackupSource, 0);
            ASSERT_TRUE(Flush(dlg));
            EXPECT_TRUE(TransferFramesSince(mark).empty()) << ::testing::PrintToString(TransferFramesSince(mark));
        }
        // Then a good path works.
        driver.ClearBoxes();
        Backup(dlg, kBackupConfigButton, PathOf("config.kvr"));
        ASSERT_TRUE(WaitForBox("备份完成!"));
        ASSERT_TRUE(BackAtNormalSpeed());
    });
}

// --- the watch thread beside a transfer start ------------------------------------

// The watch thread appends to the transfer file and reads the transfer
// state: while a start ends the last transfer, opens its file and sets its
// state, the thread waits at the top of a pass (a file the start refuses is
// told in that moment), and it goes on afterwards.
TEST_F(TransferTest, ATransferStartHoldsTheWatchThreadWhileItOpensItsFile) {
    Start(SmallMemory());
    const std::string empty = PathOf("empty.kvr");
    WriteFile(empty, {});
    const std::string missingDir = PathOf("no-such-folder/x.kvr");
    struct Case {
        const char* what;
        std::function<void(ui::Dialog&)> start;
        const char* box;  // the start's own box, shown while the file is handled
    };
    const Case cases[] = {
        {"configuration load", [&](ui::Dialog& dlg) { LoadConfig(dlg, kAllRadio, empty); },
         "此文件为空文件,请重新选择!"},
        {"effect-light load", [&](ui::Dialog& dlg) { LoadEffectLights(dlg, empty); }, "此文件为空文件,请重新选择!"},
        {"library load", [&](ui::Dialog&) { EXPECT_FALSE(transfer::StartLibraryLoad(1, 2, empty)); },
         "此文件为空文件,请重新选择!"},
        {"configuration backup", [&](ui::Dialog& dlg) { Backup(dlg, kBackupConfigButton, missingDir); },
         "文件创建失败,请重新选择!"},
        {"effect-light backup", [&](ui::Dialog& dlg) { Backup(dlg, kBackupEffectLightsButton, missingDir); },
         "文件创建失败,请重新选择!"},
        {"library backup", [&](ui::Dialog&) { EXPECT_FALSE(transfer::StartLibraryBackup(2, 3, missingDir)); },
         "文件创建失败,请重新选择!"},
    };
    std::mutex mu;
    std::map<std::string, bool> parkedAtBox;
    driver.SetBoxAnswerer([&](const ui::MessageBoxRequest& box) {
        if (ui::IsGuiThread()) {
            std::lock_guard lock(mu);
            parkedAtBox[box.text] = g_SerialWatchThread.Parked();
        }
        return static_cast<int>(ui::IDOK);
    });
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(Connect(dlg));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            {
                std::lock_guard lock(mu);
                parkedAtBox.clear();
            }
            driver.ClearBoxes();
            c.start(dlg);
            ASSERT_TRUE(WaitForBox(c.box)) << ::testing::PrintToString(BoxTexts());
            {
                std::lock_guard lock(mu);
                EXPECT_TRUE(parkedAtBox[c.box]) << "the watch thread ran beside the start";
            }
            // And it runs on.
            EXPECT_FALSE(g_SerialWatchThread.PauseRequested());
            const int passes = g_WatchLoopCount;
            EXPECT_TRUE(PumpUntil([&] { return g_WatchLoopCount > passes; }));
        }
    });
}

// Without a running watch thread (no port: the network link) a start leaves
// the thread as it found it.
TEST_F(TransferTest, ATransferStartWakesNoWatchThreadThatWasNotRunning) {
    RunMain([&](ui::Dialog&) {
        ASSERT_TRUE(g_SerialWatchThread.Created());
        ASSERT_TRUE(g_SerialWatchThread.PauseRequested()) << "created suspended";
        const int passes = g_WatchLoopCount;
        g_NetworkMode = 1;
        EXPECT_TRUE(transfer::StartLibraryBackup(1, 1, PathOf("network.kvr")));
        EXPECT_TRUE(g_SerialWatchThread.PauseRequested());
        EXPECT_EQ(g_WatchLoopCount, passes);
        transfer::Abandon();
        g_NetworkMode = 0;
    });
}

// --- the link goes down -------------------------------------------------------------

TEST_F(TransferTest, DisconnectMidTransferEndsItAndNothingStaleFollowsTheReconnect) {
    struct Case {
        const char* what;
        Answer held;
        ConfigMemory::Target at;  // the controller falls silent from this answer on
        std::function<void(ui::Dialog&, const std::string&)> start;
    };
    Start(SmallMemory());
    const std::string loadPath = PathOf("load.kvr");
    WriteFile(loadPath, ConfigFileOf(1));
    // clang-format off
    const Case cases[] = {
        {"backup", Answer::Block, {1, 3}, [this](ui::Dialog& dlg, const std::string&) {
             Backup(dlg, kBackupConfigButton, PathOf("cut.kvr"));
         }},
        {"load", Answer::Ack, {1, 3},
         [this](ui::Dialog& dlg, const std::string& path) { LoadConfig(dlg, kAllRadio, path); }},
        {"library backup", Answer::Block, {4, 11}, [this](ui::Dialog&, const std::string&) {
             EXPECT_TRUE(transfer::StartLibraryBackup(1, 1, PathOf("cut-library.kvr")));
         }},
    };
    // clang-format on
    RunMain([&](ui::Dialog& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(Connect(dlg));
            memory->ClearFaults();
            const int askedBefore = memory->Asked(c.held, c.at);
            memory->Inject(c.held, c.at, Fault::Silent);
            c.start(dlg, loadPath);
            ASSERT_TRUE(PumpUntil([&] { return memory->Asked(c.held, c.at) > askedBefore; }));
            const size_t beforeDisconnect = line.FrameCount();
            ui::input::Click(dlg, kConnectButton);
            ASSERT_EQ(dlg.Item(kConnectButton).Text(), "连接");
            // The controller is first sent back to its normal speed, and it is
            // there without help.
            EXPECT_TRUE(fake::WaitFor([&] { return ReturnSpeedFramesSince(beforeDisconnect) == 1; }));
            ASSERT_TRUE(fake::WaitFor([&] { return controller->CurrentBaud() == 9600u; }))
                << "left at " << controller->CurrentBaud().value_or(0);
            EXPECT_EQ(g_TransferFileClosed, 1);
            EXPECT_EQ(g_PendingRequest, PENDING_NONE);
            EXPECT_EQ(g_LoadActive, 0);
            EXPECT_EQ(g_LibraryBackupSource, 0);
            EXPECT_FALSE(g_BackupRequestTick.load().Armed());
            EXPECT_FALSE(g_LoadResendTick.load().Armed());
            memory->ClearFaults();

            const size_t mark = line.FrameCount();
            ASSERT_TRUE(Connect(dlg));
            ASSERT_TRUE(Flush(dlg));
            EXPECT_TRUE(TransferFramesSince(mark).empty()) << ::testing::PrintToString(TransferFramesSince(mark));

            // A new transfer works.
            driver.ClearBoxes();
            Backup(dlg, kBackupConfigButton, PathOf("after.kvr"));
            ASSERT_TRUE(WaitForBox("备份完成!"));
            ASSERT_TRUE(BackAtNormalSpeed());
            EXPECT_EQ(ReadFile(PathOf("after.kvr")).size(), 9u * 527);
            ui::input::Click(dlg, kConnectButton);
        }
    });
}

}  // namespace
