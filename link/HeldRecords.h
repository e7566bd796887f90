// Which record each edit buffer holds. An editor patches a few bytes of the
// last record received and sends it back, so a buffer must hold a record of
// the very thing the editor edits, received since the editor opened: a reply
// of another kind, or of another scene, or one left from before, must never
// go out as this editor's edit. Every reply copied over an edit buffer is
// noted here with what it is of and a number in the order replies arrived;
// the senders of the edits check it under the frame lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace records {

enum class Held : uint8_t {
    Nothing,       // zeros, or a record no editor may send back
    SceneRecord,   // FD 5F 31/32: key is its scene
    EffectRecord,  // FD 36 33/34: key is its scene
    // Library steps (FD 40 ..): key is the mode as the library's frames
    // carry it, scene 0 to 15, voice-side 1 to 8.
    SceneLibraryStep,     // FD 40 21/22
    VoiceLibraryStep,     // FD 40 25/27
    LearnedStep,          // FD 40 9E/9F: either library's, told apart by nothing but the editor that asked
    OldSceneLibraryStep,  // FD 40 F1/F2 (the DMX test's too, as mode 0x10)
    OldVoiceLibraryStep,  // FD 40 F5/F7
    ProgramStep,          // FD 5F 35/36: key is its mode (1 to 6 voice, 7 cheer, 8 boo)
    OldSceneBlock,        // FD 40 C1/C2: key is its scene
    SceneSwitches,        // FD 14 C8/CA: key is its scene
};

struct HeldRecord {
    Held kind = Held::Nothing;
    int key = -1;          // what the record is of (see Held); -1 for Nothing
    uint64_t arrival = 0;  // 0: never arrived
    bool operator==(const HeldRecord&) const = default;
};

// The buffers records are edited in.
enum class Buffer : uint8_t {
    Program,     // g_ProgramFrame: the scene record of the open dialog, or a program step
    UpperLimit,  // g_UpperLimitFrame: scene 26 as the dimming dialog read it
    Effect,      // g_SceneEffectFrame
    LightStep,   // g_LightStepFrame: the library step the open library editor shows
    // g_DataFrame64 and g_CommandFrame20 are also where other frames are
    // built (the LED test, the library steps and copies), by senders that
    // note nothing here: a record in them counts only while the bytes still
    // carry its head, the length byte and a command of its family.
    OldSceneBlock,  // g_DataFrame64: [1] 0x40, [2] 0xC1 or 0xC2
    Switches,       // g_CommandFrame20: [1] 0x14, [2] 0xC8 or 0xCA
};
inline constexpr size_t kBuffers = 6;

// What a buffer holds now (takes the frame lock).
HeldRecord HeldIn(Buffer buffer);
// The number the next reply will get: an editor takes it when it opens, and
// its edits go out only over a record numbered from it on.
uint64_t NextArrival();

// Copies a reply over its buffer, whole, under the frame lock, and notes it
// as a record of `kind` of `key` (Held::Nothing for a record of another
// kind). A reply of another size copies nothing.
void CopyIn(Buffer buffer, std::span<const uint8_t> reply, Held kind, int key);
// Under the frame lock already: what a buffer holds, for the send path's own
// checks, and a buffer a sender rebuilt into something no editor may send.
HeldRecord HeldInLocked(Buffer buffer);
void ForgetHeldLocked(Buffer buffer);

}  // namespace records
