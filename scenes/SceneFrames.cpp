/*
 * Builds and sends the scene commands: short recalls and requests written into a frame, and edits
 * that patch a record the controller sent earlier and return it whole. Edits pass through
 * SendChecked, which looks at what the buffer holds and patches it inside one send callback, under
 * the frame lock, so no other record can take its place in between. A refused send returns 0.
 * Several commands share a buffer, so each one writes the bytes it depends on or deliberately
 * keeps those already there. The dimming limits and scene copies build on the same checks.
 */
#include "scenes/SceneFrames.h"

#include <algorithm>
#include <array>
#include <functional>

#include "libraries/LibraryFrames.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"

namespace scenes {

namespace {

constexpr uint8_t kRecallTail = 0xC0;
// Brightness steps travel as a recall of this one scene; the tail byte gives the direction.
constexpr uint8_t kBrightnessScene = 0x19;
constexpr uint8_t kBrightnessUpTail = 0xB1;
constexpr uint8_t kBrightnessDownTail = 0xB0;
constexpr uint8_t kAllOnScene = 0x0C;
constexpr uint8_t kAllOffScene = 0x0B;
constexpr size_t kRecallSize = 3;
constexpr size_t kRequestSize = 8;
// A recall is three bytes long and has no place for a sum, so the send path must not add one.
constexpr unsigned kRecallFlags = SEND_NO_CHECKSUM | SEND_NO_CLEAR;

int SendRecall(uint8_t scene) {
    // All three bytes are written each time, so nothing in the result depends on the previous
    // recall.
    return SendFrame(g_SceneRecallFrame, kRecallSize, kRecallFlags, [scene](std::span<uint8_t> f) {
        f[0] = FRAME_SCENE_RECALL;
        f[1] = scene;
        f[2] = kRecallTail;
    });
}

int SendBrightness(uint8_t tail) {
    // A local frame: a brightness step leaves g_SceneRecallFrame, with the last recalled scene,
    // untouched.
    std::array<uint8_t, kRecallSize> frame{FRAME_SCENE_RECALL, kBrightnessScene, tail};
    return SendFrame(frame, kRecallSize, kRecallFlags);
}

int SendRequest(uint8_t command, int scene, bool clearParams) {
    // Tested before the cast below, which would cut a larger number down to some other scene.
    if (!IsScene(scene)) return 0;
    return SendFrame(g_RequestFrame, kRequestSize, SEND_DEFAULT, [=](std::span<uint8_t> f) {
        WriteCommandHead(f, kRequestSize, command, kHeadAsHeld);
        f[kSceneByte] = static_cast<uint8_t>(scene);
        // Bytes 5 and 6 may carry values of another command in this shared buffer;
        // RequestOldSceneModePage, for one, sets both to 1. Commands that don't ask for zeros send
        // them as they stand.
        if (clearParams) f[5] = f[6] = 0;
    });
}

// What a record buffer holds and where the edit may write.
struct RecordBuffer {
    records::Buffer buffer;
    // A view of the global buffer, not a copy: patches change the held record itself, so the next
    // edit builds on this one.
    std::span<uint8_t> bytes;
    records::Held kind;
    // Written only when the head asks for a length; the older block and the masks pass 0 and keep
    // the length they hold.
    uint8_t length;
    uint8_t command;
};

// Whether the held record is the one the edit may go out over: of its
// buffer's kind, and what else the editor asks of it.
using HeldCheck = std::function<bool(const records::HeldRecord&)>;

// Patches apply in order, so a later one sees what an earlier one did to the same byte: 0x0F with
// bits 0x30 set is 0x3F, and with bit 0x01 then cleared 0x3E. Indexes are not tested here;
// SendChecked does that first.
void Apply(std::span<uint8_t> f, std::span<const Patch> patches) {
    for (const Patch& p : patches) {
        switch (p.op) {
            case Patch::Op::Set:
                f[p.index] = p.value;
                break;
            case Patch::Op::SetBits:
                f[p.index] |= p.value;
                break;
            case Patch::Op::ClearBits:
                f[p.index] &= static_cast<uint8_t>(~p.value);
                break;
        }
    }
}

int SendChecked(const RecordBuffer& record, const HeldCheck& check, std::span<const Patch> patches, WriteHead head) {
    // The head (bytes 0 to 3) and the sum are the send path's; the rest is data.
    const size_t last = record.bytes.size() - 1;
    // One patch outside the data refuses the whole edit, so a record never goes out half changed.
    // An empty list passes and sends the record as it is.
    const bool inside = std::all_of(patches.begin(), patches.end(),
                                    [last](const Patch& p) { return p.index >= kSceneByte && p.index < last; });
    if (!inside) return 0;
    const unsigned flags = head.clear ? SEND_DEFAULT : SEND_NO_CLEAR;
    return SendFrameIf(record.bytes, record.bytes.size(), flags, [&](std::span<uint8_t> f) {
        const records::HeldRecord held = records::HeldInLocked(record.buffer);
        // Both tests come before the first write, so a refused edit leaves the buffer as it was.
        // The kind matters because a buffer can be refilled with something else between the click
        // and the send.
        if (held.kind != record.kind || !check(held)) return false;
        WriteCommandHead(f, head.length ? std::optional<size_t>(record.length) : kHeadAsHeld, record.command,
                         kHeadAsHeld);
        // The patches follow the head; as they cannot reach bytes 0 to 3, neither overwrites the
        // other.
        Apply(f, patches);
        return true;
    });
}

int SendEdit(const RecordBuffer& record, const Editor& editor, std::span<const Patch> patches, WriteHead head) {
    if (!IsScene(editor.scene)) return 0;
    return SendChecked(
        record,
        [&editor](const records::HeldRecord& held) {
            // The record must be of the editor's scene and must have come since it opened. With
            // openedAt 40, arrival 39 is refused and 40 accepted, so leftovers of an earlier
            // opening are not sent back.
            return held.key == editor.scene && held.arrival >= editor.openedAt;
        },
        patches, head);
}

// The scene of the older block g_DataFrame64 holds, under the frame lock.
std::optional<uint8_t> OldBlockSceneLocked() {
    // The kind is tested first, as the scene byte of a buffer holding anything else would mean
    // nothing. The caller must already hold the frame lock.
    if (records::HeldInLocked(records::Buffer::OldSceneBlock).kind != records::Held::OldSceneBlock) return std::nullopt;
    return g_DataFrame64[kSceneByte];
}

}  // namespace

int SendSceneRecall(int scene) {
    if (!IsButtonScene(scene)) return 0;
    return SendRecall(static_cast<uint8_t>(scene));
}

int SendAllOn() { return SendRecall(kAllOnScene); }
int SendAllOff() { return SendRecall(kAllOffScene); }
int SendBrightnessUp() { return SendBrightness(kBrightnessUpTail); }
int SendBrightnessDown() { return SendBrightness(kBrightnessDownTail); }

int RequestSceneRecord(int scene) { return SendRequest(CMD_SCENE_READ, scene, false); }
int RequestEffectRecord(int scene) { return SendRequest(CMD_SCENE_EFFECT_READ, scene, true); }

int RequestOldSceneBlock(int scene) { return SendRequest(CMD_OLD_SCENE_BLOCK_READ, scene, false); }

int RequestOldSceneFollowUp(int scene) { return SendRequest(CMD_OLD_SCENE_FOLLOWUP_READ, scene, true); }

// Turns the answer to a copy request into a write of the scene being edited. The answer must fill
// the frame exactly, or nothing is sent.
int SendOldSceneCopy(std::span<const uint8_t> copyReply) {
    if (copyReply.size() != g_SceneCopyFrame.size()) return 0;
    return SendFrameIf(g_SceneCopyFrame, g_SceneCopyFrame.size(), SEND_DEFAULT, [copyReply](std::span<uint8_t> f) {
        const std::optional<uint8_t> target = OldBlockSceneLocked();
        if (!target) return false;
        // The whole answer is copied first; the command and the scene byte are then written over
        // it. In the other order the copy would undo them.
        std::copy(copyReply.begin(), copyReply.end(), f.begin());
        WriteCommandHead(f, kHeadAsHeld, CMD_OLD_SCENE_BLOCK_WRITE, kHeadAsHeld);
        f[kSceneByte] = *target;
        return true;
    });
}

// The same step for the switch masks: the answer's bytes under the write command, with the scene
// taken from the older block held.
int SendOldCopySwitches(std::span<const uint8_t> maskReply) {
    if (maskReply.size() != g_CommandFrame20.size()) return 0;
    return SendFrameIf(g_CommandFrame20, g_CommandFrame20.size(), SEND_NO_CLEAR, [maskReply](std::span<uint8_t> f) {
        const std::optional<uint8_t> target = OldBlockSceneLocked();
        if (!target) return false;
        std::copy(maskReply.begin(), maskReply.end(), f.begin());
        WriteCommandHead(f, kHeadAsHeld, CMD_SCENE_SWITCHES, kHeadAsHeld);
        f[kSceneByte] = *target;
        return true;
    });
}

int SendOldCopyEffectSwitches(std::span<const uint8_t> effectReply) {
    if (effectReply.size() < kSwitchesSize) return 0;
    return SendFrame(g_SceneEffectFrame, g_SceneEffectFrame.size(), SEND_NO_CLEAR, [effectReply](std::span<uint8_t> f) {
        // The answer may be longer than the masks; only its first kSwitchesSize bytes are taken,
        // which the size test above guarantees are there.
        std::copy_n(effectReply.begin(), kSwitchesSize, f.begin());
        WriteCommandHead(f, kHeadAsHeld, CMD_SCENE_SWITCHES, kHeadAsHeld);
        // The buffer now holds a masks frame and no longer an effect record. Without this, a later
        // SendEffectRecordEdit could take these bytes for the record and patch them.
        records::ForgetHeldLocked(records::Buffer::Effect);
    });
}

int SendSceneRecordEdit(const Editor& editor, std::span<const Patch> patches, WriteHead head) {
    return SendEdit(
        {records::Buffer::Program, g_ProgramFrame, records::Held::SceneRecord, kSceneRecordLength, CMD_SCENE_WRITE},
        editor, patches, head);
}

// The same kind of record and command as SendSceneRecordEdit but in a buffer of its own, so the
// lower and upper limits can be held side by side.
int SendUpperLimitEdit(const Editor& editor, std::span<const Patch> patches, WriteHead head) {
    return SendEdit({records::Buffer::UpperLimit, g_UpperLimitFrame, records::Held::SceneRecord, kSceneRecordLength,
                     CMD_SCENE_WRITE},
                    editor, patches, head);
}

int SendEffectRecordEdit(const Editor& editor, std::span<const Patch> patches, WriteHead head) {
    return SendEdit({records::Buffer::Effect, g_SceneEffectFrame, records::Held::EffectRecord, kEffectRecordLength,
                     CMD_SCENE_EFFECT_WRITE},
                    editor, patches, head);
}

// --- the older scene editor ------------------------------------------------------------

std::optional<int> HeldOldBlockScene() {
    // For callers outside a send callback, so it takes the lock itself; the callbacks use
    // OldBlockSceneLocked directly.
    const auto lock = LockFrames();
    const std::optional<uint8_t> scene = OldBlockSceneLocked();
    if (!scene) return std::nullopt;
    return *scene;
}

// There is no editor to compare with: any older block held will do, and the edit goes to the scene
// that block names. The length stays as held, so the 0 in the record is not used.
int SendOldBlockEdit(std::span<const Patch> patches) {
    return SendChecked(
        {records::Buffer::OldSceneBlock, g_DataFrame64, records::Held::OldSceneBlock, 0, CMD_OLD_SCENE_BLOCK_WRITE},
        [](const records::HeldRecord&) { return true; }, patches, {.length = false});
}

int SendSwitchesEdit(std::span<const Patch> patches) {
    return SendChecked(
        {records::Buffer::Switches, g_CommandFrame20, records::Held::SceneSwitches, 0, CMD_SCENE_SWITCHES},
        [](const records::HeldRecord&) { return true; }, patches, {.length = false});
}

int SendSwitchesEffectMode(uint8_t mode) {
    return SendFrameIf(g_CommandFrame20, g_CommandFrame20.size(), SEND_DEFAULT, [mode](std::span<uint8_t> f) {
        const std::optional<uint8_t> scene = OldBlockSceneLocked();
        // Two records are needed, the older block for the scene and the masks as the body.
        // SendChecked looks at one buffer and leaves the scene byte alone, hence the separate
        // callback.
        if (!scene || records::HeldInLocked(records::Buffer::Switches).kind != records::Held::SceneSwitches)
            return false;
        WriteCommandHead(f, kHeadAsHeld, CMD_SCENE_SWITCHES, kHeadAsHeld);
        f[kSceneByte] = *scene;
        f[kEffectModeByte] = mode;
        return true;
    });
}

int RequestOldSceneModePage(int mode) {
    // The mode counts from 0 here, so kLastEffectMode itself is already outside; callers pass mode
    // 1 as 0.
    if (mode < 0 || mode >= kLastEffectMode) return 0;
    return SendFrame(g_RequestFrame, kRequestSize, SEND_DEFAULT, [mode](std::span<uint8_t> f) {
        WriteCommandHead(f, kRequestSize, CMD_OLD_SCENE_LIB_SELECT, g_DeviceModel);
        f[kSceneByte] = static_cast<uint8_t>(mode);
        f[5] = f[6] = 1;
    });
}

int RequestOldSceneCopy(int source) {
    if (!IsScene(source)) return 0;
    return SendFrameIf(g_RequestFrame, kRequestSize, SEND_DEFAULT, [source](std::span<uint8_t> f) {
        // The block's scene is not put in the frame, but without a held block the answer would
        // have no target in SendOldSceneCopy.
        if (!OldBlockSceneLocked()) return false;
        // The command byte alone: FA, the length and the model stay as the last request left them.
        f[2] = CMD_OLD_SCENE_COPY;
        f[kSceneByte] = static_cast<uint8_t>(source);
        // Noted in the same callback and after the check, so a refused request does not change the
        // remembered source.
        g_OldSceneCopySource = source;
        return true;
    });
}

// --- the scene programming dialog ----------------------------------------------------

namespace {

// The step of both places of a scene copy.
constexpr uint8_t kCopyFill = 0xFF;

}  // namespace

int RequestGradientTest(int scene) {
    if (!IsScene(scene)) return 0;
    return SendFrame(g_RequestFrame, kRequestSize, SEND_DEFAULT, [scene](std::span<uint8_t> f) {
        WriteCommandHead(f, kRequestSize, CMD_GRADIENT_TEST, kHeadAsHeld);
        f[kSceneByte] = static_cast<uint8_t>(scene);
    });
}

// Counts modes from 0 as well, and opens the mode at the place OpeningPlace gives.
int SendSceneLibrarySelect(int mode) {
    if (mode < 0 || mode >= kLastEffectMode) return 0;
    return SendFrame(g_CommandFrame10, libraries::kControlLength, SEND_DEFAULT, [mode](std::span<uint8_t> f) {
        libraries::WriteSelect(f, libraries::kControlLength, CMD_SCENE_LIB_SELECT, g_DeviceModel,
                               libraries::OpeningPlace(static_cast<uint8_t>(mode)));
    });
}

int SendSceneCopy(const Editor& editor, int source) {
    if (!IsScene(source) || !IsScene(editor.scene)) return 0;
    return SendFrameIf(g_CommandFrame20, g_CommandFrame20.size(), SEND_NO_CLEAR, [&](std::span<uint8_t> f) {
        // Tests one buffer for a record of this editor's scene that came since the editor opened,
        // the same rule as in SendEdit.
        const auto came = [&](records::Buffer buffer, records::Held kind) {
            const records::HeldRecord held = records::HeldInLocked(buffer);
            return held.kind == kind && held.key == editor.scene && held.arrival >= editor.openedAt;
        };
        const int target = g_CurrentSceneNumber;
        // Both the scene record and the effect record must have come, and the current scene must
        // still be the editor's. If the selection has moved on, nothing is sent, so the copy
        // cannot land on another scene.
        if (!came(records::Buffer::Program, records::Held::SceneRecord) ||
            !came(records::Buffer::Effect, records::Held::EffectRecord) || target != editor.scene)
            return false;
        libraries::WriteStepCopy(f, CMD_SCENE_COPY, g_DeviceModel, {static_cast<uint8_t>(source), kCopyFill},
                                 libraries::kSceneLibraryByte, {static_cast<uint8_t>(target), kCopyFill});
        return true;
    });
}

// --- the dimming limits -----------------------------------------------------------------

namespace {

constexpr uint8_t kTopLevel = 100;

// The bytes one limit edit sets: the slot's limit and, when given, its flag.
struct LimitPatches {
    std::array<Patch, 2> patches;
    size_t count;
    // The span points into this object, which must therefore outlive the send; both callers keep
    // it in a local.
    std::span<const Patch> All() const { return std::span(patches).first(count); }
};

// Nothing for a slot, level or flag outside their ranges.
std::optional<LimitPatches> LimitPatchesOf(int slot, uint8_t level, std::optional<uint8_t> flag) {
    // Slots count from 1 and bytes from 0: slot 3 writes kLampLevels + 2 and, with a flag,
    // kLampModes + 2. Level 100 is still allowed.
    if (slot < 1 || slot > kDimmingSlots || level > kTopLevel) return std::nullopt;
    if (flag && !IsDimmingFlag(*flag)) return std::nullopt;
    const size_t at = static_cast<size_t>(slot - 1);
    // Without a flag the second patch is only a filler with value 0; the count of 1 keeps it out
    // of All(), so the held flag stays.
    return LimitPatches{{Patch{kLampLevels + at, level}, Patch{kLampModes + at, flag.value_or(0)}}, flag ? 2u : 1u};
}

}  // namespace

int SendLowerLimit(uint64_t openedAt, int slot, uint8_t level, std::optional<uint8_t> flag) {
    const auto patches = LimitPatchesOf(slot, level, flag);
    if (!patches) return 0;
    // openedAt is the caller's arrival number from before its read, so the edit goes out only over
    // a record received since then.
    return SendSceneRecordEdit({kDimmingScene, openedAt}, patches->All());
}

int SendUpperLimit(uint64_t openedAt, int slot, uint8_t level, std::optional<uint8_t> flag) {
    const auto patches = LimitPatchesOf(slot, level, flag);
    if (!patches) return 0;
    // Set ahead of the send, but after the range test, so a slot, level or flag outside its range
    // leaves the pending request alone.
    g_PendingRequest = PENDING_UPPER_LIMIT;
    return SendUpperLimitEdit({kUpperLimitScene, openedAt}, patches->All());
}

}  // namespace scenes
