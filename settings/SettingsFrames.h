// The frames of the global settings and device information tabs and of the
// DMX and LED tests. Each sender writes only the bytes it names into its
// shared buffer and sends the buffer whole (link/Protocol.h SendFrame); every
// other byte goes out as the last frame or reply of that buffer left it. A
// value outside its range sends nothing and returns 0; otherwise the result
// is what the write returned.
#pragma once

#include <cstddef>
#include <cstdint>

namespace settings {

// --- DMX timing (FE), 10 bytes in g_CommandFrame10 -----------------------------
// FA 0A FE model 01 byte-interval 01 frame-interval 00: both intervals, 0 to
// 200 (microseconds between bytes, milliseconds between frames), every time.
int SendDmxTiming(int byteInterval, int frameInterval);
// FA 0A FE model 00 FF 00 FF 00: the controller answers with its intervals.
int SendDmxTimingQuery();

// --- device information ------------------------------------------------------
// All five items, each answered by a reply of its own: FA 08 DB model FF FF
// FF in g_RequestFrame; in network mode FA 0A DB model FF FF FF in
// g_CommandFrame10, bytes 7 and 8 as the last 10-byte frame left them.
int RequestDeviceInfo(bool networkMode);

// --- lamp tests, 8 bytes in g_RequestFrame -------------------------------------
// FA 08 DC (all on) or DD (all off), model; bytes 4 to 6 as the last request
// left them.
int SendAllOnTest();
int SendAllOffTest();

// --- DMX channel test ----------------------------------------------------------
// The test speaks the older scene library's page select and step record
// (libraries/LibraryFrames.h) with this mode in [4]; the controller's
// answers FD 40 F2 and FD 40 F1 carry it back.
inline constexpr uint8_t DMX_TEST_MODE = 0x10;
inline constexpr int kDmxTestPages = 10;
inline constexpr int kDmxTestChannels = 20;
// FA 08 F2 model 10 01 page in g_RequestFrame: the controller answers with
// the page's 20 channel values. Pages 1 to 10.
int SendDmxTestPageSelect(int page);
// The 64-byte channel frame in g_LightStepFrame: FA 40 F1 model 10 01 page,
// FF FF at 30 and 31, 55 FF at 61 and 62, and channel slot k (0 to 19) of
// the page at byte 10 + k. `slot` -1 changes no channel (the page as the
// buffer holds it is sent again); kAllChannels sets all 20 to `value`.
inline constexpr int kNoChannel = -1;
inline constexpr int kAllChannels = kDmxTestChannels;
int SendDmxTestChannels(int page, int slot, uint8_t value);

// --- LED decoder test, 64 bytes in g_DataFrame64 ------------------------------
// Channel k (0 to 14) is LED k / 3 + 1, colour k % 3 (red, green, blue).
inline constexpr int kLedTestChannels = 15;
inline constexpr int kLedLevelMax = 100;
// Channel k's switch at kFirstSwitchByte + k, its level at kFirstLevelByte +
// k. A switch byte is kLedSwitchOn + the switch list's item: 0A "开", 0B "关".
inline constexpr size_t kFirstSwitchByte = 5;
inline constexpr size_t kFirstLevelByte = 23;
inline constexpr uint8_t kLedSwitchOn = 0x0A;
inline constexpr int kLedSwitchStates = 2;
// The opening state: FA 40 EC model FF, 0A (on) in bytes 5 to 22, levels 0
// in bytes 23 to 40; bytes 41 to 62 as the buffer holds them.
int SendLedTestOpening();
// Switch `index` (0 "开", 1 "关") of channel k, with its level (0 to 100):
// bytes 0 to 4, 5 + k, 20 to 22 and 23 + k.
int SendLedTestSwitch(int channel, int index, int level);
// The level (0 to 100) of channel k: bytes 0, 2, 20 to 22 and 23 + k; the
// length, model and byte 4 stay as the opening frame left them.
int SendLedTestLevel(int channel, int level);

}  // namespace settings
