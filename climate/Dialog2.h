// The air-conditioner tab: two units and their power-on defaults, the
// fan-coil type, the central air-conditioning protocol and the exhaust fan.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/ui/Dialog.h"
#include "resources/ResourceIds.h"

class Dialog2 : public ui::Dialog {
public:
    enum ControlId : int {
        kReadParametersButton = 1453,   // "读取参数"
        kStoreDefaultButton = 1454,     // "设为开机默认值"
        kCancelDefaultButton = 1455,    // "取消开机默认值"
        kFactorySettingsButton = 1456,  // "恢复出厂设置"
        kIndependentRadio = 1447,       // "独立"
        kSynchronisedRadio = 1448,      // "同步（空调1与空调2参数同步）"
        kCoolingRadio = 1010,           // "制冷"
        kHeatingRadio = 1049,           // "制热"
        kFanOnlyRadio = 1050,           // "送风"
        kCurrentTemperature1Label = 1449,
        kCurrentTemperature2Label = 1450,
        kExhaust1Button = 1451,  // "排风1"
        kModeSearchButton = 1997,
        kModeSearchLabel = 1998,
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
    // The fan radios of each unit: "1档", "2档", "3档", "自动", "关机".
    static constexpr std::array<int, 5> kUnit1FanRadios{1051, 1052, 1053, 1054, 1055};
    static constexpr std::array<int, 5> kUnit2FanRadios{1056, 1057, 1058, 1059, 1060};
    // Labels of the template that nothing fills; hidden from the start.
    static constexpr std::array<int, 4> kUnusedLabels{1693, 1694, 1695, 1696};
    // The work-mode radios in the order of aircon::kWorkModes.
    static constexpr std::array<int, 3> kWorkModeRadios{kCoolingRadio, kHeatingRadio, kFanOnlyRadio};
    // Picture resources of the exhaust fan.
    static constexpr int kRunningFanPicture = resources::kRunningFanPicture;  // two frames, played
    static constexpr int kStillFanPicture = resources::kStillFanPicture;

    // Waits after the instruction pages have closed.
    static constexpr unsigned kInstructionsPauseMs = 100;

    Dialog2();

    bool OnInitDialog() override;
    // Enter on the page is swallowed.
    bool PreTranslateKey(int key) override;

    void OnReadParameters();
    void OnSetPowerOnDefault();
    void OnCancelPowerOnDefault();
    void OnFactorySettings();
    void OnIndependent();
    void OnSynchronised();
    void OnCooling();
    void OnHeating();
    void OnFanOnly();
    void OnUnit1FanRadio(int index);
    void OnUnit2FanRadio(int index);
    void OnFanCoilTypeChange();
    void OnSetTemperature1Change();
    void OnSetTemperature2Change();
    void OnProtocolChange();
    void OnWallPanelTemperature();
    void OnAcTemperature();
    void OnAcAddressChange();
    void OnExhaust1();
    void OnSplitAcTest();
    void OnInstructions();
    void OnModeSearch();

private:
    static const Entry<Dialog2> kMessageMap[];
};

extern Dialog2 g_AirConTabDlg;

// Air-conditioner state the reply dispatcher keeps for the page's handlers
// and the instruction pages.
// Whether the power-on default may be stored: 0 once the controller reports a
// stored default, 1 after "取消开机默认值" or a status without one.
extern std::atomic<int> g_PowerOnDefaultCleared;
// Control mode of the last global status: 1 independent, 2 synchronised, 0 before the first.
extern std::atomic<int> g_AirconControlMode;
// Byte 6 of the last global status minus 1: the instruction sheet to show;
// -1 until a global status has arrived.
extern std::atomic<int> g_AirconTypeIndex;
// Retries of the running mode search.
extern std::atomic<int> g_ModeSearchRetries;
// The first eight bytes of the last global status, echoed by the address
// command. Read and written under LockFrames(), like the frame buffers.
extern std::array<uint8_t, 8> g_LastAirconReply;
