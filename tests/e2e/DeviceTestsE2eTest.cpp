// The settings and device information tabs against a controller on a
// pseudo-terminal, through the real link, watch thread and dispatcher: the
// DMX timing when the settings tab is shown, the lamp tests, the DMX
// channel test and the LED test's opening frame.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "replies/SerialWatchThread.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/Controller.h"
#include "tests/support/DeviceTestController.h"
#include "tests/support/FakeController.h"
#include "tests/support/PortDirectory.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace input = ui::input;

constexpr int kSettingsTab = 4;
constexpr int kDeviceInfoTab = 5;
// SetUp registers a handler for the modal dialog with this id; the tests never open it themselves.
constexpr int kTitleBox = 222;

// Builds on the connected main window fixture. A test notes line.FrameCount() before an action and
// passes it as `from`, so that only the frames sent after that point are compared.
class DeviceTestsE2eTest : public e2e::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // code below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        // The handler keeps pumping until something else ends the dialog, for at most kGenerousMs.
        driver.OnModal(kTitleBox, [this](ui::Dialog& box) { driver.PumpUntilEnded(box, fake::kGenerousMs); });
        g_DmxTestOpen = 0;
        // The frame buffers are globals that outlive a test. They are cleared under the lock,
        // which is held to the end of SetUp, so that no test starts with bytes left by the one
        // before.
        const auto lock = LockFrames();
        g_CommandFrame10.fill(0);
        g_LightStepFrame.fill(0);
        g_DataFrame64.fill(0);
    }

    // Needs a controller already answering on the line. Returns false when the library read does
    // not finish in time, so callers wrap it in ASSERT_TRUE.
    bool ConnectAndRead(ui::Dialog& dlg) {
        input::ChooseItem(dlg, CVelmoraDlg::kPortList, 0);
        input::Click(dlg, CVelmoraDlg::kSerialConnectButton);
        if (!PumpUntil(
                [&] { return g_SceneTabDlg.Item(Dialog1::kSceneButtons[1]).Enabled() && g_LibraryReadActive == 0; }))
            return false;
        // The end of the read brings the scene tab to the front last: two
        // more passes of the watch thread and it has been handled to its end.
        const int passes = g_WatchLoopCount;
        // A pass already under way when the count was taken can account for only one of the two,
        // so at least one whole pass lies in between.
        return PumpUntil([&] { return g_WatchLoopCount >= passes + 2; });
    }
    // The frames sent from `from` on, as text.
    std::vector<std::string> SentFrom(size_t from) const {
        std::vector<std::string> out;
        const auto frames = line.Frames();
        for (size_t i = from; i < frames.size(); ++i) out.push_back(fake::Hex(frames[i].bytes));
        return out;
    }
    // Waits for enough frames, then reads the line afresh and compares exactly: a different order
    // or an extra frame that has arrived by then fails.
    bool SentSoFar(size_t from, const std::vector<std::string>& expected) {
        return PumpUntil([&] { return SentFrom(from).size() >= expected.size(); }) && SentFrom(from) == expected;
    }
};

fake::Controller::Setup ControllerSetup() {
    fake::Controller::Setup setup{.model = 0xB3};
    setup.params.irFrequency = 8;  // FD 14 D5 B3 00 96 00 01 08 ... 01 00 00 00 FF 38
    return setup;
}

TEST_F(DeviceTestsE2eTest, TheSettingsTabAsksForTheTimingAndShowsItWithoutWritingIt) {
    fake::Controller controller(line, ControllerSetup());
    fake::DeviceTestController tests(line, {.model = 0xB3, .byteInterval = 10, .frameInterval = 20});
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectAndRead(dlg));
        const size_t before = line.FrameCount();
        input::ChooseTab(dlg, CVelmoraDlg::kTabControl, kSettingsTab);
        EXPECT_EQ(g_StaticSetDlg.Item(CStaticSetDialog::kFixtureList).ItemCount(), 30);
        // Each frame ends in the low byte of the sum of the bytes before it: the second adds up to
        // 0x2AA, hence AA.
        EXPECT_TRUE(SentSoFar(before, {"FA 0A FE B3 00 FF 00 FF 00 B3", "FA 08 D5 B3 20 00 00 AA"}));
        EXPECT_TRUE(PumpUntil([&] {
            return g_StaticSetDlg.Item(CStaticSetDialog::kByteIntervalList).Text() == "10" &&
                   g_StaticSetDlg.Item(CStaticSetDialog::kFrameIntervalList).Text() == "20";
        }));
        // Filling the two lists must not count as a choice by the user, which would write the
        // values back.
        EXPECT_EQ(tests.Intervals(), (std::pair<uint8_t, uint8_t>{10, 20}));

        // Item 50 of this list stands for the value 50, and choosing it must leave the other
        // interval alone.
        input::ChooseItem(g_StaticSetDlg, CStaticSetDialog::kByteIntervalList, 50);
        EXPECT_TRUE(PumpUntil([&] { return tests.Intervals().first == 50; }));
        EXPECT_EQ(tests.Intervals().second, 20);
    });
}

TEST_F(DeviceTestsE2eTest, TheDmxTestShowsTheControllersPagesAndWritesTheTypedChannel) {
    fake::Controller controller(line, ControllerSetup());
    fake::DeviceTestController tests(line, {.model = 0xB3});
    // Channels 1 to 20 hold 10 to 200, so each one on the first page has its own value and still
    // fits a byte.
    for (int channel = 1; channel <= 20; ++channel) tests.SetChannel(channel, static_cast<uint8_t>(channel * 10));
    tests.SetChannel(45, 99);
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectAndRead(dlg));
        input::ChooseTab(dlg, CVelmoraDlg::kTabControl, kDeviceInfoTab);
        ASSERT_TRUE(PumpUntil([&] { return g_DeviceInfoTabDlg.Item(Dialog11::kAllOnTestButton).Enabled(); }));
        input::Click(g_DeviceInfoTabDlg, Dialog11::kAllOnTestButton);
        ASSERT_TRUE(PumpUntil([&] { return tests.AllOnTests().size() == 1; }));
        EXPECT_EQ(fake::Hex(tests.AllOnTests()[0]), "FA 08 DC B3 FF FF FF 8E");

        // Registered before the click that opens the dialog, because the handler runs inside that
        // click. An ASSERT in here leaves only the handler, not the test.
        driver.OnModal(resources::kDmxTestDialog, [&](ui::Dialog& test) {
            const ui::Control edit1 = test.Item(CDmxTestDialog::kChannelEdits[0]);
            const ui::Control edit20 = test.Item(CDmxTestDialog::kChannelEdits[19]);
            EXPECT_TRUE(PumpUntil([&] { return edit1.Text() == "10" && edit20.Text() == "200"; }));
            // The slider runs downwards from 255: the value 10 sits at 255 - 10 = 245.
            EXPECT_EQ(test.Item(CDmxTestDialog::kChannelSliders[0]).Pos(), 245);

            // Twenty channels to a page, so the third page starts at 41 and its fifth edit is
            // channel 45.
            input::Click(test, CDmxTestDialog::kPageButtons[2]);
            const ui::Control edit5 = test.Item(CDmxTestDialog::kChannelEdits[4]);
            EXPECT_TRUE(PumpUntil([&] { return edit5.Text() == "99"; }));
            EXPECT_EQ(test.Item(CDmxTestDialog::kChannelLabels[4]).Text(), "45");

            const size_t before = line.FrameCount();
            // The fourth edit on this page is channel 41 + 3 = 44; Enter sends the typed value.
            input::Type(test, CDmxTestDialog::kChannelEdits[3], "200");
            EXPECT_TRUE(input::KeyDown(test, ui::kKeyEnter));
            EXPECT_TRUE(PumpUntil([&] { return tests.Channel(44) == 200; }));
            EXPECT_EQ(tests.Channel(45), 99);
            const auto sent = line.Frames();
            ASSERT_GT(sent.size(), before);
            // Byte 6 carries the page, counted from 1.
            EXPECT_EQ(sent[before].bytes[6], 3);
            EXPECT_TRUE(test.IsWindowVisible());

            // A broken answer is reported and changes nothing shown.
            tests.CorruptNextAnswerOf(3);
            // Counted before the click, so that a box shown earlier cannot satisfy the wait.
            const size_t boxes = driver.Boxes().size();
            input::Click(test, CDmxTestDialog::kPageButtons[2]);
            ASSERT_TRUE(PumpUntil([&] { return driver.Boxes().size() > boxes; }));
            EXPECT_EQ(driver.Boxes().back().request.text, "数据未接收完全，请重新发送！");
            input::CloseWindow(test);
        });
        input::Click(g_DeviceInfoTabDlg, Dialog11::kDmxTestButton);
        EXPECT_EQ(g_DmxTestOpen, 0);

        // The lamp test repeats the DMX test's last page select.
        input::Click(g_DeviceInfoTabDlg, Dialog11::kAllOnTestButton);
        ASSERT_TRUE(PumpUntil([&] { return tests.AllOnTests().size() == 2; }));
        // Bytes 4 to 6 are now 10 01 03, the 03 being the third page, where the first lamp test
        // had FF FF FF; the sum changes from 8E to A5 with them.
        EXPECT_EQ(fake::Hex(tests.AllOnTests()[1]), "FA 08 DC B3 10 01 03 A5");

        input::Click(g_DeviceInfoTabDlg, Dialog11::kLedDecoderTestButton);
        ASSERT_TRUE(PumpUntil([&] { return tests.LedTestFrames().size() == 1; }));
        // The length byte 0x40 covers the whole frame: 5 + 18 + 40 + 1 = 64 bytes. The sum of the
        // first 63 is 0x48C, which gives the closing 8C.
        Bytes opening{0xFA, 0x40, 0xEC, 0xB3, 0xFF};
        opening.insert(opening.end(), 18, 0x0A);
        opening.insert(opening.end(), 40, 0x00);
        opening.push_back(0x8C);
        EXPECT_EQ(tests.LedTestFrames()[0], opening);
    });
}

}  // namespace
