// The scene replies as the dispatcher routes them: what the scene dialog,
// the dimming dialog and the full-colour LED editor show, which follow-up
// each reply builds in the request buffer, and which buffer keeps the
// record. On virtual time, no port open.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/TestDriver.h"
#include "presenters/LightFunction.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog5.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"
#include "tests/support/FakeController.h"
#include "tests/support/Frames.h"
#include "tests/support/HookClock.h"
#include "tests/support/PageLayout.h"
#include "voice/CColorLedDialog.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Set = std::initializer_list<std::pair<size_t, uint8_t>>;

// The request sums written out in the tests below include this byte (0xEB, 0xED, 0xEC, 0xFF and so
// on), so a change of the model means working all of them out again.
constexpr uint8_t kModel = 0xB3;

// FD length cmd model, the bytes given, and the 8-bit sum in the last byte.
Bytes Fd(size_t length, uint8_t cmd, Set set = {}) {
    // The pairs go in after the header, so a test may also override header bytes. `at` throws on
    // an index past `length` instead of writing outside the record. A pair for the last byte has
    // no effect, since the sum replaces it.
    Bytes b(length, 0);
    b[0] = 0xFD;
    b[1] = static_cast<uint8_t>(length);
    b[2] = cmd;
    b[3] = kModel;
    for (const auto& [i, v] : set) b.at(i) = v;
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) sum = static_cast<uint8_t>(sum + b[i]);
    b.back() = sum;
    return b;
}
// The scene goes into byte 4 after Fd has summed the record, so the sum is taken a second time.
// The last byte is cleared first because it serves as its own accumulator. `scene` wins over a
// pair for byte 4 in `set`.
Bytes SceneRecord(uint8_t cmd, uint8_t scene, Set set = {}) {
    Bytes b = Fd(95, cmd, set);
    b[4] = scene;
    b.back() = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
    return b;
}
// Same steps as SceneRecord on 54 bytes: byte 4 is written late, so the sum has to be rebuilt from
// zero.
Bytes EffectRecord(uint8_t cmd, uint8_t scene, Set set = {}) {
    Bytes b = Fd(54, cmd, set);
    b[4] = scene;
    b.back() = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
    return b;
}
using fake::Sealed;

// Copies the buffer while the lock is held and gives it up on return, so the comparisons work on a
// snapshot. All N bytes are copied, so comparing with a whole record also checks that the lengths
// agree.
template <size_t N>
Bytes Held(const std::array<uint8_t, N>& buffer) {
    const auto lock = LockFrames();
    return Bytes(buffer.begin(), buffer.end());
}

using fake::HookClock;

// Every test routes complete replies through the real dispatcher and then reads the global dialogs
// and buffers. gtest builds a new fixture for each test, so the driver and the clock's list of
// pauses start afresh, while the globals have to be put back by SetUp.
class SceneRepliesTest : public ::testing::Test {
protected:
    // The globals outlive a test, so whatever a test here changes and another relies on is set
    // again. The request buffer starts as a valid read of scene 5 (FA+08+31+B3+05 = 0x1EB, sum
    // 0xEB), which gives the tests that expect no new request a known frame to compare with.
    void SetUp() override {
        resources::RegisterTemplates();
        platform::SetClock(&clock);
        g_DeviceModel = kModel;
        g_DmxSource = 1;
        g_PendingRequest = 0;
        g_LearnState = 0;
        g_SceneLedPage = 0;
        g_ColorLedForScene = 0;
        const auto lock = LockFrames();
        g_RequestFrame = {0xFA, 0x08, 0x31, kModel, 0x05, 0x00, 0x00, 0xEB};
        g_DataFrame64.fill(0);
        g_SceneCopyFrame.fill(0);
        g_CommandFrame20.fill(0);
        g_SceneEffectFrame.fill(0);
    }
    // The clock is a member of the fixture and dies with it, so the platform's pointer to it must
    // be dropped first.
    void TearDown() override { platform::SetClock(nullptr); }

    static void Route(const Bytes& reply) { replies::RouteBurst(reply); }

    // A dialog whose real template and set-up give its controls their items.
    static void OwnSetUp(ui::Dialog&) {}
    // Runs `work` inside a modal run of the dialog, after `fill`.
    void In(ui::Dialog& dlg, int templateId, void (*fill)(ui::Dialog&), const std::function<void()>& work) {
        // The handler has to be in place before DoModal, which runs it. EndDialog is what lets
        // DoModal return. A failed ASSERT inside `work` leaves only that lambda, so the dialog is
        // still closed.
        driver.OnModal(templateId, [&](ui::Dialog& d) {
            fill(d);
            work();
            d.EndDialog(ui::IDCANCEL);
        });
        dlg.DoModal();
    }
    // The scene dialog opens on its own template and set-up.
    void InSceneProg(const std::function<void()>& work) {
        // Nothing is filled in here: the items come from the dialog's own template and set-up.
        In(
            g_SceneProgDlg, resources::kSceneProgDialog, [](ui::Dialog&) {}, work);
    }

    static ui::Control Prog(int id) { return g_SceneProgDlg.Item(id); }
    static Bytes Request() { return Held(g_RequestFrame); }

    ui::test::Driver driver;
    HookClock clock;
};

// --- scene record -----------------------------------------------------------------

TEST_F(SceneRepliesTest, ASceneReadReplyIsShownAfterItsPauseThenAsksForItsEffectRecordAndIsKept) {
    InSceneProg([&] {
        // Mode codes 10, 11, 12 select items 0, 1, 2, so [8] = 11 gives item 1 and [32] = 12 gives
        // item 2. The level sliders run backwards: [20] = 30 stands at 100 - 30 = 70 and [62] = 40
        // at 60. The global brightness in [7] is not turned round and stays 60.
        const Bytes reply = SceneRecord(0x31, 5, {{5, 0}, {6, 1}, {7, 60}, {8, 11}, {20, 30}, {32, 12}, {62, 40}});
        Route(reply);
        EXPECT_EQ(clock.sleeps.front(), 100u);
        EXPECT_EQ(Prog(CSceneProg::kLampModeCombos[0]).CurSel(), 1);
        EXPECT_EQ(Prog(CSceneProg::kLampLevelSliders[0]).Pos(), 70);
        EXPECT_EQ(Prog(CSceneProg::kLedModeCombos[0]).CurSel(), 2);
        EXPECT_EQ(Prog(CSceneProg::kLedLevelSliders[0]).Pos(), 60);
        EXPECT_EQ(Prog(CSceneProg::kSwitchToggleRadio).Check(), 1);
        EXPECT_EQ(Prog(CSceneProg::kBrightnessFixedRadio).Check(), 1);
        EXPECT_EQ(Prog(CSceneProg::kGlobalBrightnessSlider).Pos(), 60);
        // The follow-up is a 0x33 read of the scene in byte 4 of the record; FA+08+33+B3+05 =
        // 0x1ED leaves the sum 0xED.
        EXPECT_EQ(fake::Hex(Request()), fake::Hex(Bytes{0xFA, 0x08, 0x33, kModel, 0x05, 0x00, 0x00, 0xED}));
        EXPECT_EQ(Held(g_ProgramFrame), reply);
        EXPECT_EQ(g_CurrentSceneNumber, 5);
        // The record is held under its scene number, so the key must match byte 4 of the reply.
        EXPECT_EQ(records::HeldIn(records::Buffer::Program).key, 5);
    });
}

TEST_F(SceneRepliesTest, TheEchoOfAWriteFillsTheDialogAndAsksForNothing) {
    InSceneProg([&] {
        // Taken inside the dialog, just before the reply, so the later comparison covers only what
        // the 0x32 record itself does. Unlike 0x31, that command must leave the request buffer
        // alone.
        const Bytes before = Request();
        const Bytes echo = SceneRecord(0x32, 7, {{8, 10}});
        Route(echo);
        EXPECT_EQ(Prog(CSceneProg::kLampModeCombos[0]).CurSel(), 0);
        EXPECT_EQ(Request(), before);
        EXPECT_EQ(Held(g_ProgramFrame), echo);
    });
}

TEST_F(SceneRepliesTest, AReadSentDuringThePauseDoesNotRedirectTheEffectRead) {
    // The user presses "场景9" while the dispatcher waits before showing scene 5.
    clock.onSleep = [](uint32_t ms) {
        // Only the 100 ms pause is answered, as the shorter pauses between the lamp combos would
        // otherwise send the read again. RequestSceneRecord(9) rebuilds the request buffer while
        // the record of scene 5 is still waiting to be shown.
        if (ms == 100) scenes::RequestSceneRecord(9);
    };
    InSceneProg([&] {
        Route(SceneRecord(0x31, 5));
        // Scene 5 must come from the record itself: taking the number from the request buffer
        // after the pause would read the effects of scene 9.
        EXPECT_EQ(fake::Hex(Request()), fake::Hex(Bytes{0xFA, 0x08, 0x33, kModel, 0x05, 0x00, 0x00, 0xED}));
    });
}

TEST_F(SceneRepliesTest, InsideTheOlderCopyEvenAnEchoAsksForTheEffectRecordOfItsScene) {
    // This state alone changes the outcome: a 0x32 record outside the copy asks for nothing, as
    // the echo test above shows.
    g_LearnState = LEARN_OLD_SCENE_COPY;
    InSceneProg([&] {
        Route(SceneRecord(0x32, 4));
        EXPECT_EQ(fake::Hex(Request()), fake::Hex(Bytes{0xFA, 0x08, 0x33, kModel, 0x04, 0x00, 0x00, 0xEC}));
        EXPECT_EQ(g_LearnState, LEARN_OLD_SCENE_COPY) << "the effect reply ends the copy";
    });
}

TEST_F(SceneRepliesTest, LampModesAndLevelsFollowTheModel) {
    // Index k of each array is lamp k + 1, and an empty `levelOn` means all twelve are disabled.
    // For 0xB4 and 0xB5 the record's order is not the lamps' order: lamps 3 to 10 show bytes
    // [8..15], so lamp 4 shows [9] = 11, item 1, and lamp 5 shows [10] = 12, item 2.
    struct Row {
        uint8_t model;
        std::array<int, 12> modes;    // selection of lamp 1..12's mode combo
        std::array<bool, 12> modeOn;  // mode combo enabled
        std::array<int, 12> sliders;  // level slider positions
        std::array<bool, 12> levelOn;
    };
    // Bytes [8..19] = 10 11 12 10 10 10 10 10 11 11 12 12, levels [20..31] = 2, 4, ... 24.
    const Row rows[] = {
        {0xB4,
         {1, 1, 0, 1, 2, 0, 0, 0, 0, 0, 2, 2},
         {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {}},
        {0xB5,
         {1, 1, 0, 1, 2, 0, 0, 0, 0, 0, 2, 2},
         {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {}},
        {0xB2,
         {0, 1, 2, 0, 0, 0, 0, 0, 1, 1, 2, 2},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         {98, 96, 94, 92, 0, 0, 0, 0, 0, 0, 0, 0},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {0xB3,
         {0, 1, 2, 0, 0, 0, 0, 0, 1, 1, 2, 2},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
         {98, 96, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    const uint8_t modes[] = {10, 11, 12, 10, 10, 10, 10, 10, 11, 11, 12, 12};
    for (const Row& row : rows) {
        SCOPED_TRACE(fake::Hex(Bytes{row.model}));
        // The layout follows this global and not the reply: every record here carries 0xB3 in byte
        // 3, yet the rows expect different results.
        g_DeviceModel = row.model;
        // The write's echo is used, so that no effect read follows and the test stays with the
        // lamps.
        Bytes reply = SceneRecord(0x32, 7);
        // Lamp k + 1 has its mode code at [8 + k] and its level at [20 + k]. The levels all
        // differ, so a slider fed from a wrong byte shows: lamp 1 gets 2 and stands at 98, lamp 4
        // gets 8 and stands at 92.
        for (size_t k = 0; k < 12; ++k) {
            reply[8 + k] = modes[k];
            reply[20 + k] = static_cast<uint8_t>(2 * (k + 1));
        }
        InSceneProg([&] {
            // 0xB2 leaves the level controls of lamps 5 to 12 as they were
            // (here enabled, over the set-up's disabled).
            for (size_t k = 0; k < 12; ++k) {
                Prog(CSceneProg::kLampLevelSliders[k]).Enable(true);
                Prog(CSceneProg::kLampLevelCombos[k]).Enable(true);
            }
            Route(reply);
            for (size_t k = 0; k < 12; ++k) {
                SCOPED_TRACE(k + 1);
                EXPECT_EQ(Prog(CSceneProg::kLampModeCombos[k]).CurSel(), row.modes[k]);
                EXPECT_EQ(Prog(CSceneProg::kLampModeCombos[k]).Enabled(), row.modeOn[k]);
                EXPECT_EQ(Prog(CSceneProg::kLampLevelSliders[k]).Pos(), row.sliders[k]);
                EXPECT_EQ(Prog(CSceneProg::kLampLevelSliders[k]).Enabled(), row.levelOn[k]);
                EXPECT_EQ(Prog(CSceneProg::kLampLevelCombos[k]).Enabled(), row.levelOn[k]);
            }
        });
    }
    // Two 20 ms pauses follow the first two lamp combos set, after the 100 ms.
    const std::vector<uint32_t> first(clock.sleeps.begin(), clock.sleeps.begin() + 3);
    // These pauses belong to the first row, model 0xB4. Taking three entries needs at least three
    // recorded pauses.
    EXPECT_EQ(first, (std::vector<uint32_t>{100, 20, 20}));
}

TEST_F(SceneRepliesTest, AModeCodeOutsideTheThreeLeavesItsComboAndTheSecondLedPageReadsTheSecondGroup) {
    InSceneProg([&] {
        // Item 2 is chosen beforehand so that a code the dialog does not know (0xAC in [8]) can be
        // seen to leave it, rather than fall back to item 0.
        Prog(CSceneProg::kLampModeCombos[0]).SetCurSel(2);
        g_SceneLedPage = 1;
        // [5] = 0xFF picks the fixed switch where 0 picked the toggle, and [6] = 0 picks the
        // inherited brightness where 1 picked the fixed one.
        Bytes reply = SceneRecord(0x32, 7, {{8, 0xAC}, {5, 0xFF}, {6, 0}});
        // The two groups get different values so that reading the wrong one fails. The second page
        // takes modes from [47..61], all item 1, and levels from [77..91], such as 28 for the last
        // channel, position 72. The first group would give item 0 and position 90.
        for (size_t c = 0; c < 15; ++c) {
            reply[32 + c] = 10;  // LED1-LED5: ignored on the second page
            reply[47 + c] = 11;
            reply[62 + c] = 10;
            reply[77 + c] = static_cast<uint8_t>(2 * c);
        }
        Route(reply);
        EXPECT_EQ(Prog(CSceneProg::kLampModeCombos[0]).CurSel(), 2);
        EXPECT_EQ(Prog(CSceneProg::kSwitchFixedRadio).Check(), 1);
        EXPECT_EQ(Prog(CSceneProg::kSwitchToggleRadio).Check(), 0);
        EXPECT_EQ(Prog(CSceneProg::kBrightnessInheritRadio).Check(), 1);
        for (size_t c = 0; c < 15; ++c) {
            EXPECT_EQ(Prog(CSceneProg::kLedModeCombos[c]).CurSel(), 1) << c + 1;
            EXPECT_EQ(Prog(CSceneProg::kLedLevelSliders[c]).Pos(), 100 - static_cast<int>(2 * c)) << c + 1;
        }
    });
}

TEST_F(SceneRepliesTest, TheDimmingRecordsChainFromScene25ToScene26) {
    In(g_DimmingDlg, resources::kDimmingDialog, OwnSetUp, [&] {
        {
            // The braces end the lock before the reply is routed, so the test does not hold the
            // frames while the dispatcher works on them.
            const auto lock = LockFrames();
            g_RequestFrame = {0xFA, 0x08, 0x31, kModel, 0x19, 0x00, 0x00, 0xFF};
        }
        // Scene 0x19 is 25. Codes 10 and 11 in [8..11] alternate between items 0 and 1, and the
        // levels are turned round as in the scene dialog: 10 stands at 90, 40 at 60.
        const Bytes lower = SceneRecord(0x31, 0x19, {{8, 10}, {9, 11}, {10, 10}, {11, 11}, {20, 10}, {23, 40}});
        Route(lower);
        EXPECT_EQ(fake::Hex(Request()), fake::Hex(Bytes{0xFA, 0x08, 0x31, kModel, 0x1A, 0x00, 0x00, 0x00}));
        // The pending code is what sends the next scene record to the upper limits. The command
        // byte cannot tell them apart, as both records come as 0x31.
        EXPECT_EQ(g_PendingRequest, PENDING_UPPER_LIMIT);
        EXPECT_EQ(Held(g_ProgramFrame), lower);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(g_DimmingDlg.Item(Dialog5::kAdjustableCombos[k]).CurSel(), static_cast<int>(k % 2)) << k;
        EXPECT_EQ(g_DimmingDlg.Item(Dialog5::kLowerLimitSliders[0]).Pos(), 90);
        EXPECT_EQ(g_DimmingDlg.Item(Dialog5::kLowerLimitSliders[3]).Pos(), 60);

        // The second record goes to its own buffer, so the lower limits stay held while the upper
        // ones are shown: 80 stands at 20 and 70 at 30.
        const Bytes upper = SceneRecord(0x31, 0x1A, {{20, 80}, {21, 70}});
        Route(upper);
        EXPECT_EQ(g_PendingRequest, PENDING_NONE);
        EXPECT_EQ(Held(g_UpperLimitFrame), upper);
        EXPECT_EQ(Held(g_ProgramFrame), lower) << "the scene-25 record stays where the dialog edits it";
        EXPECT_EQ(g_DimmingDlg.Item(Dialog5::kUpperLimitSliders[0]).Pos(), 20);
        EXPECT_EQ(g_DimmingDlg.Item(Dialog5::kUpperLimitSliders[1]).Pos(), 30);
        EXPECT_TRUE(clock.sleeps.empty()) << "the dimming records are shown without the pause";

        // Without the code, scene 26 is a scene like any other.
        const Bytes again = SceneRecord(0x31, 0x1A);
        Route(again);
        // With the code used up, the same scene number takes the ordinary path: its effect record
        // is asked for and the program buffer is overwritten, while the upper limits keep the
        // earlier record.
        EXPECT_EQ(fake::Hex(Request()), fake::Hex(Bytes{0xFA, 0x08, 0x33, kModel, 0x1A, 0x00, 0x00, 0x02}));
        EXPECT_EQ(Held(g_ProgramFrame), again);
        EXPECT_EQ(Held(g_UpperLimitFrame), upper);
    });
}

// --- scene effect record ----------------------------------------------------------

TEST_F(SceneRepliesTest, TheEffectLibraryButtonIsOfferedOnlyForAModeOneToSixteen) {
    // `combo` is the item expected, -1 for none. `library` is true only where a mode from 1 to 16
    // is shown, the source is internal and the model has effect lights.
    struct Row {
        const char* what;
        uint8_t mode;
        uint8_t model;
        int dmxSource;
        int combo;
        bool comboOn;
        bool library;
    };
    const Row rows[] = {
        {"mode 5, internal source", 5, 0xB3, 1, 5, true, true},
        {"mode 16", 16, 0xB3, 1, 16, true, true},
        {"mode 0 \"关\"", 0, 0xB3, 1, 0, true, false},
        {"\"保持\" is no mode to edit: the button goes off", 0xAC, 0xB3, 1, 17, true, false},
        {"\"关\" on a model without effect lights", 5, 0xAC, 1, 0, true, false},
        {"external source", 5, 0xB3, 0, 5, false, false},
        {"a mode past 16 selects nothing", 0x20, 0xB3, 1, -1, true, false},
    };
    InSceneProg([&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            g_DeviceModel = row.model;
            g_DmxSource = row.dmxSource;
            // Set to the opposite of what is expected, so the check passes only if the reply
            // itself switches the combo.
            Prog(CSceneProg::kEffectModeCombo).Enable(!row.comboOn);
            Route(EffectRecord(0x34, 7, {{5, row.mode}}));
            EXPECT_EQ(Prog(CSceneProg::kEffectModeCombo).CurSel(), row.combo);
            EXPECT_EQ(Prog(CSceneProg::kEffectModeCombo).Enabled(), row.comboOn);
            EXPECT_EQ(Prog(CSceneProg::kEffectLibraryButton).Enabled(), row.library);
        }
    });
}

TEST_F(SceneRepliesTest, AnEffectRecordShowsItsSettingsAndMasksAndIsKept) {
    InSceneProg([&] {
        // Any code other than PENDING_NONE would do here; the reply must clear it.
        g_PendingRequest = 1005;
        Prog(CSceneProg::kShakeMicCombo).SetCurSel(1);
        // The bounds in [11] and [12] are shown as they are, without being turned round. 0xAC
        // selects item 11 for the gradient mode in [10] and item 7 for the voice in [13], while 9
        // in [14] fits no item of the shake combo.
        const Bytes reply = EffectRecord(
            0x33, 7, {{7, 0x81}, {8, 0x83}, {9, 4}, {10, 0xAC}, {11, 70}, {12, 30}, {13, 0xAC}, {14, 9}, {19, 0x40}});
        Route(reply);
        EXPECT_EQ(Prog(CSceneProg::kGradientSpeedCombo).CurSel(), 4);
        EXPECT_EQ(Prog(CSceneProg::kGradientModeCombo).CurSel(), 11);
        EXPECT_EQ(Prog(CSceneProg::kGradientUpperSlider).Pos(), 70);
        EXPECT_EQ(Prog(CSceneProg::kGradientLowerSlider).Pos(), 30);
        EXPECT_EQ(Prog(CSceneProg::kBassVoiceCombo).CurSel(), 7);
        EXPECT_EQ(Prog(CSceneProg::kShakeMicCombo).CurSel(), 1) << "a shake mode of 9 leaves the combo";
        // [7] 0x81: channels 1 and 8; [8] 0x83: channels 9 and 15 (bit 0x01 is no channel).
        std::string first, second;
        // Each string has a character per channel, channel 1 first, and channel 1 is the top bit
        // of its mask. So 0x40 in [19] turns on channel 2 alone in the second group.
        for (int id : CSceneProg::kFirstGradientToggles) first += Prog(id).Text() == "开" ? '1' : '0';
        for (int id : CSceneProg::kSecondGradientToggles) second += Prog(id).Text() == "开" ? '1' : '0';
        EXPECT_EQ(first, "100000011000001");
        EXPECT_EQ(second, "010000000000000");
        EXPECT_EQ(g_PendingRequest, PENDING_NONE);
        EXPECT_EQ(Held(g_SceneEffectFrame), reply);
        EXPECT_EQ(records::HeldIn(records::Buffer::Effect).kind, records::Held::EffectRecord);
    });
}

TEST_F(SceneRepliesTest, FullColourValuesReachTheirEditorOnlyWhileItEditsTheScene) {
    // The values lie at [21..35] and the keep codes at [36..50]. The keep code alternates, so both
    // outcomes are seen next to each other.
    Bytes reply = EffectRecord(0x34, 7);
    for (size_t j = 0; j < 15; ++j) {
        reply[21 + j] = static_cast<uint8_t>(0x80 + j);
        reply[36 + j] = j % 2 == 0 ? 1 : 0xAC;
    }
    // The bytes above changed after the record was summed, so it needs a new sum.
    reply = Sealed(reply);
    In(g_ColorLedDlg, resources::kColorLedDialog, OwnSetUp, [&] {
        Route(reply);
        EXPECT_EQ(g_ColorLedDlg.Item(CColorLedDialog::kSliders[0]).Pos(), 0) << "not while it edits a program";
        g_ColorLedForScene = 1;
        Route(reply);
        for (size_t j = 0; j < 15; ++j) {
            SCOPED_TRACE(j);
            // An odd channel carries 0xAC: it is shown as kept, with the value at item 0 and the
            // slider at 255. An even one shows its value, so channel index 2 selects 0x82 (130)
            // and its slider stands at 255 - 130 = 125.
            const bool keep = j % 2 == 1;
            EXPECT_EQ(g_ColorLedDlg.Item(CColorLedDialog::kKeepCombos[j]).CurSel(), keep ? 0 : 1);
            EXPECT_EQ(g_ColorLedDlg.Item(CColorLedDialog::kValueCombos[j]).CurSel(), keep ? 0 : 0x80 + int(j));
            EXPECT_EQ(g_ColorLedDlg.Item(CColorLedDialog::kSliders[j]).Pos(), keep ? 255 : 255 - 0x80 - int(j));
        }
    });
}

// --- the older scene editor's replies -------------------------------------------------

TEST_F(SceneRepliesTest, OlderRepliesWithABadSumShowTheBoxAndChangeNothing) {
    const Bytes replies[] = {Fd(64, 0xC2, {{4, 3}}), Fd(64, 0xC1, {{4, 3}}), Fd(64, 0xC4), Fd(20, 0xCA), Fd(20, 0xC8)};
    InSceneProg([&] {
        // Taken by value, because the loop spoils the copy.
        for (Bytes reply : replies) {
            SCOPED_TRACE(fake::Hex(reply));
            // XOR with a value other than zero always changes the byte, so the sum is wrong
            // whatever it was before.
            reply.back() ^= 0x5A;
            const Bytes request = Request();
            // Boxes of earlier rounds are dropped, so the count of one below belongs to this
            // reply.
            driver.ClearBoxes();
            Route(reply);
            const auto boxes = driver.Boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].request.text, "数据未接收完全，请重新发送！");
            // SetUp filled these buffers with zeros, so all zeros here means that nothing of the
            // refused reply was stored.
            EXPECT_EQ(Held(g_DataFrame64), Bytes(64, 0));
            EXPECT_EQ(Held(g_SceneCopyFrame), Bytes(64, 0));
            EXPECT_EQ(Held(g_CommandFrame20), Bytes(20, 0));
            EXPECT_EQ(Request(), request);
            EXPECT_EQ(g_LearnState, 0);
        }
    });
}

TEST_F(SceneRepliesTest, AnOlderBlockIsShownInTwoHalvesAndAsksForItsMasks) {
    InSceneProg([&] {
        // The older block keeps its fields elsewhere than the 95-byte record: lamp modes from [5],
        // LED modes from [17], switch, brightness choice and brightness at [59], [60] and [61].
        // The codes mean the same, so 11 is item 1 and 12 is item 2. A Set does not own its pairs;
        // they live only as long as this variable.
        Set set = {{4, 3}, {5, 11}, {17, 12}, {59, 0}, {60, 1}, {61, 44}};
        const Bytes block = Fd(64, 0xC1, set);
        Route(block);
        EXPECT_EQ(Prog(CSceneProg::kLampModeCombos[0]).CurSel(), 1);
        EXPECT_EQ(Prog(CSceneProg::kLedModeCombos[0]).CurSel(), 2);
        EXPECT_EQ(Prog(CSceneProg::kSwitchToggleRadio).Check(), 1);
        EXPECT_EQ(Prog(CSceneProg::kBrightnessFixedRadio).Check(), 1);
        EXPECT_EQ(Prog(CSceneProg::kGlobalBrightnessSlider).Pos(), 44);
        // The long pause is searched for anywhere in the list, since other pauses may stand before
        // or after it.
        EXPECT_NE(std::find(clock.sleeps.begin(), clock.sleeps.end(), 500u), clock.sleeps.end());
        EXPECT_EQ(fake::Hex(Request()), fake::Hex(Sealed({0xFA, 0x08, 0xCA, kModel, 0x03, 0x00, 0x00, 0x00})));
        EXPECT_EQ(Held(g_DataFrame64), block);

        // The echo of a write asks for nothing.
        const Bytes request = Request();
        Route(Fd(64, 0xC2, {{4, 4}}));
        EXPECT_EQ(Request(), request);
    });
}

TEST_F(SceneRepliesTest, TheOlderCopyWritesTheBlockBackAndEndsWithTheMasksOfItsSource) {
    InSceneProg([&] {
        Route(Fd(64, 0xC1, {{4, 3}}));  // the older block of scene 3 is held
        scenes::RequestOldSceneCopy(9);
        // The request names the source, scene 9. The target is the scene of the block already
        // held, scene 3.
        EXPECT_EQ(fake::Hex(Request()), fake::Hex(Sealed({0xFA, 0x08, 0xC4, kModel, 0x09, 0x00, 0x00, 0x00})));
        // The request buffer names another scene before the chain's read.
        scenes::RequestOldSceneBlock(30);
        const Bytes copy = Fd(64, 0xC4, {{4, 9}, {10, 0x55}});
        Route(copy);
        // The block goes back with its data untouched, 0x55 in [10] included; only the start byte,
        // the command, the scene and the sum are made new.
        Bytes sent = copy;
        sent[0] = 0xFA;
        sent[2] = 0xC2;
        sent[4] = 3;
        EXPECT_EQ(fake::Hex(Held(g_SceneCopyFrame)), fake::Hex(Sealed(sent)));
        EXPECT_EQ(g_LearnState, LEARN_OLD_SCENE_COPY);

        // Inside the copy the mask read asks for the copy's source, scene 9,
        // whichever block comes and whatever the last request named.
        Route(Fd(64, 0xC1, {{4, 8}}));
        // Routing this block also makes scene 8 the one held last, which decides the target of the
        // masks further down.
        EXPECT_EQ(fake::Hex(Request()), fake::Hex(Sealed({0xFA, 0x08, 0xCA, kModel, 0x09, 0x00, 0x00, 0x00})));

        const Bytes masks = Fd(20, 0xCA, {{4, 9}, {7, 0xFF}, {9, 2}});
        // "x" is neither of the toggles' own texts, so any attempt to show the masks, whose [7] =
        // 0xFF turns channels on, would replace it.
        Prog(CSceneProg::kFirstGradientToggles[0]).SetText("x");
        Route(masks);
        Bytes rebuilt = masks;
        rebuilt[0] = 0xFA;
        rebuilt[2] = 0xC8;
        rebuilt[4] = 8;  // the scene of the older block held last
        EXPECT_EQ(fake::Hex(Held(g_CommandFrame20)), fake::Hex(Sealed(rebuilt)));
        // The masks are the last step of the chain, so the state goes back to 0, and the next
        // block is handled as an ordinary read again.
        EXPECT_EQ(g_LearnState, 0);
        EXPECT_EQ(Prog(CSceneProg::kFirstGradientToggles[0]).Text(), "x") << "the copy's masks are not shown";

        // Outside the chain the read names the block's own scene.
        Route(Fd(64, 0xC1, {{4, 12}}));
        EXPECT_EQ(fake::Hex(Request()), fake::Hex(Sealed({0xFA, 0x08, 0xCA, kModel, 0x0C, 0x00, 0x00, 0x00})));
    });
}

// A copy has no scene to go to while no older block is held: the block is
// not written back as one of scene 0 (or of whatever the buffer was built
// into since), and no chain starts.
TEST_F(SceneRepliesTest, AnOlderCopyWithNoOlderBlockHeldWritesNothingAndStartsNoChain) {
    // `before` runs inside the dialog, just ahead of the copy, and brings the older block's buffer
    // into the state under test.
    struct Row {
        const char* what;
        std::function<void()> before;
    };
    const Row rows[] = {
        {"nothing received", [] {}},
        {"the block's buffer rebuilt into another frame since",
         [] {
             // A real block of scene 3 arrives first and is then overwritten in place. Byte 1 held
             // 0x40 already, so the changed command byte is what makes it no longer an older
             // block, though a scene number still stands in byte 4.
             Route(Fd(64, 0xC1, {{4, 3}}));
             const auto lock = LockFrames();
             g_DataFrame64[1] = 0x40;
             g_DataFrame64[2] = 0xEC;
         }},
    };
    InSceneProg([&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            {
                const auto lock = LockFrames();
                g_DataFrame64.fill(0);
                g_SceneCopyFrame.fill(0);
            }
            g_LearnState = 0;
            row.before();
            // Read only after `before`, because the block routed there builds a mask read of its
            // own.
            const Bytes request = Request();
            scenes::RequestOldSceneCopy(9);
            EXPECT_EQ(Request(), request) << "no copy is asked for";
            // The block arrives even though it was not asked for; with no target scene it must not
            // be written back.
            Route(Fd(64, 0xC4, {{4, 9}}));
            EXPECT_EQ(Held(g_SceneCopyFrame), Bytes(64, 0));
            EXPECT_EQ(g_LearnState, 0);
        }
    });
}

TEST_F(SceneRepliesTest, InsideTheOlderCopyAnEffectRecordGoesBackAsSwitchesAndCannotBeEdited) {
    InSceneProg([&] {
        // Held as an ordinary effect record before the copy state is set. Its bytes from [20] on
        // are the ones that must survive the merge.
        const Bytes before = EffectRecord(0x33, 7, {{30, 0x77}, {52, 0x66}});
        Route(before);
        g_LearnState = LEARN_OLD_SCENE_COPY;
        const Bytes reply = EffectRecord(0x33, 7, {{9, 3}, {19, 0x11}, {30, 0x99}});
        Route(reply);
        Bytes sent = before;
        // The new record supplies bytes 0 to 19 and the held one the rest: [19] becomes 0x11,
        // while [30] stays 0x77 and does not become 0x99. The length byte remains 54, although the
        // command becomes that of the switches.
        for (size_t i = 0; i < 20; ++i) sent.at(i) = reply.at(i);
        sent[0] = 0xFA;
        sent[2] = 0xC8;
        EXPECT_EQ(fake::Hex(Held(g_SceneEffectFrame)), fake::Hex(Sealed(sent)));
        EXPECT_EQ(g_LearnState, 0);
        // The buffer now holds a frame to send and no longer a record, so it is marked as holding
        // nothing.
        EXPECT_EQ(records::HeldIn(records::Buffer::Effect).kind, records::Held::Nothing);
    });
}

TEST_F(SceneRepliesTest, SwitchMasksShowTheFirstMaskAndTheEffectSettings) {
    // The last three members have defaults, so a row names them only where it departs from the
    // usual model, the internal source and an enabled combo.
    struct Row {
        const char* what;
        uint8_t mode;
        int comboBefore;
        int combo;
        bool library;
        uint8_t model = kModel;
        int dmxSource = 1;
        bool comboOn = true;
    };
    // The button follows the mode the combo ends up showing, not the one received: 0 over mode 4
    // leaves 4 and the button on, while 6 on model 0xAC shows 0 and the button off. The external
    // source turns the button off in either case.
    const Row rows[] = {
        {"mode 6", 6, 0, 6, true},
        {"\"关\" over \"关\": no mode to edit", 0, 0, 0, false},
        {"\"关\" over mode 4 leaves it", 0, 4, 4, true},
        {"\"保持\"", 0xAC, 4, 17, false},
        {"\"关\" on a model without effect lights", 6, 4, 0, false, 0xAC},
        {"\"关\" over mode 4 on a model without effect lights leaves it", 0, 4, 4, true, 0xAC},
        {"external source", 6, 0, 6, false, kModel, 0, false},
        {"\"关\" over mode 4 from the external source", 0, 4, 4, false, kModel, 0, false},
    };
    InSceneProg([&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            g_DeviceModel = row.model;
            g_DmxSource = row.dmxSource;
            Prog(CSceneProg::kEffectModeCombo).Enable(!row.comboOn);
            Prog(CSceneProg::kEffectModeCombo).SetCurSel(row.comboBefore);
            // Switched on beforehand, so the rows expecting it off prove that the reply turned it
            // off.
            Prog(CSceneProg::kEffectLibraryButton).Enable(true);
            g_PendingRequest = 1003;
            // Mode, first mask, speed and voice sit at the same places as in the 54-byte effect
            // record, [5], [7], [9] and [13]. 0x80 is channel 1.
            const Bytes masks = Fd(20, 0xC8, {{5, row.mode}, {7, 0x80}, {9, 5}, {13, 2}});
            Route(masks);
            EXPECT_EQ(Prog(CSceneProg::kEffectModeCombo).CurSel(), row.combo);
            EXPECT_EQ(Prog(CSceneProg::kEffectModeCombo).Enabled(), row.comboOn);
            EXPECT_EQ(Prog(CSceneProg::kEffectLibraryButton).Enabled(), row.library);
            EXPECT_EQ(Prog(CSceneProg::kFirstGradientToggles[0]).Text(), "开");
            EXPECT_EQ(Prog(CSceneProg::kGradientSpeedCombo).CurSel(), 5);
            EXPECT_EQ(Prog(CSceneProg::kBassVoiceCombo).CurSel(), 2);
            EXPECT_EQ(Held(g_CommandFrame20), masks);
            EXPECT_EQ(g_PendingRequest, PENDING_NONE);
        }
    });
}

// --- scene status ---------------------------------------------------------------------------

TEST_F(SceneRepliesTest, TheSceneStatusShowsTheLevelAndTheSceneOnTheTab) {
    // `lastRecalled` is put into the recall frame before the reply, for the codes that name no
    // scene themselves.
    struct Row {
        const char* what;
        Bytes reply;
        uint8_t lastRecalled;
        const char* number;
        const char* scene;
    };
    // The echo has a status behind it, starting with FC at [27]. Its level is five bytes further
    // on, at [32], as it is at [5] in a short status.
    Bytes echo(33, 0);
    echo[0] = 0xFB;
    echo[1] = 0x0C;
    echo[2] = 0xC0;
    echo[27] = 0xFC;
    echo[32] = 100;
    // 0xA5 less 0xA0 is scene 5, and the level is shown in decimal, 0x32 as 50. 0xB9, 0xB6 and
    // 0xBA fall back on the recalled scene. The order matters: the last row expects the texts left
    // by the row before it.
    const Row rows[] = {
        {"status of scene 5", {0xFC, 0xA5, 0, 0, 0xB9, 0x32}, 0, "50", "当前场景：5"},
        {"a brightness step names the scene last recalled", {0xFC, 0xB9, 0, 0, 0xB9, 0x40}, 7, "64", "当前场景：7"},
        {"the voice switch", {0xFC, 0xB6, 0, 0, 0xB9, 1}, 22, "1", "当前场景：22"},
        {"the gradient switch", {0xFC, 0xBA, 0, 0, 0xB9, 2}, 26, "2", "当前场景：26"},
        {"a code below A0 names no scene", {0xFC, 0x10, 0, 0, 0xB9, 3}, 7, "3", "当前场景："},
        {"the echo of \"全开\"", echo, 0x0C, "100", "当前场景：12"},
        {"a status without B9 changes nothing", {0xFC, 0xA9, 0, 0, 0x00, 0x99}, 7, "100", "当前场景：12"},
    };
    pagetest::WithPage(driver, g_SceneTabDlg, [&] {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            {
                const auto lock = LockFrames();
                g_SceneRecallFrame = {0xFB, row.lastRecalled, 0xC0};
            }
            Route(row.reply);
            EXPECT_EQ(g_SceneTabDlg.Item(Dialog1::kStatusNumberStatic).Text(), row.number);
            EXPECT_EQ(g_SceneTabDlg.Item(Dialog1::kCurrentSceneStatic).Text(), row.scene);
        }
    });
}

// The earlier lamp layouts nothing calls: where they stop touching lamps.
TEST_F(SceneRepliesTest, EarlierLampLayoutsLeaveTheLampsPastTheirRanges) {
    // Twelve lamp levels followed by fifteen LED levels, 2, 4, up to 54. The last belongs to LED
    // slider 14, which therefore stands at 100 - 54 = 46.
    Bytes levels(27);
    for (size_t i = 0; i < levels.size(); ++i) levels[i] = static_cast<uint8_t>(2 * i + 2);
    // 55 marks a slider as untouched. The levels are all even, so 100 less a level never gives it,
    // and a cleared slider stands at 0.
    const auto reset = [] {
        for (size_t k = 0; k < 12; ++k) {
            Prog(CSceneProg::kLampModeCombos[k]).Enable(false);
            Prog(CSceneProg::kLampLevelCombos[k]).Enable(false);
            Prog(CSceneProg::kLampLevelSliders[k]).Enable(false);
            Prog(CSceneProg::kLampLevelSliders[k]).SetPos(55);
        }
    };
    // Puts the twelve lamps into one string, lamp 1 first, so a whole layout is checked in one
    // comparison.
    const auto row = [](const std::array<int, 12>& ids, auto what) {
        std::string s;
        for (int id : ids) s += what(Prog(id));
        return s;
    };
    const auto on = [](const ui::Control& c) { return c.Enabled() ? '1' : '0'; };
    // '-' is a slider left alone, '0' one set to zero and 'v' one showing a level.
    const auto pos = [](const ui::Control& c) { return c.Pos() == 55 ? '-' : c.Pos() == 0 ? '0' : 'v'; };
    InSceneProg([&] {
        reset();
        g_LightFunction.ShowSceneLevelsLayoutF(levels);
        EXPECT_EQ(row(CSceneProg::kLampModeCombos, on), "111111111100");
        EXPECT_EQ(row(CSceneProg::kLampLevelSliders, on), "111111111100");
        // Lamps 1 to 4 show levels, 5 to 10 are set to zero, and 11 and 12 keep what `reset` gave
        // them.
        EXPECT_EQ(row(CSceneProg::kLampLevelSliders, pos), "vvvv000000--");
        EXPECT_EQ(Prog(CSceneProg::kLampLevelSliders[0]).Pos(), 98);
        EXPECT_EQ(Prog(CSceneProg::kLedLevelSliders[14]).Pos(), 100 - 54);

        reset();
        g_LightFunction.ShowSceneLevelsLayoutH(levels);
        EXPECT_EQ(row(CSceneProg::kLampLevelCombos, on), "111111111111");
        // Here enabling and showing a level are separate: six sliders are enabled, but only the
        // first two get a level.
        EXPECT_EQ(row(CSceneProg::kLampLevelSliders, on), "111111000000");
        EXPECT_EQ(row(CSceneProg::kLampLevelSliders, pos), "vv0000000000");

        reset();
        g_LightFunction.ShowSceneLampLevelsForModel(levels, 0xAB);  // layout C
        EXPECT_EQ(row(CSceneProg::kLampModeCombos, on), "111111110000");
        EXPECT_EQ(row(CSceneProg::kLampLevelSliders, pos), "vvvv00000000");

        reset();
        g_LightFunction.ShowSceneLampLevelsForModel(levels, 0xAD);
        // For this model the call touches neither the mode combos nor the sliders, so both strings
        // still show the state after `reset`.
        EXPECT_EQ(row(CSceneProg::kLampModeCombos, on), "000000000000");
        EXPECT_EQ(row(CSceneProg::kLampLevelSliders, pos), "------------");

        // Index 5 is lamp 6. Its level combo is set from the same list, turned round like a
        // slider: 100 - 60 = 40.
        levels[5] = 60;
        g_LightFunction.ShowSceneLedSliders(levels);
        EXPECT_EQ(Prog(CSceneProg::kLampLevelCombos[5]).CurSel(), 40);
    });
}

}  // namespace
