// The device information tab's tests against the controller: the lamp tests,
// the DMX channel test and the LED decoder test, the bytes they send and
// what the DMX test shows of the controller's replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/Dialog8.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CLedDialog.h"
#include "settings/Dialog11.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/HookClock.h"

namespace settings_test {
namespace {

using dispatch_test::Fd;
namespace input = ui::input;

constexpr int kEdit4 = CDmxTestDialog::kChannelEdits[3];
constexpr int kSlider4 = CDmxTestDialog::kChannelSliders[3];

// FD 40 F2 (or F1) with the 20 channel values from byte 10.
Bytes ChannelReply(uint8_t cmd, uint8_t first, Set set = {}) {
    Bytes b = Fd(0x40, cmd, set);
    for (size_t k = 0; k < 20; ++k) b[10 + k] = static_cast<uint8_t>(first + k);
    return Summed(std::move(b));
}

// The channel frame of `page` with bytes 10..29 as given and zeros where
// the controller's all-zero reply left them.
Bytes ChannelFrame(uint8_t page, const Bytes& channels) {
    Bytes b{0xFA, 0x40, 0xF1, kModel, 0x10, 0x01, page};
    Append(b, 3, 0x00);
    b.insert(b.end(), channels.begin(), channels.end());
    Append(b, 2, 0xFF);
    Append(b, 29, 0x00);
    b.insert(b.end(), {0x55, 0xFF, 0x00});
    return Summed(std::move(b));
}

class DeviceTestsTest : public SettingsTest {
protected:
    // "DMX测试" on the device tab, `work` inside the test's window.
    void RunDmxTest(const std::function<void(ui::Dialog&)>& work) {
        driver.OnModal(resources::kDmxTestDialog, work);
        input::Click(g_DeviceInfoTabDlg, Dialog11::kDmxTestButton);
    }
    // The lamp tests are enabled by the first device-information reply.
    void EnableLampTests() { Receive(dispatch_test::DeviceInfo(1, "HX")); }
};

TEST_F(DeviceTestsTest, LampTestsCarryBytesFourToSixOfTheLastRequest) {
    WithPage(g_DeviceInfoTabDlg, [&] {
        EnableLampTests();
        {
            // The tab has just asked for the device information.
            const auto lock = LockFrames();
            g_RequestFrame = {0xFA, 0x08, 0xDB, kModel, 0xFF, 0xFF, 0xFF, 0x00};
        }
        input::Click(g_DeviceInfoTabDlg, Dialog11::kAllOnTestButton);
        input::Click(g_DeviceInfoTabDlg, Dialog11::kAllOffTestButton);
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x08, 0xDC, kModel, 0xFF, 0xFF, 0xFF, 0x8E},
                                              {0xFA, 0x08, 0xDD, kModel, 0xFF, 0xFF, 0xFF, 0x8F}}));

        // After the DMX test closed on page 3 they repeat its page select.
        RunDmxTest([&](ui::Dialog& dlg) {
            input::Click(dlg, CDmxTestDialog::kPageButtons[2]);
            input::CloseWindow(dlg);
        });
        Sent();
        input::Click(g_DeviceInfoTabDlg, Dialog11::kAllOnTestButton);
        EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x08, 0xDC, kModel, 0x10, 0x01, 0x03, 0xA5}}));
    });
}

TEST_F(DeviceTestsTest, TheDmxTestOpensOnPageOneAndShowsTheControllersValues) {
    WithPage(g_DeviceInfoTabDlg, [&] {
        RunDmxTest([&](ui::Dialog& dlg) {
            EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x08, 0xF2, kModel, 0x10, 0x01, 0x01, 0xB9}}));
            EXPECT_EQ(g_DmxTestOpen, 1);
            EXPECT_EQ(dlg.WindowText(), "DMX测试");
            for (size_t k = 0; k < 20; ++k) {
                EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelLabels[k]).Text(), std::to_string(k + 1));
                EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelSliders[k]).Pos(), 255) << k;
            }
            for (size_t p = 0; p < 10; ++p) {
                EXPECT_EQ(dlg.Item(CDmxTestDialog::kPageMarkers[p]).Visible(), p == 0) << p;
                EXPECT_EQ(dlg.Item(CDmxTestDialog::kPageMarkers[p]).TextColor(), CDmxTestDialog::kMarkerColor);
                EXPECT_EQ(dlg.Item(CDmxTestDialog::kPageNames[p]).Text(), "Page" + std::to_string(p + 1));
            }

            Receive(ChannelReply(0xF2, 100));
            driver.Pump();
            EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelSliders[0]).Pos(), 155);
            EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelEdits[19]).Text(), "119");
            EXPECT_EQ(g_PendingRequest, PENDING_NONE);

            // A channel frame of the test is shown too, one of the older
            // editor's (byte 4 below 0x10) is not.
            Receive(ChannelReply(0xF1, 10, {{4, 0x10}}));
            EXPECT_EQ(dlg.Item(kEdit4).Text(), "13");
            Receive(ChannelReply(0xF1, 50, {{4, 0x01}}));
            EXPECT_EQ(dlg.Item(kEdit4).Text(), "13");
            g_LightFunction.ResetDmxTestSliders();
            for (int id : CDmxTestDialog::kChannelSliders) EXPECT_EQ(dlg.Item(id).Pos(), 0) << id;
            input::CloseWindow(dlg);
        });
        EXPECT_EQ(g_DmxTestOpen, 0);
    });
}

// A new window starts from its sliders at the bottom: once they are drawn
// every edit shows 0, whatever the last run showed, until the reply comes.
TEST_F(DeviceTestsTest, ReopenedTheDmxTestShowsEveryEditAtZeroUntilTheReply) {
    WithPage(g_DeviceInfoTabDlg, [&] {
        RunDmxTest([&](ui::Dialog& dlg) {
            Receive(ChannelReply(0xF2, 100));
            driver.Pump();
            ASSERT_EQ(dlg.Item(CDmxTestDialog::kChannelEdits[0]).Text(), "100");
            input::CloseWindow(dlg);
        });
        RunDmxTest([&](ui::Dialog& dlg) {
            driver.Pump();
            for (size_t k = 0; k < 20; ++k) {
                EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelEdits[k]).Text(), "0") << k;
                EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelSliders[k]).Pos(), 255) << k;
            }
            Receive(ChannelReply(0xF2, 30));
            driver.Pump();
            EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelEdits[0]).Text(), "30");
            EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelEdits[19]).Text(), "49");
            input::CloseWindow(dlg);
        });
    });
}

TEST_F(DeviceTestsTest, APageSelectsAndEnterSendsTheTypedValueWithTheWindowOpen) {
    WithPage(g_DeviceInfoTabDlg, [&] {
        RunDmxTest([&](ui::Dialog& dlg) {
            Sent();
            input::Click(dlg, CDmxTestDialog::kPageButtons[2]);
            EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xFA, 0x08, 0xF2, kModel, 0x10, 0x01, 0x03, 0xBB}}));
            EXPECT_EQ(g_DmxTestPage, 3);
            EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelLabels[0]).Text(), "41");
            EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelLabels[19]).Text(), "60");
            EXPECT_TRUE(dlg.Item(CDmxTestDialog::kPageMarkers[2]).Visible());
            EXPECT_FALSE(dlg.Item(CDmxTestDialog::kPageMarkers[0]).Visible());

            Receive(Fd(0x40, 0xF2));
            input::Type(dlg, kEdit4, "200");
            EXPECT_TRUE(input::KeyDown(dlg, ui::kKeyEnter));
            Bytes channels(20, 0x00);
            channels[3] = 200;
            EXPECT_EQ(Sent(), (std::vector<Bytes>{ChannelFrame(3, channels)}));
            EXPECT_EQ(dlg.Item(kSlider4).Pos(), 55);
            EXPECT_TRUE(dlg.IsWindowVisible());

            // A number past the range is full, not wrapped into it.
            input::Type(dlg, kEdit4, "4294967496");
            input::KeyDown(dlg, ui::kKeyEnter);
            channels[3] = 255;
            EXPECT_EQ(Sent(), (std::vector<Bytes>{ChannelFrame(3, channels)}));
            EXPECT_EQ(dlg.Item(kSlider4).Pos(), 0);
            input::Type(dlg, kEdit4, "a");  // digits only
            EXPECT_EQ(dlg.Item(kEdit4).Text(), "4294967496");

            // With the focus on a button the page goes again as it is.
            input::TakeFocus(dlg, CDmxTestDialog::kPageButtons[0]);
            input::KeyDown(dlg, ui::kKeyEnter);
            EXPECT_EQ(Sent(), (std::vector<Bytes>{ChannelFrame(3, channels)}));
            EXPECT_TRUE(dlg.IsWindowVisible());
            input::CloseWindow(dlg);
        });
    });
}

TEST_F(DeviceTestsTest, SlidersSendOnReleaseAndTheWholePageClearsOrFills) {
    WithPage(g_DeviceInfoTabDlg, [&] {
        RunDmxTest([&](ui::Dialog& dlg) {
            Receive(Fd(0x40, 0xF2));
            driver.Pump();
            Sent();
            const int slider17 = CDmxTestDialog::kChannelSliders[16];
            input::Type(dlg, CDmxTestDialog::kChannelEdits[0], "77");
            input::DragSlider(dlg, slider17, 55);
            driver.Pump();
            EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelEdits[16]).Text(), "200");
            EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelEdits[0]).Text(), "77");  // what is typed stays
            input::KeySlider(dlg, slider17, 50);                                 // keys send nothing
            driver.Pump();
            EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelEdits[16]).Text(), "205");
            input::ReleaseSlider(dlg, slider17);
            Bytes channels(20, 0x00);
            channels[16] = 205;
            EXPECT_EQ(Sent(), (std::vector<Bytes>{ChannelFrame(1, channels)}));

            input::Click(dlg, CDmxTestDialog::kFullPageButton);
            input::Click(dlg, CDmxTestDialog::kClearPageButton);
            EXPECT_EQ(Sent(), (std::vector<Bytes>{ChannelFrame(1, Bytes(20, 0xFF)), ChannelFrame(1, Bytes(20, 0))}));
            EXPECT_EQ(dlg.Item(slider17).Pos(), 50);  // only a reply moves them
            input::CloseWindow(dlg);
        });
    });
}

// However the test ends, a page reply after it is the older scene-mode
// editor's again: the close box, Escape, OK, or a run ended with nothing
// pressed.
TEST_F(DeviceTestsTest, HoweverTheDmxTestEndsTheOlderSceneEditorShowsThePageRepliesAfterIt) {
    struct Row {
        const char* what;
        std::function<void(ui::Dialog&)> end;
    };
    const Row rows[] = {
        {"the close box", [](ui::Dialog& dlg) { input::CloseWindow(dlg); }},
        {"Escape", [](ui::Dialog& dlg) { input::KeyDown(dlg, ui::kKeyEscape); }},
        {"OK", [](ui::Dialog& dlg) { dlg.EndDialog(ui::IDOK); }},
        {"its run ended", [](ui::Dialog&) {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WithPage(g_DeviceInfoTabDlg, [&] {
            RunDmxTest(row.end);
            EXPECT_FALSE(g_DmxTestDlg.HasWindow());
            driver.OnModal(resources::kOldSceneLightsDialog, [&](ui::Dialog& lib) {
                // Step 3 of page 1 of mode 3, channel 1 at 1.
                Receive(ChannelReply(0xF2, 1, {{4, 2}, {5, 3}, {6, 1}}));
                driver.Pump();
                EXPECT_EQ(lib.Item(Dialog8::kChannelEdits[0]).Text(), "1");
                EXPECT_EQ(lib.Item(Dialog8::kChannelEdits[19]).Text(), "20");
                input::KeyDown(lib, ui::kKeyEscape);
            });
            g_OldSceneLightsDlg.SetMode(3);
            g_OldSceneLightsDlg.DoModal();
        });
    }
}

TEST_F(DeviceTestsTest, AReplyWithABadSumIsReportedAndNotShownNorKept) {
    WithPage(g_DeviceInfoTabDlg, [&] {
        RunDmxTest([&](ui::Dialog& dlg) {
            Receive(Fd(0x40, 0xF2));
            Bytes bad = ChannelReply(0xF2, 100);
            bad.back() ^= 0x01;
            Receive(bad);
            ASSERT_EQ(driver.Boxes().size(), 1u);
            EXPECT_EQ(driver.Boxes()[0].request.text, "数据未接收完全，请重新发送！");
            EXPECT_EQ(dlg.Item(CDmxTestDialog::kChannelEdits[0]).Text(), "0");
            const auto lock = LockFrames();
            EXPECT_EQ(g_LightStepFrame[10], 0x00);
        });
    });
}

// "LED解码器测试" sends the opening frame, pauses 100 ms and only then opens
// the test's window.
TEST_F(DeviceTestsTest, TheLedTestPausesAfterItsOpeningFrame) {
    std::vector<std::string> steps;
    fake::HookClock hook;
    hook.onSleep = [&](uint32_t ms) {
        const auto lock = LockFrames();
        steps.push_back("pause " + std::to_string(ms) + (g_DataFrame64[2] == 0xEC ? " after the frame" : "") +
                        (g_LedTestDlg.HasWindow() ? " in the window" : ""));
    };
    WithPage(g_DeviceInfoTabDlg, [&] {
        driver.OnModal(resources::kLedTestDialog, [&](ui::Dialog&) { steps.push_back("window"); });
        platform::SetClock(&hook);
        input::Click(g_DeviceInfoTabDlg, Dialog11::kLedDecoderTestButton);
        platform::SetClock(&clock);
        EXPECT_EQ(Sent().size(), 1u);
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"pause 100 after the frame", "window"}));
}

TEST_F(DeviceTestsTest, TheLedTestOpensAllOnAtZeroAndEachControlSendsItsBytes) {
    WithPage(g_DeviceInfoTabDlg, [&] {
        driver.OnModal(resources::kLedTestDialog, [&](ui::Dialog& dlg) {
            Bytes state{0xFA, 0x40, 0xEC, kModel, 0xFF};
            Append(state, 18, 0x0A);
            Append(state, 41, 0x00);
            EXPECT_EQ(Sent(), (std::vector<Bytes>{Summed(state)}));
            EXPECT_EQ(Summed(state).back(), 0x8C);
            EXPECT_EQ(dlg.WindowText(), "LED测试");
            for (size_t k = 0; k < 15; ++k) {
                EXPECT_EQ(dlg.Item(CLedDialog::kSwitchCombos[k]).Text(), "开");
                EXPECT_EQ(dlg.Item(CLedDialog::kLevelSliders[k]).Pos(), 100);
                EXPECT_EQ(dlg.Item(CLedDialog::kLevelSliders[k]).TicFreq(), 2);
                EXPECT_EQ(dlg.Item(CLedDialog::kLevelCombos[k]).Count(), 51);
            }

            // Each frame carries the changes before it.
            input::ChooseItem(dlg, CLedDialog::kSwitchCombos[4], 1);  // LED2 green "关"
            state[9] = 0x0B;
            const Bytes off = Summed(state);
            EXPECT_EQ(off.back(), 0x8D);
            input::DragSlider(dlg, CLedDialog::kLevelSliders[0], 37);  // LED1 red
            driver.Pump();
            EXPECT_EQ(dlg.Item(CLedDialog::kLevelCombos[0]).Text(), "62");
            input::ReleaseSlider(dlg, CLedDialog::kLevelSliders[0]);
            state[23] = 62;
            const Bytes level = Summed(state);
            input::ChooseItem(dlg, CLedDialog::kLevelCombos[12], 50);  // LED5 red "100"
            EXPECT_EQ(dlg.Item(CLedDialog::kLevelSliders[12]).Pos(), 0);
            state[35] = 100;
            EXPECT_EQ(Sent(), (std::vector<Bytes>{off, level, Summed(state)}));
            input::KeySlider(dlg, CLedDialog::kLevelSliders[0], 36);
            driver.Pump();
            EXPECT_TRUE(Sent().empty());

            // The presenter shows a frame's switches and levels; a code that
            // is neither on nor off leaves its list, a short frame shows nothing.
            Bytes frame(64, 0x0A);
            frame[5] = 0xAC;
            frame[6] = 0x0B;
            for (size_t k = 0; k < 15; ++k) frame[23 + k] = static_cast<uint8_t>(2 * k);
            input::ChooseItem(dlg, CLedDialog::kSwitchCombos[0], 1);
            g_LightFunction.ShowLedTestSwitches(frame);
            g_LightFunction.ShowLedTestLevels(frame);
            EXPECT_EQ(dlg.Item(CLedDialog::kSwitchCombos[0]).CurSel(), 1);
            EXPECT_EQ(dlg.Item(CLedDialog::kSwitchCombos[1]).CurSel(), 1);
            EXPECT_EQ(dlg.Item(CLedDialog::kSwitchCombos[4]).CurSel(), 0);
            EXPECT_EQ(dlg.Item(CLedDialog::kLevelSliders[0]).Pos(), 100);
            EXPECT_EQ(dlg.Item(CLedDialog::kLevelSliders[14]).Pos(), 72);
            g_LightFunction.ShowLedTestLevels(std::span(frame).first(37));
            EXPECT_EQ(dlg.Item(CLedDialog::kLevelSliders[14]).Pos(), 72);
            Sent();
        });
        input::Click(g_DeviceInfoTabDlg, Dialog11::kLedDecoderTestButton);
        EXPECT_EQ(driver.ModalRuns().back(), resources::kLedTestDialog);
    });
}

}  // namespace
}  // namespace settings_test
