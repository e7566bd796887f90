#include "climate/AirConditionerControl.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "climate/AirconFrames.h"
#include "climate/Dialog2.h"
#include "link/Protocol.h"

namespace {

// Both lists leave the temperature-source radios 1458 and 1459, the split
// test 1814, "功能介绍" 1894 and the address combo 1896 alone.
constexpr int kEnabledByEnable[] = {
    1369, 1370,                                                  // set temperatures
    1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060,  // fan radios of both units
    1449, 1450,                                                  // current temperatures
    1451, 1452,                                                  // exhaust buttons
    1457,                                                        // central air-conditioner modes
    1599, 1600,                                                  // exhaust pictures
    1368,                                                        // fan-coil type
    1010, 1049, 1050,                                            // "制冷", "制热", "送风"
    1448, 1447,                                                  // "同步...", "独立"
    1453, 1456, 1455, 1454,                                      // parameter buttons
    1997,                                                        // "模式搜索"
};

constexpr int kDisabledByDisable[] = {
    1369, 1370, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060,
    1449, 1450, 1457, 1600, 1368, 1010, 1049, 1050, 1448, 1447, 1997,
};

void EnableAll(std::span<const int> ids, bool on) {
    for (int id : ids) g_AirConTabDlg.Item(id).Enable(on);
}

// Checks radio `on` of the group and unchecks the others, one by one: the
// page's radios are automatic, but nothing here leans on that.
void CheckOneOf(std::span<const int> group, int on) {
    for (int id : group) g_AirConTabDlg.Item(id).SetCheck(id == on ? 1 : 0);
}

constexpr int kControlModeRadios[] = {Dialog2::kIndependentRadio, Dialog2::kSynchronisedRadio};

// The controls the first global status shows.
constexpr int kCentralAcControls[] = {
    Dialog2::kProtocolList,     Dialog2::kAcTemperatureRadio, Dialog2::kWallPanelTemperatureRadio,
    Dialog2::kCentralModeLabel, Dialog2::kSplitAcTestButton,  Dialog2::kWallPanelTemperatureLabel,
    Dialog2::kAddressList,      Dialog2::kAddressLabel,       Dialog2::kInstructionsButton,
};

// Fan speeds are shown only for the models with fan radios of their own.
constexpr uint8_t kFanSpeedModels[] = {aircon::kModelHx940, aircon::kModelHx930, aircon::kModelHx920};

}  // namespace

void AirConditionerControl::EnableAcPage() { EnableAll(kEnabledByEnable, true); }

void AirConditionerControl::DisableAcPage() { EnableAll(kDisabledByDisable, false); }

void AirConditionerControl::ShowSyncMode(uint8_t mode) {
    if (mode != aircon::kIndependent && mode != aircon::kSynchronised) return;
    CheckOneOf(kControlModeRadios, kControlModeRadios[mode - 1]);
}

void AirConditionerControl::ShowCentralAcControls(uint8_t) {
    g_AirConTabDlg.Item(Dialog2::kFanCoilTypeList).SetCurSel(-1);
    for (int id : kCentralAcControls) g_AirConTabDlg.Item(id).Show(true);
}

void AirConditionerControl::ShowWorkMode(uint8_t letter) {
    const auto it = std::find(aircon::kWorkModes.begin(), aircon::kWorkModes.end(), letter);
    if (it == aircon::kWorkModes.end()) return;
    CheckOneOf(Dialog2::kWorkModeRadios,
               Dialog2::kWorkModeRadios[static_cast<size_t>(it - aircon::kWorkModes.begin())]);
}

void AirConditionerControl::ShowFanSpeed(int unit, uint8_t code) {
    const uint8_t model = g_DeviceModel;
    if (std::find(std::begin(kFanSpeedModels), std::end(kFanSpeedModels), model) == std::end(kFanSpeedModels)) return;
    if (unit != aircon::kUnit1 && unit != aircon::kUnit2) return;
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
