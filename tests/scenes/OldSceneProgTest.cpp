// The older scene editor on its own template, on a fake line: its layout and
// set-up, what each control sends over the older block and the switch masks
// held, that nothing goes out while none is held, and its effect-light
// button's two ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "libraries/CSceneLights.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/Dialog6.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"
#include "tests/scenes/SceneRecordBytes.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/HookClock.h"
#include "tests/support/PageCheck.h"
#include "tests/support/PageLayout.h"

namespace {

using Bytes = std::vector<uint8_t>;
using D = Dialog6;
namespace input = ui::input;

// The model byte appears as B3 in the literal frames below, so changing it means rewriting those
// strings and their last bytes too.
constexpr uint8_t kModel = 0xB3;
constexpr int kScene = 5;
constexpr int kMaskScene = 9;  // the switch masks held are another scene's

using scenetest::Record;
using scenetest::Written;

using fake::HookClock;

// Fixture for tests that run the real dialog against a fake line. Open runs the window with the
// test's work inside it, Arrive puts the two records in place, and SentHex collects what the
// controls put on the line. The dialog reads process-wide globals and frame buffers, so both are
// put back to known values before each test.
class OldSceneProgTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::RegisterTemplates();
        // ASSERT rather than EXPECT: without an open port every later check on the sent frames
        // would be meaningless, and a fatal failure here keeps the test body from running.
        ASSERT_EQ(g_ComLink.OpenPort(line.SlavePath()), 1);
        platform::SetClock(&clock);
        g_DeviceModel = kModel;
        g_ShakeMicInterval = 0;
        g_ShakeMicHold = 0;
        g_LegacyFrameSelector = 0;
        g_NetworkMode = 0;
        g_PendingRequest = 0;
        // The lock is held to the end of SetUp, so the frame buffers change together as far as
        // other holders of the lock can see.
        const auto lock = LockFrames();
        // The last byte is the low byte of the sum of those before it: FA + 08 + 33 + B3 + 07 =
        // 1EF, so EF. The selector test below compares this buffer with what the button makes of
        // it.
        g_RequestFrame = {0xFA, 0x08, 0x33, kModel, 0x07, 0x00, 0x00, 0xEF};
        // Zeroed buffers carry no record header, so a record left by an earlier test cannot serve
        // as the base of an edit.
        g_DataFrame64.fill(0);
        g_CommandFrame10.fill(0);
        g_CommandFrame20.fill(0);
        g_SystemParamFrame.fill(0);
    }
    // Runs before the members are destroyed, so the port is closed while the fake line still
    // exists and the global clock pointer is dropped before the clock object goes.
    void TearDown() override {
        g_ComLink.ClosePort();
        platform::SetClock(nullptr);
        g_LegacyFrameSelector = 0;
        g_NetworkMode = 0;
        g_PendingRequest = 0;
    }

    // Runs the dialog on a scene and calls the work from inside its modal loop. DoModal returns
    // only when the dialog ends, so the handler has to be registered first. A failed ASSERT inside
    // the work leaves only the work, so EndDialog still runs and the test cannot hang.
    void Open(int scene, const std::function<void(ui::Dialog&)>& work) {
        g_SceneNumberText = std::to_string(scene);
        driver.OnModal(resources::kOldSceneProgDialog, [&](ui::Dialog& dlg) {
            // Lets whatever the set-up queued be handled before the work looks at the controls.
            driver.Pump();
            work(dlg);
            dlg.EndDialog(ui::IDCANCEL);
        });
        g_OldSceneProgDlg.DoModal();
    }

    // The older block of scene 5 and the switch masks of scene 9 arrive as
    // the dispatcher keeps them.
    void Arrive() {
        // The two records carry different scene numbers, 5 and 9, so a frame that names a scene
        // shows which record the number was taken from.
        block = Record(scenes::kOldBlockSize, 0xC2, kScene);
        // The masks arrive under command CA, while an edit of them goes out under C8; the block
        // uses C2 in both directions.
        masks = Record(scenes::kSwitchesSize, 0xCA, kMaskScene);
        records::CopyIn(records::Buffer::OldSceneBlock, block, records::Held::OldSceneBlock, kScene);
        records::CopyIn(records::Buffer::Switches, masks, records::Held::SceneSwitches, kMaskScene);
    }

    // Returns the frames sent since the last call, as hex text. The marker goes out last over the
    // same line, so an empty result means that nothing was sent before it, not that a frame is
    // still on its way. The call also uses the frames up, and some tests call it only to drop what
    // came before.
    std::vector<std::string> SentHex() {
        scenes::SendBrightnessDown();
        std::vector<std::string> hex;
        for (const Bytes& f : fake::FramesBefore(line, {0xFB, 0x19, 0xB0})) hex.push_back(fake::Hex(f));
        return hex;
    }

    static ui::Control Old(int id) { return g_OldSceneProgDlg.Item(id); }

    ui::test::Driver driver;
    fake::FakeController line;
    HookClock clock;
    // The bytes as they arrived. Expected frames are built from these copies and not from the live
    // buffers, which an edit changes.
    Bytes block, masks;
};

TEST_F(OldSceneProgTest, TheWindowReadsAsAFinishedDialogWithTheLampsInNumberOrder) {
    Open(kScene, [&](ui::Dialog& dlg) {
        const auto snap = ui::Snapshot(dlg);
        // The snapshot is dereferenced from here on, so an empty one has to end the work at once.
        ASSERT_TRUE(snap.has_value());
        pagetest::ExpectFinishedLayout(*snap);
        // Starts below zero so that the first slider passes the strict comparison even at the left
        // edge.
        int lastLeft = -1;
        for (size_t i = 0; i < D::kLampSlots.size(); ++i) {
            // Slot index and lamp number differ by one here: slot 0 is 灯1 and slot 11 is 灯12. The
            // newer scene dialog orders its slots differently.
            const std::string label = "灯" + std::to_string(i + 1);
            SCOPED_TRACE(label);
            const auto found = pagetest::FindByText(*snap, ui::ControlKind::Static, label);
            ASSERT_EQ(found.size(), 1u);
            const auto* slider = pagetest::FindById(*snap, D::kLampSlots[i].slider);
            ASSERT_NE(slider, nullptr);
            EXPECT_GT(slider->duRect.left, lastLeft);
            // A label may start left of its slider or level with it, but not to its right, or it
            // would read as the next lamp's.
            EXPECT_LE(found[0]->duRect.left, slider->duRect.left);
            lastLeft = slider->duRect.left;
        }
        for (const char* group : {"亮度设置", "LED1", "LED5", "全局控制", "复制", "LED渐变设置", "全彩", "声控设置",
                                  "摇麦设置", "效果灯设置"})
            EXPECT_GE(pagetest::FindByText(*snap, ui::ControlKind::GroupBox, group).size(), 1u) << group;
    });
}

// Checks the window straight after set-up, first by scene number and then control by control. The
// shake controls belong to scenes 27 and 28, so scene 5 with hold 1 must show neither them nor a
// checked radio, while 27 with hold 1 checks "on" and 28 with hold 0 checks "off".
TEST_F(OldSceneProgTest, SetUpNamesTheSceneFillsTheCombosAndDisablesLamps7To12) {
    struct Row {
        int scene;
        int hold;
        bool shown;
        int onChecked, offChecked;
    };
    const Row rows[] = {{5, 1, false, 0, 0}, {27, 1, true, 1, 0}, {28, 0, true, 0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        g_ShakeMicHold = row.hold;
        // Differs from the 0 that SetUp leaves, so the combo's selection of 12 can only have come
        // from this global. It is expected for scene 5 as well, where the controls are hidden.
        g_ShakeMicInterval = 12;
        Open(row.scene, [&](ui::Dialog& dlg) {
            EXPECT_EQ(dlg.WindowText(), "场景" + std::to_string(row.scene) + "  编程");
            EXPECT_EQ(dlg.Icon(), resources::kMainIcon);
            for (int id : D::kShakeParamControls) EXPECT_EQ(Old(id).Visible(), row.shown) << id;
            EXPECT_EQ(Old(D::kShakeHoldOnRadio).Check(), row.onChecked);
            EXPECT_EQ(Old(D::kShakeHoldOffRadio).Check(), row.offChecked);
            EXPECT_EQ(Old(D::kShakeIntervalCombo).CurSel(), 12);
        });
    }

    // Back to 0, because the table below expects the interval combo on its first item.
    g_ShakeMicInterval = 0;
    Open(kScene, [&](ui::Dialog& dlg) {
        // Each row gives the number of items, the selected one, and the first and last texts. The
        // level combos go in steps of two, so 0 to 100 takes 51 items. The gradient speed is the
        // one combo that starts with nothing selected, hence -1.
        const pagetest::ComboRow combos[] = {
            {D::kLampSlots[0].modeCombo, 3, 0, "开", "不控制"},
            {D::kLedChannels[14].modeCombo, 3, 0, "开", "不控"},
            {D::kLampSlots[0].valueCombo, 51, 0, "0", "100"},
            {D::kGradientSpeedCombo, 11, -1, "0", "10"},
            {D::kGradientModeCombo, 12, 0, "关", "不控"},
            {D::kBassVoiceCombo, 8, 0, "关", "不控"},
            {D::kShakeMicCombo, 4, 0, "关", "不控"},
            {D::kEffectModeCombo, 18, 0, "关", "不控"},
            {D::kColorModeCombo, 257, 0, "不控", "FF"},
            {D::kColorSpeedCombo, 256, 0, "00", "FF"},
            {D::kColorBrightnessCombo, 256, 0, "00", "FF"},
            {D::kCopySourceCombo, 37, 0, "0", "36"},
            {D::kShakeIntervalCombo, 61, 0, "0", "60"},
        };
        pagetest::ExpectCombos(dlg, combos);
        // The list runs from 0 to 36, but place 25 reads 空白 instead of its number.
        EXPECT_EQ(Old(D::kCopySourceCombo).ItemText(25), "空白");
        // Item 0 is 不控, which shifts the hex values by one: item 0x81 reads "80". That is why this
        // combo has 257 items and its slider ends at 256, while speed and brightness stop at 255.
        EXPECT_EQ(Old(D::kColorModeCombo).ItemText(0x81), "80");
        EXPECT_EQ(Old(D::kColorModeSlider).RangeMax(), 256);
        EXPECT_EQ(Old(D::kColorSpeedSlider).RangeMax(), 255);
        // A lamp slider runs upside down, so position 100 stands for level 0.
        EXPECT_EQ(Old(D::kLampSlots[0].slider).Pos(), 100);
        EXPECT_EQ(Old(D::kLampSlots[0].slider).TicFreq(), 2);
        EXPECT_FALSE(Old(D::kEffectLibraryButton).Enabled()) << "no mode chosen";
        for (size_t i = 0; i < D::kLampSlots.size(); ++i) {
            const bool on = i < D::kFirstDisabledLamp;
            for (int id : {D::kLampSlots[i].slider, D::kLampSlots[i].modeCombo, D::kLampSlots[i].valueCombo})
                EXPECT_EQ(Old(id).Enabled(), on) << "lamp " << i + 1;
        }
        EXPECT_TRUE(SentHex().empty()) << "set-up sends nothing";
    });
}

// Every control with what it sends over the older block of scene 5 and the
// switch masks of scene 9; lamps 7 to 12 are enabled here to show that they
// keep their own bytes.
TEST_F(OldSceneProgTest, EachControlPatchesItsBytesOfTheHeldRecordAndSendsItWhole) {
    using Work = std::function<void(ui::Dialog&)>;
    // One control operation and the bytes it must change, keyed by their index in the frame. Each
    // row fills just one of the two maps, and that choice also decides which record the expected
    // frame is built from.
    struct Row {
        const char* what;
        Work work;
        std::map<size_t, uint8_t> inBlock;
        std::map<size_t, uint8_t> inMasks;
    };
    // Dragging and releasing are separate steps because a slider sends on release. The returned
    // closure captures by value, since it runs long after the id and position passed in here are
    // gone.
    const auto release = [](int id, int pos) {
        return [=](ui::Dialog& d) {
            input::DragSlider(d, id, pos);
            input::ReleaseSlider(d, id);
        };
    };
    const auto choose = [](int id, int item) { return [=](ui::Dialog& d) { input::ChooseItem(d, id, item); }; };
    const auto click = [](int id) { return [=](ui::Dialog& d) { input::Click(d, id); }; };
    // Block bytes follow the slots: lamp modes from 5, LED modes from 17, lamp levels from 32, LED
    // levels from 44. A level slider sends 100 minus its position, rounded down to even: 灯2 at 37
    // gives 63, so byte 33 becomes 62. In the masks, toggle 8 is the ninth channel and thus the
    // top bit of byte 8. The colour mode sends its position less one with 1 in byte 18, so item 5
    // gives 4, but position 0 gives FF with AC.
    const Row rows[] = {
        {"灯2 released at 37", release(D::kLampSlots[1].slider, 37), {{33, 62}}, {}},
        {"灯6 released at 1", release(D::kLampSlots[5].slider, 1), {{37, 98}}, {}},
        {"灯9 released at 10", release(D::kLampSlots[8].slider, 10), {{40, 90}}, {}},
        {"灯12 value 40", choose(D::kLampSlots[11].valueCombo, 20), {{43, 40}}, {}},
        {"灯1 不控制", choose(D::kLampSlots[0].modeCombo, 2), {{5, 12}}, {}},
        {"LED2 green value 40", choose(D::kLedChannels[4].valueCombo, 20), {{48, 40}}, {}},
        {"LED5 blue 关", choose(D::kLedChannels[14].modeCombo, 1), {{31, 11}}, {}},
        {"LED1 red released at 0", release(D::kLedChannels[0].slider, 0), {{44, 100}}, {}},
        {"全局亮度 item 25", choose(D::kGlobalBrightnessCombo, 25), {{61, 50}}, {}},
        {"全局亮度 released at 51", release(D::kGlobalBrightnessSlider, 51), {{61, 50}}, {}},
        {"开关模式 开关", click(D::kSwitchToggleRadio), {{59, 0}}, {}},
        {"亮度模式 固定", click(D::kBrightnessFixedRadio), {{60, 1}}, {}},
        {"LED3 blue takes part", click(D::kFirstGradientToggles[8]), {}, {{8, 8 | 0x80}}},
        {"渐变模式 不控", choose(D::kGradientModeCombo, 11), {}, {{10, 0xAC}}},
        {"渐变速度 7", choose(D::kGradientSpeedCombo, 7), {}, {{9, 7}}},
        {"渐变亮度上限 released at 37", release(D::kGradientUpperSlider, 37), {}, {{11, 37}}},
        {"渐变亮度下限 item 20", choose(D::kGradientLowerCombo, 20), {}, {{12, 40}}},
        {"全彩LED模式 at 0: 不控", release(D::kColorModeSlider, 0), {}, {{15, 0xFF}, {18, 0xAC}}},
        {"全彩LED模式 at 1", release(D::kColorModeSlider, 1), {}, {{15, 0}, {18, 1}}},
        {"全彩LED模式 item \"04\"", choose(D::kColorModeCombo, 5), {}, {{15, 4}, {18, 1}}},
        {"全彩速度 released at 200", release(D::kColorSpeedSlider, 200), {}, {{16, 200}}},
        {"全彩亮度 item \"80\"", choose(D::kColorBrightnessCombo, 0x80), {}, {{17, 0x80}}},
        {"低音声控模式 不控", choose(D::kBassVoiceCombo, 7), {}, {{13, 0xAC}}},
        {"摇麦模式 摇麦2", choose(D::kShakeMicCombo, 2), {}, {{14, 2}}},
        {"效果灯模式 3: the block's scene", choose(D::kEffectModeCombo, 3), {}, {{4, kScene}, {5, 3}}},
        {"效果灯模式 不控", choose(D::kEffectModeCombo, 17), {}, {{4, kScene}, {5, 0xAC}}},
    };
    // Each row gets a new window and newly arrived records, because an edit stays in the buffer
    // and would otherwise show up in the next row's frame.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Open(kScene, [&](ui::Dialog& dlg) {
            for (const D::LevelColumn& c : D::kLampSlots)
                for (int id : {c.modeCombo, c.slider, c.valueCombo}) Old(id).Enable(true);
            Arrive();
            row.work(dlg);
            // An empty block map means the row edits the masks. The false leaves the length byte
            // as it was received.
            const Bytes expected = row.inBlock.empty() ? Written(masks, 0xC8, row.inMasks, false)
                                                       : Written(block, 0xC2, row.inBlock, false);
            // Comparing the whole list also proves that exactly one frame went out, so the control
            // that mirrors an edited one must not send a second.
            EXPECT_EQ(SentHex(), (std::vector<std::string>{fake::Hex(expected)}));
        });
    }
}

// Opened on 27, where the shake controls are shown, while the held block is scene 5's. A frame
// naming a scene therefore tells whether it came from the block or from the window.
TEST_F(OldSceneProgTest, TheOtherFramesNameTheHeldBlocksSceneOrTheirOwnBytes) {
    Open(27, [&](ui::Dialog& dlg) {
        Arrive();
        input::Click(dlg, D::kGradientTestButton);
        input::ChooseItem(dlg, D::kCopySourceCombo, 12);
        // The first click is answered No and the second Yes, so two clicks on the copy button must
        // leave a single C4 frame.
        driver.AnswerBoxes({ui::IDNO, ui::IDYES});
        input::Click(dlg, D::kCopyButton);
        input::Click(dlg, D::kCopyButton);
        const auto boxes = driver.Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].request.text, "确定要复制源场景到当前场景?");
        EXPECT_EQ(boxes[0].request.caption, "提示");
        input::ChooseItem(dlg, D::kShakeIntervalCombo, 10);
        // The gradient test names scene 05 from the block, not 27, which would be 1B. The copy
        // carries 0C for source 12. The shake frame has the interval 0A at byte 12, and FF after
        // it for the hold, which was not touched.
        EXPECT_EQ(SentHex(), (std::vector<std::string>{"FA 08 ED B3 05 00 00 A7", "FA 08 C4 B3 0C 00 00 85",
                                                       "FA 14 D0 B3 00 96 00 00 00 00 00 00 0A FF FF FF FF FF FF 2B"}));
        EXPECT_EQ(g_OldSceneCopySource, 12);
    });
}

TEST_F(OldSceneProgTest, NothingGoesOutWhileNoOlderBlockOrSwitchMasksAreHeld) {
    struct Row {
        const char* what;
        std::function<void()> before;
    };
    const Row rows[] = {
        {"nothing received", [] {}},
        {"both buffers built into other frames since (an LED test, a copy)",
         [this] {
             // The records do arrive and are noted as held; then only the header bytes of both
             // buffers are overwritten. An edit must notice that the bytes are no longer a record,
             // however they were last noted.
             Arrive();
             const auto lock = LockFrames();
             g_DataFrame64[0] = 0xFA;
             g_DataFrame64[2] = 0xEC;
             g_CommandFrame20[0] = 0xFA;
             g_CommandFrame20[2] = 0xC0;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Open(kScene, [&](ui::Dialog& dlg) {
            row.before();
            // One edit for each kind of control over either record, including the gradient test
            // and the copy, which send frames of their own.
            const std::vector<std::function<void()>> edits = {
                [&] { input::ClickSliderTrack(dlg, D::kLampSlots[0].slider, 40); },
                [&] { input::ChooseItem(dlg, D::kLedChannels[3].modeCombo, 1); },
                [&] { input::Click(dlg, D::kSwitchFixedRadio); },
                [&] { input::ChooseItem(dlg, D::kGradientModeCombo, 2); },
                [&] { input::ClickSliderTrack(dlg, D::kColorModeSlider, 40); },
                [&] { input::ChooseItem(dlg, D::kEffectModeCombo, 4); },
                [&] { input::Click(dlg, D::kFirstGradientToggles[3]); },
                [&] { input::Click(dlg, D::kGradientTestButton); },
                [&] { input::Click(dlg, D::kCopyButton); },
            };
            // With Yes as the answer, a copy that stays silent cannot be put down to a refusal in
            // the message box.
            driver.AnswerBoxes({ui::IDYES});
            for (const auto& edit : edits) edit();
            EXPECT_TRUE(SentHex().empty());
            EXPECT_EQ(Old(D::kFirstGradientToggles[3]).Text(), "关") << "the caption turns only with the bit sent";
        });
    }
    // The masks alone: the effect-light mode needs the block's scene too.
    Open(kScene, [&](ui::Dialog& dlg) {
        // These masks are held under C8, the command that edits go out with, and they must be
        // accepted just like the CA ones. The block buffer still has the foreign header from the
        // last row, so the effect mode finds no scene and stays silent. The one frame expected is
        // the bass voice edit.
        const Bytes held = Record(scenes::kSwitchesSize, 0xC8, kMaskScene);
        records::CopyIn(records::Buffer::Switches, held, records::Held::SceneSwitches, kMaskScene);
        input::ChooseItem(dlg, D::kEffectModeCombo, 4);
        input::ChooseItem(dlg, D::kBassVoiceCombo, 2);
        EXPECT_EQ(SentHex(), (std::vector<std::string>{fake::Hex(Written(held, 0xC8, {{13, 2}}, false))}));
    });
}

TEST_F(OldSceneProgTest, TheEffectLightButtonOpensTheLibraryEditorOnTheModeChosen) {
    Open(kScene, [&](ui::Dialog& dlg) {
        Arrive();
        input::ChooseItem(dlg, D::kEffectModeCombo, 3);
        EXPECT_TRUE(Old(D::kEffectLibraryButton).Enabled());
        // Drops the frame that choosing mode 3 sent, so the list taken inside the library editor
        // starts at the button click.
        SentHex();
        std::vector<std::string> sentBefore;
        std::string caption;
        // Registered before the click, because the click returns only after the library editor has
        // closed.
        driver.OnModal(resources::kSceneLightsDialog, [&](ui::Dialog& lib) {
            sentBefore = SentHex();
            caption = lib.WindowText();
            lib.EndDialog(ui::IDCANCEL);
        });
        input::Click(dlg, D::kEffectLibraryButton);
        EXPECT_EQ(caption, "场景灯库设置  模式3");
        // Modes count from zero on the line, so mode 3 goes out as 02. The same frame comes twice:
        // the button selects the mode, then the editor's own set-up selects it again.
        EXPECT_EQ(sentBefore,
                  (std::vector<std::string>{"FA 0A 22 B3 02 01 01 00 00 DD", "FA 0A 22 B3 02 01 01 00 00 DD"}));

        input::ChooseItem(dlg, D::kEffectModeCombo, 17);
        EXPECT_FALSE(Old(D::kEffectLibraryButton).Enabled()) << "不控";
        input::ChooseItem(dlg, D::kEffectModeCombo, 0);
        EXPECT_FALSE(Old(D::kEffectLibraryButton).Enabled()) << "关";
    });
}

// With the older selector set, the button leaves a pending request and a prepared request buffer
// instead of opening the library editor. The network mode decides the form of that buffer.
TEST_F(OldSceneProgTest, WithTheOlderSelectorTheButtonPreparesTheOlderModeEditor) {
    struct Row {
        int network;
        const char* request;  // the request buffer after the click
    };
    // Without the network, only byte 4 differs from what SetUp wrote, 07 becoming 00. With it, a
    // whole F2 frame is built, carrying mode 3 as 02 and a new sum, AB.
    const Row rows[] = {
        {0, "FA 08 33 B3 00 00 00 EF"},
        {1, "FA 08 F2 B3 02 01 01 AB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.network);
        Open(kScene, [&](ui::Dialog& dlg) {
            input::ChooseItem(dlg, D::kEffectModeCombo, 3);
            // Set after the window is up and the mode is chosen, so set-up and choice run with the
            // ordinary selector and only the click sees the older one.
            g_LegacyFrameSelector = kLegacyFrameSelectorOlder;
            g_NetworkMode = row.network;
            input::Click(dlg, D::kEffectLibraryButton);
            g_NetworkMode = 0;
            EXPECT_EQ(g_PendingRequest, PENDING_OLD_PAGE_SELECT);
            const auto lock = LockFrames();
            EXPECT_EQ(fake::Hex(g_RequestFrame), row.request);
        });
        const auto runs = driver.ModalRuns();
        // The driver lists the template of each dialog that ran, so a count of zero shows that the
        // library editor was not opened beside the request.
        EXPECT_EQ(std::count(runs.begin(), runs.end(), resources::kSceneLightsDialog), 0);
        // Cleared for the next row, which would otherwise open its window and choose its mode
        // under the older selector.
        g_LegacyFrameSelector = 0;
        g_PendingRequest = 0;
    }
}

// The window's own scroll bar from its start at 1: each step moves the
// contents 10 pixels a position, and a step past either end does nothing.
TEST_F(OldSceneProgTest, TheScrollBarMovesTheContentsTenPixelsAPositionWithinItsRange) {
    struct Step {
        const char* what;
        ui::ScrollCode code;
        int thumb;
        int pos;
        int offset;
    };
    using C = ui::ScrollCode;
    // The steps run in one window and build on each other. The offset is (1 - position) × 10, so
    // position 7 gives -60. A page is five positions. From 2 a page up would land on -3, so the
    // position stays at 2 and is not pulled to 1. A dragged thumb is limited instead: 500 ends at
    // 100.
    const Step steps[] = {
        {"line up at the top", C::LineUp, 0, 1, 0},
        {"line down", C::LineDown, 0, 2, -10},
        {"page down", C::PageDown, 0, 7, -60},
        {"page up", C::PageUp, 0, 2, -10},
        {"page up past the top", C::PageUp, 0, 2, -10},
        {"thumb dragged to 40", C::ThumbTrack, 40, 40, -390},
        {"thumb released", C::ThumbPosition, 40, 40, -390},
        {"bottom", C::Bottom, 0, 100, -990},
        {"line down at the bottom", C::LineDown, 0, 100, -990},
        {"top", C::Top, 0, 1, 0},
        {"thumb past the range", C::ThumbTrack, 500, 100, -990},
    };
    Open(kScene, [&](ui::Dialog& dlg) {
        EXPECT_EQ(dlg.GetScrollInfo(), (ui::ScrollInfo{1, 100, 50, 1}));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            input::VScroll(dlg, step.code, step.thumb);
            EXPECT_EQ(dlg.GetScrollInfo().pos, step.pos);
            EXPECT_EQ(dlg.ScrollOffset(), step.offset);
        }
        EXPECT_TRUE(SentHex().empty());
    });
}

}  // namespace
