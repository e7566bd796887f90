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
// SPEED_CODE_4800. Returns what the write returned.
int SendReturnSpeed(ReturnSpeedFrame how = {});

// Sets the port to the normal speed itself: 9600 baud when the baud row is 1
// (it stays 1), else 4800 baud and the row becomes 0; then the main window's
// controls are refreshed from its members (UpdateData(false)).
void SetPortToNormalSpeed();

// The speed request that starts a block transfer: bytes 0 and 2 := FA, D0;
// byte 5 := SPEED_CODE_HIGH when `high`, else SPEED_CODE_LOW; with `length`
// byte 1 := 0x14, with `model` byte 3 := g_DeviceModel; the sum; 20 bytes and
// the transmit clear. The controller's reply carries the code, the port
// follows it, and the reply handler sends the transfer's first frame.
int SendSpeedRequest(bool high, bool length, bool model);

}  // namespace params
