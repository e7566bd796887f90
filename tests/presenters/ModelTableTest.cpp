// The model table's columns, changed one at a time in every row: each page
// that shows a column for a model follows the changed row. A reader that
// keeps a copy of a column goes on showing the tool's own value and fails
// here.
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "climate/AirConditionerControl.h"
#include "climate/AirconFrames.h"
#include "climate/Dialog2.h"
#include "link/BlockRecord.h"
#include "link/ControllerState.h"
#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/Template.h"
#include "presenters/LightFunction.h"
#include "replies/ConfigTransfer.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog5.h"
#include "scenes/SceneRecords.h"
#include "tests/dispatch/Replies.h"
#include "tests/presenters/PresenterFixture.h"
#include "voice/CCheerProg.h"
#include "voice/CVoiceProg.h"
#include "voice/ProgramFrames.h"

namespace presenters_test {
namespace {

using dispatch_test::Bytes;
using dispatch_test::Fd;
using models::Model;

// One value a column is set to, named for the failure message.
struct Change {
    // Goes into the trace together with the model code, so a failure deep inside a page check
    // still tells which row and which value it belongs to.
    std::string name;
    // Writes into a copy of the row. The tool's own table stays as it is, and one change may set
    // more than one column.
    std::function<void(Model&)> apply;
};

// Each value of `values` as a change of `column`.
template <class T>
std::vector<Change> Changes(T Model::*column, std::initializer_list<std::pair<const char*, T>> values) {
    std::vector<Change> changes;
    // The lambda holds its own copy of the value, because the initializer list is gone by the time
    // the change is applied. For a string_view column the copy still points at the literal.
    for (const auto& [name, value] : values)
        changes.push_back({name, [column, value = value](Model& row) { row.*column = value; }});
    return changes;
}

// Both values are tried on every row, so one of the two repeats what the row already has and the
// other flips it.
std::vector<Change> BoolChanges(bool Model::*column) { return Changes(column, {{"true", true}, {"false", false}}); }

// For every row of the tool's own table and every change: the table with
// that row changed in place of the tool's while `check` looks at the pages
// for the row's code.
void ForEveryChangedRow(const std::vector<Change>& changes, const std::function<void(const Model&)>& check) {
    // Taken once, before anything is replaced, so every changed table starts from the tool's own
    // rows.
    const std::span<const Model> own = models::Table();
    // With an empty table the loops below would run no check and the test would pass without
    // proof.
    ASSERT_FALSE(own.empty());
    for (size_t r = 0; r < own.size(); ++r) {
        for (const Change& change : changes) {
            // A fresh copy for each change: one row differs from the tool's table and nothing of
            // the previous change is left in it.
            std::vector<Model> rows(own.begin(), own.end());
            change.apply(rows[r]);
            // Declared after `rows`, so at the end of each pass it is destroyed first and the rows
            // outlive it. It has to stay in scope until `check` has returned.
            const models::ReplacedTable replaced(rows);
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", rows[r].code);
            SCOPED_TRACE("model " + std::string(code) + ", " + change.name);
            // The check takes its expectations from this row, while the pages are given no more
            // than its code and must find the same row through the table.
            check(rows[r]);
        }
    }
}

// A level per lamp or channel that tells them apart: 2, 4, 6, ...
Bytes Levels(size_t count) {
    // The levels stay distinct and above zero for up to 127 entries; the next would be 256, which
    // wraps to 0 in a byte.
    Bytes levels(count);
    for (size_t i = 0; i < count; ++i) levels[i] = static_cast<uint8_t>(2 * i + 2);
    return levels;
}

// An odd start position. The scene sliders are set to 100 minus an even level or to 0, both even,
// so a slider still at 55 was not written.
constexpr int kUntouchedPos = 55;

// Shared ground for the tests below: the windows they look at, and global link state that has to
// be cleared between tests.
class ModelTableTest : public PresenterTest {
protected:
    void SetUp() override {
        PresenterTest::SetUp();
        // The program-page checks address these three lists of controls on the cheer dialog by id,
        // so its template must contain them before the dialog opens.
        UseStandInUnlessReal(resources::kCheerProgDialog, {kLampSliders, kLampKeepCombos, kLampValueCombos});
    }
    void TearDown() override {
        // These globals outlive the test object. They are cleared here rather than in the test
        // bodies, as this also runs when a fatal assertion has ended a test early.
        g_Connected = 0;
        g_ReadLibraryOnConnect = 0;
        g_AirconControlMode = 0;
        g_AirconStatusShown = 0;
        PresenterTest::TearDown();
    }

    // Runs `body` with the main window, the scene programming dialog, the
    // dimming-limits dialog and the cheer and boo editor open.
    void WithEveryWindow(const std::function<void()>& body) {
        // The calls nest, so `body` runs innermost while the outer ones are still active.
        WithMainWindow([&] {
            WithModal(g_SceneProgDlg, [&] { WithModal(g_DimmingDlg, [&] { WithModal(g_CheerProgDlg, body); }); });
        });
    }
};

// Both pages use the same ids for their lamp columns, so one loop over this list covers the two.
const ui::Dialog* const kProgramPages[] = {&g_VoiceProgDlg, &g_CheerProgDlg};
// Entry k of each list belongs to column k + 1, which lets one column count decide all three kinds
// of control.
const std::span<const int> kLampColumnLists[] = {kLampValueCombos, kLampSliders, kLampKeepCombos};

// --- lamp controls ----------------------------------------------------------------------

std::vector<Change> LampChanges() {
    using L = models::LampControls;
    // The later values pull the fields apart, so that a reader taking one field for another fails.
    // With modes 5..6 and 7 dimmed lamps, lamp 7 has a level but no mode; with 12 columns and
    // modes 2..11, column 1 is on although lamp 1 has no mode. The empty value is the case in
    // which the pages leave their controls alone.
    return Changes<std::optional<L>>(
        &Model::lamps, {{"no lamp controls", std::nullopt},
                        {"1..12, 4 dimmed, 4 columns, the others kept", L{.firstModeLamp = 1,
                                                                          .lastModeLamp = 12,
                                                                          .levelLamps = 4,
                                                                          .programColumns = 4,
                                                                          .keepsOtherLevelControls = true}},
                        {"1..12, 4 dimmed, 4 columns",
                         L{.firstModeLamp = 1, .lastModeLamp = 12, .levelLamps = 4, .programColumns = 4}},
                        {"1..10, 2 dimmed, 2 columns",
                         L{.firstModeLamp = 1, .lastModeLamp = 10, .levelLamps = 2, .programColumns = 2}},
                        {"3..10, none dimmed, no column",
                         L{.firstModeLamp = 3, .lastModeLamp = 10, .levelLamps = 0, .programColumns = 0}},
                        {"2..11, 12 dimmed, 12 columns",
                         L{.firstModeLamp = 2, .lastModeLamp = 11, .levelLamps = 12, .programColumns = 12}},
                        {"5..6, 7 dimmed, 1 column, the others kept", L{.firstModeLamp = 5,
                                                                        .lastModeLamp = 6,
                                                                        .levelLamps = 7,
                                                                        .programColumns = 1,
                                                                        .keepsOtherLevelControls = true}}});
}

// A scene record's lamp levels: which lamp controls of the scene programming
// dialog are usable, and the sliders, from every control on and from every
// control off.
void ExpectSceneLamps(const Model& row) {
    const Bytes levels = Levels(scenes::kLampSlots);
    // Both start states are needed: from one alone, a control that was left as it stood can't be
    // told from one that was set to that same state.
    for (bool before : {true, false}) {
        for (size_t i = 0; i < scenes::kLampSlots; ++i) {
            for (int id :
                 {CSceneProg::kLampModeCombos[i], CSceneProg::kLampLevelCombos[i], CSceneProg::kLampLevelSliders[i]})
                g_SceneProgDlg.Item(id).Enable(before);
            g_SceneProgDlg.Item(CSceneProg::kLampLevelSliders[i]).SetPos(kUntouchedPos);
        }
        // The model comes in as an argument here, so the result doesn't hang on g_DeviceModel.
        g_LightFunction.ShowSceneLampLevels(levels, row.code);
        // The table counts lamps from 1 and includes both ends of its range, while the control
        // lists and the levels count from 0.
        for (int k = 1; k <= static_cast<int>(scenes::kLampSlots); ++k) {
            const size_t i = static_cast<size_t>(k - 1);
            SCOPED_TRACE("lamp " + std::to_string(k) + (before ? ", every control on" : ", every control off"));
            // The expectation starts as "nothing touched", which is the whole answer for a row
            // without lamp controls.
            bool mode = before, level = before;
            int pos = kUntouchedPos;
            if (const auto& lamps = row.lamps) {
                mode = k >= lamps->firstModeLamp && k <= lamps->lastModeLamp;
                const bool dimmed = k <= lamps->levelLamps;
                // Mode and level are decided apart. For modes 5..6 with 7 dimmed and the others
                // kept, lamp 3 has its mode off and its level on, while lamp 9 keeps whatever
                // state its level controls had.
                level = dimmed || (lamps->keepsOtherLevelControls && before);
                // The slider runs the other way round from the level: lamp 3 has level 6 and
                // stands at 94. A lamp that isn't dimmed goes to 0, even where its controls keep
                // their state.
                pos = dimmed ? 100 - levels[i] : 0;
            }
            EXPECT_EQ(g_SceneProgDlg.Item(CSceneProg::kLampModeCombos[i]).Enabled(), mode);
            EXPECT_EQ(g_SceneProgDlg.Item(CSceneProg::kLampLevelCombos[i]).Enabled(), level);
            EXPECT_EQ(g_SceneProgDlg.Item(CSceneProg::kLampLevelSliders[i]).Enabled(), level);
            EXPECT_EQ(g_SceneProgDlg.Item(CSceneProg::kLampLevelSliders[i]).Pos(), pos);
        }
    }
}

// A program step on both program pages: the lamp columns enabled, from
// every column on and from every column off, and the lamp levels shown.
void ExpectProgramColumns(const Model& row) {
    // The calls below take no model, so they find the row through this global. It must be set
    // before them.
    g_DeviceModel = row.code;
    // No lamp controls and zero columns both give 0 here. The enabling check tells them apart,
    // since the first leaves the controls alone and the second switches them off.
    const int columns = row.lamps ? row.lamps->programColumns : 0;
    for (bool before : {true, false}) {
        for (const ui::Dialog* page : kProgramPages)
            for (std::span<const int> list : kLampColumnLists) SetEnabled(*page, list, before);
        // One call has to serve both pages, so both are put in the start state before it.
        g_LightFunction.EnableProgramControlsForModel();
        for (const ui::Dialog* page : kProgramPages) {
            for (std::span<const int> list : kLampColumnLists) {
                for (size_t k = 0; k < list.size(); ++k) {
                    // With 4 columns the indexes 0 to 3 are on and the rest are off, whatever they
                    // were before.
                    const bool on = row.lamps ? static_cast<int>(k) < columns : before;
                    EXPECT_EQ(page->Item(list[k]).Enabled(), on)
                        << "dialog " << page->TemplateId() << " column " << k + 1 << " control " << list[k];
                }
            }
        }
    }

    const Bytes levels = Levels(42);
    // The position check is separate from the enabling check, so the sliders need their own known
    // start.
    for (const ui::Dialog* page : kProgramPages)
        for (int id : kLampSliders) page->Item(id).SetPos(kUntouchedPos);
    // Each call fills the sliders of one page. Both must run before the comparison loop, which
    // looks at the two pages together.
    g_LightFunction.ShowVoiceProgramLevels(levels);
    g_LightFunction.ShowCheerProgramLevels(levels);
    for (const ui::Dialog* page : kProgramPages) {
        for (size_t k = 0; k < kLampSliders.size(); ++k) {
            // Column 1 has level 2 and stands at the maximum minus 2. Columns past the model's
            // count keep 55, unlike the undimmed lamps of the scene dialog, which go to 0.
            const int pos = static_cast<int>(k) < columns ? CVoiceProg::kLevelSliderMax - levels[k] : kUntouchedPos;
            EXPECT_EQ(page->Item(kLampSliders[k]).Pos(), pos) << "dialog " << page->TemplateId() << " column " << k + 1;
        }
    }
}

// The windows open once around all rows. That works because each check sets its controls to a
// known state first and so doesn't depend on the row before.
TEST_F(ModelTableTest, LampControlsReachTheSceneDialogAndBothProgramPages) {
    WithEveryWindow([&] {
        ForEveryChangedRow(LampChanges(), [&](const Model& row) {
            ExpectSceneLamps(row);
            ExpectProgramColumns(row);
        });
    });
}

// Two marked slots are enough to show the shift: v[0] moves from lamp 1 to lamp 3, and v[8] from
// lamp 9 to lamp 1.
TEST_F(ModelTableTest, ShiftedLampModesReachTheSceneDialogAndTheRecordBytes) {
    // Mode codes 11 and 12 at v[0] and v[8]; "保持" leaves every other combo.
    Bytes modes(scenes::kLampSlots, scenes::kKeep);
    modes[0] = scenes::kModeOn + 1;
    modes[8] = scenes::kModeOn + 2;
    WithEveryWindow([&] {
        ForEveryChangedRow(BoolChanges(&Model::shiftedLampModes), [&](const Model& row) {
            g_DeviceModel = row.code;
            // The slots that say "保持" write nothing, so a selection left by the previous row would
            // stay and be taken for a result.
            for (int id : CSceneProg::kLampModeCombos) g_SceneProgDlg.Item(id).SetCurSel(0);
            g_LightFunction.ShowSceneLampModes(modes);
            // Shifted, v[0] is "灯1" (lamp 3) and v[8] lamp 1.
            const size_t first = row.shiftedLampModes ? 2 : 0;
            const size_t ninth = row.shiftedLampModes ? 0 : 8;
            for (size_t i = 0; i < scenes::kLampSlots; ++i) {
                // The item is the mode code less kModeOn: code 11 selects item 1 and code 12 item
                // 2. All other lamps still show the 0 set above.
                const int item = i == first ? 1 : i == ninth ? 2 : 0;
                EXPECT_EQ(g_SceneProgDlg.Item(CSceneProg::kLampModeCombos[i]).CurSel(), item) << "lamp " << i + 1;
            }
            // The way back from lamp to record byte must agree with the display. v[0] is byte 8,
            // so shifted lamp 1 is at 8 + 8 = 16, where v[8] lies.
            EXPECT_EQ(scenes::LampModeByte(1, row.code), row.shiftedLampModes ? 16u : 8u);
            // Unshifted, lamp 3 is the third slot, 8 + 2 = 10; shifted, it takes the first one,
            // byte 8.
            EXPECT_EQ(scenes::LampModeByte(3, row.code), row.shiftedLampModes ? 8u : 10u);
        });
    });
}

// The control states of the scene programming dialog a lamp layout can change.
std::vector<std::pair<bool, int>> SceneProgState() {
    // Takes in every control of the template, in template order, so two snapshots compare entry by
    // entry and a change to a control outside the layout shows up too.
    std::vector<std::pair<bool, int>> state;
    for (const ui::ControlTemplate& c : ui::FindTemplate(resources::kSceneProgDialog)->controls) {
        const ui::Control control = g_SceneProgDlg.Item(c.id);
        state.emplace_back(control.Enabled(), control.Pos());
    }
    return state;
}

// Used before each of the two runs that are compared, as the second would otherwise start from
// what the first left behind.
void SetSceneProg(bool on) {
    for (const ui::ControlTemplate& c : ui::FindTemplate(resources::kSceneProgDialog)->controls) {
        g_SceneProgDlg.Item(c.id).Enable(on);
        g_SceneProgDlg.Item(c.id).SetPos(kUntouchedPos);
    }
}

// The expected state comes from calling the layout directly, and is then compared with what the
// call by model code does. This proves which layout the table picks, not what a layout looks like.
TEST_F(ModelTableTest, EarlierLampLayoutsFollowTheTable) {
    using enum models::LampLayout;
    // Each change sets both columns. If it set one, the row's own value in the other could decide
    // the branch.
    std::vector<Change> changes = {{"neither",
                                    [](Model& row) {
                                        row.earlierLampLayout = std::nullopt;
                                        row.earlierSixModeCombos = false;
                                    }},
                                   {"six mode combos", [](Model& row) {
                                        row.earlierLampLayout = std::nullopt;
                                        row.earlierSixModeCombos = true;
                                    }}};
    // The letter in the name is 'A' plus the enumerator's value, which holds as long as A is 0 and
    // the layouts stay in sequence.
    for (models::LampLayout layout : {A, B, C, D, E, F, G, H, I}) {
        changes.push_back(
            {"layout " + std::string(1, static_cast<char>('A' + static_cast<int>(layout))), [layout](Model& row) {
                 row.earlierLampLayout = layout;
                 row.earlierSixModeCombos = false;
             }});
    }
    const Bytes levels = Levels(27);
    WithEveryWindow([&] {
        ForEveryChangedRow(changes, [&](const Model& row) {
            for (bool before : {true, false}) {
                SetSceneProg(before);
                // When neither column is set, no branch runs and the expected state is the start
                // state: the call by model must then change nothing.
                if (row.earlierLampLayout) {
                    g_LightFunction.ShowSceneLevelsLayout(*row.earlierLampLayout, levels);
                } else if (row.earlierSixModeCombos) {
                    // The order counts. The six combos are switched on first, so what the second
                    // call switches off among them stays off in the expected state.
                    for (size_t i = 0; i < 6; ++i) g_SceneProgDlg.Item(CSceneProg::kLampModeCombos[i]).Enable(true);
                    g_LightFunction.DisableSceneControlsForModel();
                }
                const auto expected = SceneProgState();
                SetSceneProg(before);
                g_LightFunction.ShowSceneLampLevelsForModel(levels, row.code);
                EXPECT_EQ(SceneProgState(), expected) << (before ? "every control on" : "every control off");
            }
        });
    });
}

// --- the scene tab -------------------------------------------------------------------------

TEST_F(ModelTableTest, DimmingAndBrightnessFollowTheTableOnTheSceneTab) {
    // Each change is checked against all the buttons, so a page that reads the wrong one of the
    // three columns fails wherever the two values differ.
    std::vector<Change> changes = BoolChanges(&Model::dimmingWithSceneButtons);
    for (bool Model::*column : {&Model::dimmingInProgramMode, &Model::brightnessInTestMode})
        for (Change& change : BoolChanges(column)) changes.push_back(std::move(change));
    const ui::Dialog& tab = g_SceneTabDlg;
    WithMainWindow([&] {
        ForEveryChangedRow(changes, [&](const Model& row) {
            g_DeviceModel = row.code;
            // Runs the disabling before the enabling, so what is checked is the outcome of the
            // pair and not a state left by the previous row.
            g_LightFunction.DisableSceneButtonsAndNames();
            g_LightFunction.EnableSceneButtonsAndNames();
            EXPECT_EQ(tab.Item(kDimmingButton).Enabled(), row.dimmingWithSceneButtons) << "with the scene buttons";

            // The button starts enabled, so a restart has to switch it off for a model without
            // dimming beside the scene buttons.
            tab.Item(kDimmingButton).Enable(true);
            g_MainDlg.OnRestartDevice();
            EXPECT_EQ(tab.Item(kDimmingButton).Enabled(), row.dimmingWithSceneButtons) << "after a restart";

            for (int id : {Dialog1::kBrightnessDownButton, Dialog1::kBrightnessUpButton}) tab.Item(id).Enable(true);
            g_SceneTabDlg.OnTestMode();
            for (int id : {Dialog1::kBrightnessDownButton, Dialog1::kBrightnessUpButton})
                EXPECT_EQ(tab.Item(id).Enabled(), row.brightnessInTestMode) << "\"场景测试\", button " << id;

            // Starts as the opposite of what is expected, so entering program mode has to set the
            // button in both cases; leaving it alone would fail.
            tab.Item(kDimmingButton).Enable(!row.dimmingInProgramMode);
            g_SceneTabDlg.OnProgramMode();
            EXPECT_EQ(tab.Item(kDimmingButton).Enabled(), row.dimmingInProgramMode) << "\"场景编程\"";
        });
    });
}

// --- the link, the names and the network --------------------------------------------------

TEST_F(ModelTableTest, NamesAndEffectLightsFollowTheTableOnAConnect) {
    std::vector<Change> changes =
        Changes<std::string_view>(&Model::serialName, {{"no serial name", ""}, {"a serial name", "HX-9X9"}});
    for (Change& change : BoolChanges(&Model::effectLights)) changes.push_back(std::move(change));
    // Kept to be put back at the end, because the loop sets the global to 1 for the effect record.
    const int dmxSource = g_DmxSource;
    // With network mode off, the connect reply puts its name into the serial model text.
    g_NetworkMode = 0;
    g_LearnState = 0;
    WithEveryWindow([&] {
        ForEveryChangedRow(changes, [&](const Model& row) {
            g_MainDlg.SetSerialModelText("earlier");
            // The opposite of the expected value, so the reply must write the flag for models with
            // and without effect lights.
            g_HasEffectLights = row.effectLights ? 0 : 1;
            replies::OnConnectReply(Fd(0x08, CMD_CONNECT, {}, row.code));
            const std::string name(row.serialName);
            EXPECT_EQ(g_MainDlg.SerialModelText(), name.empty() ? "earlier" : name);
            // The two forms differ for a model without a name: this one returns an empty string,
            // while the text in the window keeps what it had.
            EXPECT_EQ(LightFunction::GetModelName(row.code), name);
            EXPECT_EQ(g_HasEffectLights.load(), row.effectLights ? 1 : 0);

            // Again the opposite state, so the call has to switch the controls on for one kind of
            // model and off for the other.
            SetEnabled(g_MainDlg, kEffectLightControls, !row.effectLights);
            g_LightFunction.EnableConnectedControls();
            // Compares a list of ids rather than one flag, so a failure prints which controls have
            // the wrong state.
            EXPECT_EQ(NotEnabled(g_MainDlg, kEffectLightControls, row.effectLights), std::vector<int>{});

            // Effect mode 5 of a scene; "关" on a model without effect lights.
            g_DmxSource = 1;
            replies::OnSceneEffectRecordReply(Fd(static_cast<uint8_t>(scenes::kEffectRecordSize),
                                                 CMD_SCENE_EFFECT_WRITE,
                                                 {{scenes::kSceneByte, 7}, {scenes::kEffectModeByte, 5}}, row.code));
            // The same record gives item 5 or item 0 depending on the model code in the reply, not
            // on the byte that was sent.
            EXPECT_EQ(g_SceneProgDlg.Item(CSceneProg::kEffectModeCombo).CurSel(), row.effectLights ? 5 : 0);
        });
    });
    g_DmxSource = dmxSource;
}

// The serial name away from the connect: in the name a backup proposes
// (the model its request names, the kind of data, the date), and in the
// network device record of the chosen device and the model text it shows.
// A model without a name leaves the earlier text in each.
TEST_F(ModelTableTest, SerialNamesFollowTheTableInTheBackupNamesAndTheNetworkDeviceRecord) {
    const std::vector<Change> changes =
        Changes<std::string_view>(&Model::serialName, {{"no serial name", ""}, {"a serial name", "HX-9X9"}});
    // A fixed date makes the proposed file names predictable. It stays in force until it is reset
    // after the window has closed.
    transfer::SetDateText([] { return std::string("26-12-15"); });
    WithMainWindow([&] {
        // The device record goes to the place of the chosen device, so the list needs an entry and
        // a selection; index 0 leads to g_DeviceRecords[0] below.
        g_MainDlg.Item(CVelmoraDlg::kDeviceList).AddString("192.168.1.10");
        g_MainDlg.Item(CVelmoraDlg::kDeviceList).SetCurSel(0);
        ForEveryChangedRow(changes, [&](const Model& row) {
            const std::string name = row.serialName.empty() ? "earlier" : std::string(row.serialName);

            {
                // The inner block ends the lock before the backup handlers run, as they read the
                // request frame themselves.
                const auto lock = LockFrames();
                g_RequestFrame[block::kRequestModel] = row.code;
            }
            // This is the earlier text that a model without a name leaves at the front of the
            // proposed name.
            g_TransferFilePath = "earlier";
            // Drops the dialogs of the previous row, so that the count and the indexes below
            // belong to this one.
            driver.ClearFileDialogs();
            // A link, so that each handler asks for its file; cancelled, it sends nothing.
            g_NetworkMode = 1;
            transfer::BackupConfig();
            transfer::BackupEffectLights();
            g_NetworkMode = 0;
            const auto dialogs = driver.FileDialogs();
            // Guards the two indexed reads that follow. It leaves this row's check alone; the loop
            // goes on with the next row.
            ASSERT_EQ(dialogs.size(), 2u);
            // For the named row this is "HX-9X9灯光-空调-中控26-12-15.kvr". The second proposal starts
            // from the same name, so nothing of the first may carry over into it.
            EXPECT_EQ(dialogs[0].request.defaultName, name + "灯光-空调-中控26-12-15.kvr");
            EXPECT_EQ(dialogs[1].request.defaultName, name + "摇头灯26-12-15.kvr");

            g_MainDlg.SetNetworkModelText("earlier");
            replies::OnNetworkDeviceRecord(Fd(0x0A, CMD_CONNECT, {}, row.code));
            EXPECT_EQ(g_MainDlg.NetworkModelText(), name);
            // The record starts with the model code, followed by the name from byte 1, and the
            // rest is zero. "HX-9X9" fills bytes 1 to 6; without a serial name the record holds
            // "earlier" in bytes 1 to 7.
            DeviceRecord record{row.code};
            std::copy(name.begin(), name.end(), record.begin() + 1);
            // Taken after the reply has been handled and held to the end of this row's check, so
            // the record can't change while it is compared.
            std::lock_guard lock(g_DeviceRecordsMutex);
            EXPECT_EQ(g_DeviceRecords[0], record);
        });
    });
    transfer::SetDateText(nullptr);
    g_TransferFilePath.clear();
    std::lock_guard lock(g_DeviceRecordsMutex);
    // The records are global too, so the entry written here is emptied for the tests that follow.
    g_DeviceRecords[0] = DeviceRecord{};
}

// What each network limit takes away, by a control or page of its own.
struct LimitProbe {
    const char* what;
    // Looks at the live control or page each time it is called, so it must run after the model has
    // been applied.
    std::function<bool()> takenAway;
    // The limits under which the probe must report a loss. `None` stands in no list, so a row with
    // it must lose nothing.
    std::vector<models::NetworkLimits> by;
};

std::vector<LimitProbe> LimitProbes() {
    using enum models::NetworkLimits;
    // Keeps a reference to the dialog, not a copy. The dialogs passed in are globals and so
    // outlast the probes.
    const auto off = [](const ui::Dialog& dlg, int id) { return [&dlg, id] { return !dlg.Item(id).Enabled(); }; };
    return {
        {"a scene button", off(g_SceneTabDlg, Dialog1::kSceneButtons[0]), {UnsupportedPages}},
        {"the air-conditioner page", off(g_AirConTabDlg, Dialog2::kModeSearchButton), {UnsupportedPages}},
        {"\"调光设置\"", off(g_SceneTabDlg, kDimmingButton), {UnsupportedPages, SmallModel}},
        {"an upper dimming lamp",
         off(g_DimmingDlg, Dialog5::kUpperLimitSliders[2]),
         {UpperDimmingLamps, SmallModel, SmallModelWithoutCentral}},
        {"the dimming group of lamp 11", off(g_DimmingDlg, Dialog5::kLamp11Group), {ExtraDimmingGroups}},
        {"the first dimming limits",
         off(g_DimmingDlg, Dialog5::kAdjustableCombos[0]),
         {SmallModel, SmallModelWithoutCentral}},
        {"the effect-light transfers",
         off(g_MainDlg, CVelmoraDlg::kLoadEffectLightsButton),
         {SmallModel, SmallModelWithoutCentral}},
        {"the voice page", [] { return !g_VoiceProgDlg.IsWindowVisible(); }, {SmallModel, SmallModelWithoutCentral}},
        {"the central-control page", [] { return !g_CentralTabDlg.IsWindowVisible(); }, {SmallModelWithoutCentral}},
    };
}

// One call sets the name and applies the limits, so both columns are tested together and each
// change is checked against both results.
TEST_F(ModelTableTest, NetworkNamesAndLimitsFollowTheTable) {
    using enum models::NetworkLimits;
    std::vector<Change> changes = Changes<models::NetworkLimits>(
        &Model::network, {{"nothing taken", None},
                          {"unsupported pages", UnsupportedPages},
                          {"upper dimming lamps", UpperDimmingLamps},
                          {"extra dimming groups", ExtraDimmingGroups},
                          {"small model", SmallModel},
                          {"small model without central control", SmallModelWithoutCentral}});
    for (Change& change :
         Changes<std::string_view>(&Model::networkName, {{"no network name", ""}, {"a network name", "网络型号"}}))
        changes.push_back(std::move(change));
    WithEveryWindow([&] {
        const std::vector<LimitProbe> probes = LimitProbes();
        ForEveryChangedRow(changes, [&](const Model& row) {
            // Limits take things away, so everything a probe looks at is switched on or shown
            // first. Otherwise a loss from the previous row would count as one of this row.
            SetEnabled(g_SceneTabDlg, Dialog1::kSceneButtons, true);
            g_SceneTabDlg.Item(kDimmingButton).Enable(true);
            g_AirConTabDlg.Item(Dialog2::kModeSearchButton).Enable(true);
            SetEnabled(g_DimmingDlg, Dialog5::kUpperLimitSliders, true);
            SetEnabled(g_DimmingDlg, Dialog5::kAdjustableCombos, true);
            g_DimmingDlg.Item(Dialog5::kLamp11Group).Enable(true);
            SetEnabled(g_MainDlg, kEffectLightControls, true);
            // Two of the probes look at whether a page is visible rather than at a control, so the
            // pages themselves have to be shown again.
            g_VoiceProgDlg.ShowWindow(true);
            g_CentralTabDlg.ShowWindow(true);

            std::string text = "earlier";
            g_LightFunction.ApplyNetworkModel(row.code, text);

            EXPECT_EQ(text, row.networkName.empty() ? "earlier" : std::string(row.networkName));
            for (const LimitProbe& probe : probes) {
                // SmallModel takes \"调光设置\" but leaves the central-control page;
                // SmallModelWithoutCentral does the reverse. Both take the upper dimming lamps,
                // the first limits, the effect-light transfers and the voice page.
                const bool expected = std::find(probe.by.begin(), probe.by.end(), row.network) != probe.by.end();
                // Tests for equality, so a limit that takes too much fails just like one that
                // takes too little.
                EXPECT_EQ(probe.takenAway(), expected) << probe.what;
            }
        });
    });
}

// --- the program pages and the air-conditioner page -------------------------------------

TEST_F(ModelTableTest, ProgramPagesFollowTheTableOnProgramStepReplies) {
    WithEveryWindow([&] {
        ForEveryChangedRow(BoolChanges(&Model::programPages), [&](const Model& row) {
            g_DeviceModel = row.code;
            const ui::Dialog& page = g_VoiceProgDlg;
            // Set against the expectation, so the step record must enable the controls for a model
            // with program pages and disable them for one without.
            for (int id : {CVoiceProg::kModeCombo, CVoiceProg::kTestButton}) page.Item(id).Enable(!row.programPages);
            replies::OnProgramStepRecordReply(Fd(voice::kRecordLength, CMD_PROGRAM_STEP_READ,
                                                 {{voice::kModeByte, 1}, {voice::kStepByte, 1}, {voice::kTotalByte, 5}},
                                                 row.code));
            for (int id : {CVoiceProg::kModeCombo, CVoiceProg::kTestButton})
                EXPECT_EQ(page.Item(id).Enabled(), row.programPages) << "a step record, control " << id;

            // Starts off for every model: the follow-up has to switch it on where the model has
            // program pages and leave it off elsewhere.
            page.Item(CVoiceProg::kCopyToCurrentButton).Enable(false);
            replies::OnProgramFollowUpReply(Fd(static_cast<uint8_t>(voice::kShortSize), CMD_PROGRAM_FOLLOWUP_READ,
                                               {{voice::kModeByte, 1}, {voice::kStepByte, 1}, {voice::kShortTotal, 5}},
                                               row.code));
            EXPECT_EQ(page.Item(CVoiceProg::kCopyToCurrentButton).Enabled(), row.programPages) << "a follow-up";
        });
    });
}

TEST_F(ModelTableTest, AirconStatusesFollowTheTable) {
    using enum models::AirconStatus;
    const std::vector<Change> changes =
        Changes<models::AirconStatus>(&Model::aircon, {{"ignored", Ignored},
                                                       {"by control mode", ByControlMode},
                                                       {"both units", BothUnits},
                                                       {"exhaust only", ExhaustOnly}});
    // Unit 2: heating, fan "3档", 22 degrees, set to 24, exhaust running.
    const Bytes unit2{0xCA, aircon::kUnit2, 0, 0x6B, 0x8C, 22, 24, aircon::kExhaustRunning, 0xB9};
    // The frame that asks for the parameters. It is compared as a whole, so it must match in every
    // byte.
    const std::array<uint8_t, 9> readParameters{0xCF, aircon::kUnitGlobal, 0, 0, 0, 0, 0, 0, aircon::kFrameEnd};
    const ui::Dialog& page = g_AirConTabDlg;
    WithMainWindow([&] {
        ForEveryChangedRow(changes, [&](const Model& row) {
            g_DeviceModel = row.code;
            // The control mode matters for ByControlMode alone. Running the other kinds in both
            // modes shows that they don't depend on it.
            for (int mode : {aircon::kIndependent, aircon::kSynchronised}) {
                SCOPED_TRACE(mode == aircon::kIndependent ? "independent" : "synchronised");
                g_AirconControlMode = mode;
                g_AirconStatusShown = 0;
                // A pass with an exhaust-only row leaves the page disabled, so it is enabled again
                // before the reply is handled.
                g_AirConditionerControl.EnableAcPage();
                for (int id : {Dialog2::kCurrentTemperature1Label, Dialog2::kCurrentTemperature2Label})
                    page.Item(id).SetText("-");
                for (const auto& radios : {Dialog2::kUnit1FanRadios, Dialog2::kUnit2FanRadios})
                    for (int id : radios) page.Item(id).SetCheck(0);
                page.Item(Dialog2::kExhaust1Picture).SetPicture(Dialog2::kStillFanPicture);
                {
                    // Filled with a value that can't match the request, which starts with 0xCF, so
                    // a match afterwards means that the reply wrote the frame. The block releases
                    // the lock before the handler runs.
                    const auto lock = LockFrames();
                    g_AirconFrame.fill(0x11);
                }

                // The reply is about unit 2, so anything that appears at unit 1 was carried over
                // from it.
                replies::OnAirconStatusReply(unit2);

                const bool shown = row.aircon == ByControlMode || row.aircon == BothUnits;
                // In synchronised mode ByControlMode shows the status at both units, in
                // independent mode at unit 2 alone. BothUnits does so in either mode.
                const bool both =
                    row.aircon == BothUnits || (row.aircon == ByControlMode && mode == aircon::kSynchronised);
                EXPECT_EQ(page.Item(Dialog2::kCurrentTemperature2Label).Text(), shown ? "22" : "-");
                EXPECT_EQ(page.Item(Dialog2::kCurrentTemperature1Label).Text(), both ? "22" : "-");
                // Index 2 is the third fan radio, for the "3档" in the reply.
                EXPECT_EQ(page.Item(Dialog2::kUnit2FanRadios[2]).Check(), shown ? 1 : 0);
                EXPECT_EQ(page.Item(Dialog2::kUnit1FanRadios[2]).Check(), both ? 1 : 0);
                EXPECT_EQ(page.Item(Dialog2::kModeSearchButton).Enabled(), row.aircon != ExhaustOnly);
                // The exhaust is shown for every kind but Ignored, so an exhaust-only model shows
                // it running although its temperatures stay "-".
                EXPECT_EQ(page.Item(Dialog2::kExhaust1Picture).Picture(),
                          row.aircon == Ignored ? Dialog2::kStillFanPicture : Dialog2::kRunningFanPicture);
                // Holds the lock until the end of the pass. The request has to be there for an
                // exhaust-only model and must be absent for the others.
                const auto lock = LockFrames();
                EXPECT_EQ(g_AirconFrame == readParameters, row.aircon == ExhaustOnly) << "the parameters asked for";
            }

            // The fan radios on their own, as any unit status shows them.
            page.Item(Dialog2::kUnit1FanRadios[0]).SetCheck(0);
            // Called directly for unit 1, with the synchronised mode left from the loop. The radio
            // follows the table here as well, so models that show no unit status keep it clear.
            g_AirConditionerControl.ShowFanSpeed(aircon::kUnit1, aircon::kFanCodes[0]);
            EXPECT_EQ(page.Item(Dialog2::kUnit1FanRadios[0]).Check(),
                      row.aircon == ByControlMode || row.aircon == BothUnits ? 1 : 0);
        });
    });
}

}  // namespace
}  // namespace presenters_test
