// The air-conditioner tab and its bus test against a controller on a
// pseudo-terminal, through the real link, watch thread and dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "climate/AirtestLog.h"
#include "climate/CAirtestDialog.h"
#include "climate/Dialog2.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "platform/ui/TestDriver.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "resources/Templates.h"
#include "tests/e2e/MainWindowTest.h"
#include "tests/support/ClimateController.h"
#include "tests/support/Controller.h"
#include "tests/support/FakeController.h"
#include "tests/support/PortDirectory.h"

namespace {

using Bytes = std::vector<uint8_t>;
using D = Dialog2;

constexpr int kAirconTab = 2;
constexpr int kSettingsTab = 4;

class ClimateTest : public e2e::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        g_AirconTypeIndex = -1;
        g_PowerOnDefaultCleared = 0;
        const auto lock = LockFrames();
        g_AirconFrame.fill(0);
        g_LastAirconReply.fill(0);
    }

    // Connects and shows the air-conditioner tab; true once its status is shown.
    bool ConnectAndShowTab(ui::Dialog& dlg) {
        // The connect is handled to its end, the parameter read, before the tab is chosen.
        if (!ConnectPort(dlg)) return false;
        ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, kAirconTab);
        return WaitUntilSent({0xCF, 0x0A, 0, 0, 0, 0, 0, 0, 0xB0}) && PumpUntil([] {
                   // The last two writes of the statuses' burst: unit 2's temperatures
                   // (its set-temperature list starts at its first row, 18).
                   const ui::Control set2 = g_AirConTabDlg.Item(D::kSetTemperature2List);
                   return g_AirConTabDlg.Item(D::kCurrentTemperature2Label).Text() != "" && set2.CurSel() >= 0 &&
                          set2.ItemText(set2.CurSel()) == "25";
               });
    }
};

TEST_F(ClimateTest, TheTabShowsWhatTheControllerReportsAndSendsItsCommands) {
    fake::Controller controller(line, {.model = 0xB3});
    fake::ClimateController aircon(line, {.model = 0xB3});
    ASSERT_EQ(fake::Hex(aircon.GlobalStatus()), "CA 0A 02 02 01 01 05 03 B9");
    ASSERT_EQ(fake::Hex(aircon.UnitStatus(1)), "CA 01 00 6A 8B 1A 19 50 B9");
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectAndShowTab(dlg));
        const ui::Dialog& p = g_AirConTabDlg;
        EXPECT_EQ(p.Item(D::kSynchronisedRadio).Check(), 1);
        for (int id : {D::kProtocolList, D::kWallPanelTemperatureRadio, D::kAcTemperatureRadio, D::kCentralModeLabel,
                       D::kSplitAcTestButton, D::kWallPanelTemperatureLabel, D::kInstructionsButton, D::kAddressLabel,
                       D::kAddressList})
            EXPECT_TRUE(p.Item(id).Visible()) << id;
        EXPECT_EQ(p.Item(D::kFanCoilTypeList).CurSel(), -1);
        EXPECT_EQ(p.Item(D::kWallPanelTemperatureRadio).Check(), 1);
        EXPECT_EQ(p.Item(D::kProtocolList).CurSel(), 4);
        EXPECT_EQ(p.Item(D::kAddressList).ItemText(p.Item(D::kAddressList).CurSel()), "3");
        EXPECT_EQ(p.Item(D::kCoolingRadio).Check(), 1);
        for (int id : {D::kUnit1FanRadios[1], D::kUnit2FanRadios[1]}) EXPECT_EQ(p.Item(id).Check(), 1) << id;
        for (int id : {D::kCurrentTemperature1Label, D::kCurrentTemperature2Label})
            EXPECT_EQ(p.Item(id).Text(), "26") << id;
        for (int id : {D::kSetTemperature1List, D::kSetTemperature2List})
            EXPECT_EQ(p.Item(id).ItemText(p.Item(id).CurSel()), "25") << id;
        EXPECT_TRUE(p.Item(D::kUnit1FanRadios[0]).Enabled());

        // A stored default must be cancelled first.
        ui::input::Click(g_AirConTabDlg, D::kStoreDefaultButton);
        ASSERT_FALSE(driver.Boxes().empty());
        EXPECT_EQ(driver.Boxes().back().request.text, "请先取消开机默认!");
        EXPECT_FALSE(Sent({0xCF, 0x0A, 0, 0, 1, 0, 0, 0, 0xB0}));
        ui::input::Click(g_AirConTabDlg, D::kCancelDefaultButton);
        ASSERT_TRUE(WaitUntilSent({0xCF, 0x0A, 0, 0, 2, 0, 0, 0, 0xB0}));
        ui::input::Click(g_AirConTabDlg, D::kStoreDefaultButton);
        ASSERT_TRUE(WaitUntilSent({0xCF, 0x0A, 0, 0, 1, 0, 0, 0, 0xB0}));
        // Its answer reports the default stored again; the address command
        // carries what that answer reported.
        ASSERT_TRUE(PumpUntil([] {
            const auto lock = LockFrames();
            return g_PowerOnDefaultCleared == 0 && g_LastAirconReply[4] == 1;
        }));
        ui::input::ChooseItem(g_AirConTabDlg, D::kAddressList, 0);
        ASSERT_TRUE(WaitUntilSent({0xCF, 0x0A, 0x02, 0x00, 0x01, 0x01, 0x05, 0xFF, 0xB0}));

        ui::input::Click(g_AirConTabDlg, D::kUnit2FanRadios[2]);
        ASSERT_TRUE(WaitUntilSent({0xCF, 0x02, 0, 0, 0x8C, 0, 0, 0, 0xB0}));
        ASSERT_TRUE(PumpUntil([] { return g_AirConTabDlg.Item(D::kUnit1FanRadios[2]).Check() == 1; }))
            << "synchronised: the answer shows on both units";

        // The settings tab's request leaves 00 FF 00 in bytes 6 to 8.
        ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, kSettingsTab);
        ui::input::ChooseTab(dlg, CVelmoraDlg::kTabControl, kAirconTab);
        ASSERT_TRUE(PumpUntil([] { return g_AirConTabDlg.IsWindowVisible(); }));
        ui::input::Click(g_AirConTabDlg, D::kModeSearchButton);
        ASSERT_TRUE(WaitUntilSent({0xFA, 0x0A, 0x0A, 0xB3, 0x55, 0xAA, 0x00, 0xFF, 0x00, 0xBF}));
        EXPECT_TRUE(PumpUntil([] { return g_AirConTabDlg.Item(D::kModeSearchLabel).Text() == "模式: 005 地址: 012"; }));
    });
}

TEST_F(ClimateTest, IndependentModeShowsAUnitTwoStatusOnUnitTwoOnly) {
    fake::Controller controller(line, {.model = 0xB2});
    fake::ClimateController::Setup setup{.model = 0xB2, .controlMode = 1};
    setup.units[0].fan = 0x8A;
    setup.units[1].fan = 0x8D;
    setup.units[1].current = 19;
    fake::ClimateController aircon(line, setup);
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectAndShowTab(dlg));
        ASSERT_TRUE(PumpUntil([] { return g_AirConTabDlg.Item(D::kCurrentTemperature2Label).Text() == "19"; }));
        EXPECT_EQ(g_AirConTabDlg.Item(D::kUnit1FanRadios[0]).Check(), 1);
        EXPECT_EQ(g_AirConTabDlg.Item(D::kUnit2FanRadios[3]).Check(), 1);
        EXPECT_EQ(g_AirConTabDlg.Item(D::kUnit1FanRadios[3]).Check(), 0);
        EXPECT_EQ(g_AirConTabDlg.Item(D::kCurrentTemperature1Label).Text(), "26");
        EXPECT_EQ(CountSent({0xCF, 0x0A, 0, 0, 0, 0, 0, 0, 0xB0}), 1u) << "no read follows a status";
    });
}

// Bytes written at once, and a line that carries them a byte at a time at
// 9600 baud.
class BusTest : public ClimateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BusTest, TheBusTestLogsWhatTheControllerForwardsUntilItStopsOnTheWayOut) {
    line.PaceAtLineRate(GetParam());
    fake::Controller controller(line, {.model = 0xB3});
    fake::ClimateController aircon(
        line, {.model = 0xB3, .busFrames = {fake::BusFormA(0x11), fake::BusFormC(0x44), fake::BusFormA(0x22)}});
    RunMain([&](ui::Dialog& dlg) {
        ASSERT_TRUE(ConnectAndShowTab(dlg));
        driver.OnModal(189, [&](ui::Dialog& test) {
            ui::input::Click(test, CAirtestDialog::kToggleButton);
            // Two rounds and more: the controller goes on forwarding while the test runs.
            ASSERT_TRUE(PumpUntil([&] { return test.Item(CAirtestDialog::kLogEdit).Text().size() >= 7 * 136; }));
            EXPECT_EQ(test.Item(CAirtestDialog::kRateLabel).Text(), "18200");
            const std::string log = test.Item(CAirtestDialog::kLogEdit).Text();
            ASSERT_EQ(log.size() % 136, 0u) << "every frame fills one whole line";
            for (size_t line = 0; line < 7; ++line) {
                char head[8];
                std::snprintf(head, sizeof head, "EE%04zu", line);
                EXPECT_EQ(log.substr(line * 136, 6), head);
                const char* second[] = {"30  11  A0", "30  53  B0", "30  22  A0"};
                EXPECT_EQ(log.substr(line * 136 + 11, 10), second[line % 3]) << "line " << line;
            }
            driver.AnswerBoxes({ui::IDYES});
            ui::input::KeyDown(test, ui::kKeyEscape);
        });
        ui::input::Click(g_AirConTabDlg, D::kSplitAcTestButton);
        EXPECT_TRUE(WaitUntilSent({0xCF, 0x60, 0x00, 0xFF, 0x5A, 0xA5, 0x3C, 0xC3, 0xB0}));
        EXPECT_TRUE(PumpUntil([&] { return aircon.BusTestStops() == 1; }));
        EXPECT_EQ(aircon.BusTestStarts(), 1);
        EXPECT_GE(aircon.BusFramesForwarded(), 7);
    });
}

INSTANTIATE_TEST_SUITE_P(Climate, BusTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Paced" : "AtOnce"; });

// A frame of forms A and B is whole as form A one byte before its end: the
// log waits for that byte, then logs the frame as A and as B. A frame of
// form A that form B may still fit is logged once the line falls quiet.
TEST_F(ClimateTest, OnAPacedLineAFrameOfFormsAAndBIsLoggedAsBothAndTheFramesAfterItToo) {
    line.PaceAtLineRate(true);
    fake::Controller controller(line, {.model = 0xB3});
    RunConnected([&](ui::Dialog&) {
        airtest::ClearLog();
        line.Send(fake::BusFormAandB(0x11));
        line.Send(fake::BusFormA(0x22));
        line.Send(fake::BusFormA(0x33), 200);
        ASSERT_TRUE(PumpUntil([] { return airtest::LogText().size() >= 4 * airtest::kLineLength; }))
            << airtest::LogText().size() / airtest::kLineLength << " lines";
        PassesOn();
        const std::string log = airtest::LogText();
        ASSERT_EQ(log.size(), 4 * airtest::kLineLength);
        const char* second[] = {"30  11  A0", "30  11  A0", "30  22  A0", "30  33  A0"};
        for (size_t line = 0; line < 4; ++line)
            EXPECT_EQ(log.substr(line * airtest::kLineLength + 11, 10), second[line]) << "line " << line;
        EXPECT_EQ(log.substr(91, 45), "EE" + std::string(43, ' ')) << "form A first";
        EXPECT_EQ(log.substr(airtest::kLineLength + 95, 41), "FF" + std::string(39, ' ')) << "then form B";
    });
}

// Frames of forms A, B, C and A-and-B in turn, each filled with its number.
std::vector<Bytes> BusFrames(int count) {
    std::vector<Bytes> frames;
    for (int i = 0; i < count; ++i) {
        const auto fill = static_cast<uint8_t>(i);
        frames.push_back(i % 4 == 0   ? fake::BusFormA(fill)
                         : i % 4 == 1 ? fake::BusFormB(fill)
                         : i % 4 == 2 ? fake::BusFormC(fill)
                                      : fake::BusFormAandB(fill));
    }
    return frames;
}

Bytes Joined(const std::vector<Bytes>& frames) {
    Bytes run;
    for (const Bytes& frame : frames) run.insert(run.end(), frame.begin(), frame.end());
    return run;
}

// On the bus test's line at 9600 baud, whose bytes reach the tool about one
// at a time or in a USB adapter's 16 ms chunks.
class BusLogTest : public ClimateTest {
protected:
    // The log each frame makes when it comes alone.
    static std::string LoggedAlone(const std::vector<Bytes>& frames) {
        airtest::ClearLog();
        g_AirTestLineNumber = 0;
        for (const Bytes& frame : frames) replies::RouteBurst(frame);
        return airtest::LogText();
    }

    // What `send` puts on the line is logged as `alone`: every frame, in
    // order, none lost or joined to another. A busy machine can hold the
    // fake's writer up until the line falls quiet inside a frame, which a
    // real controller's bus does not do: a run that lost frames so is run
    // again, and a machine that holds it up every time leaves the test
    // skipped.
    void ExpectLogged(const std::string& alone, const std::function<void()>& send) {
        constexpr auto kQuiet = std::chrono::milliseconds(SerialWatchLimits{}.quietMs);
        for (int attempt = 1;; ++attempt) {
            airtest::ClearLog();
            g_AirTestLineNumber = 0;
            line.TakeLongestGap();
            send();
            ASSERT_TRUE(line.WaitForRepliesSent(4 * fake::kGenerousMs));
            const bool all = PumpUntil([&] { return airtest::LogText().size() >= alone.size(); });
            PassesOn();
            const std::chrono::milliseconds gap = line.TakeLongestGap();
            const bool same = airtest::LogText() == alone;
            if (gap < kQuiet || same) {
                EXPECT_TRUE(all) << airtest::LogText().size() / airtest::kLineLength << " of "
                                 << alone.size() / airtest::kLineLength << " lines";
                EXPECT_TRUE(same);
                return;
            }
            if (attempt == 5) GTEST_SKIP() << "the machine held the fake's line up " << gap.count() << " ms each time";
        }
    }
};

// 500 bus frames back to back on a line that never falls quiet between them.
class BusyBusTest : public BusLogTest, public ::testing::WithParamInterface<int> {};

TEST_P(BusyBusTest, EveryBusFrameIsLogged) {
    line.PaceAtLineRate(true, GetParam());
    fake::Controller controller(line, {.model = 0xB3});
    RunConnected([&](ui::Dialog&) {
        const std::vector<Bytes> frames = BusFrames(500);
        ExpectLogged(LoggedAlone(frames), [&] { line.Send(Joined(frames)); });
    });
}

INSTANTIATE_TEST_SUITE_P(Climate, BusyBusTest, ::testing::Values(2, 16),
                         [](const auto& info) { return "PiecesOf" + std::to_string(info.param) + "Ms"; });

// 120 frames back to back and between two of them one byte that begins a
// reply of another family (an FD reply, a scene echo, an air-conditioner
// status, a scene status, a baud-rate answer): the byte is no reply, and
// every frame is logged, the ones right behind it too.
class NoiseOnTheBusTest : public BusLogTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(NoiseOnTheBusTest, EveryBusFrameIsLogged) {
    line.PaceAtLineRate(true);
    fake::Controller controller(line, {.model = 0xB3});
    RunConnected([&](ui::Dialog&) {
        const std::vector<Bytes> frames = BusFrames(120);
        Bytes run = Joined({frames.begin(), frames.begin() + 60});
        run.push_back(GetParam());
        const Bytes rest = Joined({frames.begin() + 60, frames.end()});
        run.insert(run.end(), rest.begin(), rest.end());
        ExpectLogged(LoggedAlone(frames), [&] { line.Send(run); });
    });
}

INSTANTIATE_TEST_SUITE_P(Climate, NoiseOnTheBusTest, ::testing::Values(0xFD, 0xFB, 0xCA, 0xFC, 0xBB),
                         [](const auto& info) { return "Byte" + fake::Hex(std::vector<uint8_t>{info.param}); });

// A controller that stops 40 ms inside a frame of form C, just before an FD
// it carries (FD EB would begin an FD reply of 235 bytes), then sends its
// rest and the frames after it back to back: the frame is logged whole, and
// every frame after it.
TEST_F(BusLogTest, AFrameCutJustBeforeAnFdInsideItAndTheFramesRightBehindAreLogged) {
    line.PaceAtLineRate(true);
    fake::Controller controller(line, {.model = 0xB3});
    RunConnected([&](ui::Dialog&) {
        std::vector<Bytes> frames = BusFrames(30);
        constexpr size_t kCutFrame = 10;  // of form C
        constexpr size_t kCutAt = 8;
        frames[kCutFrame][kCutAt] = 0xFD;
        frames[kCutFrame][kCutAt + 1] = 0xEB;
        const size_t cut = Joined({frames.begin(), frames.begin() + kCutFrame}).size() + kCutAt;
        ExpectLogged(LoggedAlone(frames), [&] { line.SendPausedAt(Joined(frames), cut, 40); });
    });
}

}  // namespace
