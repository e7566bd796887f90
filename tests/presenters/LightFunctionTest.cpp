// The page-state presenter beyond the per-model rules: the pause of the
// voice page, the older editors' page markers and editing controls, the
// network model table, and calls while windows are closed.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "link/Protocol.h"
#include "presenters/LightFunction.h"
#include "replies/ReplyDispatcher.h"
#include "resources/ResourceIds.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog5.h"
#include "tests/presenters/PresenterFixture.h"
#include "voice/CVoiceProg.h"

namespace presenters_test {
namespace {

// --- the voice page's pause ---------------------------------------------------------

// Sees, at each pause, which of the voice page's controls are already off.
class PauseProbe final : public platform::Clock {
public:
    // Time stands still: the probe is there for Sleep() and has no use for ticks.
    uint32_t TickCount() override { return 0; }
    // Called from inside DisableVoiceProgramControls, so it sees the page halfway through the
    // method. It returns at once, which keeps the test from really waiting.
    void Sleep(uint32_t ms) override {
        pauses.push_back(ms);
        // Each pause overwrites the list, so it describes the last one; the test also checks that
        // there is just one.
        offAtPause = NotEnabled(g_VoiceProgDlg, kProbed, false);
    }
    // The first four are expected to be off by the time of the pause, the last four still on.
    // NotEnabled is compared with a list in this order, so a change here has to be repeated in the
    // expectation.
    static constexpr int kProbed[] = {CVoiceProg::kModeCombo,
                                      CVoiceProg::kLedPage2Button,
                                      CVoiceProg::kLedPage1Button,
                                      CVoiceProg::kFullColorLedButton,
                                      CVoiceProg::kStepCombo,
                                      CVoiceProg::kRunSingleRadio,
                                      CVoiceProg::kLampColumns[0].slider,
                                      CVoiceProg::kDurationEdit};
    std::vector<uint32_t> pauses;
    std::vector<int> offAtPause;  // the probed ids still enabled at the pause
};

TEST_F(PresenterTest, VoiceControlsPauseAfterTheModeComboAndThePageButtonsButNotAtTheStart) {
    WithMainWindow([&] {
        struct Seen {
            std::vector<uint32_t> pauses;
            std::vector<int> offAtPause;
            std::vector<int> order;  // the voice page's controls as their writes reach the view
        };
        auto disable = [&](LightFunction::Pause pause) {
            // The run before leaves these controls disabled, so they are switched on again to give
            // the call something to turn off.
            SetEnabled(g_VoiceProgDlg, PauseProbe::kProbed, true);
            // Delivers the writes of the enabling before recording starts; otherwise they could
            // end up in the recorded order.
            driver.Pump();
            Seen seen;
            driver.OnRefresh([&](ui::Dialog& d, int id) {
                // Refreshes of other dialogs are left out, so the order covers the voice page
                // alone.
                if (&d == &g_VoiceProgDlg) seen.order.push_back(id);
            });
            PauseProbe probe;
            // The probe lives on the stack of this lambda, so the fixture's clock has to be put
            // back before the lambda returns.
            platform::SetClock(&probe);
            g_LightFunction.DisableVoiceProgramControls(pause);
            platform::SetClock(&clock);
            // The last writes may still be waiting for the view, so they are pumped through while
            // the callback is in place.
            driver.Pump();
            // The callback holds a reference to the local `seen`, so it must be gone before the
            // lambda returns.
            driver.OnRefresh(nullptr);
            seen.pauses = probe.pauses;
            seen.offAtPause = probe.offAtPause;
            // With or without the pause, the probed controls must all be off in the end.
            EXPECT_EQ(NotEnabled(g_VoiceProgDlg, PauseProbe::kProbed, false), std::vector<int>{});
            return seen;
        };

        const Seen paused = disable(LightFunction::Pause::AfterPageButtons);
        EXPECT_EQ(paused.pauses, std::vector<uint32_t>{LightFunction::kVoiceControlsPauseMs});
        // Pins the length itself, since the comparison above would follow any change of the
        // constant.
        EXPECT_EQ(LightFunction::kVoiceControlsPauseMs, 100u);
        // Mode combo and page buttons went before the pause; the rest after it.
        EXPECT_EQ(paused.offAtPause, (std::vector<int>{CVoiceProg::kStepCombo, CVoiceProg::kRunSingleRadio,
                                                       CVoiceProg::kLampColumns[0].slider, CVoiceProg::kDurationEdit}));

        // The main window's start: the same controls in the same order, without the pause.
        const Seen atStart = disable(LightFunction::Pause::None);
        EXPECT_EQ(atStart.pauses, std::vector<uint32_t>{});
        // Both variants have to walk the controls in one order; a separate path for the start
        // would show up here.
        EXPECT_EQ(atStart.order, paused.order);
        // Two empty recordings would also compare equal, so this makes sure that there was a real
        // order to compare.
        EXPECT_GE(paused.order.size(), 90u);
    });
}

// --- the older effect-light editors ------------------------------------------------

using Scene = Dialog8;
using Voice = Dialog9;

// These four lists are taken from Voice but used for both dialogs, so the tests depend on the two
// editors having the same ids for their markers, sliders, edits and page buttons.
constexpr const auto& kPageMarkers = Voice::kPageMarks;
constexpr const auto& kChannelSliders = Voice::kChannelSliders;
constexpr const auto& kChannelEdits = Voice::kChannelEdits;
constexpr const auto& kPageButtons = Voice::kChannelPageButtons;
constexpr int kVoiceEditorOwn[] = {
    Voice::kStepCombo,           Voice::kTotalStepsCombo,     Voice::kCopyPrevAllButton,   Voice::kTestButton,
    Voice::kLearnStepButton,     Voice::kLearnBatchButton,    Voice::kLearnExitButton,     Voice::kConsoleModeCombo,
    Voice::kDurationSlider,      Voice::kDurationEdit,        Voice::kClearButton,         Voice::kFillButton,
    Voice::kClearAllButton,      Voice::kFillAllButton,       Voice::kRunModeCombo,        Voice::kCopySourceModeCombo,
    Voice::kCopySourceStepCombo, Voice::kCopySourcePageCombo, Voice::kCopyToCurrentButton,
};
// The same control names as in the voice list, but with the ids of Scene, because these need not
// match between the two dialogs.
constexpr int kSceneEditorOwn[] = {
    Scene::kStepCombo,           Scene::kTotalStepsCombo,     Scene::kCopyPrevAllButton,   Scene::kTestButton,
    Scene::kLearnStepButton,     Scene::kLearnBatchButton,    Scene::kLearnExitButton,     Scene::kConsoleModeCombo,
    Scene::kDurationSlider,      Scene::kDurationEdit,        Scene::kClearButton,         Scene::kFillButton,
    Scene::kClearAllButton,      Scene::kFillAllButton,       Scene::kRunModeCombo,        Scene::kCopySourceModeCombo,
    Scene::kCopySourceStepCombo, Scene::kCopySourcePageCombo, Scene::kCopyToCurrentButton,
};
// Placed in the voice template only; the scene editor's tests do not use them.
constexpr const auto& kRunStyleRadios = Voice::kRunStyleRadios;

class OlderEditors : public PresenterTest {
protected:
    void SetUp() override {
        PresenterTest::SetUp();
        UseStandInUnlessReal(resources::kOldSceneLightsDialog,
                             {kPageMarkers, kChannelSliders, kChannelEdits, kPageButtons, kSceneEditorOwn});
        UseStandInUnlessReal(resources::kOldVoiceLightsDialog, {kPageMarkers, kChannelSliders, kChannelEdits,
                                                                kPageButtons, kVoiceEditorOwn, kRunStyleRadios});
    }

    // The shown markers after ShowXEffectPage(page).
    std::vector<int> ShownMarkers(ui::Dialog& dlg, void (LightFunction::*show)(int), int page) {
        // Filled inside the modal run, because visibility has to be read while the dialog is open.
        // Each call opens the dialog again, so a marker shown for an earlier page cannot carry
        // over.
        std::vector<int> shown;
        WithModal(dlg, [&] {
            (g_LightFunction.*show)(page);
            for (int id : kPageMarkers) {
                if (dlg.Item(id).Visible()) shown.push_back(id);
            }
        });
        return shown;
    }
};

TEST_F(OlderEditors, PageMarkerOfTheChosenPageOnly) {
    struct Case {
        int page;
        std::vector<int> shown;
    };
    // Page n has marker n - 1. Unlike the DMX test, the numbering does not start over: 11 shows
    // nothing, as do 0 and -1.
    const Case cases[] = {{1, {kPageMarkers[0]}},
                          {3, {kPageMarkers[2]}},
                          {4, {kPageMarkers[3]}},
                          {10, {kPageMarkers[9]}},
                          {0, {}},
                          {11, {}},
                          {-1, {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShownMarkers(g_OldSceneLightsDlg, &LightFunction::ShowSceneEffectPage, c.page), c.shown)
            << "scene editor, page " << c.page;
        EXPECT_EQ(ShownMarkers(g_OldVoiceLightsDlg, &LightFunction::ShowVoiceEffectPage, c.page), c.shown)
            << "voice editor, page " << c.page;
    }
}

TEST_F(OlderEditors, CopyDisablesTheEditorAndTheReplyEnablesItAgain) {
    WithModal(g_OldSceneLightsDlg, [&] {
        const ui::Dialog& dlg = g_OldSceneLightsDlg;
        // Both halves run in one opening of the dialog, so that the enabling starts from controls
        // the presenter itself has switched off.
        g_LightFunction.DisableSceneEffectEditor();
        // The arrays differ in length and therefore in type; as spans they can share one list.
        for (std::span<const int> list : {std::span<const int>(kChannelSliders), std::span<const int>(kChannelEdits),
                                          std::span<const int>(kPageButtons), std::span<const int>(kSceneEditorOwn)}) {
            EXPECT_EQ(NotEnabled(dlg, list, false), std::vector<int>{});
        }
        g_LightFunction.EnableSceneEffectEditor();
        for (std::span<const int> list : {std::span<const int>(kChannelSliders), std::span<const int>(kChannelEdits),
                                          std::span<const int>(kPageButtons), std::span<const int>(kSceneEditorOwn)}) {
            EXPECT_EQ(NotEnabled(dlg, list, true), std::vector<int>{});
        }
    });
}

TEST_F(OlderEditors, VoiceEditorDisablingLeavesDoubleStepEnablingTakesAllThree) {
    WithModal(g_OldVoiceLightsDlg, [&] {
        const ui::Dialog& dlg = g_OldVoiceLightsDlg;
        // All three radios start enabled, so that two going off and the double-step one staying on
        // are both visible results.
        SetEnabled(dlg, kRunStyleRadios, true);
        g_LightFunction.DisableVoiceEffectEditor();
        EXPECT_FALSE(dlg.Item(Voice::kRunSingleRadio).Enabled());
        EXPECT_FALSE(dlg.Item(Voice::kRunAllRadio).Enabled());
        EXPECT_TRUE(dlg.Item(Voice::kRunDoubleRadio).Enabled());
        EXPECT_EQ(NotEnabled(dlg, kVoiceEditorOwn, false), std::vector<int>{});
        EXPECT_EQ(NotEnabled(dlg, kChannelSliders, false), std::vector<int>{});

        // Disabling left the double-step radio on, so it is switched off by hand here; otherwise
        // nothing would show that enabling reaches it too.
        SetEnabled(dlg, kRunStyleRadios, false);
        g_LightFunction.EnableVoiceEffectEditor();
        EXPECT_EQ(NotEnabled(dlg, kRunStyleRadios, true), std::vector<int>{});
        EXPECT_EQ(NotEnabled(dlg, kVoiceEditorOwn, true), std::vector<int>{});
        EXPECT_EQ(NotEnabled(dlg, kChannelEdits, true), std::vector<int>{});
    });
}

// --- the network model table ---------------------------------------------------------

constexpr int kAcProbe[] = {Dialog2::kModeSearchButton, Dialog2::kSetTemperature1List};
// An array of one, because SetEnabled takes a list of ids.
constexpr int kDimmingButtonOnly[] = {kDimmingButton};
constexpr int kCheerBooControls[] = {Dialog4::kCheerList, Dialog4::kBooList, Dialog4::kCheerBooButton,
                                     Dialog4::kCheerLabel, Dialog4::kBooLabel};
constexpr int kMainEffectTransfers[] = {CVelmoraDlg::kLoadEffectLightsButton, CVelmoraDlg::kBackupEffectLightsButton};
constexpr int kConfigTransfers[] = {CVelmoraDlg::kLoadConfigButton, CVelmoraDlg::kBackupConfigButton};
// Lamps 11 and 12, and the others.
const std::vector<int> kDimmingUpperLamps = DimmingControls({2, 3});
const std::vector<int> kDimmingOthers = DimmingControls({0, 1});
// Group frames and labels, kept apart because 0xA9 and 0xAA leave them enabled while 0xAB disables
// them.
constexpr int kDimmingExtraGroups[] = {Dialog5::kLamp11Group,      Dialog5::kLamp12Group,
                                       Dialog5::kLamp11UpperLabel, Dialog5::kLamp12UpperLabel,
                                       Dialog5::kLamp11LowerLabel, Dialog5::kLamp12LowerLabel};

TEST_F(PresenterTest, NetworkModelsWithoutPagesDisableThemAndKeepTheText) {
    WithMainWindow([&] {
        for (uint8_t code : {0xA1, 0xA4, 0xA5, 0xA6}) {
            // The controls are enabled again for each code, since the window stays open and the
            // code before has just switched them off.
            SetEnabled(g_SceneTabDlg, kSceneButtons, true);
            SetEnabled(g_CentralTabDlg, kCodeBoxes, true);
            SetEnabled(g_VoiceProgDlg, kVoiceCommonControls, true);
            SetEnabled(g_AirConTabDlg, kAcProbe, true);
            // Starting with a text shows that it is kept; an empty string could not tell keeping
            // from clearing.
            std::string text = "HX-930";
            g_LightFunction.ApplyNetworkModel(code, text);
            EXPECT_EQ(text, "HX-930") << int(code);
            EXPECT_EQ(NotEnabled(g_SceneTabDlg, kSceneButtons, false), std::vector<int>{}) << int(code);
            EXPECT_EQ(NotEnabled(g_CentralTabDlg, kCodeBoxes, false), std::vector<int>{}) << int(code);
            EXPECT_EQ(NotEnabled(g_VoiceProgDlg, kVoiceCommonControls, false), std::vector<int>{}) << int(code);
            EXPECT_EQ(NotEnabled(g_AirConTabDlg, kAcProbe, false), std::vector<int>{}) << int(code);
        }
    });
}

TEST_F(PresenterTest, SmallNetworkModelsLoseEffectLightsVoiceAndCheer) {
    struct Case {
        uint8_t code;
        const char* name;
        bool centralPageHidden;
        bool dimmingButtonAfter;  // "调光设置" enabled before the call
    };
    // The two models differ in two points: 0xAC turns the dimming button off and leaves the
    // central page visible, 0xAF does the reverse.
    for (const Case& c : {Case{0xAC, "HX-82", false, false}, Case{0xAF, "HX-81", true, true}}) {
        // A new window for each model, so that a page hidden for one does not count for the other.
        WithMainWindow([&] {
            SetEnabled(g_MainDlg, kMainEffectTransfers, true);
            // Switched on beforehand, so that the check at the end proves the call left them
            // alone.
            SetEnabled(g_MainDlg, kConfigTransfers, true);
            SetEnabled(g_CentralTabDlg, kCheerBooControls, true);
            SetEnabled(g_SceneTabDlg, kDimmingButtonOnly, true);
            // Both pages are shown explicitly, so that one found hidden afterwards was hidden by
            // the call and not by the selected tab.
            g_CentralTabDlg.ShowWindow(true);
            g_VoiceProgDlg.ShowWindow(true);
            std::string text = "old";
            g_LightFunction.ApplyNetworkModel(c.code, text);
            EXPECT_EQ(text, c.name);
            EXPECT_EQ(NotEnabled(g_MainDlg, kMainEffectTransfers, false), std::vector<int>{}) << c.name;
            EXPECT_EQ(NotEnabled(g_CentralTabDlg, kCheerBooControls, false), std::vector<int>{}) << c.name;
            EXPECT_FALSE(g_VoiceProgDlg.IsWindowVisible()) << c.name;
            EXPECT_EQ(g_CentralTabDlg.IsWindowVisible(), !c.centralPageHidden) << c.name;
            EXPECT_EQ(g_SceneTabDlg.Item(kDimmingButton).Enabled(), c.dimmingButtonAfter) << c.name;
            // The load and backup of the configuration stay.
            EXPECT_EQ(NotEnabled(g_MainDlg, kConfigTransfers, true), std::vector<int>{}) << c.name;
        });
    }
}

TEST_F(PresenterTest, NetworkModelsWithFewerLampsLoseTheirDimmingLimits) {
    UseStandInUnlessReal(resources::kDimmingDialog, {kDimmingUpperLamps, kDimmingOthers, kDimmingExtraGroups});
    struct Case {
        uint8_t code;
        std::vector<int> disabled;
    };
    std::vector<int> upper(std::begin(kDimmingUpperLamps), std::end(kDimmingUpperLamps));
    // Indexes 2 and 3 are lamps 11 and 12. Their lower-limit sliders are missing from
    // kDimmingExtraGroups, so the scan below can find them only through kDimmingUpperLamps.
    std::vector<int> extra = {Dialog5::kLamp11Group,          Dialog5::kLamp12Group,
                              Dialog5::kLowerLimitSliders[2], Dialog5::kLowerLimitSliders[3],
                              Dialog5::kLamp11UpperLabel,     Dialog5::kLamp12UpperLabel,
                              Dialog5::kLamp11LowerLabel,     Dialog5::kLamp12LowerLabel};
    std::vector<int> all = upper;
    // The limit controls of both lamp groups, without the frames and labels of
    // kDimmingExtraGroups.
    all.insert(all.end(), std::begin(kDimmingOthers), std::end(kDimmingOthers));
    // The empty lists matter as well: 0xA7 and 0xAD must leave every scanned control enabled.
    const Case cases[] = {{0xA9, upper}, {0xAA, upper}, {0xAB, extra}, {0xA7, {}}, {0xAD, {}}};
    for (const Case& c : cases) {
        // The dialog is opened again for each code, because controls disabled for one would
        // otherwise be counted for the next.
        WithModal(g_DimmingDlg, [&] {
            std::string text;
            g_LightFunction.ApplyNetworkModel(c.code, text);
            std::vector<int> disabled;
            // All three lists are scanned for each code, so a control disabled by mistake is found
            // as well as one that was missed.
            for (std::span<const int> list :
                 {std::span<const int>(kDimmingUpperLamps), std::span<const int>(kDimmingOthers),
                  std::span<const int>(kDimmingExtraGroups)}) {
                for (int id : list) {
                    // An id that stands in more than one list is taken once, since the comparison
                    // would fail on a duplicate.
                    if (!g_DimmingDlg.Item(id).Enabled() &&
                        std::find(disabled.begin(), disabled.end(), id) == disabled.end())
                        disabled.push_back(id);
                }
            }
            std::vector<int> expected = c.disabled;
            // The scan collects ids list by list while the expectation has its own order, so both
            // are sorted and only the set of controls counts.
            std::sort(expected.begin(), expected.end());
            std::sort(disabled.begin(), disabled.end());
            EXPECT_EQ(disabled, expected) << int(c.code);
        });
    }
    // 0xAC and 0xAF take every limit control.
    WithModal(g_DimmingDlg, [&] {
        std::string text;
        g_LightFunction.ApplyNetworkModel(0xAC, text);
        std::vector<int> offAll = all;
        // Frames and labels are not part of this check, so their state after 0xAC is left open
        // here.
        EXPECT_EQ(NotEnabled(g_DimmingDlg, offAll, false), std::vector<int>{});
    });
}

// --- windows that are not open ---------------------------------------------------

TEST_F(PresenterTest, EveryMethodIsHarmlessWhileNoWindowIsOpen) {
    LightFunction& lf = g_LightFunction;
    for (uint8_t model : {0x00, 0xB2, 0xB4, 0xAC}) {
        // Methods that depend on the model read this global, so the whole round is repeated for
        // four values to take them down different branches.
        g_DeviceModel = model;
        lf.DisableSceneButtonsAndNames();
        lf.EnableSceneButtonsAndNames();
        lf.EnableProgramControlsForModel();
        lf.DisableVoiceProgramControls();
        lf.EnableConnectedControls();
        lf.DisableGlobalSettingsControls();
        lf.DisableSceneLampControls();
        lf.LimitSceneLampControls(0);
        lf.ShowSceneEffectPage(1);
        // Out of range on purpose, as is row -1 below: a bad argument and a closed window have to
        // be survived together.
        lf.ShowVoiceEffectPage(99);
        lf.DisableSceneEffectEditor();
        lf.EnableSceneEffectEditor();
        lf.DisableVoiceEffectEditor();
        lf.EnableVoiceEffectEditor();
        lf.DisableSceneControlsForModel();
        lf.DisableDimmingLimits();
        lf.DisableDimmingLimitsUpperLamps();
        lf.DisableDimmingLimitsExtraGroups();
        lf.SetFixtureRowTexts(0);
        lf.SetFixtureRowTexts(-1, "a", "b", "c");
    }
    // Covers each value a byte can have, known model or not. The counter is an int because a
    // uint8_t wraps to 0 after 255 and the loop would not end.
    for (int code = 0; code < 256; ++code) {
        std::string text;
        lf.ApplyNetworkModel(static_cast<uint8_t>(code), text);
    }
    // As a last check, none of these calls may have opened the scene page as a side effect.
    EXPECT_FALSE(g_SceneTabDlg.HasWindow());
}

}  // namespace
}  // namespace presenters_test
