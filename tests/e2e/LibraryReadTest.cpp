// The connect to its end against a controller on a pseudo-terminal: the
// parameter read, the fixture-library read behind its wait box, the speed
// switches, and the one-key restore of the library, through the real link,
// watch thread and dispatcher. The watch thread's library and restore
// time-outs are shortened; nothing else is.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CGhostTitle.h"
#include "app/CTitleDialog.h"
#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "replies/FixtureLibrary.h"
#include "replies/SerialWatchThread.h"
#include "replies/SystemParams.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/PortDirectory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Long enough that a page answered at once is never asked again, short
// enough that four resends take seconds, not the system's 25.
constexpr int32_t kShortTimeoutMs = 1000;

constexpr int kSettingsTab = 4;
constexpr int kDeviceInfoTab = 5;
constexpr int kFixtureList = CStaticSetDialog::kFixtureList;
constexpr int kResetLibraryButton = CStaticSetDialog::kResetLibraryButton;
constexpr int kSerialModelText = CVelmoraDlg::kSerialModelText;
constexpr int kTitleBox = 222;
constexpr int kGhostTitleBox = 223;

constexpr std::string_view kReadDone = "读取完毕";
constexpr std::string_view kReadFailed = "加载灯库数据失败,请重新加载!";

// The scene tab's scene buttons (scenes 0 to 36, no 25) and "调光设置".
constexpr const auto& kSceneButtons = Dialog1::kSceneButtons;
// The main window's controls the end of the read enables.
constexpr int kConnectionControls[] = {
    CVelmoraDlg::kPortList,         CVelmoraDlg::kSerialConnectButton, CVelmoraDlg::kLoadLightsRadio,
    CVelmoraDlg::kLoadAirconRadio,  CVelmoraDlg::kLoadCentralRadio,    CVelmoraDlg::kLoadAllRadio,
    CVelmoraDlg::kLoadConfigButton, CVelmoraDlg::kBackupConfigButton,  CVelmoraDlg::kAllOnButton,
    CVelmoraDlg::kAllOffButton,     CVelmoraDlg::kRestartButton,
};

std::string DefaultName(int page) {
    char name[32];
    std::snprintf(name, sizeof name, "灯具%02d", page);
    return name;
}

// What the tool shows for a page the controller holds: its entry when in
// use, the default name and zeros when empty.
struct Row {
    std::string name, start, count;
    bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << '"' << r.name << "\" " << r.start << ' ' << r.count;
}
Row ShownRow(int page, const fake::FixturePage& entry) {
    if (entry.flag == 0x01) return {entry.NameText(), std::to_string(entry.start), std::to_string(entry.count)};
    return {DefaultName(page), "0", "0"};
}

// The library after the one-key restore: pages 1 to 10 in use, 20 channels
// from 1, 21, ..., 181; pages 11 to 30 empty; all named 灯具NN.
fake::FixtureLibrary RestoredLibrary() {
    fake::FixtureLibrary library{};
    for (int page = 1; page <= fake::kFixturePages; ++page) {
        const bool used = page <= 10;
        fake::FixturePage entry =
            fake::UsedPage(used ? static_cast<uint8_t>(20 * (page - 1) + 1) : 0, used ? 20 : 0, DefaultName(page));
        entry.flag = used ? 0x01 : 0x00;
        library[static_cast<size_t>(page - 1)] = entry;
    }
    return library;
}

bool SumHolds(const Bytes& frame) {
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < frame.size(); ++i) sum = static_cast<uint8_t>(sum + frame[i]);
    return !frame.empty() && sum == frame.back();
}

class LibraryReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::RegisterTemplates();
        SerialWatchLimits limits = kSerialWatchThreadLimits;
        limits.libraryTimeoutMs = kShortTimeoutMs;
        limits.restoreTimeoutMs = kShortTimeoutMs;
        SetSerialWatchThreadLimits(limits);
        // The wait boxes stay open, as for a user who waits, until the
        // watch thread closes them.
        driver.OnModal(kTitleBox, [this](ui::Dialog& box) { WaitInBox(box, title); });
        driver.OnModal(kGhostTitleBox, [this](ui::Dialog& box) { WaitInBox(box, ghost); });
        NewLine();
    }

    void TearDown() override {
        StopLink();
        g_ComLink.SetPortDirectory("/dev");
        SetSerialWatchThreadLimits(kSerialWatchThreadLimits);
    }

    struct BoxWatch {
        std::atomic<int> opened{0};
        std::atomic<int> ended{0};
        std::atomic<size_t> framesAtOpen{0};
        std::atomic<size_t> framesAtEnd{0};
    };

    void WaitInBox(ui::Dialog& box, BoxWatch& watch) {
        watch.framesAtOpen = line->FrameCount();
        ++watch.opened;
        if (driver.PumpUntilEnded(box, fake::kGenerousMs)) ++watch.ended;
        watch.framesAtEnd = line->FrameCount();
    }

    // A new line and port folder, and the tool's link state as at start.
    void NewLine() {
        StopLink();
        line = std::make_unique<fake::FakeController>();
        ports = std::make_unique<fake::PortDirectory>();
        ASSERT_TRUE(ports->Link("ttyUSB0", line->SlavePath()));
        g_ComLink.SetPortDirectory(ports->Path());
        g_Connected = 0;
        g_DeviceModel = 0;
        g_NetworkMode = 0;
        g_LibraryReadActive = 0;
        g_RetryCount = 0;
        g_FixtureRestoreActive = 0;
        {
            const auto lock = LockFrames();
            g_RequestFrame.fill(0);
            g_CommandFrame10.fill(0);
        }
        driver.ClearBoxes();
        title.opened = title.ended = 0;
        ghost.opened = ghost.ended = 0;
    }

    void StopLink() {
        app::StopWorkerThreads();
        g_ComLink.ClosePort();
        g_PortOpen = 0;
        g_Connected = 0;
    }

    // Runs the main window modally with `work` inside the run.
    void RunMain(std::function<void(ui::Dialog&)> work) {
        driver.OnModal(102, [work = std::move(work)](ui::Dialog& dlg) {
            work(dlg);
            dlg.EndDialog(ui::IDCANCEL);
        });
        g_MainDlg.DoModal();
    }

    bool PumpUntil(const std::function<bool()>& pred) { return driver.PumpUntil(pred, fake::kGenerousMs); }

    bool BoxShown(std::string_view text) const {
        const auto boxes = driver.Boxes();
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const ui::test::RecordedBox& b) { return b.request.text == text; });
    }
    std::string BoxTexts() const {
        std::string texts;
        for (const auto& b : driver.Boxes()) texts += "[" + b.request.text + "|" + b.request.caption + "] ";
        return texts;
    }

    // Chooses the port and presses "连接", then waits until the read ended
    // one way or the other.
    void Connect(ui::Dialog& dlg) {
        ui::input::ChooseItem(dlg, CVelmoraDlg::kPortList, 0);
        ui::input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
    }
    bool ConnectAndRead(ui::Dialog& dlg) {
        Connect(dlg);
        return PumpUntil([&] { return BoxShown(kReadDone) && g_SceneTabDlg.Item(kSceneButtons[0]).Enabled(); }) &&
               WatchThreadPassedOn();
    }
    // The end of a read or restore goes on after what the test saw (the
    // read brings the scene tab to the front last): two more passes of the
    // watch thread and the reply that ended it has been handled to its end.
    bool WatchThreadPassedOn() {
        const int passes = g_WatchLoopCount;
        return PumpUntil([&] { return g_WatchLoopCount >= passes + 2; });
    }

    std::vector<Bytes> SentWith(uint8_t cmd, size_t size) const {
        std::vector<Bytes> sent;
        for (const fake::Frame& f : line->Frames())
            if (fake::Command(cmd)(f) && f.bytes.size() == size) sent.push_back(f.bytes);
        return sent;
    }
    // The pages of the library read requests, in the order sent.
    std::vector<int> RequestedPages() const {
        std::vector<int> pages;
        for (const Bytes& f : SentWith(CMD_FIXTURE_RECORD, 10)) pages.push_back(f[5]);
        return pages;
    }
    // The pages of the entries written, in the order sent.
    std::vector<int> WrittenPages() const {
        std::vector<int> pages;
        for (const Bytes& f : SentWith(CMD_FIXTURE_RECORD, 64))
            if (f[4] == 0x01) pages.push_back(f[5]);
        return pages;
    }

    static std::vector<int> Pages(int first, int last) {
        std::vector<int> pages;
        for (int p = first; p <= last; ++p) pages.push_back(p);
        return pages;
    }

    // Every page as the tool holds it matches what the controller holds.
    void ExpectToolHolds(const fake::FixtureLibrary& library) {
        for (int page = 1; page <= fake::kFixturePages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const auto entry = fixtures::EntryOfPage(page);
            ASSERT_TRUE(entry.has_value());
            EXPECT_EQ((Row{entry->name, entry->start, entry->count}),
                      ShownRow(page, library[static_cast<size_t>(page - 1)]));
        }
    }
    // The fixture list of "全局设置" shows it too.
    void ExpectListShows(const fake::FixtureLibrary& library) {
        ui::Control list = g_StaticSetDlg.Item(kFixtureList);
        ASSERT_EQ(list.ItemCount(), fake::kFixturePages);
        for (int page = 1; page <= fake::kFixturePages; ++page) {
            SCOPED_TRACE("row of page " + std::to_string(page));
            const int row = page - 1;
            EXPECT_EQ(list.ItemText(row, 0), std::to_string(page));
            EXPECT_EQ((Row{list.ItemText(row, 1), list.ItemText(row, 2), list.ItemText(row, 3)}),
                      ShownRow(page, library[static_cast<size_t>(row)]));
        }
    }
    void ShowSettingsTab(ui::Dialog& dlg) {
        ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, kSettingsTab);
        ASSERT_TRUE(g_StaticSetDlg.IsWindowVisible());
    }

    std::unique_ptr<fake::FakeController> line;
    std::unique_ptr<fake::PortDirectory> ports;
    ui::test::Driver driver;
    BoxWatch title, ghost;
};

// --- the read after a connect ---------------------------------------------------------

TEST_F(LibraryReadTest, ConnectReadsTheThirtyPagesBehindTheWaitBoxAndEnablesThePages) {
    fake::Controller controller(*line, {.model = 0xB3});
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectAndRead(dlg)) << BoxTexts();
        EXPECT_TRUE(PumpUntil([&] { return title.ended.load() == 1; })) << "the wait box closes";

        // The tool's side of the wire: the connect, the parameter read, the
        // 30 requests, nothing in between.
        std::vector<std::string> expected{"FA 08 C9 00 20 00 00 EB", "FA 08 D5 B3 20 00 00 AA"};
        for (int page = 1; page <= fake::kFixturePages; ++page) {
            Bytes request{0xFA, 0x0A, 0x2F, 0xB3, 0x00, static_cast<uint8_t>(page), 0x01, 0x00, 0x00, 0x00};
            request.back() = static_cast<uint8_t>(0xE7 + page);
            expected.push_back(fake::Hex(request));
        }
        EXPECT_EQ(expected[2], "FA 0A 2F B3 00 01 01 00 00 E8");
        std::vector<std::string> sent;
        for (const fake::Frame& f : line->Frames()) sent.push_back(fake::Hex(f.bytes));
        EXPECT_EQ(sent, expected);

        // Behind the box: it opened while the requests were going out (its
        // thread may come to it only after a few pages on a busy machine)
        // and closed after the last one.
        EXPECT_EQ(title.opened.load(), 1);
        EXPECT_LT(title.framesAtOpen.load(), 32u);
        EXPECT_EQ(title.framesAtEnd.load(), 32u);

        const auto boxes = driver.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << BoxTexts();
        EXPECT_EQ(boxes[0].request.text, kReadDone);
        EXPECT_EQ(boxes[0].request.caption, "提示");

        for (int id : kSceneButtons) EXPECT_TRUE(g_SceneTabDlg.Item(id).Enabled()) << id;
        for (int id : kConnectionControls) EXPECT_TRUE(dlg.Item(id).Enabled()) << id;
        EXPECT_TRUE(PumpUntil([&] { return dlg.Item(kSerialModelText).Text() == "HX-930"; }));
        EXPECT_EQ(dlg.Item(kSerialModelText).Text(), "HX-930");
        EXPECT_TRUE(g_SceneTabDlg.IsWindowVisible());
        EXPECT_EQ(dlg.Item(CVelmoraDlg::kTabControl).CurSel(), 0);

        ExpectToolHolds(controller.Library());
        ShowSettingsTab(dlg);
        ExpectListShows(controller.Library());
        // Page 4's name fills its 16 bytes without a zero after it.
        EXPECT_EQ(g_StaticSetDlg.Item(kFixtureList).ItemText(3, 1), "七彩摇头电脑光束");
        EXPECT_EQ(g_StaticSetDlg.Item(kFixtureList).ItemText(0, 1), "摇头灯");
    });
    for (int page = 1; page <= fake::kFixturePages; ++page) EXPECT_EQ(controller.LibraryReadsOf(page), 1) << page;
}

TEST_F(LibraryReadTest, ADroppedRequestIsAskedAgainAfterTheTimeOutAndTheReadCompletes) {
    // The first request is guarded as the later ones are.
    for (int dropped : {1, 7, 30}) {
        SCOPED_TRACE("page " + std::to_string(dropped) + " dropped once");
        NewLine();
        fake::Controller controller(*line, {.model = 0xB3});
        controller.DropLibraryRead(dropped);
        RunMain([&](ui::Dialog& dlg) {
            ASSERT_TRUE(ConnectAndRead(dlg)) << BoxTexts();
            std::vector<int> pages = Pages(1, fake::kFixturePages);
            pages.insert(pages.begin() + dropped, dropped);
            EXPECT_EQ(RequestedPages(), pages);
            EXPECT_EQ(controller.LibraryReadsOf(dropped), 2);
            EXPECT_FALSE(BoxShown(kReadFailed));
            EXPECT_TRUE(PumpUntil([&] { return title.ended.load() == 1; }));
            ExpectToolHolds(controller.Library());
        });
    }
}

TEST_F(LibraryReadTest, AControllerThatNeverAnswersGetsFourResendsThenTheFailure) {
    fake::Controller controller(*line, {.model = 0xB3});
    controller.AnswerLibraryReads(false);
    RunMain([&](ui::Dialog& dlg) {
        Connect(dlg);
        ASSERT_TRUE(PumpUntil([&] { return BoxShown(kReadFailed); })) << BoxTexts();
        EXPECT_TRUE(PumpUntil([&] { return title.ended.load() == 1; })) << "the wait box closes";
        EXPECT_EQ(RequestedPages(), (std::vector<int>{1, 1, 1, 1, 1}));
        const auto boxes = driver.Boxes();
        ASSERT_EQ(boxes.size(), 1u) << BoxTexts();
        EXPECT_EQ(boxes[0].request.caption, "警告");
        // The watch thread clears the read's flags once its box is answered.
        EXPECT_TRUE(PumpUntil([] { return g_LibraryReadActive == 0 && g_ReadLibraryOnConnect == 0; }))
            << "active " << g_LibraryReadActive << ", on connect " << g_ReadLibraryOnConnect;
        EXPECT_FALSE(g_SceneTabDlg.Item(kSceneButtons[0]).Enabled()) << "the read did not end";
    });
    EXPECT_EQ(controller.LibraryReadsOf(1), 5);
}

// --- speed ------------------------------------------------------------------------------

// A transfer's speed request moves both ends to 115200 baud, where the
// controller alone answers; its end takes both back to the normal speed the
// settings page's baud row holds, by the controller's reply or by the tool
// setting its port right after the frame (the failure paths).
TEST_F(LibraryReadTest, SpeedCodesMoveThePortWithTheController) {
    struct Case {
        const char* name;
        unsigned normal;
        uint8_t code;
        int baudRow;
    };
    const Case cases[] = {{"9600", 9600, 0x96, CStaticSetDialog::kBaud9600},
                          {"4800", 4800, 0x48, CStaticSetDialog::kBaud4800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewLine();
        fake::Controller::Setup setup{.model = 0xB3, .baud = c.normal};
        setup.params.speedCode = c.code;
        fake::Controller controller(*line, setup);
        RunMain([&](ui::Dialog& dlg) {
            ASSERT_TRUE(ConnectAndRead(dlg)) << BoxTexts();
            EXPECT_EQ(line->BaudRate(), c.normal);
            EXPECT_EQ(g_StaticSetDlg.m_BaudIndex, c.baudRow);

            for (const bool toolSetsPort : {false, true}) {
                SCOPED_TRACE(toolSetsPort ? "the tool sets its port itself" : "the reply sets the port");
                params::SendSpeedRequest(true, true, true);
                ASSERT_TRUE(PumpUntil([&] { return line->BaudRate() == 115200u; }));
                EXPECT_EQ(controller.CurrentBaud(), 115200u);
                EXPECT_FALSE(controller.Hears(c.normal));

                // Heard at the new rate: the device information comes.
                const int answered = controller.DeviceInfoAnswered();
                ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, kDeviceInfoTab);
                EXPECT_TRUE(
                    PumpUntil([&] { return g_DeviceInfoTabDlg.Item(Dialog11::kInfoLines[0]).Text() == "HX-930"; }));
                EXPECT_EQ(controller.DeviceInfoAnswered(), answered + 1);
                ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, 0);

                params::SendReturnSpeed({.length = true, .model = true});
                if (toolSetsPort) params::SetPortToNormalSpeed();
                ASSERT_TRUE(PumpUntil([&] { return controller.CurrentBaud() == c.normal; }));
                ASSERT_TRUE(PumpUntil([&] { return line->BaudRate() == c.normal; }));
                EXPECT_EQ(g_StaticSetDlg.m_BaudIndex, c.baudRow);
            }
            // Both at the normal speed again: the device information comes.
            const int answered = controller.DeviceInfoAnswered();
            ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, kDeviceInfoTab);
            EXPECT_TRUE(PumpUntil([&] { return controller.DeviceInfoAnswered() == answered + 1; }));
        });
        EXPECT_EQ(controller.Parameters().speedCode, c.code);
    }
}

// --- the one-key restore ---------------------------------------------------------------

TEST_F(LibraryReadTest, OneKeyRestoreWritesTheThirtyDefaultEntries) {
    struct Case {
        const char* name;
        int droppedAck;  // 0: none
    };
    const Case cases[] = {{"every acknowledgement comes", 0}, {"page 5's is lost once", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewLine();
        fake::Controller controller(*line, {.model = 0xB3});
        if (c.droppedAck) controller.DropAcknowledgement(c.droppedAck);
        RunMain([&](ui::Dialog& dlg) {
            ASSERT_TRUE(ConnectAndRead(dlg)) << BoxTexts();
            ShowSettingsTab(dlg);
            ASSERT_TRUE(g_StaticSetDlg.Item(kResetLibraryButton).Enabled());
            driver.ClearBoxes();
            driver.AnswerBoxes({ui::IDYES});
            ui::input::Click(g_StaticSetDlg, kResetLibraryButton);
            ASSERT_TRUE(PumpUntil([&] { return ghost.ended.load() == 1 && g_FixtureRestoreActive == 0; }))
                << BoxTexts();
            ASSERT_TRUE(WatchThreadPassedOn());

            const auto boxes = driver.Boxes();
            ASSERT_EQ(boxes.size(), 1u) << "the question only: " << BoxTexts();
            EXPECT_EQ(boxes[0].request.caption, "提示");

            std::vector<int> pages = Pages(1, fake::kFixturePages);
            if (c.droppedAck) pages.insert(pages.begin() + c.droppedAck, c.droppedAck);
            EXPECT_EQ(WrittenPages(), pages);
            const auto writes = SentWith(CMD_FIXTURE_RECORD, 64);
            ASSERT_FALSE(writes.empty());
            EXPECT_EQ(fake::Hex(Bytes(writes[0].begin(), writes[0].begin() + 16)),
                      "FA 40 2F B3 01 01 01 01 14 06 B5 C6 BE DF 30 31");
            const fake::FixtureLibrary restored = RestoredLibrary();
            for (const Bytes& w : writes) {
                SCOPED_TRACE("entry of page " + std::to_string(w[5]));
                EXPECT_TRUE(SumHolds(w));
                const Bytes head(w.begin(), w.begin() + 26);
                Bytes want = fake::FixtureReply(0xB3, 0x01, w[5], restored[static_cast<size_t>(w[5] - 1)]);
                want[0] = 0xFA;
                EXPECT_EQ(fake::Hex(head), fake::Hex(Bytes(want.begin(), want.begin() + 26)));
            }

            EXPECT_EQ(controller.Library(), restored);
            ExpectToolHolds(restored);
            ExpectListShows(restored);
        });
        if (c.droppedAck) {
            EXPECT_EQ(controller.LibrarySetsOf(c.droppedAck), 2);
        }
    }
}

TEST_F(LibraryReadTest, ARestoreToADeadControllerEndsWithTheFailureMessage) {
    fake::Controller controller(*line, {.model = 0xB3});
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectAndRead(dlg)) << BoxTexts();
        ShowSettingsTab(dlg);
        controller.Acknowledge(false);
        driver.ClearBoxes();
        driver.AnswerBoxes({ui::IDYES});
        ui::input::Click(g_StaticSetDlg, kResetLibraryButton);
        ASSERT_TRUE(PumpUntil([&] { return BoxShown(fixtures::kRestoreFailedText); })) << BoxTexts();
        EXPECT_TRUE(PumpUntil([&] { return ghost.ended.load() == 1; })) << "the wait box closes";
        EXPECT_EQ(g_FixtureRestoreActive, 0);
        EXPECT_EQ(WrittenPages(), (std::vector<int>{1, 1, 1, 1, 1}));
        const auto boxes = driver.Boxes();
        ASSERT_EQ(boxes.size(), 2u) << BoxTexts();
        EXPECT_EQ(boxes[1].request.caption, "警告");
    });
    EXPECT_EQ(controller.LibrarySetsOf(1), 5);
    EXPECT_EQ(controller.Library(), fake::DefaultFixtureLibrary()) << "nothing was carried out";
}

}  // namespace
