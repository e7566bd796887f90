// The controller protocol: command bytes, the shared frame buffers, the
// pending-request codes and the one send path every sender uses.
//
// Frames are built by index into std::array buffers, high byte first. A
// command frame is FA, total length, command, device model, parameters and
// the 8-bit sum of all bytes before it in its last byte.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>

#include "link/BlockRecord.h"

// --- command bytes (byte [2] of a command frame) ------------------------------
inline constexpr uint8_t CMD_MODE_SEARCH = 0x0A;
inline constexpr uint8_t CMD_SCENE_LIB_STEP = 0x21;
inline constexpr uint8_t CMD_SCENE_LIB_SELECT = 0x22;
inline constexpr uint8_t CMD_SCENE_LIB_STEPS_READ = 0x23;
inline constexpr uint8_t CMD_SCENE_LIB_STEPS_WRITE = 0x24;
inline constexpr uint8_t CMD_VOICE_LIB_SELECT = 0x25;
inline constexpr uint8_t CMD_VOICE_LIB_STEP = 0x27;
inline constexpr uint8_t CMD_VOICE_LIB_STEPS_READ = 0x28;
inline constexpr uint8_t CMD_VOICE_LIB_STEPS_WRITE = 0x29;
inline constexpr uint8_t CMD_LIB_COPY = 0x2B;
inline constexpr uint8_t CMD_LIB_FILL = 0x2C;
inline constexpr uint8_t CMD_FIXTURE_RECORD = 0x2F;
inline constexpr uint8_t CMD_SCENE_READ = 0x31;
inline constexpr uint8_t CMD_SCENE_WRITE = 0x32;
inline constexpr uint8_t CMD_SCENE_EFFECT_READ = 0x33;
inline constexpr uint8_t CMD_SCENE_EFFECT_WRITE = 0x34;
inline constexpr uint8_t CMD_PROGRAM_STEP_READ = 0x35;
inline constexpr uint8_t CMD_PROGRAM_STEP_WRITE = 0x36;
inline constexpr uint8_t CMD_LIB_BLOCK_READ = 0x41;
inline constexpr uint8_t CMD_VOICE_LIB_CHANNELS = 0x70;
inline constexpr uint8_t CMD_VOICE_LIB_CHANNELS_READ = 0x71;
inline constexpr uint8_t CMD_CONFIG_BLOCK_READ = 0x81;
inline constexpr uint8_t CMD_CONFIG_BACKUP_START = 0x82;
inline constexpr uint8_t CMD_OLD_LIB_STEP_ECHO = 0x92;
inline constexpr uint8_t CMD_OLD_LIB_COPY = 0x9B;
inline constexpr uint8_t CMD_OLD_LIB_FILL = 0x9C;
inline constexpr uint8_t CMD_LEARN_START = 0x9E;
inline constexpr uint8_t CMD_LEARN_EXIT = 0x9F;
inline constexpr uint8_t CMD_SCENE_COPY = 0xC0;
inline constexpr uint8_t CMD_OLD_SCENE_BLOCK_READ = 0xC1;
inline constexpr uint8_t CMD_OLD_SCENE_BLOCK_WRITE = 0xC2;
inline constexpr uint8_t CMD_DISCONNECT = 0xC3;
inline constexpr uint8_t CMD_OLD_SCENE_COPY = 0xC4;
inline constexpr uint8_t CMD_OLD_BACKUP_READ = 0xC6;
inline constexpr uint8_t CMD_OLD_RESTORE_WRITE = 0xC7;
inline constexpr uint8_t CMD_SCENE_SWITCHES = 0xC8;
inline constexpr uint8_t CMD_CONNECT = 0xC9;
inline constexpr uint8_t CMD_OLD_SCENE_FOLLOWUP_READ = 0xCA;
inline constexpr uint8_t CMD_OLD_BACKUP_COUNT = 0xCB;
inline constexpr uint8_t CMD_SYS_PARAMS_WRITE = 0xD0;
inline constexpr uint8_t CMD_CODE_TABLE = 0xD2;
inline constexpr uint8_t CMD_CENTRAL_GROUP = 0xD3;
inline constexpr uint8_t CMD_CODE_LEARN = 0xD4;
inline constexpr uint8_t CMD_SYS_PARAMS_READ = 0xD5;
inline constexpr uint8_t CMD_IR_MULTICODE = 0xD6;
inline constexpr uint8_t CMD_IR_CODE_BLOCK = 0xD7;
inline constexpr uint8_t CMD_RESTART = 0xD9;
inline constexpr uint8_t CMD_DEVICE_INFO = 0xDB;
inline constexpr uint8_t CMD_ALL_ON_TEST = 0xDC;
inline constexpr uint8_t CMD_ALL_OFF_TEST = 0xDD;
inline constexpr uint8_t CMD_PROGRAM_STEP_TEST = 0xE0;
inline constexpr uint8_t CMD_PROGRAM_FOLLOWUP_READ = 0xE2;
inline constexpr uint8_t CMD_LED_TEST = 0xEC;
inline constexpr uint8_t CMD_GRADIENT_TEST = 0xED;
inline constexpr uint8_t CMD_SCENE_LIB_TEST = 0xF0;
inline constexpr uint8_t CMD_OLD_SCENE_LIB_STEP = 0xF1;
inline constexpr uint8_t CMD_OLD_SCENE_LIB_SELECT = 0xF2;
inline constexpr uint8_t CMD_OLD_SCENE_LIB_FOLLOWUP_READ = 0xF3;
inline constexpr uint8_t CMD_OLD_SCENE_LIB_STEPS_WRITE = 0xF4;
inline constexpr uint8_t CMD_OLD_VOICE_LIB_SELECT = 0xF5;
inline constexpr uint8_t CMD_VOICE_LIB_TEST = 0xF6;
inline constexpr uint8_t CMD_OLD_VOICE_LIB_STEP = 0xF7;
inline constexpr uint8_t CMD_OLD_VOICE_LIB_STEPS_READ = 0xF8;
inline constexpr uint8_t CMD_OLD_VOICE_LIB_STEPS_WRITE = 0xF9;
inline constexpr uint8_t CMD_DMX_TIMING = 0xFE;
// Only in a reply: the batch learning's progress, FD 0A 9D.
inline constexpr uint8_t CMD_LEARN_PROGRESS = 0x9D;
// Not command frames: the kind byte [6] of the block records the PC sends
// during a load.
inline constexpr uint8_t CMD_LIB_BLOCK_WRITE = 0x40;
inline constexpr uint8_t CMD_CONFIG_BLOCK_WRITE = 0x80;

// --- speed codes (byte [5] of the system-parameter frame) -----------------------
// The controller's serial speed. The tool sends the normal speeds and the two
// transfer speeds; the older transfer speeds are acted on when a reply
// carries them.
inline constexpr uint8_t SPEED_CODE_4800 = 0x48;   // normal speed "4800"
inline constexpr uint8_t SPEED_CODE_9600 = 0x96;   // normal speed "9600"
inline constexpr uint8_t SPEED_CODE_14400 = 0xA1;  // older transfers
inline constexpr uint8_t SPEED_CODE_19200 = 0xA2;
inline constexpr uint8_t SPEED_CODE_38400 = 0xA3;
inline constexpr uint8_t SPEED_CODE_56000 = 0xA4;
inline constexpr uint8_t SPEED_CODE_LOW = 0xA5;   // transfer speed "低速", 38400 baud
inline constexpr uint8_t SPEED_CODE_HIGH = 0xA6;  // transfer speed "高速", 115200 baud

// --- frame heads ---------------------------------------------------------------
inline constexpr uint8_t FRAME_COMMAND = 0xFA;       // PC to controller
inline constexpr uint8_t FRAME_REPLY = 0xFD;         // controller to PC
inline constexpr uint8_t FRAME_SCENE_RECALL = 0xFB;  // FB nn C0, FB 19 B1 / B0
inline constexpr uint8_t FRAME_AIRCON = 0xCF;        // CF unit b2..b7 B0
inline constexpr uint8_t FRAME_CENTRAL_TEST = 0xEA;  // EA 05 E1 nn FF

// The serial connect frame; written with its sum already in place.
inline constexpr std::array<uint8_t, 8> kConnectFrame{FRAME_COMMAND, 0x08, CMD_CONNECT, 0x00, 0x20, 0x00, 0x00, 0xEB};

// A head byte the sender leaves as its buffer holds it: the frame goes back
// over a reply it copied, or keeps what the last send from the buffer wrote.
inline constexpr std::nullopt_t kHeadAsHeld = std::nullopt;

// Writes the head of a command frame into bytes 0 to 3: FA, the frame's
// length, the command and the device model. A length or model given as
// kHeadAsHeld is not written.
inline void WriteCommandHead(std::span<uint8_t> frame, std::optional<size_t> length, uint8_t command,
                             std::optional<uint8_t> model) {
    frame[0] = FRAME_COMMAND;
    if (length) frame[1] = static_cast<uint8_t>(*length);
    frame[2] = command;
    if (model) frame[3] = *model;
}

// The head of a request whose bytes 4 to 6 hold one value (FF where the
// request asks nothing of them).
inline void WriteEvenRequest(std::span<uint8_t> frame, size_t length, uint8_t command, uint8_t model, uint8_t value) {
    WriteCommandHead(frame, length, command, model);
    std::fill_n(frame.begin() + 4, 3, value);
}

// --- frame buffers ---------------------------------------------------------------
// One buffer per frame size and use, shared by every sender of that frame.
// A sender writes only the bytes it sets; the others keep what the last
// send from that buffer left there. All start as zeros.
extern std::array<uint8_t, 8> g_RequestFrame;
extern std::array<uint8_t, 10> g_CommandFrame10;
extern std::array<uint8_t, 20> g_SystemParamFrame;
extern std::array<uint8_t, 20> g_CommandFrame20;      // 0x2B, 0x9B, 0xC0, 0xC8
extern std::array<uint8_t, 20> g_CodeTableFrame;      // 0xD2
extern std::array<uint8_t, 35> g_ChannelEnableFrame;  // 0x70
extern std::array<uint8_t, 54> g_SceneEffectFrame;    // 0x34
extern std::array<uint8_t, 64> g_LightStepFrame;      // 0x21, 0x27, 0xF1, 0xF7, 0x2F
extern std::array<uint8_t, 64> g_DataFrame64;         // 0xC2, 0xEC, 0xF1
extern std::array<uint8_t, 64> g_DimmingLimitFrame;   // 0xC2 of scene 26, as received
extern std::array<uint8_t, 64> g_StepEchoFrame;       // 0x92, re-sent step record
extern std::array<uint8_t, 64> g_SceneCopyFrame;      // 0xC2, the older scene block re-sent
extern std::array<uint8_t, 64> g_IrCodeBlockFrame;    // 0xD7
extern std::array<uint8_t, 72> g_LegacyConfigRecord;  // 0xC7
extern std::array<uint8_t, 95> g_ProgramFrame;        // 0x32, 0x36
extern std::array<uint8_t, 95> g_UpperLimitFrame;     // 0x32 of scene 26
extern std::array<uint8_t, 16> g_RdmFrame;
extern std::array<uint8_t, 9> g_AirconFrame;
extern std::array<uint8_t, 3> g_SceneRecallFrame;
extern std::array<uint8_t, 5> g_CentralTestFrame;
extern std::array<uint8_t, 527> g_BlockRecord;

// --- pending request ---------------------------------------------------------------
// Tells the dispatcher and the watch thread how to place a reply that its
// command byte alone does not place. Set by senders, never waited for.
extern std::atomic<int> g_PendingRequest;

// The device-model byte of the connected controller (0 until the first
// connect reply): byte [3] of every command frame but the connect frame.
extern std::atomic<uint8_t> g_DeviceModel;

inline constexpr int PENDING_NONE = 0;
inline constexpr int PENDING_BACKUP = 30;             // the speed reply starts the backup
inline constexpr int PENDING_LOAD = 31;               // the speed reply starts the load
inline constexpr int PENDING_LOAD_LAST = 50;          // the next acknowledgement ends the load
inline constexpr int PENDING_UPPER_LIMIT = 100;       // scene 26 is the upper-limit record
inline constexpr int PENDING_OTHER = 300;             // only replaces an earlier code
inline constexpr int PENDING_SCENE_BUTTON = 1000;     // + recall code 0..24, 26..36
inline constexpr int PENDING_OLD_PAGE_SELECT = 3000;  // the watch thread sends 0xF2
inline constexpr int PENDING_CHEER_SETTINGS = 3005;
inline constexpr int PENDING_MULTICODE_SETTINGS = 3006;

// --- sending ---------------------------------------------------------------
enum SendFlags : unsigned {
    SEND_DEFAULT = 0,            // checksum into the last byte, clear after the write
    SEND_NO_CHECKSUM = 1u << 0,  // the frame has none, or carries its own already
    SEND_NO_CLEAR = 1u << 1,     // the sender writes without the transmit clear
};

// Writes the bytes the sender sets; gets the whole buffer.
using FrameFill = std::function<void(std::span<uint8_t> frame)>;

// One send, as a single step that no other send interleaves with, from any
// thread: fill, the checksum of bytes 0..length-2 into byte length-1,
// ComLink::WritePort of the first `length` bytes, the transmit clear. The
// fill must not send. Returns what WritePort returned; a length of 0 or
// beyond the buffer sends nothing and returns 0.
int SendFrame(std::span<uint8_t> buffer, size_t length, unsigned flags, const FrameFill& fill = {});

// The same, for a sender that may find, under the lock, that the buffer
// holds nothing it may send: a fill that returns false sends nothing (it
// must then leave the buffer as it found it), and the result is 0.
using CheckedFrameFill = std::function<bool(std::span<uint8_t> frame)>;
int SendFrameIf(std::span<uint8_t> buffer, size_t length, unsigned flags, const CheckedFrameFill& fill);

// The last request, g_RequestFrame, once more as it stands: no new sum, no
// clear. For an answer lost or spoilt on the line.
int RepeatRequest();

// Holds off every send while a caller changes a frame buffer outside a send
// (a reply copied over the record that the page later sends back). Never
// call SendFrame while holding it.
std::unique_lock<std::mutex> LockFrames();
