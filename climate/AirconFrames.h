// The air-conditioner frames: the nine-byte CF .. B0 commands in
// g_AirconFrame (no checksum) and the mode search in g_CommandFrame10.
//
// The tab's commands write bytes 1 to 7 of g_AirconFrame and send all nine;
// bytes 0 and 8 are set by the senders that build a whole frame (the
// parameter read, the address and the bus-test frames), and the tab is only
// usable after the main window has sent the parameter read on showing it. A
// value outside its control's range sends nothing and returns 0; otherwise
// each returns what the write returned. No sender waits for an answer.
#pragma once

#include <array>
#include <cstdint>

namespace aircon {

inline constexpr uint8_t kFrameEnd = 0xB0;

// Byte 1: who the frame is for.
inline constexpr uint8_t kUnit1 = 0x01;
inline constexpr uint8_t kUnit2 = 0x02;
inline constexpr uint8_t kUnitGlobal = 0x0A;
inline constexpr uint8_t kUnitBusTest = 0x60;

// Byte 4 of a global command: what to do with the power-on default.
enum class Parameters : uint8_t {
    Read = 0x00,           // "读取参数"
    StoreDefault = 0x01,   // "设为开机默认值"
    CancelDefault = 0x02,  // "取消开机默认值"
    Factory = 0x03,        // "恢复出厂设置"
};

// Control modes (byte 2 of a global command and of the global status).
inline constexpr int kIndependent = 1;
inline constexpr int kSynchronised = 2;

// Temperature sources (byte 5 of a global command; 1 also in the status).
inline constexpr int kWallPanelSource = 1;
inline constexpr int kAirconSource = 2;
// Byte 3 of a temperature-source command: the value after the three fan-coil types.
inline constexpr uint8_t kTemperatureSourceKind = 0x04;

// Fan speeds "1档", "2档", "3档", "自动", "关机".
inline constexpr std::array<uint8_t, 5> kFanCodes{0x8A, 0x8B, 0x8C, 0x8D, 0x8E};
// Work modes 'j' "制冷", 'k' "制热", 'l' "送风".
inline constexpr std::array<uint8_t, 3> kWorkModes{0x6A, 0x6B, 0x6C};
// Exhaust states as the status reports them; the command sends the other one.
inline constexpr uint8_t kExhaustRunning = 0x50;  // 'P'
inline constexpr uint8_t kExhaustStopped = 0x51;  // 'Q'

inline constexpr int kFanCoilTypes = 3;
inline constexpr int kLowestSetTemperature = 18;
inline constexpr int kHighestSetTemperature = 30;
inline constexpr int kProtocolRows = 255;  // protocols 1 to 255
inline constexpr int kAddressRows = 255;   // addresses 0 to 254
// Address 0 goes out as this byte: the controller takes 0 for no address.
inline constexpr uint8_t kAddressZeroOnWire = 0xFF;

// The controller acts on a bus-test frame only when bytes 4 to 7 carry this
// pattern: two bytes, each followed by its one's complement.
inline constexpr std::array<uint8_t, 4> kBusTestPattern{0x5A, 0xA5, 0x3C, 0xC3};

// The mode search: FA 0A 0A model 55 AA, bytes 6 to 8 as the last 10-byte
// frame left them, the sum.
inline constexpr uint8_t kModeSearchMark[2]{0x55, 0xAA};

// CF 0A 00 00 00 00 00 00 B0, all nine bytes written.
int SendReadParameters();
// CF 0A 00 00 code 00 00 00 B0 (bytes 1 to 7).
int SendParameterCommand(Parameters what);
// Byte 2 := 1 independent or 2 synchronised.
int SendControlMode(int mode);
// Byte 3 := row + 1 of the fan-coil type list (rows 0 to 2).
int SendFanCoilType(int row);
// Byte 3 := 4, byte 5 := 1 wall panel or 2 air conditioner.
int SendTemperatureSource(int source);
// Byte 6 := row + 1 of the protocol list (rows 0 to 254).
int SendProtocol(int row);
// The whole frame: CF 0A, bytes 2, 4, 5 and 6 of the last global status
// (g_LastAirconReply), the address (row 0 as 0xFF) in byte 7, B0.
int SendAddress(int row);
// Unit 1 or 2, byte 4 := the fan code of the radio (0 "1档" to 4 "关机").
int SendFanSpeed(int unit, int radio);
// Unit 1, byte 3 := the work-mode letter of mode 0 "制冷", 1 "制热", 2 "送风".
int SendWorkMode(int mode);
// Unit 1 or 2, byte 6 := row + 18 (rows 0 to 12).
int SendSetTemperature(int unit, int row);
// Unit 1, byte 7 := 'Q' (stop) while the fan runs, else 'P' (start).
int SendExhaust(bool running);
// CF 60 01 FE pattern B0 and CF 60 00 FF pattern B0.
int SendBusTestStart();
int SendBusTestStop();
// The mode search in g_CommandFrame10, with g_DeviceModel.
int SendModeSearch();

}  // namespace aircon
