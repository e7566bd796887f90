// The central-control frames, each sent by a named sender: the command read
// (0xD3) and the learn request (0xD4) in g_RequestFrame, the code-table row
// write, erase and cheer/boo switch (0xD2) in g_CodeTableFrame, the command
// test (EA 05 E1, no checksum, no transmit clear) in g_CentralTestFrame, and
// the amplifier keys' whole table (0xD7) in g_IrCodeBlockFrame.
//
// The central-control box keeps a code table for each of 202 commands, the
// rows of the command list, and the 11 infrared keys of the amplifier's
// multi-code mode, addressed by their key codes 0xF1 to 0xFB. A command index
// outside 0 to 201 (the command list without a selection), a key code
// outside its range, a row the frame does not take or more codes than the
// row holds send nothing and return 0; otherwise each returns what the write
// returned. No sender waits for an answer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace central {

inline constexpr int kCommandCount = 202;
constexpr bool IsCommand(int index) { return index >= 0 && index < kCommandCount; }

// The amplifier keys, "升调+5：" (0xF1) down to "降调-5：" (0xFB).
inline constexpr int kKeyCount = 11;
inline constexpr uint8_t kFirstKey = 0xF1;
inline constexpr uint8_t kLastKey = 0xFB;
constexpr bool IsKey(int code) { return code >= kFirstKey && code <= kLastKey; }
// Byte 4 of the requests, the writes and the replies: the command index or
// the key; byte 5 the row. A learn reply that names neither a command nor a
// key carries kNoTarget.
inline constexpr size_t kTargetByte = 4;
inline constexpr size_t kRowByte = 5;
inline constexpr uint8_t kNoTarget = 0xF0;

// Byte 5: the row of a command's entry.
inline constexpr uint8_t CODE_ROW_LEAVE_LEARNING = 0;  // in a learn request only
inline constexpr uint8_t CODE_ROW_WALL_PANEL_1 = 1;
inline constexpr uint8_t CODE_ROW_WALL_PANEL_2 = 2;
inline constexpr uint8_t CODE_ROW_WALL_PANEL_3 = 3;
inline constexpr uint8_t CODE_ROW_WALL_PANEL_4 = 4;
inline constexpr uint8_t CODE_ROW_IR = 5;  // also every amplifier key
inline constexpr uint8_t CODE_ROW_SERIAL_UPLINK = 6;
inline constexpr uint8_t CODE_ROW_SERIAL_DOWNLINK = 7;
inline constexpr uint8_t CODE_ROW_CHEER_BOO = 8;
// Byte 6 of an erase: this plus the row.
inline constexpr uint8_t CODE_ERASE_TAG = 0xC0;

// How many code bytes a row holds: 4 infrared, 5 a wall panel, 12 a serial
// string; 0 for a row that holds no codes.
size_t CodesOfRow(uint8_t row);
// A four-byte code of all FF: nothing is stored.
inline constexpr uint8_t kNoCodeByte = 0xFF;
inline constexpr size_t kIrCodeBytes = 4;

// The code table of all 11 keys in the 0xD7 frame and in the replies FD 40
// D6 and D7, from kKeyTableByte: key k (0xF1 + k) at 4k.
inline constexpr size_t kKeyTableByte = 6;
inline constexpr size_t kKeyTableBytes = kKeyCount * kIrCodeBytes;
using KeyTable = std::array<uint8_t, kKeyTableBytes>;

// --- code boxes -------------------------------------------------------------
// One code byte from a box: two hexadecimal digits (either case) give their
// value, anything else 0. A box holding a single character gives 0 too: it
// names no byte, and the byte must not be left to what the frame held.
uint8_t CodeByteOfBox(std::string_view text);
// The code of a row of boxes: one byte per box from the left, up to the
// first empty box; the boxes after it are not read.
std::vector<uint8_t> CodesOfBoxes(std::span<const std::string> texts);

// --- the central-control tab: the selected command ----------------------------
// FA 08 D3 model command [5] [6] sum: bytes 5 and 6 as the last request left them.
int RequestCodes(int command);
// FA 08 D4 model command row [6] sum: row CODE_ROW_IR or
// CODE_ROW_WALL_PANEL_1 starts learning, CODE_ROW_LEAVE_LEARNING leaves it.
int SendLearn(int command, uint8_t row);
// FA 14 D2 model command row n codes... sum: the infrared, wall-panel-1,
// uplink or downlink row; bytes after the codes as g_CodeTableFrame held
// them (the last code-table frame or learned code).
int SendCodeWrite(int command, uint8_t row, std::span<const uint8_t> codes);
// FA 14 D2 model command row C0+row, twelve zeros, sum.
int SendCodeErase(int command, uint8_t row);
// FA 14 D2 model command 08 02 cheer boo, bytes 9 to 18 as held, sum. Each
// switch is its list's row, 0 off and 1 on, or for a list without a
// selection the byte the controller reported; nothing for a switch past a byte.
int SendCheerBoo(int command, int cheer, int boo);
// EA 05 E1 command FF: the controller runs the command.
int SendCommandTest(int command);

// --- the amplifier multi-code dialog: a key -----------------------------------
// The dialog's frames carry in byte 3 the model byte of the last request
// frame, as the read that showed the central-control tab left it.
// FA 08 D4 model key 05 [6] sum.
int SendKeyLearn(int key);
// FA 14 D2 model key 05 n codes... sum (at most four codes).
int SendKeyWrite(int key, std::span<const uint8_t> codes);
// FA 14 D2 model key 05 C5, twelve zeros, sum.
int SendKeyErase(int key);
// FA 40 D7 model 00 05, the 44 code bytes, thirteen zeros, sum; from a
// 64-byte buffer no other frame uses.
int SendKeyTable(const KeyTable& codes);

}  // namespace central
