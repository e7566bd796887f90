// What each controller model gets to use once it is connected: the scene
// buttons with "调光设置", the lamp columns of both program pages, the
// common voice controls, and the main window's effect-light controls.
#include <ostream>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "climate/AirConditionerControl.h"
#include "climate/CCenterControl.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "presenters/LightFunction.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "scenes/Dialog1.h"
#include "settings/CStaticSetDialog.h"
#include "tests/presenters/PresenterFixture.h"
#include "voice/CCheerProg.h"
#include "voice/CVoiceProg.h"

namespace presenters_test {
namespace {

// Checks which controls a connected controller may use, with one row for each model. Each
// parameterized test sets the model globals, forces the controls into a known state, calls one
// enabling method of g_LightFunction and compares the result with the row. The start state is
// often the opposite of the expected one, so a method that does nothing fails. kUnchanged marks
// models whose lamp columns must stay as they were, which is different from 0, where every column
// is disabled. The last test covers the unconnected state, where the presenters' disabling methods
// must turn everything off.
constexpr int kUnchanged = -1;

struct ModelCase {
    const char* name;
    uint8_t model;
    int hasEffectLights;  // as the connect reply sets it
    int lampColumns;      // usable lamp columns 1..n of the program pages; kUnchanged: left as they were
    bool dimmingButton;   // "调光设置" enabled with the scene buttons
};

// HX920 and HX910 both get no lamp columns and differ only in the dimming button. The last row
// stands for a model byte that is still 0.
const ModelCase kModelCases[] = {
    {"HX940", 0xB2, 1, 4, true},
    {"HX930", 0xB3, 1, 2, true},
    {"HX920", 0xB4, 1, 0, false},
    {"HX910", 0xB5, 1, 0, true},
    {"ModelAC", 0xAC, 0, kUnchanged, true},
    {"ModelAD", 0xAD, 0, kUnchanged, true},
    {"NoConnectReplyYet", 0x00, 1, kUnchanged, true},
};

// Prints the row's name in gtest's messages instead of the struct's bytes.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

// The lamp controls of columns 1..12 that a model's program columns switch.
const std::span<const int> kLampColumnLists[] = {kLampValueCombos, kLampSliders, kLampKeepCombos};

class EnablingByModel : public PresenterTest, public ::testing::WithParamInterface<ModelCase> {
protected:
    void SetUp() override {
        PresenterTest::SetUp();
        // Names the same three lists as kLampColumnLists, because the lamp column test looks for
        // those controls on g_CheerProgDlg. A list added there belongs here too.
        UseStandInUnlessReal(resources::kCheerProgDialog, {kLampSliders, kLampKeepCombos, kLampValueCombos});
    }
};

TEST_P(EnablingByModel, SceneButtonsAfterTheFixtureLibraryRead) {
    const ModelCase& c = GetParam();
    // The enabling method takes no model argument, so the global has to be set before it runs.
    g_DeviceModel = c.model;
    WithMainWindow([&] {
        g_LightFunction.DisableSceneButtonsAndNames();
        // NotEnabled returns the controls that are not in the wanted state, so an empty list means
        // that all of them match and a failure prints the offenders.
        EXPECT_EQ(NotEnabled(g_SceneTabDlg, kSceneButtons, false), std::vector<int>{});
        EXPECT_EQ(NotEnabled(g_SceneTabDlg, kSceneNameLabels, false), std::vector<int>{});
        EXPECT_FALSE(g_SceneTabDlg.Item(kDimmingButton).Enabled());

        g_LightFunction.EnableSceneButtonsAndNames();
        EXPECT_EQ(NotEnabled(g_SceneTabDlg, kSceneButtons, true), std::vector<int>{});
        EXPECT_EQ(NotEnabled(g_SceneTabDlg, kSceneNameLabels, true), std::vector<int>{});
        // A missing control could also read as not enabled, which would let the row that expects
        // false pass for the wrong reason.
        ASSERT_TRUE(g_SceneTabDlg.Item(kDimmingButton).Exists());
        EXPECT_EQ(g_SceneTabDlg.Item(kDimmingButton).Enabled(), c.dimmingButton);
    });
}

TEST_P(EnablingByModel, LampColumnsAndVoiceControlsOnAProgramStepReply) {
    const ModelCase& c = GetParam();
    g_DeviceModel = c.model;
    WithMainWindow([&] {
        WithModal(g_CheerProgDlg, [&] {
            // Turns the voice controls off first, so that the checks for enabled controls below
            // prove that the enabling call did it.
            g_LightFunction.DisableVoiceProgramControls();
            // Every lamp column enabled first, so that "left as they were" shows.
            for (const ui::Dialog* page :
                 {static_cast<const ui::Dialog*>(&g_VoiceProgDlg), static_cast<const ui::Dialog*>(&g_CheerProgDlg)}) {
                for (std::span<const int> list : kLampColumnLists) SetEnabled(*page, list, true);
            }

            g_LightFunction.EnableProgramControlsForModel();

            // The casts give both entries one pointer type; a braced list of two different dialog
            // classes could not be deduced.
            for (const ui::Dialog* page :
                 {static_cast<const ui::Dialog*>(&g_VoiceProgDlg), static_cast<const ui::Dialog*>(&g_CheerProgDlg)}) {
                for (std::span<const int> list : kLampColumnLists) {
                    for (size_t k = 0; k < list.size(); ++k) {
                        // k counts from 0, so with lampColumns 2 the columns 1 and 2 are enabled
                        // and the rest disabled. kUnchanged has to be tested first: its value is
                        // -1, and the comparison alone would expect every column to be disabled.
                        const bool expected = c.lampColumns == kUnchanged || static_cast<int>(k) < c.lampColumns;
                        EXPECT_EQ(page->Item(list[k]).Enabled(), expected)
                            << "dialog " << page->TemplateId() << " column " << k + 1 << " control " << list[k];
                    }
                }
            }
            const ui::Dialog& voice = g_VoiceProgDlg;
            // These controls and the LED lists are the same for every model, so the row plays no
            // part in the expectation.
            EXPECT_EQ(NotEnabled(voice, kVoiceCommonControls, true), std::vector<int>{});
            EXPECT_EQ(NotEnabled(voice, kLedSliders, true), std::vector<int>{});
            EXPECT_EQ(NotEnabled(voice, kLedKeepCombos, true), std::vector<int>{});
            EXPECT_EQ(NotEnabled(voice, kLedValueCombos, true), std::vector<int>{});
            // The LED page buttons are the dispatcher's to enable.
            EXPECT_EQ(NotEnabled(voice, kVoiceLedPageButtons, false), std::vector<int>{});
        });
    });
}

TEST_P(EnablingByModel, MainWindowAndSettingsAfterTheFixtureLibraryRead) {
    const ModelCase& c = GetParam();
    g_DeviceModel = c.model;
    // No connect reply is handled in this test, so the flag such a reply would set is written by
    // hand.
    g_HasEffectLights = c.hasEffectLights;
    WithMainWindow([&] {
        // The connection controls start disabled and the effect lights enabled, so the call has to
        // switch the first on for every model and the second off where the row says 0.
        SetEnabled(g_MainDlg, kConnectionControls, false);
        SetEnabled(g_MainDlg, kEffectLightControls, true);
        g_LightFunction.DisableGlobalSettingsControls();
        EXPECT_EQ(NotEnabled(g_StaticSetDlg, kGlobalSettingsCombos, false), std::vector<int>{});

        g_LightFunction.EnableConnectedControls();

        EXPECT_EQ(NotEnabled(g_StaticSetDlg, kGlobalSettingsCombos, true), std::vector<int>{});
        EXPECT_EQ(NotEnabled(g_MainDlg, kConnectionControls, true), std::vector<int>{});
        // ModelAC and ModelAD have 0 here, so all effect-light controls must end up disabled for
        // them.
        EXPECT_EQ(NotEnabled(g_MainDlg, kEffectLightControls, c.hasEffectLights == 1), std::vector<int>{});
    });
}

INSTANTIATE_TEST_SUITE_P(Models, EnablingByModel, ::testing::ValuesIn(kModelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Before a connect and after a disconnect: nothing that needs the link is
// usable, whatever the pages' templates start with.
TEST_F(PresenterTest, UnconnectedStateDisablesWhatNeedsTheLink) {
    WithMainWindow([&] {
        for (const ui::Dialog* page : {static_cast<const ui::Dialog*>(&g_VoiceProgDlg)}) {
            for (std::span<const int> list :
                 {std::span<const int>(kLampSliders), std::span<const int>(kLedSliders),
                  std::span<const int>(kVoiceCommonControls), std::span<const int>(kVoiceLedPageButtons)}) {
                // Enabled by hand, so that finding them disabled later cannot be due to the
                // template alone.
                SetEnabled(*page, list, true);
            }
        }
        SetEnabled(g_SceneTabDlg, kSceneButtons, true);
        SetEnabled(g_CentralTabDlg, kCodeBoxes, true);

        g_CenterControl.DisableCodeControls();
        // Covers more than its enabling counterpart: the LED page buttons go off here as well,
        // although EnableProgramControlsForModel leaves them alone.
        g_LightFunction.DisableVoiceProgramControls();
        g_AirConditionerControl.DisableAcPage();
        g_LightFunction.DisableSceneButtonsAndNames();
        g_LightFunction.DisableGlobalSettingsControls();

        const ui::Dialog& voice = g_VoiceProgDlg;
        // Checks all eight lists, including the four that were not enabled by hand above.
        for (std::span<const int> list :
             {std::span<const int>(kLampSliders), std::span<const int>(kLampKeepCombos),
              std::span<const int>(kLampValueCombos), std::span<const int>(kLedSliders),
              std::span<const int>(kLedKeepCombos), std::span<const int>(kLedValueCombos),
              std::span<const int>(kVoiceCommonControls), std::span<const int>(kVoiceLedPageButtons)}) {
            EXPECT_EQ(NotEnabled(voice, list, false), std::vector<int>{});
        }
        EXPECT_EQ(NotEnabled(g_SceneTabDlg, kSceneButtons, false), std::vector<int>{});
        EXPECT_EQ(NotEnabled(g_SceneTabDlg, kSceneNameLabels, false), std::vector<int>{});
        EXPECT_FALSE(g_SceneTabDlg.Item(kDimmingButton).Enabled());
        EXPECT_EQ(NotEnabled(g_StaticSetDlg, kGlobalSettingsCombos, false), std::vector<int>{});
        EXPECT_EQ(NotEnabled(g_CentralTabDlg, kCodeBoxes, false), std::vector<int>{});
        // One button stands for the whole air conditioner page in this check.
        EXPECT_FALSE(g_AirConTabDlg.Item(Dialog2::kModeSearchButton).Enabled());
    });
}

}  // namespace
}  // namespace presenters_test
