// The air-conditioner tab: two units and their power-on defaults, the
// fan-coil type, the central air-conditioning protocol and the exhaust fan.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/ui/Dialog.h"

class Dialog2 : public ui::Dialog {
public:
    // Controls the page sets up itself.
    enum ControlId : int {
        kExhaust2Button = 1452,
        kCentralModeLabel = 1463,
        kProtocolList = 1457,
        kWallPanelTemperatureRadio = 1458,
        kAcTemperatureRadio = 1459,
        kFanCoilTypeList = 1368,
        kSetTemperature1List = 1369,
        kSetTemperature2List = 1370,
        kExhaust1Picture = 1599,
        kExhaust2Picture = 1600,
        kSplitAcTestButton = 1814,
        kWallPanelTemperatureLabel = 1823,
        kInstructionsButton = 1894,
        kAddressLabel = 1895,
        kAddressList = 1896,
    };
    // Picture resources of the exhaust fan.
    static constexpr int kRunningFanPicture = 147;
    static constexpr int kStillFanPicture = 148;

    Dialog2();

    bool OnInitDialog() override;
};

extern Dialog2 g_AirConTabDlg;

// Air-conditioner state the reply dispatcher keeps for the page's handlers
// and the instruction pages.
// Whether the power-on default may be stored: 0 once the controller reports a
// stored default, 1 after "取消开机默认值" or a status without one.
extern std::atomic<int> g_PowerOnDefaultCleared;
// Control mode of the last global status: 1 independent, 2 synchronised, 0 before the first.
extern std::atomic<int> g_AirconControlMode;
// Byte 6 of the last global status minus 1: the instruction sheet to show.
extern std::atomic<int> g_AirconTypeIndex;
// Retries of the running mode search.
extern std::atomic<int> g_ModeSearchRetries;
// The first eight bytes of the last global status, echoed by the address
// command. Read and written under LockFrames(), like the frame buffers.
extern std::array<uint8_t, 8> g_LastAirconReply;
