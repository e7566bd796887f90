/*
 * Translates single bytes of the received air-conditioner status into checked radios, visible
 * controls and the exhaust picture on g_AirConTabDlg, and enables or disables the page's controls
 * in bulk. The radio methods look a value up and use its position as the index into a table of
 * radio ids, so the two tables must keep the same order. A value without an entry leaves the page
 * as it was. What is shown lives in the controls themselves, so the methods can be called in any
 * order.
 */
#include "climate/AirConditionerControl.h"

#include <algorithm>
#include <array>
#include <span>

#include "climate/AirconFrames.h"
#include "climate/Dialog2.h"
#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "platform/ui/Runs.h"

namespace {

using D = Dialog2;

// Both lists leave the temperature-source radios, the split test,
// "功能介绍" and the address combo alone.
constexpr auto kEnabledByEnable =
    ui::Concat(std::to_array<int>({D::kSetTemperature1List, D::kSetTemperature2List}), D::kUnit1FanRadios,
               D::kUnit2FanRadios,  // fan radios of both units
               std::to_array<int>({
                   D::kCurrentTemperature1Label, D::kCurrentTemperature2Label,  // current temperatures
                   D::kExhaust1Button, D::kExhaust2Button,                      // exhaust buttons
                   D::kProtocolList,                                            // central air-conditioner modes
                   D::kExhaust1Picture, D::kExhaust2Picture,                    // exhaust pictures
                   D::kFanCoilTypeList,                                         // fan-coil type
                   D::kCoolingRadio, D::kHeatingRadio, D::kFanOnlyRadio,        // "制冷", "制热", "送风"
                   D::kSynchronisedRadio, D::kIndependentRadio,                 // "同步...", "独立"
                   D::kReadParametersButton, D::kFactorySettingsButton,         // parameter buttons
                   D::kCancelDefaultButton, D::kStoreDefaultButton,
                   D::kModeSearchButton,  // "模式搜索"
               }));

// Each id here is also in kEnabledByEnable, so EnableAcPage restores everything DisableAcPage
// switched off. A control added only to this list would stay disabled after the next enable.
constexpr auto kDisabledByDisable = ui::Concat(
    std::to_array<int>({D::kSetTemperature1List, D::kSetTemperature2List}), D::kUnit1FanRadios, D::kUnit2FanRadios,
    std::to_array<int>({D::kCurrentTemperature1Label, D::kCurrentTemperature2Label, D::kProtocolList,
                        D::kExhaust2Picture, D::kFanCoilTypeList, D::kCoolingRadio, D::kHeatingRadio, D::kFanOnlyRadio,
                        D::kSynchronisedRadio, D::kIndependentRadio, D::kModeSearchButton}));

// Checks radio `on` of the group and unchecks the others, one by one: the
// page's radios are automatic, but nothing here leans on that.
void CheckOneOf(std::span<const int> group, int on) {
    // `on` must be a member of the group: any other id would uncheck every radio and check none.
    for (int id : group) g_AirConTabDlg.Item(id).SetCheck(id == on ? 1 : 0);
}

// Ordered by mode number, because ShowSyncMode indexes with mode - 1: mode 1 takes the independent
// radio at index 0, mode 2 the synchronised one at index 1.
constexpr int kControlModeRadios[] = {Dialog2::kIndependentRadio, Dialog2::kSynchronisedRadio};

// The controls the first global status shows.
constexpr int kCentralAcControls[] = {
    Dialog2::kProtocolList,     Dialog2::kAcTemperatureRadio, Dialog2::kWallPanelTemperatureRadio,
    Dialog2::kCentralModeLabel, Dialog2::kSplitAcTestButton,  Dialog2::kWallPanelTemperatureLabel,
    Dialog2::kAddressList,      Dialog2::kAddressLabel,       Dialog2::kInstructionsButton,
};

}  // namespace

void AirConditionerControl::EnableAcPage() { ui::EnableAll(g_AirConTabDlg, kEnabledByEnable, true); }

void AirConditionerControl::DisableAcPage() { ui::EnableAll(g_AirConTabDlg, kDisabledByDisable, false); }

void AirConditionerControl::ShowSyncMode(uint8_t mode) {
    // Keeps the index below within the two radios: mode 0 would give index -1 and mode 3 index 2,
    // both outside the array.
    if (mode != aircon::kIndependent && mode != aircon::kSynchronised) return;
    CheckOneOf(kControlModeRadios, kControlModeRadios[mode - 1]);
}

void AirConditionerControl::ShowCentralAcControls(uint8_t) {
    g_AirConTabDlg.Item(Dialog2::kFanCoilTypeList).SetCurSel(-1);
    // This changes visibility only. Whether the controls react to the user is still decided by
    // EnableAcPage and DisableAcPage, and the fan-coil list above is not in this table, so it
    // stays shown or hidden as it was.
    for (int id : kCentralAcControls) g_AirConTabDlg.Item(id).Show(true);
}

void AirConditionerControl::ShowWorkMode(uint8_t letter) {
    // The position of the letter selects the radio: 0x6B is found at index 1, so the second entry
    // of kWorkModeRadios is checked. Reordering kWorkModes without the radios would check the
    // wrong one.
    const auto it = std::find(aircon::kWorkModes.begin(), aircon::kWorkModes.end(), letter);
    if (it == aircon::kWorkModes.end()) return;
    CheckOneOf(Dialog2::kWorkModeRadios,
               Dialog2::kWorkModeRadios[static_cast<size_t>(it - aircon::kWorkModes.begin())]);
}

void AirConditionerControl::ShowFanSpeed(int unit, uint8_t code) {
    if (!models::AirconFanSpeeds(g_DeviceModel)) return;
    // Without this test any unit other than 1 would fall through to the unit 2 radios in the
    // choice below.
    if (unit != aircon::kUnit1 && unit != aircon::kUnit2) return;
    // The code's position is the radio's place in its group: 0x8C is at index 2, so the third
    // radio of the unit is checked.
    const auto it = std::find(aircon::kFanCodes.begin(), aircon::kFanCodes.end(), code);
    if (it == aircon::kFanCodes.end()) return;
    const auto& radios = unit == aircon::kUnit1 ? Dialog2::kUnit1FanRadios : Dialog2::kUnit2FanRadios;
    CheckOneOf(radios, radios[static_cast<size_t>(it - aircon::kFanCodes.begin())]);
}

void AirConditionerControl::ShowAcPicture(int, uint8_t letter) {
    if (letter == aircon::kExhaustRunning)
        g_AirConTabDlg.Item(Dialog2::kExhaust1Picture).SetPicture(Dialog2::kRunningFanPicture);
    else if (letter == aircon::kExhaustStopped)
        g_AirConTabDlg.Item(Dialog2::kExhaust1Picture).SetPicture(Dialog2::kStillFanPicture);
}
