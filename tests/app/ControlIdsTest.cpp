// The control ids that the dialogs' headers name, held against the dialogs'
// templates. Code addresses a control only through its dialog's header; a
// name whose id the template lacks, or that stands on a control of another
// kind, addresses nothing, and the layer says nothing about it (a call on a
// missing id does nothing and reads as empty).
//
// One table per dialog: each named id with the kind of control it must be;
// the row tables of runs of like controls give every id of every row.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/CDownLoadDialog.h"
#include "app/CExitDialog.h"
#include "app/CGhostTitle.h"
#include "app/CKovra.h"
#include "app/CTestDilaog.h"
#include "app/CTitleDialog.h"
#include "app/CVelmoraDlg.h"
#include "climate/CAirtestDialog.h"
#include "climate/CInstructDialog.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "climate/Dialog7.h"
#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "platform/ui/Template.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog1.h"
#include "scenes/Dialog5.h"
#include "scenes/Dialog6.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CLedDialog.h"
#include "settings/CNewAddDialog.h"
#include "settings/CPreviewDialog.h"
#include "settings/CRdmDialog.h"
#include "settings/CRdmLightSetDialog.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "voice/CCheerProg.h"
#include "voice/CColorLedDialog.h"
#include "voice/CVoiceProg.h"

namespace {

using Kind = ui::ControlKind;

// One expectation: `id` is looked up in the dialog's template and `kind` is compared with what
// stands there. `name` takes no part in the check; it only tells a failure's reader which constant
// is meant.
struct NamedId {
    // An owning string, because the names of rows and runs are put together at run time from
    // temporaries that are gone when the list is used.
    std::string name;
    int id;
    Kind kind;
};
using Ids = std::vector<NamedId>;

// One field of a row struct: its name, where it sits, the kind it names.
template <typename Row>
struct Field {
    // A view is enough here, since the field lists give string literals; RowIds copies the text
    // into each name it builds.
    std::string_view name;
    // A pointer to member, so that one Field describes the same column in every row:
    // `rows[i].*f.member` reads it. It can point only to a plain int, not to an array inside the
    // row.
    int Row::*member;
    Kind kind;
};

// Every field of every row of a row table, named "table[row].field".
template <typename Row, size_t N>
Ids RowIds(std::string_view table, const std::array<Row, N>& rows, std::initializer_list<Field<Row>> fields) {
    // Gives N times the number of fields, row by row. With the fields holdCombo, slider and
    // levelCombo, kLampColumns starts with "kLampColumns[0].holdCombo", "kLampColumns[0].slider",
    // "kLampColumns[0].levelCombo" and goes on with "kLampColumns[1].holdCombo". Row is deduced
    // from both the table and the fields, so fields of another struct do not compile.
    Ids ids;
    for (size_t i = 0; i < N; ++i)
        for (const auto& f : fields)
            ids.push_back(
                {std::string(table) + "[" + std::to_string(i) + "]." + std::string(f.name), rows[i].*f.member, f.kind});
    return ids;
}

// Each id of a list of like controls, named "table[i]".
template <size_t N>
Ids ListIds(std::string_view table, const std::array<int, N>& list, Kind kind) {
    // The length N comes from the array's type, so a list that grows in the dialog's header is
    // covered without a change here. Indices count from 0: "kSceneButtons[3]" is the fourth
    // button. An entry of 0 is not skipped but expected in the template like any other id.
    Ids ids;
    for (size_t i = 0; i < N; ++i) ids.push_back({std::string(table) + "[" + std::to_string(i) + "]", list[i], kind});
    return ids;
}

// Appends the parts in the order given and drops no duplicates, so an id named in two parts is
// checked twice. The parts are copied, because the elements of an initializer list are const and
// cannot be moved from. An empty part adds nothing.
Ids Join(std::initializer_list<Ids> parts) {
    Ids all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// --- the dialogs' tables ------------------------------------------------------

Ids MainWindowIds() {
    using D = CVelmoraDlg;
    // Written out by hand, as are the single ids of the other tables: nothing compares the list
    // with the class, so a constant added to the header stays unchecked until it gets a row here.
    // A constant that is renamed or removed breaks the build instead.
    return {
        {"kDeviceList", D::kDeviceList, Kind::ComboBox},
        {"kNetworkConnectButton", D::kNetworkConnectButton, Kind::PushButton},
        {"kPortList", D::kPortList, Kind::ComboBox},
        {"kSerialConnectButton", D::kSerialConnectButton, Kind::PushButton},
        {"kNetworkModelText", D::kNetworkModelText, Kind::Static},
        {"kSerialModelText", D::kSerialModelText, Kind::Static},
        {"kLoadLightsRadio", D::kLoadLightsRadio, Kind::RadioButton},
        {"kLoadAirconRadio", D::kLoadAirconRadio, Kind::RadioButton},
        {"kLoadCentralRadio", D::kLoadCentralRadio, Kind::RadioButton},
        {"kLoadAllRadio", D::kLoadAllRadio, Kind::RadioButton},
        {"kLoadConfigButton", D::kLoadConfigButton, Kind::PushButton},
        {"kBackupConfigButton", D::kBackupConfigButton, Kind::PushButton},
        {"kProgressBar", D::kProgressBar, Kind::Progress},
        {"kStatusText", D::kStatusText, Kind::Static},
        {"kBlockText", D::kBlockText, Kind::Static},
        {"kLoadEffectLightsButton", D::kLoadEffectLightsButton, Kind::PushButton},
        {"kBackupEffectLightsButton", D::kBackupEffectLightsButton, Kind::PushButton},
        {"kHighSpeedRadio", D::kHighSpeedRadio, Kind::RadioButton},
        {"kLowSpeedRadio", D::kLowSpeedRadio, Kind::RadioButton},
        {"kAllOnButton", D::kAllOnButton, Kind::PushButton},
        {"kAllOffButton", D::kAllOffButton, Kind::PushButton},
        {"kRestartButton", D::kRestartButton, Kind::PushButton},
        {"kTabControl", D::kTabControl, Kind::Tab},
    };
}

// Both level tables of this dialog, lamps and LED channels, have rows of the type LevelColumn, so
// one list of fields serves for both.
Ids VoiceProgIds() {
    using D = CVoiceProg;
    using Column = D::LevelColumn;
    // The array behind a named initializer list lives as long as the variable. It therefore
    // outlasts both RowIds calls below, but the list must not be returned or stored beyond this
    // function.
    const std::initializer_list<Field<Column>> columnFields = {
        {"holdCombo", &Column::holdCombo, Kind::ComboBox},
        {"slider", &Column::slider, Kind::Slider},
        {"levelCombo", &Column::levelCombo, Kind::ComboBox},
    };
    // The inner braces build one Ids from the single controls, and the helpers return the others;
    // Join makes one flat list of them. A new single control goes inside the inner braces, a new
    // run becomes a part of its own.
    return Join({
        {
            {"kModeCombo", D::kModeCombo, Kind::ComboBox},
            {"kStepCombo", D::kStepCombo, Kind::ComboBox},
            {"kTotalStepsCombo", D::kTotalStepsCombo, Kind::ComboBox},
            {"kRunSingleRadio", D::kRunSingleRadio, Kind::RadioButton},
            {"kRunDoubleRadio", D::kRunDoubleRadio, Kind::RadioButton},
            {"kRunAllRadio", D::kRunAllRadio, Kind::RadioButton},
            {"kTestButton", D::kTestButton, Kind::PushButton},
            {"kDurationSlider", D::kDurationSlider, Kind::Slider},
            {"kDurationEdit", D::kDurationEdit, Kind::Edit},
            {"kCopyPreviousButton", D::kCopyPreviousButton, Kind::PushButton},
            {"kCopyNextButton", D::kCopyNextButton, Kind::PushButton},
            {"kSourceModeCombo", D::kSourceModeCombo, Kind::ComboBox},
            {"kSourceStepCombo", D::kSourceStepCombo, Kind::ComboBox},
            {"kCopyToCurrentButton", D::kCopyToCurrentButton, Kind::PushButton},
            {"kLedPage1Button", D::kLedPage1Button, Kind::PushButton},
            {"kLedPage2Button", D::kLedPage2Button, Kind::PushButton},
            {"kFullColorLedButton", D::kFullColorLedButton, Kind::PushButton},
            {"kEffectLightVoiceButton", D::kEffectLightVoiceButton, Kind::PushButton},
        },
        RowIds("kLampColumns", D::kLampColumns, columnFields),
        RowIds("kLedChannels", D::kLedChannels, columnFields),
        ListIds("kLedGroupBoxes", D::kLedGroupBoxes, Kind::GroupBox),
    });
}

// The two runs, buttons and name labels, are measured separately. The check would not notice if
// one had more entries than the other; it only looks for each id that is there.
Ids SceneTabIds() {
    using D = Dialog1;
    // The dimming and simulation buttons stand with the single ids, while the scene buttons come
    // from the array, so that a failure names the button by its index.
    return Join({
        {
            {"kProgramModeRadio", D::kProgramModeRadio, Kind::RadioButton},
            {"kTestModeRadio", D::kTestModeRadio, Kind::RadioButton},
            {"kBrightnessDownButton", D::kBrightnessDownButton, Kind::PushButton},
            {"kBrightnessUpButton", D::kBrightnessUpButton, Kind::PushButton},
            {"kStatusNumberStatic", D::kStatusNumberStatic, Kind::Static},
            {"kCurrentSceneStatic", D::kCurrentSceneStatic, Kind::Static},
            {"kDimmingButton", D::kDimmingButton, Kind::PushButton},
            {"kSimulationButton", D::kSimulationButton, Kind::PushButton},
        },
        ListIds("kSceneButtons", D::kSceneButtons, Kind::PushButton),
        ListIds("kSceneNameLabels", D::kSceneNameLabels, Kind::Static),
    });
}

// The controls the scene programming dialog and the older scene editor share.
template <class D>
Ids SharedSceneProgIds() {
    // The struct is reached through D, so each class that uses this template brings its own
    // LevelColumn, which must have these three int members. The fields here are modeCombo and
    // valueCombo, unlike the holdCombo and levelCombo of the voice and cheer dialogs.
    const std::initializer_list<Field<typename D::LevelColumn>> columnFields = {
        {"modeCombo", &D::LevelColumn::modeCombo, Kind::ComboBox},
        {"slider", &D::LevelColumn::slider, Kind::Slider},
        {"valueCombo", &D::LevelColumn::valueCombo, Kind::ComboBox},
    };
    // Each name below must exist in both CSceneProg and Dialog6, or one of the two instantiations
    // does not compile. An id that only one of them has belongs in that dialog's own function. The
    // ids' values may differ between the two classes, since each instantiation reads its own D and
    // is held against its own template.
    return Join({
        {
            {"kSwitchFixedRadio", D::kSwitchFixedRadio, Kind::RadioButton},
            {"kSwitchToggleRadio", D::kSwitchToggleRadio, Kind::RadioButton},
            {"kBrightnessFixedRadio", D::kBrightnessFixedRadio, Kind::RadioButton},
            {"kBrightnessInheritRadio", D::kBrightnessInheritRadio, Kind::RadioButton},
            {"kGlobalBrightnessSlider", D::kGlobalBrightnessSlider, Kind::Slider},
            {"kGlobalBrightnessCombo", D::kGlobalBrightnessCombo, Kind::ComboBox},
            {"kGlobalGroup", D::kGlobalGroup, Kind::GroupBox},
            {"kGlobalBrightnessLabel", D::kGlobalBrightnessLabel, Kind::Static},
            {"kSwitchModeGroup", D::kSwitchModeGroup, Kind::GroupBox},
            {"kBrightnessModeGroup", D::kBrightnessModeGroup, Kind::GroupBox},
            {"kGradientGroup", D::kGradientGroup, Kind::GroupBox},
            {"kGradientModeLabel", D::kGradientModeLabel, Kind::Static},
            {"kGradientModeCombo", D::kGradientModeCombo, Kind::ComboBox},
            {"kGradientSpeedLabel", D::kGradientSpeedLabel, Kind::Static},
            {"kGradientSpeedCombo", D::kGradientSpeedCombo, Kind::ComboBox},
            {"kGradientUpperLabel", D::kGradientUpperLabel, Kind::Static},
            {"kGradientUpperSlider", D::kGradientUpperSlider, Kind::Slider},
            {"kGradientUpperCombo", D::kGradientUpperCombo, Kind::ComboBox},
            {"kGradientLowerLabel", D::kGradientLowerLabel, Kind::Static},
            {"kGradientLowerSlider", D::kGradientLowerSlider, Kind::Slider},
            {"kGradientLowerCombo", D::kGradientLowerCombo, Kind::ComboBox},
            {"kGradientTestButton", D::kGradientTestButton, Kind::PushButton},
            {"kGradientLedGroup", D::kGradientLedGroup, Kind::GroupBox},
            {"kBassVoiceGroup", D::kBassVoiceGroup, Kind::GroupBox},
            {"kBassVoiceLabel", D::kBassVoiceLabel, Kind::Static},
            {"kBassVoiceCombo", D::kBassVoiceCombo, Kind::ComboBox},
            {"kShakeMicGroup", D::kShakeMicGroup, Kind::GroupBox},
            {"kShakeMicLabel", D::kShakeMicLabel, Kind::Static},
            {"kShakeMicCombo", D::kShakeMicCombo, Kind::ComboBox},
            {"kShakeIntervalLabel", D::kShakeIntervalLabel, Kind::Static},
            {"kShakeIntervalCombo", D::kShakeIntervalCombo, Kind::ComboBox},
            {"kShakeHoldLabel", D::kShakeHoldLabel, Kind::Static},
            {"kShakeHoldOnRadio", D::kShakeHoldOnRadio, Kind::RadioButton},
            {"kShakeHoldOffRadio", D::kShakeHoldOffRadio, Kind::RadioButton},
            {"kEffectGroup", D::kEffectGroup, Kind::GroupBox},
            {"kEffectModeLabel", D::kEffectModeLabel, Kind::Static},
            {"kEffectModeCombo", D::kEffectModeCombo, Kind::ComboBox},
            {"kEffectLibraryButton", D::kEffectLibraryButton, Kind::PushButton},
            {"kCopySourceCombo", D::kCopySourceCombo, Kind::ComboBox},
            {"kCopyButton", D::kCopyButton, Kind::PushButton},
        },
        RowIds("kLampSlots", D::kLampSlots, columnFields),
        RowIds("kLedChannels", D::kLedChannels, columnFields),
        ListIds("kLedGroupBoxes", D::kLedGroupBoxes, Kind::GroupBox),
        ListIds("kFirstGradientToggles", D::kFirstGradientToggles, Kind::PushButton),
        ListIds("kFirstGradientGroups", D::kFirstGradientGroups, Kind::GroupBox),
        ListIds("kMirroredSliders", D::kMirroredSliders, Kind::Slider),
        ListIds("kMirrorCombos", D::kMirrorCombos, Kind::ComboBox),
    });
}

// Adds to the shared controls what this dialog has beyond them: the LED page and colour buttons, a
// list of gradient toggles and the second run of gradient groups.
Ids SceneProgIds() {
    using D = CSceneProg;
    // An id that both the shared part and a list here contain does no harm: each row is looked up
    // by itself, so it passes twice as long as both rows give the same kind.
    return Join({
        SharedSceneProgIds<D>(),
        {
            {"kLedPage1Button", D::kLedPage1Button, Kind::PushButton},
            {"kLedPage2Button", D::kLedPage2Button, Kind::PushButton},
            {"kFullColorLedButton", D::kFullColorLedButton, Kind::PushButton},
        },
        ListIds("kGradientToggles", D::kGradientToggles, Kind::PushButton),
        ListIds("kSecondGradientGroups", D::kSecondGradientGroups, Kind::GroupBox),
    });
}

// Dialog6 shares the scene controls and adds three pairs of slider and combo box, for colour mode,
// speed and brightness.
Ids OldSceneProgIds() {
    using D = Dialog6;
    // Calling the template with Dialog6 reads that class's constants, so an id changed in
    // CSceneProg does not alter what is expected here.
    return Join({
        SharedSceneProgIds<D>(),
        {
            {"kColorModeSlider", D::kColorModeSlider, Kind::Slider},
            {"kColorModeCombo", D::kColorModeCombo, Kind::ComboBox},
            {"kColorSpeedSlider", D::kColorSpeedSlider, Kind::Slider},
            {"kColorSpeedCombo", D::kColorSpeedCombo, Kind::ComboBox},
            {"kColorBrightnessSlider", D::kColorBrightnessSlider, Kind::Slider},
            {"kColorBrightnessCombo", D::kColorBrightnessCombo, Kind::ComboBox},
        },
    });
}

// The two lamp groups and their limit labels are named singly; the adjustable controls come as
// five parallel runs of combo boxes and sliders.
Ids DimmingIds() {
    using D = Dialog5;
    // Upper and lower limits are separate runs of the same kinds, so two lists swapped by mistake
    // would still pass: the check knows an id's kind, not its meaning or place.
    return Join({
        {
            {"kLamp11Group", D::kLamp11Group, Kind::GroupBox},
            {"kLamp12Group", D::kLamp12Group, Kind::GroupBox},
            {"kLamp11UpperLabel", D::kLamp11UpperLabel, Kind::Static},
            {"kLamp11LowerLabel", D::kLamp11LowerLabel, Kind::Static},
            {"kLamp12LowerLabel", D::kLamp12LowerLabel, Kind::Static},
            {"kLamp12UpperLabel", D::kLamp12UpperLabel, Kind::Static},
        },
        ListIds("kAdjustableCombos", D::kAdjustableCombos, Kind::ComboBox),
        ListIds("kLowerLimitSliders", D::kLowerLimitSliders, Kind::Slider),
        ListIds("kUpperLimitSliders", D::kUpperLimitSliders, Kind::Slider),
        ListIds("kLowerLimitCombos", D::kLowerLimitCombos, Kind::ComboBox),
        ListIds("kUpperLimitCombos", D::kUpperLimitCombos, Kind::ComboBox),
    });
}

// Close to the voice table, but with a combo box for the loop rounds and without the three run
// radio buttons. The two are kept apart because each reads the constants of its own class.
Ids CheerProgIds() {
    using D = CCheerProg;
    using Column = D::LevelColumn;
    // The members are taken through CCheerProg::LevelColumn, the row type of the two tables passed
    // to RowIds below.
    const std::initializer_list<Field<Column>> columnFields = {
        {"holdCombo", &Column::holdCombo, Kind::ComboBox},
        {"slider", &Column::slider, Kind::Slider},
        {"levelCombo", &Column::levelCombo, Kind::ComboBox},
    };
    // The duration has two controls, a slider and an edit; both need a row, since each id is
    // looked up on its own.
    return Join({
        {
            {"kModeCombo", D::kModeCombo, Kind::ComboBox},
            {"kStepCombo", D::kStepCombo, Kind::ComboBox},
            {"kTotalStepsCombo", D::kTotalStepsCombo, Kind::ComboBox},
            {"kLoopRoundsCombo", D::kLoopRoundsCombo, Kind::ComboBox},
            {"kTestButton", D::kTestButton, Kind::PushButton},
            {"kDurationSlider", D::kDurationSlider, Kind::Slider},
            {"kDurationEdit", D::kDurationEdit, Kind::Edit},
            {"kCopyPreviousButton", D::kCopyPreviousButton, Kind::PushButton},
            {"kCopyNextButton", D::kCopyNextButton, Kind::PushButton},
            {"kSourceModeCombo", D::kSourceModeCombo, Kind::ComboBox},
            {"kSourceStepCombo", D::kSourceStepCombo, Kind::ComboBox},
            {"kCopyToCurrentButton", D::kCopyToCurrentButton, Kind::PushButton},
            {"kLedPage1Button", D::kLedPage1Button, Kind::PushButton},
            {"kLedPage2Button", D::kLedPage2Button, Kind::PushButton},
            {"kFullColorLedButton", D::kFullColorLedButton, Kind::PushButton},
            {"kEffectLightButton", D::kEffectLightButton, Kind::PushButton},
        },
        RowIds("kLampColumns", D::kLampColumns, columnFields),
        RowIds("kLedChannels", D::kLedChannels, columnFields),
        ListIds("kLedGroupBoxes", D::kLedGroupBoxes, Kind::GroupBox),
    });
}

// This dialog names its controls in runs only, so its table needs no inner list of single ids and
// follows the arrays' lengths by itself.
Ids ColorLedIds() {
    using D = CColorLedDialog;
    return Join({
        ListIds("kSliders", D::kSliders, Kind::Slider),
        ListIds("kKeepCombos", D::kKeepCombos, Kind::ComboBox),
        ListIds("kValueCombos", D::kValueCombos, Kind::ComboBox),
        ListIds("kGroupBoxes", D::kGroupBoxes, Kind::GroupBox),
    });
}

// The exhaust units each have a button and a picture under separate ids. A picture is a kind of
// its own here, so an id that moved from the picture to a static text or to the button is
// reported.
Ids AirConTabIds() {
    using D = Dialog2;
    // Names ending in List are combo boxes in this dialog, not list views; the kind in the row
    // decides, not the constant's name.
    Ids ids = {
        {"kExhaust2Button", D::kExhaust2Button, Kind::PushButton},
        {"kCentralModeLabel", D::kCentralModeLabel, Kind::Static},
        {"kProtocolList", D::kProtocolList, Kind::ComboBox},
        {"kWallPanelTemperatureRadio", D::kWallPanelTemperatureRadio, Kind::RadioButton},
        {"kAcTemperatureRadio", D::kAcTemperatureRadio, Kind::RadioButton},
        {"kFanCoilTypeList", D::kFanCoilTypeList, Kind::ComboBox},
        {"kSetTemperature1List", D::kSetTemperature1List, Kind::ComboBox},
        {"kSetTemperature2List", D::kSetTemperature2List, Kind::ComboBox},
        {"kExhaust1Picture", D::kExhaust1Picture, Kind::Picture},
        {"kExhaust2Picture", D::kExhaust2Picture, Kind::Picture},
        {"kSplitAcTestButton", D::kSplitAcTestButton, Kind::PushButton},
        {"kWallPanelTemperatureLabel", D::kWallPanelTemperatureLabel, Kind::Static},
        {"kInstructionsButton", D::kInstructionsButton, Kind::PushButton},
        {"kAddressLabel", D::kAddressLabel, Kind::Static},
        {"kAddressList", D::kAddressList, Kind::ComboBox},
        {"kReadParametersButton", D::kReadParametersButton, Kind::PushButton},
        {"kStoreDefaultButton", D::kStoreDefaultButton, Kind::PushButton},
        {"kCancelDefaultButton", D::kCancelDefaultButton, Kind::PushButton},
        {"kFactorySettingsButton", D::kFactorySettingsButton, Kind::PushButton},
        {"kIndependentRadio", D::kIndependentRadio, Kind::RadioButton},
        {"kSynchronisedRadio", D::kSynchronisedRadio, Kind::RadioButton},
        {"kCoolingRadio", D::kCoolingRadio, Kind::RadioButton},
        {"kHeatingRadio", D::kHeatingRadio, Kind::RadioButton},
        {"kFanOnlyRadio", D::kFanOnlyRadio, Kind::RadioButton},
        {"kCurrentTemperature1Label", D::kCurrentTemperature1Label, Kind::Static},
        {"kCurrentTemperature2Label", D::kCurrentTemperature2Label, Kind::Static},
        {"kExhaust1Button", D::kExhaust1Button, Kind::PushButton},
        {"kModeSearchButton", D::kModeSearchButton, Kind::PushButton},
        {"kModeSearchLabel", D::kModeSearchLabel, Kind::Static},
    };
    // The single ids go first, followed by the fan and work mode radio buttons. The labels in
    // kUnusedLabels are checked as well, so taking one out of the template means taking it out of
    // the header's array too.
    return Join({ids, ListIds("kUnit1FanRadios", D::kUnit1FanRadios, Kind::RadioButton),
                 ListIds("kUnit2FanRadios", D::kUnit2FanRadios, Kind::RadioButton),
                 ListIds("kWorkModeRadios", D::kWorkModeRadios, Kind::RadioButton),
                 ListIds("kUnusedLabels", D::kUnusedLabels, Kind::Static)});
}

// The default button is a kind of its own: kExitButton must be a DefPushButton, and making it a
// plain PushButton in the template, or moving the default to another button of this table, fails
// the test.
Ids AirtestIds() {
    using D = CAirtestDialog;
    return {
        {"kExitButton", D::kExitButton, Kind::DefPushButton},  {"kLogEdit", D::kLogEdit, Kind::Edit},
        {"kToggleButton", D::kToggleButton, Kind::PushButton}, {"kStopButton", D::kStopButton, Kind::PushButton},
        {"kBackupButton", D::kBackupButton, Kind::PushButton}, {"kRateLabel", D::kRateLabel, Kind::Static},
        {"kClearButton", D::kClearButton, Kind::PushButton},
    };
}

// The sheet is a picture control and the two buttons are plain push buttons; neither of them is
// expected to be the default.
Ids InstructIds() {
    using D = CInstructDialog;
    return {
        {"kSheetPicture", D::kSheetPicture, Kind::Picture},
        {"kPreviousButton", D::kPreviousButton, Kind::PushButton},
        {"kNextButton", D::kNextButton, Kind::PushButton},
    };
}

// Starts from the single controls and then appends the code boxes and row buttons with loops,
// because their tables are nested or have gaps that RowIds and ListIds do not handle alone.
Ids CentralTabIds() {
    using D = Dialog4;
    // Not const, unlike a list returned at once, since the three loops below append to it.
    Ids ids = {
        {"kCommandList", D::kCommandList, Kind::ComboBox},
        {"kFrequencySlider", D::kFrequencySlider, Kind::Slider},
        {"kFrequencyList", D::kFrequencyList, Kind::ComboBox},
        {"kCheerList", D::kCheerList, Kind::ComboBox},
        {"kBooList", D::kBooList, Kind::ComboBox},
        {"kCheerLabel", D::kCheerLabel, Kind::Static},
        {"kBooLabel", D::kBooLabel, Kind::Static},
        {"kCheerBooButton", D::kCheerBooButton, Kind::PushButton},
        {"kSingleCodeRadio", D::kSingleCodeRadio, Kind::RadioButton},
        {"kMultiCodeRadio", D::kMultiCodeRadio, Kind::RadioButton},
        {"kResetOnlyRadio", D::kResetOnlyRadio, Kind::RadioButton},
        {"kResetCallRadio", D::kResetCallRadio, Kind::RadioButton},
        {"kLightUpcodeOffRadio", D::kLightUpcodeOffRadio, Kind::RadioButton},
        {"kLightUpcodeOnRadio", D::kLightUpcodeOnRadio, Kind::RadioButton},
        {"kAcUpcodeOffRadio", D::kAcUpcodeOffRadio, Kind::RadioButton},
        {"kAcUpcodeOnRadio", D::kAcUpcodeOnRadio, Kind::RadioButton},
        {"kTestButton", D::kTestButton, Kind::PushButton},
        {"kMultiCodeButton", D::kMultiCodeButton, Kind::PushButton},
    };
    // kCodeBoxes is an array of arrays. ListIds takes one inner array at a time and the row goes
    // into its table name, so box 2 of row 1 is reported as "kCodeBoxes[1][2]".
    for (size_t row = 0; row < D::kCodeBoxes.size(); ++row)
        for (const NamedId& box : ListIds("kCodeBoxes[" + std::to_string(row) + "]", D::kCodeBoxes[row], Kind::Edit))
            ids.push_back(box);
    // RowIds would add every field of every row, but a row here may lack a button, so the rows are
    // walked by hand.
    for (size_t row = 0; row < D::kEditedRows.size(); ++row) {
        const D::EditedRow& r = D::kEditedRows[row];
        const std::string name = "kEditedRows[" + std::to_string(row) + "]";
        // An id of 0 marks a button the row does not have and is left out; otherwise the test
        // would search the template for a control 0. A row with 0 only in `leave` gives three
        // entries, ending in ".learn", ".write" and ".erase". The first pair is spelled out
        // because it fixes the element type to which the braced ones after it convert.
        for (const auto& [what, id] :
             {std::pair{".learn", r.learn}, {".write", r.write}, {".erase", r.erase}, {".leave", r.leave}})
            if (id != 0) ids.push_back({name + what, id, Kind::PushButton});
    }
    // Nested like the code boxes, but holding push buttons. There is no test for 0 here, so each
    // entry of kIdleRowButtons must be the id of a real button.
    for (size_t row = 0; row < D::kIdleRowButtons.size(); ++row)
        for (const NamedId& button :
             ListIds("kIdleRowButtons[" + std::to_string(row) + "]", D::kIdleRowButtons[row], Kind::PushButton))
            ids.push_back(button);
    return ids;
}

// Two buttons act on the whole dialog; the others belong to key rows, each with its code boxes and
// its learn, write and erase buttons.
Ids IrMultiCodeIds() {
    using D = Dialog7;
    Ids ids = {
        {"kWriteAllButton", D::kWriteAllButton, Kind::PushButton},
        {"kEraseAllButton", D::kEraseAllButton, Kind::PushButton},
    };
    // A KeyRow holds an array of boxes beside its three buttons, and a Field can only point to an
    // int member. The boxes therefore go through ListIds and the buttons are appended one by one.
    for (size_t row = 0; row < D::kKeyRows.size(); ++row) {
        const D::KeyRow& r = D::kKeyRows[row];
        const std::string name = "kKeyRows[" + std::to_string(row) + "]";
        // The names nest, so the third box of the first row reads "kKeyRows[0].boxes[2]" in a
        // failure.
        for (const NamedId& box : ListIds(name + ".boxes", r.boxes, Kind::Edit)) ids.push_back(box);
        // Unlike the edited rows of Dialog4, all three buttons are required in every row: a 0
        // would be looked up as an id and not skipped.
        ids.push_back({name + ".learn", r.learn, Kind::PushButton});
        ids.push_back({name + ".write", r.write, Kind::PushButton});
        ids.push_back({name + ".erase", r.erase, Kind::PushButton});
    }
    return ids;
}

// kFixtureList is the one list view; the other constants ending in List are combo boxes. Copying a
// row for a new control therefore needs a look at its kind.
Ids StaticSetIds() {
    using D = CStaticSetDialog;
    return {
        {"kByteIntervalList", D::kByteIntervalList, Kind::ComboBox},
        {"kFrameIntervalList", D::kFrameIntervalList, Kind::ComboBox},
        {"kBaudRateList", D::kBaudRateList, Kind::ComboBox},
        {"kProtocolTypeList", D::kProtocolTypeList, Kind::ComboBox},
        {"kDmxSourceList", D::kDmxSourceList, Kind::ComboBox},
        {"kShakeScene1ModeList", D::kShakeScene1ModeList, Kind::ComboBox},
        {"kShakeScene2ModeList", D::kShakeScene2ModeList, Kind::ComboBox},
        {"kSingleRunExitTimeList", D::kSingleRunExitTimeList, Kind::ComboBox},
        {"kFixtureList", D::kFixtureList, Kind::ListView},
        {"kResetLibraryButton", D::kResetLibraryButton, Kind::PushButton},
    };
}

// The information lines are static texts that code fills by id, so they are held against the
// template just like the four test buttons.
Ids DeviceInfoTabIds() {
    using D = Dialog11;
    return Join({
        {
            {"kAllOnTestButton", D::kAllOnTestButton, Kind::PushButton},
            {"kAllOffTestButton", D::kAllOffTestButton, Kind::PushButton},
            {"kDmxTestButton", D::kDmxTestButton, Kind::PushButton},
            {"kLedDecoderTestButton", D::kLedDecoderTestButton, Kind::PushButton},
        },
        ListIds("kInfoLines", D::kInfoLines, Kind::Static),
    });
}

// Sliders, edits and labels of the channels are three runs of their own, as are the buttons, names
// and markers of the pages.
Ids DmxTestIds() {
    using D = CDmxTestDialog;
    // The lengths come from the dialog's arrays and are not compared with
    // settings::kDmxTestChannels or kDmxTestPages. A run that is too short passes here, as each id
    // it does hold is found.
    return Join({
        {
            {"kPageGroup", D::kPageGroup, Kind::GroupBox},
            {"kClearPageButton", D::kClearPageButton, Kind::PushButton},
            {"kFullPageButton", D::kFullPageButton, Kind::PushButton},
        },
        ListIds("kChannelSliders", D::kChannelSliders, Kind::Slider),
        ListIds("kChannelEdits", D::kChannelEdits, Kind::Edit),
        ListIds("kChannelLabels", D::kChannelLabels, Kind::Static),
        ListIds("kPageButtons", D::kPageButtons, Kind::PushButton),
        ListIds("kPageNames", D::kPageNames, Kind::Static),
        ListIds("kPageMarkers", D::kPageMarkers, Kind::Static),
    });
}

// Each channel has a switch combo, a level slider and a level combo. The two combo runs are of the
// same kind, so the check cannot tell them apart if they are exchanged.
Ids LedTestIds() {
    using D = CLedDialog;
    return Join({
        ListIds("kSwitchCombos", D::kSwitchCombos, Kind::ComboBox),
        ListIds("kLevelSliders", D::kLevelSliders, Kind::Slider),
        ListIds("kLevelCombos", D::kLevelCombos, Kind::ComboBox),
        ListIds("kLedGroups", D::kLedGroups, Kind::GroupBox),
    });
}

// IDOK and IDCANCEL come from the ui layer and not from the class, yet they need rows too, because
// the template must hold buttons with exactly these ids.
Ids NewAddIds() {
    using D = CNewAddDialog;
    // The three inputs are edits. Of the two buttons OK must be the default one, and Cancel a
    // plain push button.
    return {
        {"kNameEdit", D::kNameEdit, Kind::Edit},
        {"kStartAddressEdit", D::kStartAddressEdit, Kind::Edit},
        {"kChannelCountEdit", D::kChannelCountEdit, Kind::Edit},
        {"IDOK", ui::IDOK, Kind::DefPushButton},
        {"IDCANCEL", ui::IDCANCEL, Kind::PushButton},
    };
}

// The UID is shown in a static text, while the fixture's other values are edits. Reading or
// writing them by id looks the same in code, so only the kind here tells them apart.
Ids RdmIds() {
    using D = CRdmDialog;
    return Join({
        {
            {"kFixtureTree", D::kFixtureTree, Kind::TreeView},
            {"kUidLabel", D::kUidLabel, Kind::Static},
            {"kUidText", D::kUidText, Kind::Static},
            {"kEditStartAddressButton", D::kEditStartAddressButton, Kind::PushButton},
            {"kAdvancedSettingsButton", D::kAdvancedSettingsButton, Kind::PushButton},
            {"kPreviewButton", D::kPreviewButton, Kind::PushButton},
        },
        ListIds("kInfoFields", D::kInfoFields, Kind::Edit),
    });
}

// The settings are combo boxes throughout; the motion ones form a run, so their number follows the
// array in the header.
Ids RdmLightSetIds() {
    using D = CRdmLightSetDialog;
    return Join({
        {
            {"kStateCombo", D::kStateCombo, Kind::ComboBox},
            {"kWorkModeCombo", D::kWorkModeCombo, Kind::ComboBox},
            {"kDisplayCombo", D::kDisplayCombo, Kind::ComboBox},
            {"kResetCombo", D::kResetCombo, Kind::ComboBox},
            {"kFactoryCombo", D::kFactoryCombo, Kind::ComboBox},
            {"kChannelModeCombo", D::kChannelModeCombo, Kind::ComboBox},
            {"IDOK", ui::IDOK, Kind::DefPushButton},
            {"IDCANCEL", ui::IDCANCEL, Kind::PushButton},
        },
        ListIds("kMotionCombos", D::kMotionCombos, Kind::ComboBox),
    });
}

// Only IDOK is listed as a closing button. Controls of the template that no row names are not
// reported, so the table may be narrower than the template but never wider.
Ids PreviewIds() {
    using D = CPreviewDialog;
    return {
        {"kRecordList", D::kRecordList, Kind::ListView},
        {"kReadButton", D::kReadButton, Kind::PushButton},
        {"kWriteButton", D::kWriteButton, Kind::PushButton},
        {"IDOK", ui::IDOK, Kind::DefPushButton},
    };
}

// The home page link is a static text and not a button, so its kind must be Static even though its
// name suggests something to click.
Ids KovraIds() {
    return {
        {"kHomePageLink", CKovra::kHomePageLink, Kind::Static},
        {"kDownloadButton", CKovra::kDownloadButton, Kind::PushButton},
    };
}

// Exit is the default button and the tray button is not; exchanging the two in the template would
// fail both rows.
Ids ExitIds() {
    return {
        {"kExitButton", CExitDialog::kExitButton, Kind::DefPushButton},
        {"kToTrayButton", CExitDialog::kToTrayButton, Kind::PushButton},
    };
}

// The data grid is a list view control, and the OK button is checked under the class's own
// constant kOkButton instead of ui::IDOK.
Ids TestDialogIds() {
    return {
        {"kOkButton", CTestDilaog::kOkButton, Kind::DefPushButton},
        {"kDataGrid", CTestDilaog::kDataGrid, Kind::ListView},
    };
}

// A single row is enough: the test requires a table that is not empty, and the browser control is
// the one id named here.
Ids DownLoadIds() {
    return {
        {"kBrowser", CDownLoadDialog::kBrowser, Kind::Browser},
    };
}

// The same two names and kinds as in CGhostTitle, but the constants belong to another class and
// are held against another template, so the two tables are not merged.
Ids TitleIds() {
    return {
        {"kNotice", CTitleDialog::kNotice, Kind::Static},
        {"kProgressBar", CTitleDialog::kProgressBar, Kind::Progress},
    };
}

// Reads CGhostTitle's own constants, so a change of id in CTitleDialog does not carry over to this
// table.
Ids GhostTitleIds() {
    return {
        {"kNotice", CGhostTitle::kNotice, Kind::Static},
        {"kProgressBar", CGhostTitle::kProgressBar, Kind::Progress},
    };
}

// The ids both library editors name, and the run of boxes under the
// channels under the dialog's own name for them.
template <typename D>
Ids LibraryEditorIds(const char* boxes, const Ids& own, bool fixturePages = true) {
    // Stays empty when `fixturePages` is false, and Join then adds nothing for it.
    Ids fixtures;
    // This is a plain `if`, so its body is compiled for every D. Dialog8 and Dialog9 pass false
    // and skip the two runs at run time, but they must still declare kAddressLabels and
    // kPageButtons for the template to compile.
    if (fixturePages)
        fixtures = Join({ListIds("kAddressLabels", D::kAddressLabels, Kind::Static),
                         ListIds("kPageButtons", D::kPageButtons, Kind::PushButton)});
    // The dialog's own ids come first, then the fixture pages and the shared controls. `boxes` is
    // the name under which kChannelBoxes is reported; null leaves the run out, and the conditional
    // also keeps the null pointer from being turned into a string_view. As with the fixture pages,
    // D must declare kChannelBoxes even when the run is skipped.
    return Join({
        own,
        fixtures,
        {
            {"kStepCombo", D::kStepCombo, Kind::ComboBox},
            {"kTotalStepsCombo", D::kTotalStepsCombo, Kind::ComboBox},
            {"kConsoleModeCombo", D::kConsoleModeCombo, Kind::ComboBox},
            {"kDurationSlider", D::kDurationSlider, Kind::Slider},
            {"kDurationEdit", D::kDurationEdit, Kind::Edit},
            {"kRunModeCombo", D::kRunModeCombo, Kind::ComboBox},
            {"kClearButton", D::kClearButton, Kind::PushButton},
            {"kFillButton", D::kFillButton, Kind::PushButton},
            {"kClearAllButton", D::kClearAllButton, Kind::PushButton},
            {"kFillAllButton", D::kFillAllButton, Kind::PushButton},
            {"kTestButton", D::kTestButton, Kind::PushButton},
            {"kLearnStepButton", D::kLearnStepButton, Kind::PushButton},
            {"kLearnBatchButton", D::kLearnBatchButton, Kind::PushButton},
            {"kLearnExitButton", D::kLearnExitButton, Kind::PushButton},
            {"kLearnedSteps", D::kLearnedSteps, Kind::Static},
            {"kCopySourceModeCombo", D::kCopySourceModeCombo, Kind::ComboBox},
            {"kCopySourceStepCombo", D::kCopySourceStepCombo, Kind::ComboBox},
            {"kCopySourcePageCombo", D::kCopySourcePageCombo, Kind::ComboBox},
            {"kCopyToCurrentButton", D::kCopyToCurrentButton, Kind::PushButton},
            {"kCopyStatus", D::kCopyStatus, Kind::Static},
            {"kBackupButton", D::kBackupButton, Kind::PushButton},
            {"kBackupBlockText", D::kBackupBlockText, Kind::Static},
            {"kLoadButton", D::kLoadButton, Kind::PushButton},
            {"kProgressBar", D::kProgressBar, Kind::Progress},
        },
        ListIds("kChannelSliders", D::kChannelSliders, Kind::Slider),
        ListIds("kChannelEdits", D::kChannelEdits, Kind::Edit),
        boxes ? ListIds(boxes, D::kChannelBoxes, Kind::CheckBox) : Ids{},
        ListIds("kEarlierStepButtons", D::kEarlierStepButtons, Kind::PushButton),
    });
}

// Needs just one id beyond the common ones.
Ids SceneLightsIds() {
    using D = CSceneLights;
    // The channel boxes are reported as "kSlideBoxes[i]", though the constant read is
    // D::kChannelBoxes. Look for the latter in the header when such a row fails. The fixture pages
    // are included by the default argument.
    return LibraryEditorIds<D>("kSlideBoxes", {{"kLoadText", D::kLoadText, Kind::Static}});
}

// The older scene editor has its own runs for pages and channel numbers in place of the address
// labels and page buttons.
Ids OldSceneLightsIds() {
    using D = Dialog8;
    // The final false of the inner call turns the fixture page runs off. The page controls are
    // checked through kChannelPageButtons, kPageLabels and kPageMarks instead, which are added
    // after the common ids.
    return Join({
        LibraryEditorIds<D>("kSlideBoxes",
                            {
                                {"kBlockText", D::kBlockText, Kind::Static},
                                {"kEmptyText", D::kEmptyText, Kind::Static},
                            },
                            false),
        ListIds("kChannelPageButtons", D::kChannelPageButtons, Kind::PushButton),
        ListIds("kPageLabels", D::kPageLabels, Kind::Static),
        ListIds("kPageMarks", D::kPageMarks, Kind::Static),
        ListIds("kChannelNumbers", D::kChannelNumbers, Kind::Static),
    });
}

// Has no check of channel boxes and none of fixture pages, but adds the run modes, the loop count
// and two runs of copy buttons.
Ids OldVoiceLightsIds() {
    using D = Dialog9;
    // The null first argument skips the check boxes and the false skips the fixture pages. Passing
    // a name instead would make every entry of Dialog9::kChannelBoxes a required check box in the
    // template.
    return Join({
        LibraryEditorIds<D>(nullptr,
                            {
                                {"kBlockText", D::kBlockText, Kind::Static},
                                {"kRunSingleRadio", D::kRunSingleRadio, Kind::RadioButton},
                                {"kRunAllRadio", D::kRunAllRadio, Kind::RadioButton},
                                {"kRunDoubleRadio", D::kRunDoubleRadio, Kind::RadioButton},
                                {"kRunStyleLabel", D::kRunStyleLabel, Kind::Static},
                                {"kLoopCountCombo", D::kLoopCountCombo, Kind::ComboBox},
                                {"kLoopCountLabel", D::kLoopCountLabel, Kind::Static},
                            },
                            false),
        ListIds("kChannelPageButtons", D::kChannelPageButtons, Kind::PushButton),
        ListIds("kPageMarks", D::kPageMarks, Kind::Static),
        ListIds("kChannelNumbers", D::kChannelNumbers, Kind::Static),
        ListIds("kCopyPrevButtons", D::kCopyPrevButtons, Kind::PushButton),
        ListIds("kCopyPrev2Buttons", D::kCopyPrev2Buttons, Kind::PushButton),
        ListIds("kRunStyleRadios", D::kRunStyleRadios, Kind::RadioButton),
    });
}

// The newer voice editor keeps the fixture pages and, beside the box of each channel, has one box
// for all and one for none.
Ids VoiceLightsIds() {
    using D = CVoiceLights;
    // "kEnableBoxes" is again only the reported name of D::kChannelBoxes. The two boxes for all
    // and none are outside that run, so they have rows of their own and are check boxes like the
    // others.
    return Join({
        LibraryEditorIds<D>("kEnableBoxes",
                            {
                                {"kRunSingleRadio", D::kRunSingleRadio, Kind::RadioButton},
                                {"kRunAllRadio", D::kRunAllRadio, Kind::RadioButton},
                                {"kRunDoubleRadio", D::kRunDoubleRadio, Kind::RadioButton},
                                {"kRunStyleLabel", D::kRunStyleLabel, Kind::Static},
                                {"kLoopCountCombo", D::kLoopCountCombo, Kind::ComboBox},
                                {"kLoopCountLabel", D::kLoopCountLabel, Kind::Static},
                                {"kEnableAllBox", D::kEnableAllBox, Kind::CheckBox},
                                {"kEnableNoneBox", D::kEnableNoneBox, Kind::CheckBox},
                            }),
        ListIds("kRunStyleRadios", D::kRunStyleRadios, Kind::RadioButton),
    });
}

// Ties a dialog to the template it is built from and to the function that lists its ids; one value
// of it is one test.
struct DialogIds {
    const char* dialog;  // the class, as the test's name
    // Must be the template the class really uses. A wrong id here sets the names against another
    // dialog's controls, and the failures then look like errors in the header.
    int templateId;
    // A function pointer instead of a finished list, so the strings are built inside the running
    // test and not while the tests are being registered.
    Ids (*ids)();
};

// A new dialog is tested only once it has a row here; a function without a row is never called.
// The first column becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores, as GoogleTest demands.
const DialogIds kDialogs[] = {
    {"CVelmoraDlg", resources::kMainDialog, MainWindowIds},
    {"CVoiceProg", resources::kVoiceProgDialog, VoiceProgIds},
    {"Dialog1", resources::kSceneTabDialog, SceneTabIds},
    {"CSceneProg", resources::kSceneProgDialog, SceneProgIds},
    {"Dialog6", resources::kOldSceneProgDialog, OldSceneProgIds},
    {"Dialog5", resources::kDimmingDialog, DimmingIds},
    {"CSceneLights", resources::kSceneLightsDialog, SceneLightsIds},
    {"CVoiceLights", resources::kVoiceLightsDialog, VoiceLightsIds},
    {"Dialog8", resources::kOldSceneLightsDialog, OldSceneLightsIds},
    {"Dialog9", resources::kOldVoiceLightsDialog, OldVoiceLightsIds},
    {"CColorLedDialog", resources::kColorLedDialog, ColorLedIds},
    {"CCheerProg", resources::kCheerProgDialog, CheerProgIds},
    {"Dialog2", resources::kAirConTabDialog, AirConTabIds},
    {"CAirtestDialog", resources::kAirtestDialog, AirtestIds},
    {"CInstructDialog", resources::kInstructDialog, InstructIds},
    {"Dialog4", resources::kCentralTabDialog, CentralTabIds},
    {"Dialog7", resources::kIrMultiCodeDialog, IrMultiCodeIds},
    {"CStaticSetDialog", resources::kStaticSetDialog, StaticSetIds},
    {"Dialog11", resources::kDeviceInfoTabDialog, DeviceInfoTabIds},
    {"CDmxTestDialog", resources::kDmxTestDialog, DmxTestIds},
    {"CLedDialog", resources::kLedTestDialog, LedTestIds},
    {"CNewAddDialog", resources::kNewAddDialog, NewAddIds},
    {"CRdmDialog", resources::kRdmDialog, RdmIds},
    {"CRdmLightSetDialog", resources::kRdmLightSetDialog, RdmLightSetIds},
    {"CPreviewDialog", resources::kPreviewDialog, PreviewIds},
    {"CKovra", resources::kKovraDialog, KovraIds},
    {"CExitDialog", resources::kExitDialog, ExitIds},
    {"CTestDilaog", resources::kTestDialog, TestDialogIds},
    {"CDownLoadDialog", resources::kDownLoadDialog, DownLoadIds},
    {"CTitleDialog", resources::kTitleDialog, TitleIds},
    {"CGhostTitle", resources::kGhostTitleDialog, GhostTitleIds},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DialogIds. Without it a parameter would be printed as the raw bytes of the struct.
void PrintTo(const DialogIds& d, std::ostream* os) { *os << d.dialog; }

class ControlIdsTest : public ::testing::TestWithParam<DialogIds> {
protected:
    // Runs before each dialog's test, so that a single test picked with a filter finds its
    // template as well. RegisterTemplates is therefore called repeatedly when the whole suite runs
    // in one process.
    void SetUp() override { resources::RegisterTemplates(); }
};

// Walks the dialog's rows and, for each, the whole template. It works in one direction, from names
// to controls: a control that no row names goes unreported, and positions and texts are not
// compared.
TEST_P(ControlIdsTest, EveryNamedIdIsAControlOfItsKindInTheTemplate) {
    const DialogIds& d = GetParam();
    const ui::DialogTemplate* t = ui::FindTemplate(d.templateId);
    // A fatal check, because `t` is dereferenced in the loop below; the test of this dialog ends
    // here and the other dialogs still run.
    ASSERT_NE(t, nullptr) << d.dialog << ": no template " << d.templateId;
    const Ids ids = d.ids();
    // With an empty list the loop below would check nothing and the test would pass, so an empty
    // table counts as a failure.
    ASSERT_FALSE(ids.empty());
    for (const NamedId& named : ids) {
        // The trace lasts for one turn of the loop and is attached to both checks in it. A failure
        // then names the class and the constant with its value, for example
        // "Dialog7::kKeyRows[0].learn = " and the id.
        SCOPED_TRACE(std::string(d.dialog) + "::" + named.name + " = " + std::to_string(named.id));
        // Matches are counted and the search does not stop at the first one, so that 0 (the id is
        // missing) and 2 or more (the id is ambiguous) can both be told from the one control that
        // is wanted.
        int found = 0;
        for (const ui::ControlTemplate& c : t->controls) {
            if (c.id != named.id) continue;
            ++found;
            // Compared as ints so that a failure prints two readable numbers. The check does not
            // end the test, so one run reports all wrong rows of a dialog, and with a doubled id
            // each of the controls is compared.
            EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(named.kind))
                << "the template's control " << c.id << " \"" << c.text << "\" is of another kind";
        }
        // Stands after the inner loop, when the whole template has been searched. A single control
        // of the wrong kind passes this check and fails only the one above.
        EXPECT_EQ(found, 1) << "the template has " << found << " controls with this id";
    }
}

// Makes one test for each row of kDialogs, so a fault in one dialog does not hide the results of
// the others.
INSTANTIATE_TEST_SUITE_P(Dialogs, ControlIdsTest, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogIds>& info) {
                             // Replaces the running number GoogleTest would use, so the test of
                             // CRdmDialog ends in "/CRdmDialog" and can be picked by that name;
                             // inserting a row does not rename the others.
                             return std::string(info.param.dialog);
                         });

}  // namespace
