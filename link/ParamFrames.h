// The pages' writes of the system parameters (the 20-byte parameter frame,
// g_SystemParamFrame), declared below the pages so that the scene, central-
// control and settings pages call them without the reply side. Their code is
// the reply side's (replies/SystemParams.cpp): each writes over the
// controller's last parameter reply, which that side keeps, and takes the
// normal speed from the settings page's baud row. The speed frames of the
// transfers and the reply are in replies/SystemParams.h.
#pragma once

#include <cstdint>

namespace params {

// Each writes FA into byte 0, D0 into byte 2 and only its own bytes of
// g_SystemParamFrame, sums, and sends the 20 bytes with the transmit clear;
// every other byte goes out as the controller last reported it. Byte 5 too:
// all but the baud choice write there the speed code of the controller's last
// parameter reply, or the normal one after a later return to normal speed
// (SendReturnSpeed, SetPortToNormalSpeed of replies/SystemParams.h; the normal speed of the settings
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
