// Replies of air conditioning: the mode search (FD 0A 0A with 55 AA), the
// air-conditioner status (CA, 9 bytes), and, while the air-conditioner bus
// test runs, the bus's baud rate (BB, 7 bytes) and the bus monitor's frames
// (30, 21 to 23 bytes).
#include <cstdio>
#include <string>

#include "climate/AirConditionerControl.h"
#include "climate/AirconFrames.h"
#include "climate/AirtestLog.h"
#include "climate/CAirtestDialog.h"
#include "climate/Dialog2.h"
#include "link/ComLink.h"
#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "replies/ReplyDispatcher.h"

namespace replies {

namespace {

// --- air-conditioner status -------------------------------------------------------

constexpr uint8_t kUnitByte = 1;
// The global status (the unit byte 0x0A): the controller's parameters.
constexpr size_t kParamControlMode = 2;
constexpr size_t kParamValveType = 3;
constexpr size_t kParamPowerOnDefault = 4;
constexpr size_t kParamTemperatureSource = 5;
constexpr size_t kParamProtocol = 6;
constexpr size_t kParamAddress = 7;
// A unit's status (the unit byte 1 or 2).
constexpr size_t kUnitWorkMode = 3;
constexpr size_t kUnitFanSpeed = 4;
constexpr size_t kUnitCurrentTemperature = 5;
constexpr size_t kUnitSetTemperature = 6;
constexpr size_t kUnitExhaust = 7;
// The power-on default byte of a controller that holds a stored default.
constexpr uint8_t kDefaultStored = 1;

// Where a unit status is shown.
enum class ShowIn : uint8_t { ItsUnit, BothUnits };

void ShowGlobalStatus(std::span<const uint8_t> r) {
    g_AirConditionerControl.ShowSyncMode(r[kParamControlMode]);
    g_AirconControlMode = r[kParamControlMode];
    g_AirConditionerControl.ShowCentralAcControls(r[kParamValveType]);
    // "设为开机默认值" stores a default only where none is stored: while the
    // controller reports one, the button asks for it to be cancelled first.
    g_PowerOnDefaultCleared = r[kParamPowerOnDefault] != kDefaultStored ? 1 : 0;
    const bool wallPanel = r[kParamTemperatureSource] == aircon::kWallPanelSource;
    g_AirConTabDlg.Item(Dialog2::kWallPanelTemperatureRadio).SetCheck(wallPanel ? 1 : 0);
    g_AirConTabDlg.Item(Dialog2::kAcTemperatureRadio).SetCheck(wallPanel ? 0 : 1);
    {
        const auto lock = LockFrames();
        std::copy(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(g_LastAirconReply.size()),
                  g_LastAirconReply.begin());
    }
    // Row 0 of the protocol list is protocol 1: protocol 0 selects no row.
    g_AirConTabDlg.Item(Dialog2::kProtocolList).SetCurSel(r[kParamProtocol] - 1);
    g_AirConTabDlg.Item(Dialog2::kAddressList).SetCurSel(r[kParamAddress]);
    g_AirconTypeIndex = r[kParamProtocol] - 1;
}

void ShowUnitStatus(std::span<const uint8_t> r, ShowIn where) {
    const int unit = r[kUnitByte];
    AirConditionerControl& presenter = g_AirConditionerControl;
    presenter.ShowWorkMode(r[kUnitWorkMode]);
    const bool both = where == ShowIn::BothUnits;
    const bool unit1 = both || unit == aircon::kUnit1;
    const bool unit2 = both || unit == aircon::kUnit2;
    if (unit1) presenter.ShowFanSpeed(aircon::kUnit1, r[kUnitFanSpeed]);
    if (unit2) presenter.ShowFanSpeed(aircon::kUnit2, r[kUnitFanSpeed]);
    const std::string current = std::to_string(r[kUnitCurrentTemperature]);
    const int setRow = r[kUnitSetTemperature] - aircon::kLowestSetTemperature;
    if (unit1) {
        g_AirConTabDlg.Item(Dialog2::kCurrentTemperature1Label).SetText(current);
        g_AirConTabDlg.Item(Dialog2::kSetTemperature1List).SetCurSel(setRow);
    }
    if (unit2) {
        g_AirConTabDlg.Item(Dialog2::kCurrentTemperature2Label).SetText(current);
        g_AirConTabDlg.Item(Dialog2::kSetTemperature2List).SetCurSel(setRow);
    }
    presenter.ShowAcPicture(unit, r[kUnitExhaust]);
}

// Sets g_AirconStatusShown on the first status; true when this one set it.
bool FirstStatusShown() {
    int expected = 0;
    return g_AirconStatusShown.compare_exchange_strong(expected, 1);
}

void ApplyByModel(std::span<const uint8_t> r) {
    const uint8_t unitByte = r[kUnitByte];
    const bool unitStatus = unitByte == aircon::kUnit1 || unitByte == aircon::kUnit2;
    switch (models::Row(g_DeviceModel).aircon) {
        case models::AirconStatus::ByControlMode: {
            const int mode = g_AirconControlMode;
            if (mode == aircon::kIndependent) {
                if (unitStatus) {
                    FirstStatusShown();
                    ShowUnitStatus(r, ShowIn::ItsUnit);
                }
            } else if (mode == aircon::kSynchronised && unitStatus) {
                ShowUnitStatus(r, ShowIn::BothUnits);
            }
            g_AirConditionerControl.EnableAcPage();
            return;
        }
        case models::AirconStatus::BothUnits:
            if (unitStatus) ShowUnitStatus(r, ShowIn::BothUnits);
            g_AirConditionerControl.EnableAcPage();
            return;
        case models::AirconStatus::ExhaustOnly:
            g_AirConditionerControl.DisableAcPage();
            // A controller that starts with unit 2's status has not sent its
            // parameters yet: they are asked for once.
            if (FirstStatusShown() && unitByte == aircon::kUnit2) aircon::SendReadParameters();
            if (unitStatus) g_AirConditionerControl.ShowAcPicture(unitByte, r[kUnitExhaust]);
            return;
        case models::AirconStatus::Ignored:
            return;
    }
}

// --- mode search ----------------------------------------------------------------------

constexpr size_t kFoundAddress = 6;
constexpr size_t kFoundMode = 7;
// The mode found is a protocol, counted from 1 as the protocol list counts
// them; these two name none and show nothing. 0xFF counts as no answer:
// nothing changes, the retry count neither. 0 is the controller's answer
// that it found none: the count starts again, as for a mode found, and the
// reply goes no further down the table.
constexpr uint8_t kNoAnswer = 0xFF;
constexpr uint8_t kNoModeFound = 0x00;

// --- baud probe -----------------------------------------------------------------------

constexpr size_t kProbedRateHigh = 4;
constexpr size_t kProbedRateLow = 5;

struct ProbedRate {
    uint8_t high, low;
    int shown;
};
// 47 18 is shown as 18200, as the controller's bus probe reports it.
constexpr ProbedRate kProbedRates[] = {
    {0x12, 0xC0, 4800},  {0x25, 0x80, 9600},  {0x38, 0x40, 14400}, {0x47, 0x18, 18200},
    {0x96, 0x00, 38400}, {0xDA, 0xC0, 56000}, {0xE1, 0x00, 57600},
};

}  // namespace

Next OnModeSearchReply(std::span<const uint8_t> reply) {
    if (reply.size() <= kFoundMode) return Next::Continue;
    const uint8_t address = reply[kFoundAddress];
    const uint8_t mode = reply[kFoundMode];
    if (mode == kNoAnswer) return Next::Continue;
    g_ModeSearchRetries = 0;
    if (mode == kNoModeFound) return Next::Stop;
    char text[64];
    std::snprintf(text, sizeof text, "模式: %03d 地址: %03d", mode, address);
    g_AirConTabDlg.Item(Dialog2::kModeSearchLabel).SetText(text);
    return Next::Continue;
}

Next OnAirconStatusReply(std::span<const uint8_t> reply) {
    if (reply.size() < framing::kAirconStatusSize) return Next::Continue;
    if (reply[kUnitByte] == aircon::kUnitGlobal) ShowGlobalStatus(reply);
    ApplyByModel(reply);
    return Next::Continue;
}

Next OnBaudProbeReply(std::span<const uint8_t> reply) {
    if (reply.size() < framing::kBaudProbeSize) return Next::Continue;
    for (const ProbedRate& rate : kProbedRates) {
        if (reply[kProbedRateHigh] == rate.high && reply[kProbedRateLow] == rate.low) {
            g_AirtestDlg.Item(CAirtestDialog::kRateLabel).SetText(std::to_string(rate.shown));
            break;
        }
    }
    return Next::Continue;
}

Next OnAcBusMonitorFrame(std::span<const uint8_t> reply) {
    // The test's running state is not consulted: whatever is forwarded is logged.
    airtest::LogFrame(reply);
    return Next::Continue;
}

}  // namespace replies
