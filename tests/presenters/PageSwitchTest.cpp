// Switching the air-conditioner and central-control tabs on and off.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "climate/AirConditionerControl.h"
#include "climate/CCenterControl.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "platform/ui/Ui.h"
#include "tests/presenters/PresenterFixture.h"
#include "tests/support/IdLists.h"

namespace presenters_test {
namespace {

using A = Dialog2;
using C = Dialog4;

// Both switch these.
const std::vector<int> kAcSwitched = idlists::Joined({
    std::to_array<int>({A::kSetTemperature1List, A::kSetTemperature2List}),
    A::kUnit1FanRadios,
    A::kUnit2FanRadios,
    std::to_array<int>({A::kCurrentTemperature1Label, A::kCurrentTemperature2Label, A::kProtocolList,
                        A::kExhaust2Picture, A::kFanCoilTypeList, A::kCoolingRadio, A::kHeatingRadio, A::kFanOnlyRadio,
                        A::kSynchronisedRadio, A::kIndependentRadio, A::kModeSearchButton}),
});
// Only EnableAcPage: exhaust buttons, the first exhaust picture, the parameter buttons.
constexpr int kAcEnabledOnly[] = {A::kExhaust1Button,       A::kExhaust2Button,     A::kExhaust1Picture,
                                  A::kReadParametersButton, A::kStoreDefaultButton, A::kCancelDefaultButton,
                                  A::kFactorySettingsButton};
// Neither: temperature source, split test, "功能介绍", address combo.
constexpr int kAcUntouched[] = {A::kWallPanelTemperatureRadio, A::kAcTemperatureRadio, A::kSplitAcTestButton,
                                A::kInstructionsButton, A::kAddressList};

// The controls that only EnableAcPage switches and those that neither call switches both start
// disabled. The first group must then come on and the second stay off, which an enabled start
// could not show.
TEST_F(PresenterTest, AcPageDisableThenEnableLeavesEveryControlEnabled) {
    WithMainWindow([&] {
        const ui::Dialog& page = g_AirConTabDlg;
        SetEnabled(page, kAcEnabledOnly, false);
        SetEnabled(page, kAcUntouched, false);
        g_AirConditionerControl.DisableAcPage();
        // NotEnabled returns the ids whose state differs from the expected one, so an empty list
        // means that all of them are disabled, and a failure prints the offending ids.
        EXPECT_EQ(NotEnabled(page, kAcSwitched, false), std::vector<int>{});
        g_AirConditionerControl.EnableAcPage();
        EXPECT_EQ(NotEnabled(page, kAcSwitched, true), std::vector<int>{});
        EXPECT_EQ(NotEnabled(page, kAcEnabledOnly, true), std::vector<int>{});
        EXPECT_EQ(NotEnabled(page, kAcUntouched, false), std::vector<int>{});
    });
}

// The reverse order with the opposite start: the untouched controls begin enabled, so a disabling
// call that reached too far would show.
TEST_F(PresenterTest, AcPageEnableThenDisableKeepsExhaustAndParameterButtons) {
    WithMainWindow([&] {
        const ui::Dialog& page = g_AirConTabDlg;
        SetEnabled(page, kAcUntouched, true);
        g_AirConditionerControl.EnableAcPage();
        g_AirConditionerControl.DisableAcPage();
        EXPECT_EQ(NotEnabled(page, kAcSwitched, false), std::vector<int>{});
        // EnableAcPage has turned these on and DisableAcPage leaves them on, so the two calls do
        // not undo each other completely.
        EXPECT_EQ(NotEnabled(page, kAcEnabledOnly, true), std::vector<int>{});
        EXPECT_EQ(NotEnabled(page, kAcUntouched, true), std::vector<int>{});
    });
}

// Wall panels 2 to 4: filled with text, never switched.
const std::vector<int> kWallPanel2To4Boxes = idlists::Joined({
    std::span(C::kCodeBoxes[C::kWallPanel2Row]).first(5),
    std::span(C::kCodeBoxes[C::kWallPanel3Row]).first(5),
    std::span(C::kCodeBoxes[C::kWallPanel4Row]).first(5),
});

// DisableCodeControls turns off the code boxes and the cheer/boo button, while EnableCodeControls
// brings back the boxes alone. A caller that wants the button on again has to enable it itself.
TEST_F(PresenterTest, CodeBoxesSwitchAndTheCheerButtonOnlyGoesOff) {
    WithMainWindow([&] {
        ui::Dialog& page = g_CentralTabDlg;
        SetEnabled(page, kCodeBoxes, true);
        // A span of length one over the constant, since SetEnabled takes a list of ids.
        SetEnabled(page, std::span<const int>(&kCheerBooButton, 1), true);
        // With false as the expected state this lists the panel boxes that are enabled now. It is
        // a snapshot to compare with later, so the test does not depend on how the page sets them
        // up.
        const std::vector<int> panelsBefore = NotEnabled(page, kWallPanel2To4Boxes, false);

        g_CenterControl.DisableCodeControls();
        EXPECT_EQ(NotEnabled(page, kCodeBoxes, false), std::vector<int>{});
        EXPECT_FALSE(page.Item(kCheerBooButton).Enabled());

        g_CenterControl.EnableCodeControls();
        EXPECT_EQ(NotEnabled(page, kCodeBoxes, true), std::vector<int>{});
        // Still off after the enabling call: this is the one-way part of the switch.
        EXPECT_FALSE(page.Item(kCheerBooButton).Enabled());
        EXPECT_EQ(NotEnabled(page, kWallPanel2To4Boxes, false), panelsBefore);

        // The last two downlink boxes take what the user types, as all others do.
        const auto& downlink = C::kCodeBoxes[C::kDownlinkRow];
        // Typed after the boxes were switched off and on again, so this also shows that they
        // accept input afterwards. The text must come back exactly as entered.
        for (int id : {downlink[9], downlink[10], downlink[11], C::kCodeBoxes[C::kIrRow][0]}) {
            ui::input::Type(page, id, "A5");
            EXPECT_EQ(page.Item(id).Text(), "A5") << "box " << id;
        }
    });
}

}  // namespace
}  // namespace presenters_test
