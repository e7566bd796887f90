// The presenters write the pages through their global objects, so their
// tests open the real main window with its pages (created by the main
// window, or here if it has not) and the modal dialogs inside it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "climate/Dialog4.h"
#include "platform/time/Clock.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestDriver.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog5.h"
#include "settings/CStaticSetDialog.h"
#include "tests/support/IdLists.h"
#include "voice/CVoiceProg.h"

namespace presenters_test {

class PresenterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `body` inside a modal run of the main window, all its tab pages
    // created (and shown, so that user input reaches their controls).
    void WithMainWindow(const std::function<void()>& body);
    // Runs `body` inside a modal run of `dlg` (from inside WithMainWindow).
    void WithModal(ui::Dialog& dlg, const std::function<void()>& body);

    ui::test::Driver driver;
    platform::VirtualClock clock;
};

// Modal dialogs whose templates come with later pages: while the real
// template has no controls, a stand-in with a push button for each id (the
// presenter only enables, shows and hides them) is registered in its place.
void UseStandInUnlessReal(int dialogId, std::initializer_list<std::span<const int>> idLists);

// Sets the enabled state of every control of `ids`, asserting that each exists.
void SetEnabled(const ui::Dialog& dlg, std::span<const int> ids, bool on);

// The ids of `ids` whose enabled (or visible) state is not `expected`, for
// failure messages that name the controls; a missing control counts as wrong.
std::vector<int> NotEnabled(const ui::Dialog& dlg, std::span<const int> ids, bool expected);
std::vector<int> NotVisible(const ui::Dialog& dlg, std::span<const int> ids, bool expected);

// --- control ids of the pages, as the pages have them -----------------------------
// Scene tab.
inline constexpr const auto& kSceneButtons = Dialog1::kSceneButtons;
inline constexpr int kDimmingButton = Dialog1::kDimmingButton;
inline constexpr const auto& kSceneNameLabels = Dialog1::kSceneNameLabels;

// Voice page and cheer/boo editor: lamp column k is entry k - 1.
using LevelColumn = voice::ProgramEditor::LevelColumn;
inline const std::vector<int> kLampSliders = idlists::Column(CVoiceProg::kLampColumns, &LevelColumn::slider);
inline const std::vector<int> kLampKeepCombos = idlists::Column(CVoiceProg::kLampColumns, &LevelColumn::holdCombo);
inline const std::vector<int> kLampValueCombos = idlists::Column(CVoiceProg::kLampColumns, &LevelColumn::levelCombo);
inline const std::vector<int> kLedSliders = idlists::Column(CVoiceProg::kLedChannels, &LevelColumn::slider);
inline const std::vector<int> kLedKeepCombos = idlists::Column(CVoiceProg::kLedChannels, &LevelColumn::holdCombo);
inline const std::vector<int> kLedValueCombos = idlists::Column(CVoiceProg::kLedChannels, &LevelColumn::levelCombo);
// Mode, step, run-style radios, "效果灯声控设置", "测试", duration slider and edit.
inline constexpr int kVoiceCommonControls[] = {
    CVoiceProg::kModeCombo,   CVoiceProg::kStepCombo,      CVoiceProg::kRunSingleRadio,
    CVoiceProg::kRunAllRadio, CVoiceProg::kRunDoubleRadio, CVoiceProg::kEffectLightVoiceButton,
    CVoiceProg::kTestButton,  CVoiceProg::kDurationSlider, CVoiceProg::kDurationEdit,
};
inline constexpr int kVoiceLedPageButtons[] = {CVoiceProg::kLedPage2Button, CVoiceProg::kLedPage1Button,
                                               CVoiceProg::kFullColorLedButton};

// Main window.
inline constexpr int kConnectionControls[] = {
    CVelmoraDlg::kPortList,         CVelmoraDlg::kSerialConnectButton, CVelmoraDlg::kLoadLightsRadio,
    CVelmoraDlg::kLoadAirconRadio,  CVelmoraDlg::kLoadCentralRadio,    CVelmoraDlg::kLoadAllRadio,
    CVelmoraDlg::kLoadConfigButton, CVelmoraDlg::kBackupConfigButton,  CVelmoraDlg::kAllOnButton,
    CVelmoraDlg::kAllOffButton,     CVelmoraDlg::kRestartButton,
};
inline constexpr int kEffectLightControls[] = {CVelmoraDlg::kLoadEffectLightsButton,
                                               CVelmoraDlg::kBackupEffectLightsButton, CVelmoraDlg::kHighSpeedRadio,
                                               CVelmoraDlg::kLowSpeedRadio};

// Global settings tab.
inline constexpr int kGlobalSettingsCombos[] = {CStaticSetDialog::kProtocolTypeList, CStaticSetDialog::kBaudRateList,
                                                CStaticSetDialog::kFrameIntervalList,
                                                CStaticSetDialog::kByteIntervalList};
inline constexpr int kFixtureList = CStaticSetDialog::kFixtureList;

// Central-control tab: the code boxes the presenter switches.
inline const std::vector<int> kCodeBoxes = idlists::Joined({
    std::span(Dialog4::kCodeBoxes[Dialog4::kIrRow]).first(4),
    std::span(Dialog4::kCodeBoxes[Dialog4::kWallPanel1Row]).first(5),
    Dialog4::kCodeBoxes[Dialog4::kUplinkRow],
    Dialog4::kCodeBoxes[Dialog4::kDownlinkRow],
});
inline constexpr int kCheerBooButton = Dialog4::kCheerBooButton;

// Dimming dialog: the upper and lower sliders, the upper and lower lists and
// the "可调" lists of these lamp slots, control by control.
inline std::vector<int> DimmingControls(std::initializer_list<size_t> slots) {
    using D = Dialog5;
    std::vector<int> ids;
    for (const auto& column : {D::kUpperLimitSliders, D::kLowerLimitSliders, D::kUpperLimitCombos, D::kLowerLimitCombos,
                               D::kAdjustableCombos})
        for (size_t slot : slots) ids.push_back(column[slot]);
    return ids;
}

}  // namespace presenters_test
