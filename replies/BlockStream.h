// What the two block-transfer streams share: the backup stream
// (BackupStream.cpp), which stores the records the controller sends, and the
// load stream (LoadStream.cpp), which sends the records of a file and follows
// the controller's acknowledgements. Both lay the record out by
// link/BlockRecord.h; this header adds the record in flight and the request
// as copies, the windows and controls a transfer shows itself in, and the
// steps every end takes. Only the streams and the transfers' starts
// (ConfigTransfer.cpp) include it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "link/BlockRecord.h"
#include "platform/ui/Dialog.h"
#include "replies/BlockTransfer.h"

namespace transfer::stream {

using Record = std::array<uint8_t, BLOCK_RECORD_SIZE>;
using Request = std::array<uint8_t, 8>;
using Patch = std::function<void(std::span<uint8_t> frame)>;

inline constexpr const StreamPauses& kPause = kStreamPauses;

// Record types.
inline constexpr uint8_t kTypeLights = BLOCK_KIND_LIGHTS;
inline constexpr uint8_t kTypeAircon = BLOCK_KIND_AIRCON;
inline constexpr uint8_t kTypeCentral = BLOCK_KIND_CENTRAL;
inline constexpr uint8_t kTypeLibrary = BLOCK_KIND_EFFECT_LIBRARY;
inline constexpr uint8_t kTypeFive = 5;  // kind-1 blocks 21 to 37 again, as blocks 1 to 17
inline constexpr uint8_t kTypeSix = 6;   // the last kind of a configuration backup

// --- windows and controls -----------------------------------------------------

// The controls a library editor shows a transfer in.
struct EditorControls {
    ui::Dialog* dialog;
    int blockText;
    int statusText;
    int backupButton;
    int loadButton;
};

EditorControls SceneEditor();
EditorControls VoiceEditor();
EditorControls OldSceneEditor();
EditorControls OldVoiceEditor();
// The editor of a transfer's source (link/TransferStarts.h); nothing for
// another number.
std::optional<EditorControls> EditorOf(int source);

// A control of the main window.
ui::Control Main(int id);

// The byte's two upper-case hex digits, as the block texts show a block.
std::string HexText(uint8_t value);

// --- the frames ---------------------------------------------------------------

// Copies of g_BlockRecord and g_RequestFrame, taken under LockFrames.
Record BlockRecordNow();
Request RequestNow();

// --- the ends -----------------------------------------------------------------

void CloseTransferFile();
// The older library editors' four transfer flags, all at once.
void ClearOlderFlags();
// The end's message, caption "提示".
void ShowEnd(const char* message);

}  // namespace transfer::stream
