// Loads at the dispatcher: the acknowledgements of library and configuration
// loads, the walks through a configuration file by radio, the ends with
// their messages and speed frames, and what a load does with bad or repeated
// acknowledgements, records of another type and files that lack what the
// walk looks for; and the disconnect in the middle of a transfer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "replies/BlockTransfer.h"
#include "replies/SerialWatchThread.h"
#include "settings/CStaticSetDialog.h"
#include "tests/transfer/TransferFixture.h"

namespace transfer_test {
namespace {

using LoadStreamTest = TransferTest;

constexpr int kProgressBar = CVelmoraDlg::kProgressBar;
constexpr int kStatusText = CVelmoraDlg::kStatusText;
constexpr int kBlockText = CVelmoraDlg::kBlockText;
constexpr int kLightsRadio = CVelmoraDlg::kLoadLightsRadio;
constexpr int kAirconRadio = CVelmoraDlg::kLoadAirconRadio;
constexpr int kCentralRadio = CVelmoraDlg::kLoadCentralRadio;
constexpr int kAllRadio = CVelmoraDlg::kLoadAllRadio;

std::vector<Bytes> Records(const std::vector<Bytes>& frames) {
    std::vector<Bytes> out;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(out), IsBlockRecord);
    return out;
}

// --- library loads -----------------------------------------------------------------

struct LibraryLoadCase {
    int source;
    int mode;
    int first;  // the window of the mode
};

// A library file of the 32 records of another mode, loaded into the target
// mode's window: each record goes out with the acknowledged block plus one.
TEST_F(LoadStreamTest, LibraryLoadWritesTheTargetWindowAcross255) {
    const LibraryLoadCase cases[] = {
        {1, 8, 233},
        {1, 16, 489},
        {2, 6, 761},
        {2, 1, 601},
    };
    WithWindows([&] {
        for (const LibraryLoadCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "source " << c.source << " mode " << c.mode);
            driver.ClearBoxes();
            NewSleeps();
            std::vector<Bytes> file;
            for (int block = 9; block <= 40; ++block) file.push_back(StoredRecord(0x40, 4, block));
            const std::string path = Path("mode.kvr");
            WriteFile(path, file);
            AtTransferSpeed();
            // As the editor leaves it: the first record read, carrying the
            // first block of the target window; the speed reply sent it.
            OpenForLoad(path, 1);
            SetRecordInFlight(AsSent(file[0], 4, c.first, 0x40));
            g_LibraryLoadSource = c.source;
            (c.source == 1 ? g_SceneLibraryMode : g_VoiceLibraryMode) = c.mode;

            Feed(Ack(0x40, 4, c.first));
            const auto frames = AcknowledgeRecords(0x40);
            std::vector<Bytes> expected;
            for (int i = 1; i < 32; ++i) expected.push_back(AsSent(file[static_cast<size_t>(i)], 4, c.first + i, 0x40));
            expected.push_back(ReturnSpeed(0x48));
            EXPECT_EQ(frames, expected);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"加载完成!"});
            EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"提示"});
            EXPECT_EQ(g_LibraryLoadSource, 0);
            EXPECT_EQ(g_PendingRequest, PENDING_NONE);
            EXPECT_FALSE(g_TransferFile.is_open());
            EXPECT_EQ(g_TransferFileClosed, 1);
            EXPECT_EQ(fake.BaudRate(), 4800u);
            // 150 ms for each acknowledgement.
            const auto sleeps = NewSleeps();
            EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 150u), 32);
        }
    });
}

TEST_F(LoadStreamTest, LibraryLoadStopsAtARecordOfAnotherType) {
    WithWindows([&] {
        std::vector<Bytes> file = StoredFile({{4, 32}}, 0x40);
        file[4] = StoredRecord(0x40, 1, 5);
        const std::string path = Path("mixed.kvr");
        WriteFile(path, file);
        OpenForLoad(path, 1);
        SetRecordInFlight(AsSent(file[0], 4, 9, 0x40));
        g_LibraryLoadSource = 1;
        g_SceneLibraryMode = 1;
        Feed(Ack(0x40, 4, 9));
        const auto frames = AcknowledgeRecords(0x40);
        // Records 2 to 4 went out; the fifth is of type 1, and the load ends.
        ASSERT_EQ(frames.size(), 4u);
        EXPECT_EQ(Records(frames).back(), AsSent(file[3], 4, 12, 0x40));
        EXPECT_EQ(frames.back(), ReturnSpeed(0x48));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"数据类型错误,请重新选择!"});
        EXPECT_EQ(g_LibraryLoadSource, 0);
        EXPECT_FALSE(g_TransferFile.is_open());
    });
}

// The file's last record goes out whatever its type, and its
// acknowledgement ends the load as usual; a record of another type before
// it ends the load at once (above).
TEST_F(LoadStreamTest, TheLastRecordOfALibraryLoadGoesOutWhateverItsType) {
    struct Case {
        const char* what;
        uint8_t direction;  // of the records sent, and of the acknowledgements
        int first;
        std::function<void()> mark;
        const char* box;
    };
    const Case cases[] = {
        {"scene editor, mode 1", 0x40, 9,
         [] {
             g_LibraryLoadSource = 1;
             g_SceneLibraryMode = 1;
         },
         "加载完成!"},
        {"older voice editor", 0x80, 601, [] { g_OldVoiceLoadActive = 1; }, "加载完成!"},
    };
    WithWindows([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            driver.ClearBoxes();
            std::vector<Bytes> file = StoredFile({{4, 32}}, 0x40);
            file[31] = StoredRecord(0x40, 1, 40);
            const std::string path = Path("last.kvr");
            WriteFile(path, file);
            OpenForLoad(path, 1);
            SetRecordInFlight(AsSent(file[0], 4, c.first, c.direction));
            c.mark();
            Feed(Ack(c.direction, 4, c.first));
            const auto frames = AcknowledgeRecords(c.direction);
            const auto records = Records(frames);
            ASSERT_EQ(records.size(), 31u);
            EXPECT_EQ(records[29], AsSent(file[30], 4, c.first + 30, c.direction));
            EXPECT_EQ(records[30], AsSent(file[31], 1, c.first + 31, c.direction));
            EXPECT_TRUE(IsReturnSpeed(frames.back()));
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
            EXPECT_FALSE(g_TransferFile.is_open());
            EXPECT_EQ(g_PendingRequest, PENDING_NONE);
            g_OldVoiceLoadActive = 0;
        }
    });
}

TEST_F(LoadStreamTest, BadAndRepeatedLibraryAcknowledgements) {
    WithWindows([&] {
        const std::vector<Bytes> file = StoredFile({{4, 32}}, 0x40);
        const std::string path = Path("ack.kvr");
        WriteFile(path, file);
        OpenForLoad(path, 1);
        const Bytes first = AsSent(file[0], 4, 9, 0x40);
        SetRecordInFlight(first);
        g_LibraryLoadSource = 1;
        g_SceneLibraryMode = 1;
        // A bad sum: the record in flight again, as it went out.
        Bytes bad = Ack(0x40, 4, 9);
        bad[9] ^= 0x01;
        Feed(bad);
        EXPECT_EQ(Sent(), std::vector<Bytes>{first});
        Feed(Ack(0x40, 4, 9));
        EXPECT_EQ(Sent(), std::vector<Bytes>{AsSent(file[1], 4, 10, 0x40)});
        // The controller acknowledges a record sent twice twice: the second
        // acknowledgement of block 9 must not skip record 3.
        Feed(Ack(0x40, 4, 9));
        EXPECT_TRUE(Sent().empty());
        Feed(Ack(0x40, 4, 10));
        EXPECT_EQ(Sent(), std::vector<Bytes>{AsSent(file[2], 4, 11, 0x40)});
        // No library load running: nothing.
        g_LibraryLoadSource = 0;
        Feed(Ack(0x40, 4, 11));
        EXPECT_TRUE(Sent().empty());
    });
}

// Every record of a library load goes out in the load's own direction,
// whatever the file's records carry: as a library block (0x40) from the
// library editors, also of a file the effect-light backup stored with 0x80;
// as a configuration block (0x80) from the older editors (which no control
// opens; their flags carry the load), also of a file a library editor wrote.
// The controller acknowledges each in the direction it was written.
TEST_F(LoadStreamTest, EveryRecordOfALibraryLoadGoesOutInTheLoadsDirection) {
    struct Case {
        const char* what;
        uint8_t fileDirection;
        uint8_t direction;  // of the records sent, and of the acknowledgements
        int first;
        std::function<void()> mark;
        uint32_t pause;  // before each record
    };
    const Case cases[] = {
        {"scene editor, an effect-light file", 0x80, 0x40, 9,
         [] {
             g_LibraryLoadSource = 1;
             g_SceneLibraryMode = 1;
         },
         150},
        {"older scene editor, its own file", 0x80, 0x80, 41, [] { g_OldSceneLoadActive = 1; }, 30},
        {"older scene editor, a library editor's file", 0x40, 0x80, 41, [] { g_OldSceneLoadActive = 1; }, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.ClearBoxes();
        WithWindows([&] {
            const std::vector<Bytes> file = StoredFile({{4, 32}}, c.fileDirection);
            const std::string path = Path("direction.kvr");
            WriteFile(path, file);
            AtTransferSpeed();
            OpenForLoad(path, 1);
            SetRecordInFlight(AsSent(file[0], 4, c.first, c.direction));
            c.mark();
            NewSleeps();
            Feed(Ack(c.direction, 4, c.first));
            const auto frames = AcknowledgeRecords(c.direction);
            std::vector<Bytes> expected;
            for (int i = 1; i < 32; ++i)
                expected.push_back(AsSent(file[static_cast<size_t>(i)], 4, c.first + i, c.direction));
            expected.push_back(ReturnSpeed(0x48));
            EXPECT_EQ(frames, expected);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"加载完成!"});
            EXPECT_FALSE(g_TransferFile.is_open());
            const auto sleeps = NewSleeps();
            EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), c.pause), 32);
            if (c.direction == 0x80) {
                EXPECT_EQ(g_OldSceneLoadActive, 1) << "until the normal speed's reply selects the page again";
                g_OldSceneLoadActive = 0;
            }
        });
    }
}

// --- configuration loads ------------------------------------------------------------

enum class Radio { Lights, Aircon, Central, All, None };

struct Walk {
    const char* name;
    std::vector<KindCount> file;
    size_t extraBytes;  // bytes after the last whole record
    Radio radio;
    uint8_t wanted;                             // the kind the handler looked for first
    std::vector<std::pair<uint8_t, int>> sent;  // (type, block) of every record after the first
    std::vector<int> sentFrom;                  // the file record each one carries
    const char* message;
    bool setsPort;
};

// The load handler leaves the radios, the flags and the first record of the
// wanted kind; the speed reply sent that record and set g_LoadActive.
void StartConfigLoad(LoadStreamTest& t, const std::string& path, const Walk& w, size_t firstIndex) {
    g_MainDlg.Item(kLightsRadio).SetCheck(w.radio == Radio::Lights);
    g_MainDlg.Item(kAirconRadio).SetCheck(w.radio == Radio::Aircon);
    g_MainDlg.Item(kCentralRadio).SetCheck(w.radio == Radio::Central);
    g_MainDlg.Item(kAllRadio).SetCheck(w.radio == Radio::All);
    g_LoadLightsOnly = w.radio == Radio::Lights;
    g_LoadCentralOnly = w.radio == Radio::Central;
    g_LoadAll = w.radio == Radio::All;
    t.SetRequest(Request(CMD_SYS_PARAMS_READ, w.wanted, 0));
    t.OpenForLoad(path, firstIndex + 1);
    g_PendingRequest = PENDING_LOAD;
    g_LoadActive = 1;
}

std::vector<std::pair<uint8_t, int>> Run(uint8_t type, int from, int to) {
    std::vector<std::pair<uint8_t, int>> out;
    for (int b = from; b <= to; ++b) out.emplace_back(type, b);
    return out;
}

std::vector<std::pair<uint8_t, int>> Join(std::initializer_list<std::vector<std::pair<uint8_t, int>>> parts) {
    std::vector<std::pair<uint8_t, int>> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<int> Indices(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Record indices of the standard file: kind 1 at 0..39, kind 2 at 40..47,
// kind 3 at 48..63, kind 6 at 64..79.
const std::vector<Walk>& Walks() {
    // clang-format off
    static const std::vector<Walk> walks{
        {"空调 of a standard file ends after block 8", kStandardFile, 0, Radio::Aircon, 2,
         Run(2, 2, 8), Indices(41, 47), "加载完成!", true},
        {"全部 of 80 records, then kind-1 blocks 21 to 37 as kind 5", kStandardFile, 0, Radio::All, 1,
         Join({Join({Run(1, 2, 40), Run(2, 1, 8), Run(3, 1, 16), Run(6, 1, 16)}), Run(5, 1, 17)}),
         Join({Indices(1, 79), Indices(20, 36)}), "加载完成", true},
        {"灯光 of 34000 bytes ends after block 40", {{1, 40}, {2, 8}, {3, 16}}, 34000 - 64 * 527, Radio::Lights, 1,
         Run(1, 2, 40), Indices(1, 39), "加载完成!", false},
        {"灯光 of a standard file: kind 1, then kind 6 found by its type", kStandardFile, 0, Radio::Lights, 1,
         Join({Run(1, 2, 40), Run(6, 1, 16), Run(6, 16, 16)}), Join({Indices(1, 39), Indices(64, 79), {79}}),
         "加载完成!", false},
        {"中控: kind 3, then kind-1 blocks 21 to 37 as kind 5", kStandardFile, 0, Radio::Central, 3,
         Join({Run(3, 2, 16), Run(5, 1, 17)}), Join({Indices(49, 63), Indices(20, 36)}), "加载完成", true},
        {"effect-light data to the end of the file", {{4, 10}}, 0, Radio::None, 4, Run(4, 2, 10), Indices(1, 9),
         "加载完成", false},
        // The record searches stop at the end of the file.
        {"全部 of a file without block 21", {{1, 10}}, 0, Radio::All, 1, Run(1, 2, 10), Indices(1, 9),
         "此文件缺少所需数据,请重新选择!", true},
        {"灯光 of a long file without kind 6", {{1, 40}, {2, 8}, {3, 20}}, 0, Radio::Lights, 1, Run(1, 2, 40),
         Indices(1, 39), "此文件缺少所需数据,请重新选择!", true},
    };
    // clang-format on
    return walks;
}

TEST_F(LoadStreamTest, ConfigurationLoadsWalkTheFileByTheRadios) {
    WithWindows([&] {
        for (const Walk& w : Walks()) {
            SCOPED_TRACE(w.name);
            driver.ClearBoxes();
            const std::vector<Bytes> file = StoredFile(w.file);
            const std::string path = Path("load.kvr");
            WriteFile(path, file, w.extraBytes);
            const auto firstIndex = static_cast<size_t>(
                std::find_if(file.begin(), file.end(), [&](const Bytes& r) { return r[8] == w.wanted; }) -
                file.begin());
            AtTransferSpeed();
            StartConfigLoad(*this, path, w, firstIndex);
            Feed(Ack(0x80, w.wanted, 1));
            const auto frames = AcknowledgeRecords(0x80);

            const auto records = Records(frames);
            ASSERT_EQ(records.size(), w.sent.size());
            ASSERT_EQ(w.sentFrom.size(), w.sent.size());
            for (size_t i = 0; i < records.size(); ++i) {
                SCOPED_TRACE(i);
                const auto [type, block] = w.sent[i];
                EXPECT_EQ(records[i], AsSent(file[static_cast<size_t>(w.sentFrom[i])], type, block));
            }
            ASSERT_FALSE(frames.empty());
            EXPECT_TRUE(IsReturnSpeed(frames.back()));
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{w.message});
            EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"提示"});
            EXPECT_EQ(fake.BaudRate(), w.setsPort ? 4800u : 115200u);
            EXPECT_FALSE(g_TransferFile.is_open());
            EXPECT_EQ(g_TransferFileClosed, 1);
            EXPECT_EQ(g_LoadActive, 0);
            EXPECT_EQ(g_PendingRequest, PENDING_NONE);
            EXPECT_FALSE(g_LoadResendTick.load().Armed());
            EXPECT_EQ(g_LoadAll + g_LoadCentralOnly + g_LoadLightsOnly, 0);
            EXPECT_FALSE(g_MainDlg.Item(kProgressBar).Visible());
            EXPECT_FALSE(g_MainDlg.Item(kStatusText).Visible());
            EXPECT_FALSE(g_MainDlg.Item(kBlockText).Visible());
        }
    });
}

// The plain end sends its speed frame with bytes 1 and 3 set and no clear,
// waits and gives the effect-light buttons back.
TEST_F(LoadStreamTest, ThePlainEndGivesTheEffectLightButtonsBack) {
    WithWindows([&] {
        const std::vector<Bytes> file = StoredFile({{4, 2}});
        const std::string path = Path("plain.kvr");
        WriteFile(path, file);
        Walk w{"plain", {{4, 2}}, 0, Radio::None, 4, {}, {}, "", false};
        StartConfigLoad(*this, path, w, 0);
        g_MainDlg.Item(CVelmoraDlg::kLoadEffectLightsButton).Enable(false);
        {
            const auto lock = LockFrames();
            g_SystemParamFrame[1] = 0x00;
            g_SystemParamFrame[3] = 0x00;
        }
        NewSleeps();
        Feed(Ack(0x80, 4, 1));
        EXPECT_EQ(Sent(), std::vector<Bytes>{AsSent(file[1], 4, 2)});
        Feed(Ack(0x80, 4, 2));
        EXPECT_EQ(Sent(), std::vector<Bytes>{ReturnSpeed(0x48)});
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"加载完成"});
        EXPECT_EQ(NewSleeps(), (std::vector<uint32_t>{10, 150, 1500}));
        EXPECT_TRUE(g_MainDlg.Item(CVelmoraDlg::kLoadEffectLightsButton).Enabled());
        EXPECT_TRUE(g_MainDlg.Item(CVelmoraDlg::kBackupEffectLightsButton).Enabled());
    });
}

// A file that loses its tail is no file the load went through: a part of a
// record after the last whole one, or a file another program cuts while the
// load runs (at a record's end, inside a record, or before the record in
// flight), ends the load with "此文件缺少所需数据,请重新选择!" where it
// would have taken the end of the file for the end of the load. The
// controller returns to its normal speed, and the buttons the load's start
// took come back; the configuration load took none, and on a model without
// effect lights both stay off.
TEST_F(LoadStreamTest, AFileThatLosesItsTailEndsTheLoadWithoutSuccess) {
    enum class Load { EffectLights, All, Central, SceneLibrary };
    struct Case {
        const char* what;
        Load load;
        std::vector<KindCount> file;
        size_t extraBytes;          // a part-record after the whole ones
        int cutAfterAcks;           // the file is cut after this many acknowledgements; 0: never
        size_t cutTo;               // the bytes it keeps
        size_t firstIndex;          // the record the load started with
        std::vector<int> sentFrom;  // the file records sent after it, in order
    };
    const std::vector<KindCount> kindsOneToThree{{1, 40}, {2, 8}, {3, 16}};
    // clang-format off
    const Case cases[] = {
        {"effect-light data, a part-record after block 10", Load::EffectLights, {{4, 10}}, 300, 0, 0, 0,
         Indices(1, 9)},
        {"全部 of a standard file, a part-record after the last", Load::All, kStandardFile, 300, 0, 0, 0,
         Indices(1, 79)},
        {"effect-light data cut to six records after three acknowledgements", Load::EffectLights, {{4, 10}}, 0, 3,
         6 * kRecordSize, 0, Indices(1, 5)},
        {"effect-light data cut before the record in flight", Load::EffectLights, {{4, 10}}, 0, 5, 2 * kRecordSize,
         0, Indices(1, 5)},
        {"中控 cut inside the last kind-3 record", Load::Central, kindsOneToThree, 0, 5, 63 * kRecordSize + 100, 48,
         Indices(49, 62)},
        {"scene library mode 1 cut to 20 records", Load::SceneLibrary, {{4, 32}}, 0, 5, 20 * kRecordSize, 0,
         Indices(1, 19)},
    };
    // clang-format on
    constexpr int kLoadEffectLights = CVelmoraDlg::kLoadEffectLightsButton;
    constexpr int kBackupEffectLights = CVelmoraDlg::kBackupEffectLightsButton;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.ClearBoxes();
        WithWindows([&] {
            const bool library = c.load == Load::SceneLibrary;
            const uint8_t cmd = library ? 0x40 : 0x80;
            const std::vector<Bytes> file = StoredFile(c.file, cmd);
            const std::string path = Path("cut.kvr");
            WriteFile(path, file, c.extraBytes);
            AtTransferSpeed();
            // The effect-light load's start took "加载效果灯数据"; the
            // configuration loads run on a model without effect lights.
            const bool effectLights = c.load == Load::EffectLights;
            g_MainDlg.Item(kLoadEffectLights).Enable(false);
            g_MainDlg.Item(kBackupEffectLights).Enable(effectLights);
            const uint8_t wanted = file[c.firstIndex][8];
            if (library) {
                OpenForLoad(path, 1);
                SetRecordInFlight(AsSent(file[0], 4, 9, 0x40));
                g_LibraryLoadSource = 1;
                g_SceneLibraryMode = 1;
            } else {
                const Radio radio = c.load == Load::All       ? Radio::All
                                    : c.load == Load::Central ? Radio::Central
                                                              : Radio::None;
                Walk w{c.what, c.file, c.extraBytes, radio, wanted, {}, {}, "", true};
                StartConfigLoad(*this, path, w, c.firstIndex);
            }
            int acks = 0;
            const auto cut = [&] {
                if (++acks == c.cutAfterAcks) {
                    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.cutTo)), 0);
                }
            };
            Feed(Ack(cmd, wanted, library ? 9 : BlockOf(file[c.firstIndex])));
            cut();
            const auto frames = AcknowledgeRecords(cmd, 400, cut);

            const auto records = Records(frames);
            ASSERT_EQ(records.size(), c.sentFrom.size());
            for (size_t i = 0; i < records.size(); ++i) {
                SCOPED_TRACE(i);
                const Bytes& from = file[static_cast<size_t>(c.sentFrom[i])];
                const int block = library ? 10 + static_cast<int>(i) : BlockOf(from);
                EXPECT_EQ(records[i], AsSent(from, from[8], block, cmd));
            }
            ASSERT_FALSE(frames.empty());
            EXPECT_TRUE(IsReturnSpeed(frames.back()));
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"此文件缺少所需数据,请重新选择!"});
            EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"提示"});
            EXPECT_EQ(fake.BaudRate(), 4800u);
            EXPECT_FALSE(g_TransferFile.is_open());
            EXPECT_EQ(g_TransferFileClosed, 1);
            EXPECT_EQ(g_LoadActive, 0);
            EXPECT_EQ(g_LibraryLoadSource, 0);
            EXPECT_EQ(g_PendingRequest, PENDING_NONE);
            EXPECT_EQ(g_MainDlg.Item(kLoadEffectLights).Enabled(), effectLights);
            EXPECT_EQ(g_MainDlg.Item(kBackupEffectLights).Enabled(), effectLights);
        });
    }
}

// Where the walk jumps by a fixed place in the file, the record is found
// instead: the first kind-6 record, and kind-1 block 21.
TEST_F(LoadStreamTest, TheJumpsOfTheWalkSendTheRecordsTheyAreFor) {
    struct Jump {
        const char* name;
        uint8_t type;  // the acknowledged record
        int block;
        int fileIndex;  // the record that follows it in the file
        std::pair<uint8_t, int> sent;
        int sentFrom;
    };
    const Jump jumps[] = {
        {"kind 3 block 16, not 中控: the first kind-6 record as block 1", 3, 16, 63, {6, 1}, 64},
        {"kind 6 block 16, not 灯光: kind-1 block 21 as kind-5 block 1", 6, 16, 79, {5, 1}, 20},
    };
    WithWindows([&] {
        std::vector<Bytes> file = StoredFile(kStandardFile);
        // Something of another kind after the last kind-6 record.
        file.push_back(StoredRecord(0x80, 2, 1));
        const std::string path = Path("jump.kvr");
        WriteFile(path, file);
        for (const Jump& j : jumps) {
            SCOPED_TRACE(j.name);
            Walk w{j.name, {}, 0, Radio::None, j.type, {}, {}, "", false};
            StartConfigLoad(*this, path, w, static_cast<size_t>(j.fileIndex));
            Feed(Ack(0x80, j.type, j.block));
            EXPECT_EQ(Sent(),
                      std::vector<Bytes>{AsSent(file[static_cast<size_t>(j.sentFrom)], j.sent.first, j.sent.second)});
            g_TransferFile.close();
        }
    });
}

// A load the watch thread gives up on after its search for the kind-6
// records: the next load of the same file makes that search again instead
// of taking it for one made already and ending with "此文件缺少所需数据".
TEST_F(LoadStreamTest, ALoadGivenUpOnLeavesNoSearchForTheNextLoad) {
    WithWindows([&] {
        const std::vector<Bytes> file = StoredFile(kStandardFile);
        const std::string path = Path("given-up.kvr");
        WriteFile(path, file);
        // No probe and no missing-reply check in the watch thread's passes.
        g_ReplyCount = 1;
        const Bytes firstKindSix = AsSent(file[64], 6, 1);
        Walk w{"given up", {}, 0, Radio::None, 3, {}, {}, "", false};
        StartConfigLoad(*this, path, w, 63);
        Feed(Ack(0x80, 3, 16));
        ASSERT_EQ(Sent(), std::vector<Bytes>{firstKindSix});

        // Unacknowledged: sent again six times, then the load fails.
        for (int pass = 0; pass < 10 && BoxTexts().empty(); ++pass) {
            clock.Advance(10001);
            SerialWatchPass();
        }
        ASSERT_EQ(BoxTexts(), std::vector<std::string>{"加载数据失败,请重新加载!"});
        EXPECT_EQ(g_LoadActive, 0);
        Sent();

        driver.ClearBoxes();
        StartConfigLoad(*this, path, w, 63);
        Feed(Ack(0x80, 3, 16));
        EXPECT_EQ(Sent(), std::vector<Bytes>{firstKindSix});
        EXPECT_TRUE(BoxTexts().empty());
        g_TransferFile.close();
        g_ReplyCount = 0;
    });
}

TEST_F(LoadStreamTest, BadAndRepeatedConfigurationAcknowledgements) {
    WithWindows([&] {
        const std::vector<Bytes> file = StoredFile(kStandardFile);
        const std::string path = Path("acks.kvr");
        WriteFile(path, file);
        Walk w{"acks", kStandardFile, 0, Radio::Aircon, 2, {}, {}, "", false};
        StartConfigLoad(*this, path, w, 40);
        const Bytes first = AsSent(file[40], 2, 1);
        SetRecordInFlight(first);
        Bytes bad = Ack(0x80, 2, 1);
        bad[9] ^= 0x01;
        Feed(bad);
        EXPECT_EQ(Sent(), std::vector<Bytes>{first});
        Feed(Ack(0x80, 2, 1));
        EXPECT_EQ(Sent(), std::vector<Bytes>{AsSent(file[41], 2, 2)});
        EXPECT_TRUE(g_LoadResendTick.load().Armed());
        EXPECT_EQ(g_MainDlg.Item(kBlockText).Text(), "02");
        // The watch thread sent the slow record twice; the second
        // acknowledgement of block 1 must not skip block 3.
        Feed(Ack(0x80, 2, 1));
        EXPECT_TRUE(Sent().empty());
        // Another type than the record in flight goes no further either.
        Feed(Ack(0x80, 3, 2));
        EXPECT_TRUE(Sent().empty());
        Feed(Ack(0x80, 2, 2));
        EXPECT_EQ(Sent(), std::vector<Bytes>{AsSent(file[42], 2, 3)});
        // No load running, or no file: nothing.
        g_LoadActive = 0;
        Feed(Ack(0x80, 2, 3));
        g_LoadActive = 1;
        g_TransferFile.close();
        Feed(Ack(0x80, 2, 3));
        EXPECT_TRUE(Sent().empty());
    });
}

// --- disconnect ------------------------------------------------------------------

TEST_F(LoadStreamTest, AbandonEndsTheTransferAndNothingOfItIsSentLater) {
    WithWindows([&] {
        const std::vector<Bytes> file = StoredFile(kStandardFile);
        const std::string path = Path("abandon.kvr");
        WriteFile(path, file);
        Walk w{"abandon", kStandardFile, 0, Radio::All, 1, {}, {}, "", false};
        StartConfigLoad(*this, path, w, 0);
        const auto now = platform::TickStamp::At(platform::TickCount());
        g_LoadRecordTick = now;
        g_LoadResendTick = now;
        g_BackupRequestTick = now;
        g_RetryCount = 3;
        g_LibraryLoadSource = 1;
        g_LibraryBackupSource = 2;
        g_OldVoiceLoadActive = 1;
        g_MainDlg.Item(kStatusText).Show(true);
        g_MainDlg.Item(kProgressBar).Show(true);

        transfer::Abandon();

        EXPECT_TRUE(Sent().empty());
        EXPECT_FALSE(g_TransferFile.is_open());
        EXPECT_EQ(g_TransferFileClosed, 1);
        EXPECT_EQ(g_LoadActive, 0);
        EXPECT_EQ(g_PendingRequest, PENDING_NONE);
        EXPECT_FALSE(g_LoadRecordTick.load().Armed());
        EXPECT_FALSE(g_LoadResendTick.load().Armed());
        EXPECT_FALSE(g_BackupRequestTick.load().Armed());
        EXPECT_EQ(g_RetryCount, 0);
        EXPECT_EQ(g_LoadAll + g_LoadCentralOnly + g_LoadLightsOnly, 0);
        EXPECT_EQ(g_LibraryLoadSource + g_LibraryBackupSource, 0);
        EXPECT_EQ(g_OldSceneBackupActive + g_OldSceneLoadActive + g_OldVoiceBackupActive + g_OldVoiceLoadActive, 0);
        EXPECT_FALSE(g_MainDlg.Item(kStatusText).Visible());
        EXPECT_FALSE(g_MainDlg.Item(kProgressBar).Visible());
        EXPECT_TRUE(BoxTexts().empty());

        // The controller's late answers after the reconnect go nowhere.
        Feed(Ack(0x80, 1, 1));
        Feed(Ack(0x40, 1, 1));
        Feed(CountReply(1, 40));
        Feed(ControllerRecord(0x81, 1, 1));
        EXPECT_TRUE(Sent().empty());
    });
}

}  // namespace
}  // namespace transfer_test
