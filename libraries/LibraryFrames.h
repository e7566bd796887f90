// The frames of the effect-light libraries, each sent by a named sender: the
// step write (the 64-byte step record in g_LightStepFrame, patched and sent
// back whole), the 10-byte control frames in g_CommandFrame10 (select,
// number of steps and console channel mode, clear or fill, learning, test)
// and the 20-byte step copy in g_CommandFrame20.
//
// Their layouts are written once, here, for every page that speaks them:
// the scene programming dialog's and the voice tab's selects and copies,
// the DMX test's page select and channel frame (an older scene library step
// record), and the replies that read them back.
//
// The tool holds one step at a time, the record the controller sent last.
// Everything an editor takes from it (mode, step, page, run, duration,
// channels, slide flags, reserved bytes) goes out only while it is a step
// of the editor's own library and mode that came since the editor opened:
// before the first answer the buffer holds whatever the last 64-byte frame
// left there (a fixture entry, a DMX test page), and a step of that would
// be written over the editor's step. The check and the frame are one step
// under the frame lock.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace libraries {

// The libraries and how their frames name a mode. The older editors speak
// the older command set (F0 to F9, 9B, 9C) over pages 1 to 10 of 20
// channels; the library editors the newer one over fixture pages 1 to 30.
enum class Library : uint8_t {
    Scene,     // the 16 scene effect-light modes, 0 to 15 in every frame
    Voice,     // voice modes 1 to 6, cheer 7, boo 8
    OldScene,  // the older scene-mode editor's, numbered as Scene
    OldVoice,  // the older voice-mode editor's, numbered as Voice
};

inline constexpr int kSteps = 64;
inline constexpr int kPages = 30;
inline constexpr int kOldPages = 10;
inline constexpr int kChannels = 20;
inline constexpr int kMaxDuration = 10000;
inline constexpr uint8_t kConsole192 = 0xC0;    // "192"
inline constexpr uint8_t kConsoleAbove = 0xC8;  // "200以上"
inline constexpr uint8_t kAll = 0xFF;           // all steps or all pages of a copy source

// Byte places of the step record. The control frames and the step copy name
// a place of a library (mode, step, page) in the same bytes [4..6].
inline constexpr size_t kStepRecordLength = 64;
inline constexpr size_t kModeByte = 4;
inline constexpr size_t kStepByte = 5;
inline constexpr size_t kPageByte = 6;
inline constexpr size_t kRunByte = 7;
inline constexpr size_t kDurationByte = 8;  // and 9, high byte first
inline constexpr size_t kFirstChannelByte = 10;
inline constexpr size_t kSlideChangeByte = 30;  // channel 1 to 20, then its flag
inline constexpr size_t kFirstSlideByte = 30;   // in a reply: channel k's flag at 29 + k
inline constexpr size_t kLoopCountByte = 59;
inline constexpr size_t kVoiceRunByte = 60;
// [61..62] of every step record the tool sends.
inline constexpr size_t kTrailerByte = 61;
inline constexpr std::array<uint8_t, 2> kTrailer{0x55, 0xFF};
inline void WriteTrailer(std::span<uint8_t> record) {
    std::copy(kTrailer.begin(), kTrailer.end(), record.begin() + kTrailerByte);
}

// --- the control frame: FA 0A command model [4..8] sum, 10 bytes in g_CommandFrame10
// [4..6] a place, [7] and [8] the options: the library of a clear or fill
// (and of a copy, below), the kind of a console learning (and of its
// progress reply FD 0A 9D), 00 or FF for a clear or fill.
inline constexpr size_t kControlLength = 10;
inline constexpr size_t kOptionByte = 7;
inline constexpr size_t kFillByte = 8;
inline constexpr uint8_t kSceneLibraryByte = 2;
inline constexpr uint8_t kVoiceLibraryByte = 1;
// Console learning: step by step and the batch; the older voice-mode editor
// numbers them apart.
inline constexpr uint8_t kLearnOneStep = 2;
inline constexpr uint8_t kLearnBatch = 4;
inline constexpr uint8_t kOldVoiceLearnOneStep = 1;
inline constexpr uint8_t kOldVoiceLearnBatch = 3;

// --- the step copy: FA 14 command model [4..18] sum, 20 bytes in g_CommandFrame20
// [4..6] the source, [7] the library, [9..11] the target and [13..15] the
// target again. The library copy (2B, older 9B) sets every byte; the scene
// programming dialog's scene copy and the voice tab's program copy (C0) set
// the mode and step of each place and [7], the other bytes go out as the
// buffer holds them.
inline constexpr size_t kCopyLength = 20;
inline constexpr size_t kCopyTargets[] = {9, 13};

// A place of a library: mode, step and the fixture page, where the frame
// has one.
struct Place {
    uint8_t mode;
    uint8_t step;
    std::optional<uint8_t> page = std::nullopt;
};
// Step 1 of page 1, where a library editor opens.
constexpr Place OpeningPlace(uint8_t mode) { return {mode, 1, 1}; }
// The place into frame[at..at + 2]; without a page, frame[at + 2] as it is.
void WritePlace(std::span<uint8_t> frame, size_t at, const Place& place);
// FA `length` command model and the place at [4..6]: a select, the newer
// one in the control frame, the older one in the 8-byte request.
void WriteSelect(std::span<uint8_t> frame, size_t length, uint8_t command, uint8_t model, const Place& place);
// FA 14 command model, the source at [4..6], the library at [7], the target
// at [9..11] and at [13..15].
void WriteStepCopy(std::span<uint8_t> frame, uint8_t command, uint8_t model, const Place& source, uint8_t library,
                   const Place& target);

constexpr bool IsSceneSide(Library library) { return library == Library::Scene || library == Library::OldScene; }
constexpr bool IsOlder(Library library) { return library == Library::OldScene || library == Library::OldVoice; }
constexpr bool IsMode(Library library, int mode) {
    return IsSceneSide(library) ? mode >= 0 && mode <= 15 : mode >= 1 && mode <= 8;
}
constexpr bool IsStep(int step) { return step >= 1 && step <= kSteps; }
constexpr bool IsPage(int page) { return page >= 1 && page <= kPages; }
constexpr bool IsPageOf(Library library, int page) {
    return page >= 1 && page <= (IsOlder(library) ? kOldPages : kPages);
}

// Who edits: the library and mode the open editor shows and the arrival
// number it took when it opened (records::NextArrival()).
struct Editor {
    Library library;
    int mode;
    uint64_t openedAt;
};

// Whether g_LightStepFrame holds a step of the editor's library and mode
// that came since it opened: a step or select reply of its library, or a
// learning reply, with its mode in [4]. Takes the frame lock.
bool HoldsStepOf(const Editor& editor);
// The step [5] of that record, nothing without one.
std::optional<int> HeldStepOf(const Editor& editor);

// --- the step write -----------------------------------------------------------------
// One byte of the step the write changes: the page [6], the run [7], the
// duration [8..9], a channel [10..29], the voice bytes [30..31], [59..60].
struct StepPatch {
    size_t index;
    uint8_t value;
};
// FF FF in [30..31]: what the voice editor's channel, clear and fill,
// duration slider and run mode writes carry there.
inline constexpr std::array<StepPatch, 2> kSlideUnchanged{{{kSlideChangeByte, 0xFF}, {kSlideChangeByte + 1, 0xFF}}};
// The slide flag of one channel (1 to 20), carried in [30..31].
struct SlideChange {
    int channel;
    bool on;
};

// Which page a step write may name in [6]: a page of the editor's library,
// or whatever byte it is given (the older editors' clear and fill name the
// page chosen last plus one, whatever it holds).
enum class Pages { OfTheLibrary, AnyByte };
// FA 40 21 (scene) or FA 40 27 (voice), older F1 or F7, [3] := g_DeviceModel,
// the patches, in a scene write [30..31] := the slide change or FF FF (the
// older scene write always FF FF), [61..62] := 55 FF,
// the sum, the write and the clear. Every other byte goes back as the
// controller sent it. Nothing is sent and 0 returned unless the record is a
// step of the editor's, or for a patch outside the bytes a write may set, a
// page `pages` does not take or a slide change of no channel.
int SendStepWrite(const Editor& editor, std::span<const StepPatch> patches,
                  std::optional<SlideChange> slide = std::nullopt, Pages pages = Pages::OfTheLibrary);
// The patches of a duration (0 to 10000 ms) and of one channel's value.
std::optional<std::array<StepPatch, 2>> DurationPatches(int ms);
std::optional<StepPatch> ChannelPatch(int channel, int value);

// The older scene write of one slide flag, FA 40 F1 from g_DataFrame64:
// [3] := g_DeviceModel, [4..29] := the record's, [30] := the channel (1 to
// 20), [31] := 1 or 0, [32..60] := 0, 55 FF, the sum. Only over a step of the
// older scene editor's.
int SendSlideStep(const Editor& editor, SlideChange slide);

// --- control frames: FA 0A command model [4..8] sum, clear ---------------------------
// A sender sets only the bytes named; the others go out as the last user of
// g_CommandFrame10 left them. The older select, number of steps and test
// are 8-byte frames FA 08 command model [4..6] sum from g_RequestFrame.

// Select 0x22 (scene) or 0x25 (voice), older F2 or F5: [4] := the editor's mode, [5] := the step
// given, else the record's step, [6] := the page. Without a step of the
// editor's in the record a select with no step given selects step 1: the
// page buttons and the step list are how an editor whose record never came
// asks again. Nothing for a page or step out of range.
int SendSelect(const Editor& editor, std::optional<int> step, int page);
// The select 0x22 or 0x25 of the record's own mode, step and page, [7..8] as the
// buffer holds them: the step shown again after a reply that changed it in
// the controller (all steps filled, a batch learned). Only over a step of
// the editor's.
int SendReselect(const Editor& editor);
// The number of steps 0x24 (scene) or 0x29 (voice), older F4 or F9, total form: [4] := the editor's mode, [5] :=
// steps (1 to 64), [6] := the page (g_CurrentFixture). Built from no
// record, so sent whatever the record is.
int SendStepCount(const Editor& editor, int steps, int page);
// The console channel mode 0x24 or 0x29, console form: [4] := the record's mode,
// [5] := steps, [6] := kConsole192 or kConsoleAbove. Only over a step of
// the editor's.
int SendConsoleMode(const Editor& editor, int steps, bool above200);
// Clear-all or fill-all 0x2C, older 0x9C: [4..6] := the record's mode, step and page,
// [7] := 2 scene or 1 voice, [8] := 00 or FF. Only over a step of the
// editor's.
int SendFillAll(const Editor& editor, bool fill);
// Console learning 0x9E: step by step [4..6] from the record, [7] := 2;
// the batch [4] and [5] from the record, [7] := 4, [6] as the buffer holds
// it. The exit 0x9F: [4..6] from the record, [7] := 2. The older voice
// library's [7] is 1 for step by step and the exit, 3 for the batch. The effect test
// 0xF0 (scene) or 0xF6 (voice): [4] from the record only. All only over a
// step of the editor's.
int SendLearnStep(const Editor& editor);
int SendLearnBatch(const Editor& editor);
int SendLearnExit(const Editor& editor);
int SendLibraryTest(const Editor& editor);

// --- reads the replies send: 8-byte requests in g_RequestFrame, sum and clear ---------
// FA 08 23 (scene) or 28 (voice) [3] := g_DeviceModel, [4] := the mode of
// the select reply that asks; [5..6] as the last request left them.
// Nothing for a mode that is none of the library's.
int RequestSceneStepCount(int mode);
int RequestVoiceStepCount(int mode);
// The older editors' step-count reads after their select reply: FA .. F3
// (scene) or F8 (voice) with [1] and [3..6] as the select left them.
int RequestOldSceneStepCount();
int RequestOldVoiceStepCount();
// The older voice editor's select F5 [4] := the mode (1 to 8), [5] := the
// step, [6] := the page (1 to 10), [0..1] and [3] as the last request left
// them: the older copy's next page.
int RequestOldVoicePage(int mode, int step, int page);
// FA 0A 71 [3] := g_DeviceModel, [4] := the record's mode, [5] := the page,
// [6] := FF, [7..8] as the buffer holds them, from g_CommandFrame10: the
// voice-side channel enables. Nothing for a page out of range.
int RequestChannelEnables(int page);

// --- the channel enables of the voice side: FA 23 70, 35 bytes from g_ChannelEnableFrame
// Channel k's flag (1 to 20) at kFirstEnableByte + k - 1, in the frame and in
// the replies FD 23 70 and 71.
inline constexpr size_t kFirstEnableByte = 9;

// [4] := the record's mode, [5] := the page, [6] := FF, [7..8] := the step
// (high byte first), then one channel's flag (channel 1 to 20) or, without a
// channel, all 20 flags; the other flags and [29..33] as the last reply left
// them. Only over a step of the voice editor's, for a page 1 to 30 and a
// step 1 to 64.
int SendChannelEnables(const Editor& editor, int page, int step, std::optional<int> channel, bool on);

// --- the step copy: FA 14 2B (older 9B), 20 bytes from g_CommandFrame20, all set -----
// The source: its mode in the library's numbering, a step 1 to 64 or kAll,
// a page of the library or kAll.
struct CopySource {
    int mode;
    int step;
    int page;
};
// [4..6] := the source, [7] := 2 scene or 1 voice, [8] := FF, [9..11] and
// [13..15] := the target (the editor's mode, the record's step and page),
// [12] and [16..18] := FF, the sum, the write and the clear. Only over a
// step of the editor's, and never for a source out of range.
int SendStepCopy(const Editor& editor, const CopySource& source);
// The copy from the step `back` (1 or 2) before the record's, from its page
// alone or from all pages, into the record's step. Nothing when that step
// is before step 1.
int SendEarlierStepCopy(const Editor& editor, int back, bool allPages);
// The source step of that copy over the record held now, nothing without a
// step of the editor's or before step 1.
std::optional<int> EarlierStepOf(const Editor& editor, int back);

}  // namespace libraries
