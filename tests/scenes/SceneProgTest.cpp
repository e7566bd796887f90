// The scene programming dialog on its own template, on a fake line: its
// layout and set-up, what each control sends over the records of the scene
// it opened on, that nothing goes out before those records came, the slider
// mirror, the keys, the closing and the two sub-editors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog6.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"
#include "tests/scenes/SceneRecordBytes.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/HookClock.h"
#include "tests/support/PageCheck.h"
#include "tests/support/PageLayout.h"
#include "tests/support/Wait.h"
#include "voice/CColorLedDialog.h"

namespace {

using Bytes = std::vector<uint8_t>;
using P = CSceneProg;
using LevelColumn = CSceneProg::LevelColumn;
namespace input = ui::input;

constexpr uint8_t kModel = 0xB3;
constexpr int kScene = 5;

using fake::Sealed;
using scenetest::Record;
using scenetest::Written;

using fake::HookClock;

// Fixture that runs the scene programming dialog on a fake line. A test opens the window on a
// scene, lets both of that scene's records arrive, works the controls and compares the line with
// frames built from the kept copies of the records.
class SceneProgTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::RegisterTemplates();
        ASSERT_EQ(g_ComLink.OpenPort(line.SlavePath()), 1);
        platform::SetClock(&clock);
        g_DeviceModel = kModel;
        g_ShakeMicInterval = 0;
        g_ShakeMicHold = 0;
        g_ColorLedForScene = 0;
        const auto lock = LockFrames();
        // Closed with ED, the low byte of FA + 08 + 33 + B3 + 05. The full-colour editor test
        // expects exactly these bytes on the line.
        g_RequestFrame = {0xFA, 0x08, 0x33, kModel, kScene, 0x00, 0x00, 0xED};
        g_DataFrame64.fill(0);
        g_CommandFrame10.fill(0);
        g_CommandFrame20.fill(0);
        g_SystemParamFrame.fill(0);
    }
    // The fixture's clock and line are destroyed after this, so neither the port nor the global
    // clock pointer may still refer to them.
    void TearDown() override {
        g_ComLink.ClosePort();
        platform::SetClock(nullptr);
    }

    // The dialog opened from the scene tab on `scene`, `work` inside its run.
    void Open(int scene, const std::function<void(ui::Dialog&)>& work) {
        g_SceneNumberText = std::to_string(scene);
        // The dialog has to know its scene before it runs, since from its opening on it accepts
        // only records of that scene that came later.
        g_SceneProgDlg.ExpectScene(scene);
        driver.OnModal(resources::kSceneProgDialog, [&](ui::Dialog& dlg) {
            // Finishes what the set-up queued, so the work starts on a settled window.
            driver.Pump();
            work(dlg);
            dlg.EndDialog(ui::IDCANCEL);
        });
        g_SceneProgDlg.DoModal();
    }

    // Both records of the scene arrive as the dispatcher keeps them.
    void Arrive(int scene, Bytes record, Bytes effect) {
        records::CopyIn(records::Buffer::Program, record, records::Held::SceneRecord, scene);
        records::CopyIn(records::Buffer::Effect, effect, records::Held::EffectRecord, scene);
        // The current scene moves along with the records, so a test can also let another scene's
        // records arrive in an open window.
        g_CurrentSceneNumber = scene;
        // Moved only after both copies are made, since the vectors are empty from here on. The
        // kept bytes are the base for the expected frames.
        heldRecord = std::move(record);
        heldEffect = std::move(effect);
    }
    void Arrive(int scene = kScene) {
        // The scene record comes under command 31 and the effect record under 33; edits of them go
        // out as 32 and 34.
        Arrive(scene, Record(scenes::kSceneRecordSize, 0x31, scene), Record(scenes::kEffectRecordSize, 0x33, scene));
    }

    // Every byte that reached the line up to a marker frame sent last, for
    // frames whose length byte need not be their length.
    Bytes SentBytes() {
        const Bytes marker{0xFB, 0x19, 0xB0};
        scenes::SendBrightnessDown();
        Bytes all;
        // Joins the frames into one run of bytes and rebuilds it on each try, because more may
        // have arrived. Splitting by the length byte would go wrong for a frame whose length byte
        // says 37 when it has 36 bytes in hex.
        EXPECT_TRUE(fake::WaitFor([&] {
            all.clear();
            for (const fake::Frame& f : line.Frames()) all.insert(all.end(), f.bytes.begin(), f.bytes.end());
            return all.size() >= marker.size() && std::equal(marker.begin(), marker.end(), all.end() - 3);
        }));
        line.ClearFrames();
        // The size is checked again, because a failed wait is not fatal and the run may be shorter
        // than the marker.
        if (all.size() >= marker.size()) all.resize(all.size() - marker.size());
        return all;
    }

    // What reached the line up to a marker frame sent last.
    std::vector<Bytes> Sent() {
        // The marker closes the list, so frames sent before this call are complete when it
        // returns. The tests also call this just to empty the line.
        scenes::SendBrightnessDown();
        return fake::FramesBefore(line, {0xFB, 0x19, 0xB0});
    }
    std::vector<std::string> SentHex() {
        std::vector<std::string> hex;
        for (const Bytes& f : Sent()) hex.push_back(fake::Hex(f));
        return hex;
    }

    static ui::Control Prog(int id) { return g_SceneProgDlg.Item(id); }

    ui::test::Driver driver;
    fake::FakeController line;
    HookClock clock;
    Bytes heldRecord, heldEffect;
};

TEST_F(SceneProgTest, TheWindowReadsAsAFinishedDialogWithTheLampsInScreenOrder) {
    Open(kScene, [&](ui::Dialog& dlg) {
        const auto snap = ui::Snapshot(dlg);
        ASSERT_TRUE(snap.has_value());
        pagetest::ExpectFinishedLayout(*snap);

        // The labels over the lamp columns, left to right, and the slot each
        // column's controls edit.
        const char* labels[] = {"灯9", "灯10", "灯11", "灯12", "灯1", "灯2", "灯3", "灯4", "灯5", "灯6", "灯7", "灯8"};
        int lastLeft = -1;
        // The screen order differs from the slot order. Each entry is a slot number counted from
        // 1, hence the minus one when it indexes the slots. Slot 1 is 灯9 and slot 3 is 灯1, so a
        // label can only be matched to its controls through this table.
        for (size_t i = 0; i < P::kLampScreenOrder.size(); ++i) {
            SCOPED_TRACE(labels[i]);
            const auto found = pagetest::FindByText(*snap, ui::ControlKind::Static, labels[i]);
            ASSERT_EQ(found.size(), 1u);
            const auto* slider =
                pagetest::FindById(*snap, P::kLampSlots[static_cast<size_t>(P::kLampScreenOrder[i] - 1)].slider);
            ASSERT_NE(slider, nullptr);
            // Strictly rising left edges prove the order on screen, which the texts alone would
            // not.
            EXPECT_GT(slider->duRect.left, lastLeft);
            EXPECT_LE(found[0]->duRect.left, slider->duRect.left);
            // Together with the line above, the label must span its slider's full width.
            EXPECT_GE(pagetest::Right(found[0]->duRect), pagetest::Right(slider->duRect));
            EXPECT_TRUE(slider->style & ui::kVertical);
            lastLeft = slider->duRect.left;
        }
        // One label a colour for each of the five LED groups.
        for (const char* colour : {"红", "绿", "蓝"})
            EXPECT_EQ(pagetest::FindByText(*snap, ui::ControlKind::Static, colour).size(), 5u) << colour;
        for (const char* group :
             {"全局控制", "LED渐变设置", "参与渐变LED:", "声控设置", "摇麦设置", "效果灯设置", "复制"})
            EXPECT_EQ(pagetest::FindByText(*snap, ui::ControlKind::GroupBox, group).size(), 1u) << group;
        for (int id : P::kMirroredSliders) {
            const auto* s = pagetest::FindById(*snap, id);
            ASSERT_NE(s, nullptr);
            EXPECT_FALSE(s->style & ui::kTickMarks) << id;
        }
        // The captions of the second LED page fit their groups too.
        for (size_t g = 0; g < P::kLedGroupBoxes.size(); ++g) {
            const auto* box = pagetest::FindById(*snap, P::kLedGroupBoxes[g]);
            ASSERT_NE(box, nullptr);
            // Three addresses for each LED: group 0 gives LED6 with 316 to 318, and group 4 gives
            // LED10 with 328 to 330.
            const std::string second = "LED" + std::to_string(g + 6) + "<地址: " + std::to_string(316 + 3 * g) + "~" +
                                       std::to_string(318 + 3 * g) + ">";
            // Leaves 10 units of room for the box's frame around the caption.
            EXPECT_LE(pagetest::TextWidth(second) + 10, box->duRect.width) << second;
        }
    });
}

TEST_F(SceneProgTest, SetUpNamesTheSceneAndShowsTheShakeControlsForScenes27And28Only) {
    struct Row {
        int scene;
        int hold;  // g_ShakeMicHold
        bool shown;
        int onChecked, offChecked;
    };
    // A hold of 1 checks "on" and 0 checks "off", but only where the controls are shown. The row
    // with 7 shows that another value checks neither, and scenes 5 and 12 leave both clear
    // whatever the global holds.
    const Row rows[] = {
        {5, 1, false, 0, 0}, {27, 1, true, 1, 0}, {28, 0, true, 0, 1}, {27, 7, true, 0, 0}, {12, 0, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        g_ShakeMicHold = row.hold;
        g_ShakeMicInterval = 10;
        Open(row.scene, [&](ui::Dialog& dlg) {
            EXPECT_EQ(dlg.WindowText(), "场景" + std::to_string(row.scene) + "  编程");
            EXPECT_EQ(dlg.Icon(), resources::kMainIcon);
            for (int id : P::kShakeParamControls) EXPECT_EQ(Prog(id).Visible(), row.shown) << id;
            EXPECT_EQ(Prog(P::kShakeHoldOnRadio).Check(), row.onChecked);
            EXPECT_EQ(Prog(P::kShakeHoldOffRadio).Check(), row.offChecked);
            EXPECT_EQ(Prog(P::kShakeIntervalCombo).CurSel(), 10);
        });
    }

    // Reset because the combo table below expects the interval on item 0.
    g_ShakeMicInterval = 0;
    Open(kScene, [&](ui::Dialog& dlg) {
        // Item count, selected item, first and last text. Unlike in the older editor, the gradient
        // speed starts on item 0, and the last choice of the mode lists reads 保持.
        const pagetest::ComboRow combos[] = {
            {P::kLampSlots[0].modeCombo, 3, 0, "开", "保持"},  {P::kLedChannels[14].modeCombo, 3, 0, "开", "保持"},
            {P::kLampSlots[11].valueCombo, 51, 0, "0", "100"}, {P::kLedChannels[0].valueCombo, 51, 0, "0", "100"},
            {P::kGlobalBrightnessCombo, 51, 0, "0", "100"},    {P::kGradientUpperCombo, 51, 0, "0", "100"},
            {P::kGradientLowerCombo, 51, 0, "0", "100"},       {P::kGradientSpeedCombo, 11, 0, "0", "10"},
            {P::kGradientModeCombo, 12, 0, "关", "保持"},      {P::kBassVoiceCombo, 8, 0, "关", "保持"},
            {P::kShakeMicCombo, 4, 0, "关", "保持"},           {P::kEffectModeCombo, 18, 0, "关", "保持"},
            {P::kShakeIntervalCombo, 61, 0, "0", "60"},        {P::kCopySourceCombo, 37, 0, "0", "36"},
        };
        pagetest::ExpectCombos(dlg, combos);
        EXPECT_EQ(Prog(P::kShakeMicCombo).ItemText(1), "摇麦1");
        EXPECT_EQ(Prog(P::kCopySourceCombo).ItemText(25), "空白");
        // Lamp and LED sliders are upside down, so level 0 is position 100. The global brightness
        // slider runs the plain way and rests at 0.
        EXPECT_EQ(Prog(P::kLampSlots[0].slider).Pos(), 100);
        EXPECT_EQ(Prog(P::kLedChannels[0].slider).Pos(), 100);
        EXPECT_EQ(Prog(P::kGradientUpperSlider).RangeMax(), 100);
        EXPECT_EQ(Prog(P::kGlobalBrightnessSlider).Pos(), 0);
        EXPECT_FALSE(Prog(P::kEffectLibraryButton).Enabled());
        // The lamp sliders stay off until a record has been shown, while the LED sliders work from
        // the start. Tests that edit lamps have to enable them first.
        for (const LevelColumn& c : P::kLampSlots) EXPECT_FALSE(Prog(c.slider).Enabled());
        EXPECT_TRUE(Prog(P::kLedChannels[0].slider).Enabled());
        EXPECT_EQ(g_SceneLedPage, 0);
        EXPECT_TRUE(Sent().empty()) << "set-up sends nothing";
    });
}

// Every control with what it sends over the records of scene 5, model B3
// unless a row says otherwise; the lamp controls are enabled as the
// presenter enables them when the record is shown.
TEST_F(SceneProgTest, EachControlPatchesItsBytesOfTheRecordAndSendsItWhole) {
    using Work = std::function<void(ui::Dialog&)>;
    // What a control does and which bytes must change, by index. A row fills one map only, which
    // tells the check below which record to expect. Model and LED page are inputs, since the same
    // control writes to another byte under each.
    struct Row {
        const char* what;
        uint8_t model;
        int ledPage;
        Work work;
        std::map<size_t, uint8_t> record;  // bytes of the scene record sent
        std::map<size_t, uint8_t> effect;  // bytes of the effect record sent
        bool effectLength = true;          // [1] := 0x36 (false: as received)
    };
    // The closures keep copies of the id and position, because they run later, inside the window.
    const auto release = [](int id, int pos) {
        return [=](ui::Dialog& d) {
            input::DragSlider(d, id, pos);
            input::ReleaseSlider(d, id);
        };
    };
    const auto choose = [](int id, int item) { return [=](ui::Dialog& d) { input::ChooseItem(d, id, item); }; };
    const auto click = [](int id) { return [=](ui::Dialog& d) { input::Click(d, id); }; };
    // 灯9 is slot 1, so its level is byte 19 + 1 = 20, and position 37 gives 100 - 37 = 63, rounded
    // down to 62. 灯3 is slot 5: its mode is byte 10 on B4 but 12 on B2. On LED page 1 the levels
    // start at 77, so channel index 9 writes byte 86. Global brightness only rounds down, from 51
    // to 50. Toggle 14 of the second set is bit 02 of byte 20.
    const Row rows[] = {
        {"灯9 released at 37", kModel, 0, release(P::kLampSlots[0].slider, 37), {{20, 62}}, {}},
        {"灯9 released at 0", kModel, 0, release(P::kLampSlots[0].slider, 0), {{20, 100}}, {}},
        {"灯9 released at 100", kModel, 0, release(P::kLampSlots[0].slider, 100), {{20, 0}}, {}},
        {"灯4 value 40", kModel, 0, choose(P::kLampSlots[5].valueCombo, 20), {{25, 40}}, {}},
        {"灯1 released without clear", kModel, 0, release(P::kLampSlots[2].slider, 50), {{22, 50}}, {}},
        {"灯3 保持 on B4", 0xB4, 0, choose(P::kLampSlots[4].modeCombo, 2), {{10, 12}}, {}},
        {"灯3 保持 on B2", 0xB2, 0, choose(P::kLampSlots[4].modeCombo, 2), {{12, 12}}, {}},
        {"灯11 关", kModel, 0, choose(P::kLampSlots[10].modeCombo, 1), {{18, 11}}, {}},
        {"LED1 red 关", kModel, 0, choose(P::kLedChannels[0].modeCombo, 1), {{32, 11}}, {}},
        {"LED6 red released", kModel, 1, release(P::kLedChannels[0].slider, 37), {{77, 62}}, {}},
        {"LED9 red value 10", kModel, 1, choose(P::kLedChannels[9].valueCombo, 5), {{86, 10}}, {}},
        {"LED2 red released without clear", kModel, 0, release(P::kLedChannels[3].slider, 1), {{65, 98}}, {}},
        {"LED10 blue 保持", kModel, 1, choose(P::kLedChannels[14].modeCombo, 2), {{61, 12}}, {}},
        {"全局亮度 item 25", kModel, 0, choose(P::kGlobalBrightnessCombo, 25), {{7, 50}}, {}},
        {"全局亮度 released at 51", kModel, 0, release(P::kGlobalBrightnessSlider, 51), {{7, 50}}, {}},
        {"开关模式 固定", kModel, 0, click(P::kSwitchFixedRadio), {{5, 1}}, {}},
        {"开关模式 开关", kModel, 0, click(P::kSwitchToggleRadio), {{5, 0}}, {}},
        {"亮度模式 固定", kModel, 0, click(P::kBrightnessFixedRadio), {{6, 1}}, {}},
        {"亮度模式 继承", kModel, 0, click(P::kBrightnessInheritRadio), {{6, 0}}, {}},
        {"渐变模式 保持", kModel, 0, choose(P::kGradientModeCombo, 11), {}, {{10, 0xAC}}, false},
        {"渐变模式 3", kModel, 0, choose(P::kGradientModeCombo, 3), {}, {{10, 3}}, false},
        {"渐变速度 7", kModel, 0, choose(P::kGradientSpeedCombo, 7), {}, {{9, 7}}},
        {"渐变亮度上限 released at 37", kModel, 0, release(P::kGradientUpperSlider, 37), {}, {{11, 37}}},
        {"渐变亮度下限 item 20", kModel, 0, choose(P::kGradientLowerCombo, 20), {}, {{12, 40}}},
        {"低音声控模式 保持", kModel, 0, choose(P::kBassVoiceCombo, 7), {}, {{13, 0xAC}}, false},
        {"摇麦模式 摇麦2", kModel, 0, choose(P::kShakeMicCombo, 2), {}, {{14, 2}}, false},
        {"摇麦模式 保持", kModel, 0, choose(P::kShakeMicCombo, 3), {}, {{14, 0xAC}}, false},
        {"效果灯模式 16", kModel, 0, choose(P::kEffectModeCombo, 16), {}, {{4, kScene}, {5, 16}}, false},
        {"效果灯模式 保持", kModel, 0, choose(P::kEffectModeCombo, 17), {}, {{4, kScene}, {5, 0xAC}}, false},
        {"LED1 red takes part", kModel, 0, click(P::kFirstGradientToggles[0]), {}, {{7, 7 | 0x80}}},
        {"LED10 blue takes part", kModel, 0, click(P::kSecondGradientToggles[14]), {}, {{20, 20 | 0x02}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Set before the window opens, so set-up and edit see the same model.
        g_DeviceModel = row.model;
        Open(kScene, [&](ui::Dialog& dlg) {
            // Set after opening, because the set-up puts the page back to 0.
            g_SceneLedPage = row.ledPage;
            // Stands in for the display of a record, which is what normally enables the lamp
            // controls.
            for (const LevelColumn& c : P::kLampSlots)
                for (int id : {c.modeCombo, c.slider, c.valueCombo}) Prog(id).Enable(true);
            Bytes effect = Record(scenes::kEffectRecordSize, 0x33, kScene);
            effect[1] = 0x37;  // shows which writes leave the length byte as it came
            // The length byte has been changed, so the record is sealed again to stay a valid
            // frame.
            Arrive(kScene, Record(scenes::kSceneRecordSize, 0x31, kScene), Sealed(effect));
            row.work(dlg);
            Bytes expected;
            if (!row.record.empty()) expected = Written(heldRecord, 0x32, row.record);
            // The flag tells Written whether byte 1 becomes 36 or stays at the 37 planted above.
            if (!row.effect.empty()) expected = Written(heldEffect, 0x34, row.effect, row.effectLength);
            // Compared as raw bytes because rows that keep the planted 37 send a frame whose
            // length byte is one too high.
            EXPECT_EQ(fake::Hex(SentBytes()), fake::Hex(expected));
        });
    }
}

TEST_F(SceneProgTest, NothingGoesOutBeforeThisOpeningsRecordsCame) {
    // The buffers hold scene 5's records from before this opening, then
    // scene 3's that came since: no edit and no copy is built from either.
    Arrive(kScene);
    Open(kScene, [&](ui::Dialog& dlg) {
        // These records are new enough but belong to scene 3, while those from before the opening
        // had the right scene but were too old. Either fault alone must stop an edit.
        Arrive(3);
        // Disabled sliders would ignore the click, and the silence would then prove nothing.
        for (const LevelColumn& c : P::kLampSlots) Prog(c.slider).Enable(true);
        const std::vector<std::function<void()>> edits = {
            [&] { input::ClickSliderTrack(dlg, P::kLampSlots[0].slider, 40); },
            [&] { input::ClickSliderTrack(dlg, P::kLedChannels[0].slider, 40); },
            [&] { input::ChooseItem(dlg, P::kGlobalBrightnessCombo, 3); },
            [&] { input::Click(dlg, P::kSwitchFixedRadio); },
            [&] { input::ChooseItem(dlg, P::kGradientModeCombo, 2); },
            [&] { input::ChooseItem(dlg, P::kEffectModeCombo, 4); },
            [&] { input::Click(dlg, P::kFirstGradientToggles[3]); },
            [&] { input::Click(dlg, P::kCopyButton); },
        };
        // The copy's question is answered Yes, so it must be the missing records that keep it
        // quiet.
        driver.AnswerBoxes({ui::IDYES});
        for (const auto& edit : edits) edit();
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(Prog(P::kFirstGradientToggles[3]).Text(), "关") << "the caption turns only with the bit sent";
    });
}

TEST_F(SceneProgTest, TheValueCombosFollowTheirSlidersAndOnlyAReleaseSends) {
    Open(kScene, [&](ui::Dialog& dlg) {
        Arrive();
        struct Row {
            int slider, combo, pos, item;
            bool inverted;  // a level slider: item (100 - position) / 2
        };
        // A level slider shows item (100 - position) / 2, so 37 gives 31 and 0 gives 50. The
        // others show position / 2, so 51 gives 25 and 3 gives 1.
        const Row rows[] = {
            {P::kLampSlots[0].slider, P::kLampSlots[0].valueCombo, 37, 31, true},
            {P::kLedChannels[7].slider, P::kLedChannels[7].valueCombo, 0, 50, true},
            {P::kGlobalBrightnessSlider, P::kGlobalBrightnessCombo, 51, 25, false},
            {P::kGradientUpperSlider, P::kGradientUpperCombo, 99, 49, false},
            {P::kGradientLowerSlider, P::kGradientLowerCombo, 3, 1, false},
        };
        for (const LevelColumn& c : P::kLampSlots) Prog(c.slider).Enable(true);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.slider);
            input::DragSlider(dlg, row.slider, row.pos);
            // The combo is checked only after the queued messages have been handled, since the
            // mirror may be drawn from them.
            driver.Pump();
            EXPECT_EQ(Prog(row.combo).CurSel(), row.item) << "a drag";
            // One position lower than the drag, except from 0, where that would leave the range.
            // There it goes up to 2, which moves the item from 50 to 49.
            const int keyed = row.pos == 0 ? 2 : row.pos - 1;
            input::KeySlider(dlg, row.slider, keyed);
            driver.Pump();
            EXPECT_EQ(Prog(row.combo).CurSel(), row.inverted ? (100 - keyed) / 2 : keyed / 2) << "a key";
        }
        // The presenter's positions from the watch thread are drawn too.
        Prog(P::kLampSlots[11].slider).SetPos(20);
        driver.Pump();
        // Set by the program and not by the user, yet mirrored all the same: (100 - 20) / 2 = 40.
        EXPECT_EQ(Prog(P::kLampSlots[11].valueCombo).CurSel(), 40);
        EXPECT_TRUE(Sent().empty()) << "moves send nothing";

        // The next release sends the slider's position as it stands.
        input::ReleaseSlider(dlg, P::kLampSlots[0].slider);
        // The key press left this slider at 36, so the release sends 100 - 36 = 64 into byte 20.
        // The earlier moves of the other sliders do not appear.
        EXPECT_EQ(SentHex(), (std::vector<std::string>{fake::Hex(Written(heldRecord, 0x32, {{20, 64}}))}));
    });
}

TEST_F(SceneProgTest, ATogglesCaptionAndBitTurnTogetherAndLeaveTheOtherBits) {
    Open(kScene, [&](ui::Dialog& dlg) {
        Arrive();
        const int toggle = P::kFirstGradientToggles[0];
        input::Click(dlg, toggle);
        EXPECT_EQ(Prog(toggle).Text(), "开");
        input::Click(dlg, toggle);
        EXPECT_EQ(Prog(toggle).Text(), "关");
        // Byte 7 arrived as 07. The first click adds bit 80 and makes it 87, the second takes the
        // bit off again, and the three low bits stay set throughout.
        const Bytes first = Written(heldEffect, 0x34, {{7, 0x87}});
        // Copied from the first frame, since the second edit works on the buffer that the first
        // one left.
        Bytes second = first;
        second[7] = 0x07;
        EXPECT_EQ(SentHex(), (std::vector<std::string>{fake::Hex(first), fake::Hex(Sealed(second))}));
    });
}

TEST_F(SceneProgTest, TheEffectModeEnablesTheLibraryButtonForModes1To16Only) {
    Open(kScene, [&](ui::Dialog& dlg) {
        Arrive();
        // The order switches the button both on and off, and takes in both ends of the range and
        // the items just outside it.
        const std::pair<int, bool> rows[] = {{16, true}, {17, false}, {0, false}, {1, true}};
        for (const auto& [item, enabled] : rows) {
            input::ChooseItem(dlg, P::kEffectModeCombo, item);
            EXPECT_EQ(Prog(P::kEffectLibraryButton).Enabled(), enabled) << item;
        }
        // "保持" selected: the library handler opens nothing.
        Prog(P::kEffectModeCombo).SetCurSel(17);
        // Empties the line of the four mode edits above, so the check after the handler sees only
        // the handler's own frames.
        Sent();
        // Called directly, to show that the handler checks the selected item itself and does not
        // rely on the button being disabled.
        g_SceneProgDlg.OnEffectLightScene();
        EXPECT_TRUE(Sent().empty());
        const auto runs = driver.ModalRuns();
        EXPECT_EQ(std::count(runs.begin(), runs.end(), resources::kSceneLightsDialog), 0);
    });
}

TEST_F(SceneProgTest, TheSubEditorsRunAfterTheirFrames) {
    Open(kScene, [&](ui::Dialog& dlg) {
        Arrive();
        {
            const auto lock = LockFrames();
            g_CommandFrame10[7] = 0x44;  // [7] and [8] go out as the buffer holds them
        }
        input::ChooseItem(dlg, P::kEffectModeCombo, 16);
        // Drops the frame sent by choosing the mode, which is not part of what the button sends.
        Sent();
        std::vector<std::string> sentBefore;
        // The frames are read from inside the library editor, which proves that they went out
        // before or during its opening and not after it closed. Mode 16 goes out as 0F, counted
        // from zero.
        driver.OnModal(resources::kSceneLightsDialog, [&](ui::Dialog& lib) {
            sentBefore = SentHex();
            lib.EndDialog(ui::IDCANCEL);
        });
        input::Click(dlg, P::kEffectLibraryButton);
        // The select of mode 16, and the editor's set-up selects the same again.
        EXPECT_EQ(sentBefore,
                  (std::vector<std::string>{"FA 0A 22 B3 0F 01 01 44 00 2E", "FA 0A 22 B3 0F 01 01 44 00 2E"}));

        // Starts at a value the flag is not expected to hold, so a handler that never ran cannot
        // pass for a flag of 0 or 1.
        int flagInside = -1;
        driver.OnModal(resources::kColorLedDialog, [&](ui::Dialog& led) {
            flagInside = g_ColorLedForScene;
            sentBefore = SentHex();
            // Closed through its close box and not with EndDialog, because the flag is expected to
            // be cleared by the editor's own close.
            input::CloseWindow(led);
        });
        input::Click(dlg, P::kFullColorLedButton);
        EXPECT_EQ(flagInside, 1);
        EXPECT_EQ(sentBefore, (std::vector<std::string>{"FA 08 33 B3 05 00 00 ED"}));
        EXPECT_EQ(g_ColorLedForScene, 0) << "the editor's close ends it";
    });
}

TEST_F(SceneProgTest, TheCopyAsksFirstAndNamesTheSourceAndTheSceneShown) {
    Open(kScene, [&](ui::Dialog& dlg) {
        Arrive();
        input::ChooseItem(dlg, P::kCopySourceCombo, P::kBlankSourceItem);
        // The first click is refused and must send nothing; the second is confirmed.
        driver.AnswerBoxes({ui::IDNO, ui::IDYES});
        input::Click(dlg, P::kCopyButton);
        EXPECT_TRUE(Sent().empty()) << "No";
        input::Click(dlg, P::kCopyButton);
        // Byte 4 is the source, 19 in hex for item 25, and the scene shown appears as 05 at bytes
        // 9 and 13. The blank entry is therefore sent by its place in the list.
        EXPECT_EQ(SentHex(), (std::vector<std::string>{"FA 14 C0 B3 19 FF 00 02 00 05 FF 00 00 05 FF 00 00 00 00 A3"}));
        const auto boxes = driver.Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].request.text, "确定要复制源场景到当前场景?");
        EXPECT_EQ(boxes[0].request.caption, "提示");
        EXPECT_EQ(boxes[0].request.flags, ui::MB_YESNO);
    });
}

TEST_F(SceneProgTest, TheGradientTestAndThePageReadsNameTheSceneBeingEdited) {
    {
        const auto lock = LockFrames();
        g_DataFrame64[4] = 0xFF;  // as an LED decoder test leaves it
    }
    Open(kScene, [&](ui::Dialog& dlg) {
        Arrive();
        input::Click(dlg, P::kGradientTestButton);
        // The buttons count pages from 1 and the global from 0. Changing the page renames the
        // groups and asks for the scene record again.
        input::Click(dlg, P::kLedPage2Button);
        EXPECT_EQ(g_SceneLedPage, 1);
        EXPECT_EQ(Prog(P::kLedGroupBoxes[0]).Text(), "LED6<地址: 316~318>");
        input::Click(dlg, P::kLedPage1Button);
        EXPECT_EQ(g_SceneLedPage, 0);
        EXPECT_EQ(Prog(P::kLedGroupBoxes[4]).Text(), "LED5<地址: 313~315>");
        // All three frames name scene 05. The FF planted at byte 4 must not get into any of them,
        // so the scene cannot have been read from that buffer as it stood before the record came.
        EXPECT_EQ(SentHex(), (std::vector<std::string>{"FA 08 ED B3 05 00 00 A7", "FA 08 31 B3 05 00 00 EB",
                                                       "FA 08 31 B3 05 00 00 EB"}));
    });
}

TEST_F(SceneProgTest, TheShakeParametersGoOutAsTheControllerLastReportedThem) {
    {
        const auto lock = LockFrames();
        // A different value at each place, so a byte copied from the wrong index would show.
        for (size_t i = 4; i < 19; ++i) g_SystemParamFrame[i] = static_cast<uint8_t>(0x10 + i);
    }
    // Scene 27, because the shake controls are hidden for most other scenes.
    Open(27, [&](ui::Dialog& dlg) {
        Arrive(27);
        input::ChooseItem(dlg, P::kShakeIntervalCombo, 10);
        input::Click(dlg, P::kShakeHoldOnRadio);
        input::Click(dlg, P::kShakeHoldOffRadio);
        // Builds the expected frame for a given hold value. Byte 12 is the interval and stays 10
        // in all three frames, since the radio buttons send it along with the hold.
        const auto frame = [](uint8_t hold) {
            Bytes f(20, 0);
            f[0] = 0xFA;
            f[1] = 0x14;
            f[2] = 0xD0;
            f[3] = kModel;
            for (size_t i = 4; i < 12; ++i) f[i] = static_cast<uint8_t>(0x10 + i);
            // The speed the controller reported; before any report, the
            // normal speed of the settings page (9600).
            f[5] = 0x96;
            f[12] = 10;
            f[13] = hold;
            // The rest of the frame is FF and does not repeat the reported values, although the
            // buffer holds other ones there.
            for (size_t i = 14; i < 19; ++i) f[i] = 0xFF;
            return fake::Hex(Sealed(f));
        };
        // Choosing the interval sends FF for the hold, as neither radio has been clicked; the two
        // radios then send 1 and 0.
        EXPECT_EQ(SentHex(), (std::vector<std::string>{frame(0xFF), frame(1), frame(0)}));
    });
}

// The scene programming dialog and the older scene editor alike.
TEST_F(SceneProgTest, EnterIsSwallowedEscapeCancelsAndTheCloseBoxPausesTheSceneButtons) {
    struct Row {
        const char* what;
        ui::Dialog& dialog;
        int templateId;
    };
    const Row rows[] = {
        {"CSceneProg", g_SceneProgDlg, resources::kSceneProgDialog},
        {"Dialog6", g_OldSceneProgDlg, resources::kOldSceneProgDialog},
    };
    // The scene tab has to be open during the test, because the close of either editor switches
    // buttons that live on that page.
    pagetest::WithPage(driver, g_SceneTabDlg, [&] {
        const ui::Control scene5 = g_SceneTabDlg.Item(Dialog1::kSceneButtons[5]);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            clock.sleeps.clear();
            // Makes sure that the buttons start enabled, so finding them off in the pause is the
            // work of the close.
            g_LightFunction.EnableSceneButtonsAndNames();
            std::vector<bool> enabledInPause;
            // The fake clock calls this when the close sleeps, which is the only moment at which
            // the disabled state can be seen. The state is recorded and compared after the dialog
            // has returned.
            clock.onSleep = [&](uint32_t) { enabledInPause.push_back(scene5.Enabled()); };
            g_SceneNumberText = "5";
            driver.OnModal(row.templateId, [&](ui::Dialog& dlg) {
                // A true result means that the key was consumed. The window must still be there
                // afterwards, as Enter would otherwise end a dialog.
                EXPECT_TRUE(input::KeyDown(dlg, ui::kKeyEnter));
                EXPECT_TRUE(dlg.HasWindow());
                input::KeyDown(dlg, ui::kKeyEscape);
            });
            // DoModal returns here only because Escape ended the dialog; the handler does not end
            // it itself.
            EXPECT_EQ(row.dialog.DoModal(), ui::IDCANCEL);
            EXPECT_TRUE(clock.sleeps.empty()) << "Escape does not pass through the close";

            // A second run of the same dialog, closed by its close box this time, which is the way
            // that includes the pause.
            driver.OnModal(row.templateId, [&](ui::Dialog& dlg) { input::CloseWindow(dlg); });
            EXPECT_EQ(row.dialog.DoModal(), ui::IDCANCEL);
            // One pause of 100 and no more. The list was still empty after the Escape run, so this
            // entry belongs to the close box alone.
            EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100}));
            EXPECT_EQ(enabledInPause, (std::vector<bool>{false})) << "the scene buttons are off during the pause";
            EXPECT_TRUE(scene5.Enabled()) << "and on again after it";
        }
    });
}

}  // namespace
