// The frames of the scene work, each sent by a named sender: the scene
// recall, all-on and all-off and the brightness steps of test mode, the
// record reads, and the read-patch-write of the scene and scene effect
// records that the scene editors and the full-colour LED editor call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "scenes/SceneRecords.h"

namespace scenes {

// --- test mode: three bytes, no checksum, no transmit clear --------------------------
// FB n C0 from g_SceneRecallFrame, whose byte [1] keeps the scene last
// recalled (the scene status shows it). Scene 25 and numbers past 36 send
// nothing and return 0.
int SendSceneRecall(int scene);
int SendAllOn();   // FB 0C C0: scene 12 "全开"
int SendAllOff();  // FB 0B C0: scene 11 "全关"
// FB 19 B1 / FB 19 B0 from a buffer of their own: g_SceneRecallFrame keeps
// the scene last recalled.
int SendBrightnessUp();
int SendBrightnessDown();

// --- reads: 8-byte requests in g_RequestFrame, checksum and clear -------------------
// FA 08 31 [3] n [5] [6]: the scene record of scene n (0 to 36; 25 is the
// dimming record). Bytes 3, 5 and 6 go out as the last request left them (in
// practice the model byte and what the last sender put after it).
int RequestSceneRecord(int scene);
// FA 08 33 [3] n 00 00: the scene effect record of scene n.
int RequestEffectRecord(int scene);

// --- the older scene editor's frames, sent by the dispatcher --------------------------
// FA 08 C1 [3] n [5] [6]: the older scene block of scene n.
int RequestOldSceneBlock(int scene);
// FA 08 CA [3] n 00 00: the switch masks of scene n that follow its older
// scene block.
int RequestOldSceneFollowUp(int scene);
// The older scene copy: the 64-byte copy reply sent back as an older scene
// block write, FA 40 C2 with [4] := the scene of the older block held in
// g_DataFrame64, from g_SceneCopyFrame, sum and clear. With no older block
// held there is no scene to copy into: nothing is sent and 0 returned.
int SendOldSceneCopy(std::span<const uint8_t> copyReply);
// The end of the older scene copy: bytes 0 to 19 of the reply written over
// the buffer, FA into [0], C8 into [2], the sum, no clear; the 20-byte mask
// reply from g_CommandFrame20 with [4] := the scene of the older block held
// (nothing sent without one), the 54-byte effect record from
// g_SceneEffectFrame (which then holds no record an editor may send).
int SendOldCopySwitches(std::span<const uint8_t> maskReply);
int SendOldCopyEffectSwitches(std::span<const uint8_t> effectReply);

// --- edits: read, patch, write --------------------------------------------------------
// One byte of a record the edit changes: set to a value, or bits set or
// cleared in what the buffer holds.
struct Patch {
    enum class Op : uint8_t { Set, SetBits, ClearBits };
    size_t index;
    uint8_t value;
    Op op = Op::Set;
};

// Who edits: the scene the open editor edits and the arrival number it
// took when it opened (NextArrival()). An edit goes out only over a reply
// record of that scene that arrived since.
struct Editor {
    int scene;
    uint64_t openedAt;
};

// The head bytes a sender writes besides the command byte and the sum.
struct WriteHead {
    bool length = true;  // byte [1] := the record length; false writes byte [0] only
    bool clear = true;   // the transmit clear after the write
};

// The scene record, FA 5F 32, from g_ProgramFrame (the dimming dialog's
// scene-25 record too) or g_UpperLimitFrame (its scene-26 record); the
// scene effect record, FA 36 34, from g_SceneEffectFrame. Under the frame
// lock: the check that the buffer holds a record of the editor's scene that
// came since it opened, the head, the patches, the sum, the write. Nothing
// is sent and 0 returned when the check fails or a patch lies outside the
// record's data bytes; otherwise what the write returned.
int SendSceneRecordEdit(const Editor& editor, std::span<const Patch> patches, WriteHead head = {});
int SendUpperLimitEdit(const Editor& editor, std::span<const Patch> patches, WriteHead head = {});
int SendEffectRecordEdit(const Editor& editor, std::span<const Patch> patches, WriteHead head = {});

// --- the older scene editor ------------------------------------------------------------
// It reads nothing itself: it edits the older block and the switch masks the
// dispatcher last kept (link/HeldRecords.h), whichever scene they are of.
// The scene of the older block g_DataFrame64 holds; nothing when it holds none.
std::optional<int> HeldOldBlockScene();
// The held older block with the patches, FA into [0], C2 into [2], [1], [3],
// [4] and the other bytes as held, sum and clear, from g_DataFrame64. Nothing
// is sent and 0 returned without an older block held or for a patch outside
// bytes 4 to 62.
int SendOldBlockEdit(std::span<const Patch> patches);
// The held switch masks with the patches, FA into [0], C8 into [2], the
// rest as held, sum and clear, from g_CommandFrame20; as SendOldBlockEdit.
int SendSwitchesEdit(std::span<const Patch> patches);
// The switch masks with the effect-light mode [5] := mode and [4] := the
// scene of the older block held: sent only while both are held.
int SendSwitchesEffectMode(uint8_t mode);
// FA 08 F2 [3] := g_DeviceModel, mode 0 to 15, step 1, page 1 from
// g_RequestFrame, sum and clear: the first page of an older scene mode.
// Another mode sends nothing and returns 0.
int RequestOldSceneModePage(int mode);
// FA 08 C4 [3] source [5] [6] from g_RequestFrame, sum and clear: the copy of
// scene `source` (0 to 36) into the scene of the older block held, which the
// dispatcher writes back (the copy chain). Asked only while an older block
// is held; the source is kept in g_OldSceneCopySource.
int RequestOldSceneCopy(int source);

// --- the scene programming dialog ----------------------------------------------------
// FA 08 ED [3] n [5] [6] from g_RequestFrame, sum and clear: the gradient
// test of scene n, the scene being edited (the request buffer keeps that
// number for the dialog's later reads).
int RequestGradientTest(int scene);
// FA 0A 22 [3] := g_DeviceModel, mode 0 to 15, step 1, fixture page 1, [7]
// and [8] as the buffer holds them, from g_CommandFrame10, sum and clear:
// the scene library the library editor opens on. Another mode sends
// nothing and returns 0.
int SendSceneLibrarySelect(int mode);
// The copy of scene `source` (0 to 36) into the scene shown, from
// g_CommandFrame20: FA 14 C0 [3] := g_DeviceModel, source, FF, [7] := 2,
// [9] and [13] := g_CurrentSceneNumber, [10] and [14] := FF; the other bytes
// as the buffer holds them; sum, no clear. Like an edit it goes out only
// when both records of the editor's scene came since it opened and the
// target is that scene; else nothing is sent and 0 returned.
int SendSceneCopy(const Editor& editor, int source);

// --- the dimming limits -----------------------------------------------------------------
// Lamp slots 1 to 4 of the dimming dialog ("灯9" to "灯12") keep their
// adjustable flag at [7 + slot] and their limit at [19 + slot], on every
// model: the lower limits in the scene-25 record, the upper limits in the
// scene-26 record. An edit goes out only over the record of its scene that
// came since `openedAt`, the arrival number taken before the dialog's read
// of scene 25 went out (NextArrival()).
inline constexpr int kDimmingSlots = 4;
// The flag of a slot: kModeOn "可调" or kModeOff "不可调".
constexpr bool IsDimmingFlag(uint8_t flag) { return flag == kModeOn || flag == kModeOff; }

// The scene-25 record from g_ProgramFrame with the slot's lower limit (a
// level 0 to 100) and, when given, its flag; without one the flag goes out
// as the record holds it. Nothing is sent and 0 returned for a slot, level
// or flag outside these, or before the record came.
int SendLowerLimit(uint64_t openedAt, int slot, uint8_t level, std::optional<uint8_t> flag);
// The scene-26 record from g_UpperLimitFrame with the slot's upper limit
// and, when given, its flag, as SendLowerLimit. g_PendingRequest is set to
// PENDING_UPPER_LIMIT first, so that the controller's answer to the write is
// kept and shown as the upper-limit record.
int SendUpperLimit(uint64_t openedAt, int slot, uint8_t level, std::optional<uint8_t> flag);

}  // namespace scenes
