// The system parameters: the 20-byte parameter frame (g_SystemParamFrame),
// its reply with the speed switch, the DMX-timing reply, and the speed
// frames every block transfer starts and ends with. The pages' parameter
// writes are declared below the pages (link/ParamFrames.h); their code is
// here, beside the reply whose bytes they write over.
#pragma once

#include <cstdint>

#include "link/ParamFrames.h"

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

// The link went down: the speed the last controller reported no longer holds.
void ForgetReportedSpeed();

}  // namespace params
