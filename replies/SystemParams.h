// The system parameters: the 20-byte parameter frame (g_SystemParamFrame),
// its reply with the speed switch, the DMX-timing reply, and the speed
// frames every block transfer starts and ends with.
#pragma once

#include <cstdint>

namespace params {

// The port rate a speed code selects (SPEED_CODE_* in link/Protocol.h);
// 0 for a code that selects none.
unsigned BaudRateOfSpeedCode(uint8_t code);

// What a return-speed frame writes besides bytes 0 (FA), 2 (D0), 5 and the
// sum. Bytes it does not write go out as the controller last reported them.
struct ReturnSpeedFrame {
    bool length = false;  // byte 1 := 0x14
    bool model = false;   // byte 3 := g_DeviceModel
    bool purge = true;    // the transmit clear after the write
};
// Takes the controller back to its normal speed: byte 5 := SPEED_CODE_9600
// when the settings page's baud row (g_StaticSetDlg.m_BaudIndex) is 1, else
// SPEED_CODE_4800. From then the pages' writes carry that code in byte 5,
// whether or not the controller's answer arrives. Returns what the write
// returned.
int SendReturnSpeed(ReturnSpeedFrame how = {});

// Sets the port to the normal speed itself: 9600 baud when the baud row is 1
// (it stays 1), else 4800 baud and the row becomes 0; the settings page's
// baud list shows the row, then the main window's controls are refreshed
// from its members (UpdateData(false)). From then the pages' writes carry
// the normal code in byte 5. Returns what ComLink::SetBaudRate returned (1
// taken, 0 refused).
int SetPortToNormalSpeed();

// What a speed reply carries on once the port has followed the controller to
// a transfer speed: the first frame of the transfer that waits for it (a
// block-transfer speed, A5 or A6), or a configuration backup or load in the
// older 72-byte form (the older speeds A1 to A4).
void ContinueAtBlockTransferSpeed();
void ContinueAtOlderTransferSpeed();

// The speed request that starts a block transfer: bytes 0 and 2 := FA, D0;
// byte 5 := SPEED_CODE_HIGH when `high`, else SPEED_CODE_LOW; with `length`
// byte 1 := 0x14, with `model` byte 3 := g_DeviceModel; the sum; 20 bytes and
// the transmit clear. The controller's reply carries the code, the port
// follows it, and the reply handler sends the transfer's first frame.
int SendSpeedRequest(bool high, bool length, bool model);

// The main window's speed radios: byte 5 of g_SystemParamFrame := `code`
// (SPEED_CODE_HIGH or SPEED_CODE_LOW) under the frame lock. Nothing is sent.
void KeepTransferSpeedCode(uint8_t code);

// The read of the system parameters over the last request: byte 2 :=
// CMD_SYS_PARAMS_READ and the sum, 8 bytes of g_RequestFrame without the
// transmit clear; the other bytes go out as the last request left them.
// Returns what the write returned.
int SendParamsRead();

// --- the pages' parameter writes --------------------------------------------
// Each writes FA into byte 0, D0 into byte 2 and only its own bytes of
// g_SystemParamFrame, sums, and sends the 20 bytes with the transmit clear;
// every other byte goes out as the controller last reported it. Byte 5 too:
// all but the baud choice write there the speed code of the controller's last
// parameter reply, or the normal one after a later return to normal speed
// (SendReturnSpeed, SetPortToNormalSpeed; the normal speed of the settings
// page before any), as the main window's speed radios leave a transfer speed
// in the buffer, which would move the controller off the port's rate. A value outside its
// control's range sends nothing and returns 0; otherwise what the write
// returned.

// Central-control page.
int SendServiceCallMode(int mode);   // byte 6: 0 "仅复位", 1 "复位/呼叫"
int SendIrFrequency(int frequency);  // byte 8: 0 to 16 (trackbar position, or list row + 1)
int SendLightUpcodeMask(int mask);   // byte 9: 1 "屏蔽", 0 "开启"
int SendAcUpcodeMask(int mask);      // byte 10: 1 "屏蔽", 0 "开启"
int SendIrCodeMode(int multiCode);   // byte 11: 0 "单码", 1 "多码"
// The link went down: the speed the last controller reported no longer holds.
void ForgetReportedSpeed();

// Global settings page. Bytes 15 to 17 (and 18 for the DMX source) go out as
// 0xFF, which the controller takes as "unchanged".
int SendProtocolType(int row);     // byte 7 := row + 1 (rows 0 to 2 of the protocol-type list)
int SendNormalSpeed(int baudRow);  // byte 5 := 0x96 for row 1, 0x48 for row 0 (the baud-rate list)
int SendDmxSource(int row);        // byte 14 := row (0 "外置", 1 "内置")
// Bytes 14 to 17 := the rows of the DMX source, scene 1 mode, scene 2 mode
// (0 "单次", 1 "循环") and single-run exit time (0 to 60 s) lists; 18 := 0xFF.
int SendShakeSceneModes(int dmxSourceRow, int scene1ModeRow, int scene2ModeRow, int exitTimeRow);

// Shake-the-microphone controls of the scene programming dialog: bytes 1 and
// 3 := 0x14 and g_DeviceModel, 12 := the interval (0 to 60 s), 13 := the
// continuation switch, 14 to 18 := 0xFF.
enum class ShakeMicHold : uint8_t {
    Off = 0x00,        // "关"
    On = 0x01,         // "开"
    Unchanged = 0xFF,  // the interval list changed
};
int SendShakeMic(int interval, ShakeMicHold hold);

}  // namespace params
