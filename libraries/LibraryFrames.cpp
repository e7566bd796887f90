/*
 * Builds the outgoing frames of the effect-light libraries in shared global buffers. A sender
 * first checks its arguments, then hands a fill callback to SendFrameIf or SendFrame, which works
 * on the buffer under the frame lock. The table from CommandsOf turns a library into its command
 * bytes, frame length and learning kinds, so one sender can serve several libraries. What an
 * editor takes from g_LightStepFrame is tested inside the callback, so a select has to be answered
 * before the senders that need a held step do anything. Refused arguments return 0 before a buffer
 * is touched.
 */
#include "libraries/LibraryFrames.h"

#include <algorithm>
#include <functional>

#include "link/HeldRecords.h"
#include "link/Protocol.h"

namespace libraries {

namespace {

constexpr size_t kSlideFlagByte = 31;
// FF is neither a channel from 1 to 20 nor a flag of 0 or 1, so it can stand in both bytes without
// being taken for a change.
constexpr uint8_t kNoSlideChange = 0xFF;
constexpr uint8_t kFillValue = 0xFF;

// The older and newer library of a side share one byte. The mode cannot stand in for it: mode 3 is
// valid on both sides.
uint8_t LibraryByte(Library library) { return IsSceneSide(library) ? kSceneLibraryByte : kVoiceLibraryByte; }

// The command set of a library: its commands, whether its select, number
// of steps and test are the 8-byte requests of g_RequestFrame, what its
// step replies are noted as, and the kinds [7] of its console learning: step
// by step (the exit's too) and the batch.
struct CommandSet {
    uint8_t step;
    uint8_t select;
    uint8_t stepCount;
    // The older sets carry the same test command as the newer ones; only the frame it travels in
    // differs.
    uint8_t test;
    uint8_t copy;
    uint8_t fill;
    bool shortRequests;
    // Older and newer libraries have separate kinds, so a step reply to the older scene editor
    // does not pass as a step of the newer one, although both number their modes 0 to 15.
    records::Held held;
    uint8_t learnOneStep;
    uint8_t learnBatch;
};

// The tables are static, so the returned reference stays valid for the whole run and callbacks may
// use it. They are filled by position: two swapped uint8_t commands would still compile, so a new
// field must go into all four tables at the same place.
const CommandSet& CommandsOf(Library library) {
    static constexpr CommandSet kScene{CMD_SCENE_LIB_STEP,
                                       CMD_SCENE_LIB_SELECT,
                                       CMD_SCENE_LIB_STEPS_WRITE,
                                       CMD_SCENE_LIB_TEST,
                                       CMD_LIB_COPY,
                                       CMD_LIB_FILL,
                                       false,
                                       records::Held::SceneLibraryStep,
                                       kLearnOneStep,
                                       kLearnBatch};
    static constexpr CommandSet kVoice{CMD_VOICE_LIB_STEP,
                                       CMD_VOICE_LIB_SELECT,
                                       CMD_VOICE_LIB_STEPS_WRITE,
                                       CMD_VOICE_LIB_TEST,
                                       CMD_LIB_COPY,
                                       CMD_LIB_FILL,
                                       false,
                                       records::Held::VoiceLibraryStep,
                                       kLearnOneStep,
                                       kLearnBatch};
    static constexpr CommandSet kOldScene{CMD_OLD_SCENE_LIB_STEP,
                                          CMD_OLD_SCENE_LIB_SELECT,
                                          CMD_OLD_SCENE_LIB_STEPS_WRITE,
                                          CMD_SCENE_LIB_TEST,
                                          CMD_OLD_LIB_COPY,
                                          CMD_OLD_LIB_FILL,
                                          true,
                                          records::Held::OldSceneLibraryStep,
                                          kLearnOneStep,
                                          kLearnBatch};
    // The one set with learning kinds of its own, 1 and 3 where the others have 2 and 4.
    static constexpr CommandSet kOldVoice{CMD_OLD_VOICE_LIB_STEP,
                                          CMD_OLD_VOICE_LIB_SELECT,
                                          CMD_OLD_VOICE_LIB_STEPS_WRITE,
                                          CMD_VOICE_LIB_TEST,
                                          CMD_OLD_LIB_COPY,
                                          CMD_OLD_LIB_FILL,
                                          true,
                                          records::Held::OldVoiceLibraryStep,
                                          kOldVoiceLearnOneStep,
                                          kOldVoiceLearnBatch};
    switch (library) {
        case Library::Voice:
            return kVoice;
        case Library::OldScene:
            return kOldScene;
        case Library::OldVoice:
            return kOldVoice;
        // Scene leaves the switch for the return below, which also gives every path a result.
        // Without a default label, compilers that check enum switches can point out a library
        // added later.
        case Library::Scene:
            break;
    }
    return kScene;
}

// Under the frame lock: the record is a step of the editor's library and
// mode that came since it opened.
bool HoldsStepOfLocked(const Editor& editor) {
    // The caller must already hold the frame lock, or the record could change between this test
    // and the use of its bytes. A mode outside the library is refused before the record is looked
    // at.
    if (!IsMode(editor.library, editor.mode)) return false;
    const records::HeldRecord held = records::HeldInLocked(records::Buffer::LightStep);
    const records::Held own = CommandsOf(editor.library).held;
    // A learned step has one kind for all libraries, so for it only mode and arrival decide. The
    // arrival limit is inclusive: with openedAt 40, a record numbered 39 is refused and one
    // numbered 40 accepted.
    return (held.kind == own || held.kind == records::Held::LearnedStep) && held.key == editor.mode &&
           held.arrival >= editor.openedAt;
}

// The bytes a step write may patch: the page (the editors' sliders name
// the page chosen last), run, duration and channels, and on the voice side
// the unchanged slide mark [30..31], the loop count and the run mode.
bool IsStepData(Library library, size_t index) {
    // This covers [6] to [29]. Mode [4] and step [5] stay outside, so a patch cannot turn the
    // write towards another step than the one held; head, trailer and sum are out of reach too.
    if (index >= kPageByte && index < kFirstChannelByte + kChannels) return true;
    // On the scene side [30..31] are refused as patches because SendStepWrite sets them itself
    // from its slide argument.
    return !IsSceneSide(library) &&
           (index == kSlideChangeByte || index == kSlideFlagByte || index == kLoopCountByte || index == kVoiceRunByte);
}

constexpr size_t kRequestLength = 8;

using ControlFill = std::function<void(std::span<uint8_t> frame, std::span<const uint8_t> record)>;

// A control frame; with `fromRecord` only over a step of the editor's, the
// fill reading the record under the same lock. `request` names the older
// 8-byte frames of g_RequestFrame.
int SendControl(const Editor& editor, uint8_t command, bool fromRecord, const ControlFill& fill, bool request = false) {
    // Tested here because a frame not built from a record skips HoldsStepOfLocked, the other place
    // that checks the mode.
    if (!IsMode(editor.library, editor.mode)) return 0;
    const uint8_t model = g_DeviceModel;
    const std::span<uint8_t> buffer =
        request ? std::span<uint8_t>(g_RequestFrame) : std::span<uint8_t>(g_CommandFrame10);
    const size_t length = request ? kRequestLength : kControlLength;
    return SendFrameIf(buffer, length, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        // The test comes before the first write, so a refused frame leaves the shared buffer as it
        // was. That matters because later frames send out the bytes they do not set.
        if (fromRecord && !HoldsStepOfLocked(editor)) return false;
        WriteCommandHead(f, length, command, model);
        fill(f, g_LightStepFrame);
        return true;
    });
}

}  // namespace

// The answer can be outdated as soon as the lock is released, so it suits display and enabling of
// controls; the senders repeat the test within their own lock.
bool HoldsStepOf(const Editor& editor) {
    const auto lock = LockFrames();
    return HoldsStepOfLocked(editor);
}

// Test and read share one lock, so the step returned belongs to the record that passed.
std::optional<int> HeldStepOf(const Editor& editor) {
    const auto lock = LockFrames();
    if (!HoldsStepOfLocked(editor)) return std::nullopt;
    return g_LightStepFrame[kStepByte];
}

// --- the places of the control frames and the step copy ---------------------------------

void WritePlace(std::span<uint8_t> frame, size_t at, const Place& place) {
    frame[at] = place.mode;
    frame[at + 1] = place.step;
    if (place.page) frame[at + 2] = *place.page;
}

void WriteSelect(std::span<uint8_t> frame, size_t length, uint8_t command, uint8_t model, const Place& place) {
    WriteCommandHead(frame, length, command, model);
    WritePlace(frame, kModeByte, place);
}

// Leaves [8], [12] and [16..18] alone, and also the page bytes of a place without a page. A caller
// that needs them defined must fill the frame beforehand, as SendCopy does.
void WriteStepCopy(std::span<uint8_t> frame, uint8_t command, uint8_t model, const Place& source, uint8_t library,
                   const Place& target) {
    WriteCommandHead(frame, kCopyLength, command, model);
    WritePlace(frame, kModeByte, source);
    frame[kOptionByte] = library;
    for (size_t at : kCopyTargets) WritePlace(frame, at, target);
}

// --- the step write -----------------------------------------------------------------

int SendStepWrite(const Editor& editor, std::span<const StepPatch> patches, std::optional<SlideChange> slide,
                  Pages pages) {
    // An empty patch list passes, and the held step then goes back with only head, slide bytes and
    // trailer rewritten. One patch outside the allowed bytes refuses the whole write, so no
    // half-applied change goes out.
    const bool inside = std::all_of(patches.begin(), patches.end(),
                                    [&](const StepPatch& p) { return IsStepData(editor.library, p.index); });
    if (!inside || !IsMode(editor.library, editor.mode)) return 0;
    // The older scene editor's slide changes are refused here; they go through SendSlideStep.
    if (slide && (editor.library != Library::Scene || slide->channel < 1 || slide->channel > kChannels)) return 0;
    // Only patches of [6] are looked at. For an older library with OfTheLibrary, page 10 passes
    // while 0 and 11 refuse the write.
    const bool pageInside = std::all_of(patches.begin(), patches.end(), [&](const StepPatch& p) {
        return p.index != kPageByte || pages == Pages::AnyByte || IsPageOf(editor.library, p.value);
    });
    if (!pageInside) return 0;
    const uint8_t command = CommandsOf(editor.library).step;
    const uint8_t model = g_DeviceModel;
    // The record is itself the send buffer, which is how unpatched bytes return as received.
    // Patches therefore change the held record as well, and building the frame elsewhere would
    // lose the bytes the editor does not know.
    return SendFrameIf(g_LightStepFrame, kStepRecordLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        if (!HoldsStepOfLocked(editor)) return false;
        WriteCommandHead(f, kStepRecordLength, command, model);
        for (const StepPatch& p : patches) f[p.index] = p.value;
        // In a reply [30] and [31] are the slide flags of channels 1 and 2, in a write a channel
        // number and its flag. Sent back untouched, a 1 in [30] would name channel 1, so a scene
        // write always replaces both, after the patches. On the voice side the caller supplies
        // kSlideUnchanged where it is needed.
        if (IsSceneSide(editor.library)) {
            f[kSlideChangeByte] = slide ? static_cast<uint8_t>(slide->channel) : kNoSlideChange;
            f[kSlideFlagByte] = slide ? static_cast<uint8_t>(slide->on ? 1 : 0) : kNoSlideChange;
        }
        WriteTrailer(f);
        return true;
    });
}

// Built in g_DataFrame64, so unlike SendStepWrite it leaves the held record as the controller sent
// it, with the slide flags of all channels still in place.
int SendSlideStep(const Editor& editor, SlideChange slide) {
    if (editor.library != Library::OldScene || !IsMode(editor.library, editor.mode) || slide.channel < 1 ||
        slide.channel > kChannels)
        return 0;
    const uint8_t model = g_DeviceModel;
    return SendFrameIf(g_DataFrame64, kStepRecordLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        if (!HoldsStepOfLocked(editor)) return false;
        WriteCommandHead(f, kStepRecordLength, CMD_OLD_SCENE_LIB_STEP, model);
        // The end is exclusive, so [4..29] are copied: place, run, duration and the 20 channels.
        // The record's own [30] must not come along, as it is a flag there and a channel number
        // here.
        std::copy(g_LightStepFrame.begin() + kModeByte, g_LightStepFrame.begin() + kSlideChangeByte,
                  f.begin() + kModeByte);
        f[kSlideChangeByte] = static_cast<uint8_t>(slide.channel);
        f[kSlideFlagByte] = slide.on ? 1 : 0;
        // The buffer is shared, so [32..60] still hold an earlier frame's bytes until cleared.
        std::fill(f.begin() + kSlideFlagByte + 1, f.begin() + kTrailerByte, uint8_t{0});
        WriteTrailer(f);
        return true;
    });
}

// High byte first: 1500 ms is 0x05DC and gives 05 in [8] and DC in [9]. Both patches belong in the
// same write, or the step would mix bytes of two durations. Values out of range give nothing and
// are not clamped.
std::optional<std::array<StepPatch, 2>> DurationPatches(int ms) {
    if (ms < 0 || ms > kMaxDuration) return std::nullopt;
    return std::array<StepPatch, 2>{StepPatch{kDurationByte, static_cast<uint8_t>(ms >> 8)},
                                    StepPatch{kDurationByte + 1, static_cast<uint8_t>(ms & 0xFF)}};
}

// Channel 1 lands at [10] and channel 20 at [29], the last byte before the slide bytes. Values out
// of range are refused, since the cast would wrap 256 to 0.
std::optional<StepPatch> ChannelPatch(int channel, int value) {
    if (channel < 1 || channel > kChannels || value < 0 || value > 255) return std::nullopt;
    return StepPatch{kFirstChannelByte + static_cast<size_t>(channel - 1), static_cast<uint8_t>(value)};
}

// --- control frames -------------------------------------------------------------------

int SendSelect(const Editor& editor, std::optional<int> step, int page) {
    if (!IsPageOf(editor.library, page) || (step && !IsStep(*step))) return 0;
    const CommandSet& set = CommandsOf(editor.library);
    return SendControl(
        editor, set.select, false,
        [&](std::span<uint8_t> f, std::span<const uint8_t> record) {
            // Runs under the frame lock, so HoldsStepOfLocked may be called directly. With no step
            // given, a held step 12 of this editor selects 12 again; a record of another mode, or
            // one from before the editor opened, gives 1.
            const uint8_t shown = step                        ? static_cast<uint8_t>(*step)
                                  : HoldsStepOfLocked(editor) ? record[kStepByte]
                                                              : uint8_t{1};
            WritePlace(f, kModeByte, {static_cast<uint8_t>(editor.mode), shown, static_cast<uint8_t>(page)});
        },
        set.shortRequests);
}

// Mode, step and page come from one record in one copy, so they cannot belong to different
// replies. The mode equals the editor's, as the check before the fill requires it.
int SendReselect(const Editor& editor) {
    const CommandSet& set = CommandsOf(editor.library);
    return SendControl(
        editor, set.select, true,
        [](std::span<uint8_t> f, std::span<const uint8_t> record) {
            std::copy_n(record.begin() + kModeByte, 3, f.begin() + kModeByte);
        },
        set.shortRequests);
}

int SendStepCount(const Editor& editor, int steps, int page) {
    if (!IsStep(steps) || !IsPageOf(editor.library, page)) return 0;
    const CommandSet& set = CommandsOf(editor.library);
    return SendControl(
        editor, set.stepCount, false,
        [&](std::span<uint8_t> f, std::span<const uint8_t>) {
            // The mode comes from the editor and not from the record, which may still belong to
            // another mode at this point.
            f[kModeByte] = static_cast<uint8_t>(editor.mode);
            f[kStepByte] = static_cast<uint8_t>(steps);
            f[kPageByte] = static_cast<uint8_t>(page);
        },
        set.shortRequests);
}

// Shares its command with SendStepCount, and [6] tells the two forms apart: a page is at most 30,
// while the console values are 0xC0 (192) and 0xC8 (200).
int SendConsoleMode(const Editor& editor, int steps, bool above200) {
    if (!IsStep(steps)) return 0;
    const CommandSet& set = CommandsOf(editor.library);
    return SendControl(
        editor, set.stepCount, true,
        [&](std::span<uint8_t> f, std::span<const uint8_t> record) {
            f[kModeByte] = record[kModeByte];
            f[kStepByte] = static_cast<uint8_t>(steps);
            f[kPageByte] = above200 ? kConsoleAbove : kConsole192;
        },
        set.shortRequests);
}

int SendFillAll(const Editor& editor, bool fill) {
    // No short form is asked for, so the older libraries use the 10-byte frame here too: [7] and
    // [8] carry options, and in an 8-byte request [7] is already the sum.
    return SendControl(editor, CommandsOf(editor.library).fill, true,
                       [&](std::span<uint8_t> f, std::span<const uint8_t> record) {
                           std::copy_n(record.begin() + kModeByte, 3, f.begin() + kModeByte);
                           f[kOptionByte] = LibraryByte(editor.library);
                           f[kFillByte] = fill ? kFillValue : uint8_t{0};
                       });
}

// All libraries share CMD_LEARN_START; the kind in [7] separates step by step from the batch.
int SendLearnStep(const Editor& editor) {
    const uint8_t kind = CommandsOf(editor.library).learnOneStep;
    return SendControl(editor, CMD_LEARN_START, true, [kind](std::span<uint8_t> f, std::span<const uint8_t> record) {
        std::copy_n(record.begin() + kModeByte, 3, f.begin() + kModeByte);
        f[kOptionByte] = kind;
    });
}

int SendLearnBatch(const Editor& editor) {
    const uint8_t kind = CommandsOf(editor.library).learnBatch;
    return SendControl(editor, CMD_LEARN_START, true, [kind](std::span<uint8_t> f, std::span<const uint8_t> record) {
        // Two bytes only, mode and step. Copying three as the other learning frames do would put
        // the record's page into [6].
        std::copy_n(record.begin() + kModeByte, 2, f.begin() + kModeByte);
        f[kOptionByte] = kind;
    });
}

// Takes the step-by-step kind whichever way the learning was started; the table has no exit kind
// of its own for the batch.
int SendLearnExit(const Editor& editor) {
    const uint8_t kind = CommandsOf(editor.library).learnOneStep;
    return SendControl(editor, CMD_LEARN_EXIT, true, [kind](std::span<uint8_t> f, std::span<const uint8_t> record) {
        std::copy_n(record.begin() + kModeByte, 3, f.begin() + kModeByte);
        f[kOptionByte] = kind;
    });
}

// The mode is all this frame sets after the head. Step and page bytes go out as the chosen buffer
// holds them.
int SendLibraryTest(const Editor& editor) {
    const CommandSet& set = CommandsOf(editor.library);
    return SendControl(
        editor, set.test, true,
        [](std::span<uint8_t> f, std::span<const uint8_t> record) { f[kModeByte] = record[kModeByte]; },
        set.shortRequests);
}

// --- reads the replies send -------------------------------------------------------------

namespace {

constexpr size_t kEnableLength = 35;
constexpr size_t kEnableStepByte = 7;  // and 8, high byte first
constexpr uint8_t kEveryChannel = 0xFF;

// Takes the mode from its caller and does not look at the step record, so it works without an open
// editor. The callers check the range before the cast to a byte.
int RequestStepCount(uint8_t command, int mode) {
    const uint8_t model = g_DeviceModel;
    return SendFrame(g_RequestFrame, kRequestLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, kRequestLength, command, model);
        f[kModeByte] = static_cast<uint8_t>(mode);
    });
}

}  // namespace

int RequestSceneStepCount(int mode) {
    // Mode 0 is a valid scene and is asked for; the voice counterpart below refuses it, since
    // voice modes start at 1.
    return IsMode(Library::Scene, mode) ? RequestStepCount(CMD_SCENE_LIB_STEPS_READ, mode) : 0;
}

int RequestVoiceStepCount(int mode) {
    return IsMode(Library::Voice, mode) ? RequestStepCount(CMD_VOICE_LIB_STEPS_READ, mode) : 0;
}

namespace {

// Only the command byte changes; the mode is the one the preceding select left in g_RequestFrame.
// Another request through that buffer in between would make this ask for a different mode.
int RequestAfterSelect(uint8_t command) {
    return SendFrame(g_RequestFrame, kRequestLength, SEND_DEFAULT,
                     [&](std::span<uint8_t> f) { WriteCommandHead(f, kHeadAsHeld, command, kHeadAsHeld); });
}

}  // namespace

int RequestOldSceneStepCount() { return RequestAfterSelect(CMD_OLD_SCENE_LIB_FOLLOWUP_READ); }
int RequestOldVoiceStepCount() { return RequestAfterSelect(CMD_OLD_VOICE_LIB_STEPS_READ); }

int RequestOldVoicePage(int mode, int step, int page) {
    // Being a bare request, it needs no held step, so these range checks are the only ones before
    // the casts.
    if (!IsMode(Library::OldVoice, mode) || !IsStep(step) || !IsPageOf(Library::OldVoice, page)) return 0;
    return SendFrame(g_RequestFrame, kRequestLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        // The command byte alone: FA, the length and the model stay as the last request left them.
        f[2] = CMD_OLD_VOICE_LIB_SELECT;
        f[kModeByte] = static_cast<uint8_t>(mode);
        f[kStepByte] = static_cast<uint8_t>(step);
        f[kPageByte] = static_cast<uint8_t>(page);
    });
}

// The mode is read from whatever record is held; only the page is checked here, so the caller has
// to know that the record is a voice step.
int RequestChannelEnables(int page) {
    if (!IsPage(page)) return 0;
    const uint8_t model = g_DeviceModel;
    return SendFrame(g_CommandFrame10, kControlLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, kControlLength, CMD_VOICE_LIB_CHANNELS_READ, model);
        f[kModeByte] = g_LightStepFrame[kModeByte];
        // These frames carry the page in [5], where a select has the step; [6] is taken by the
        // channel mark.
        f[kStepByte] = static_cast<uint8_t>(page);
        f[kPageByte] = kEveryChannel;
    });
}

// --- the channel enables -----------------------------------------------------------------

int SendChannelEnables(const Editor& editor, int page, int step, std::optional<int> channel, bool on) {
    // Only the newer voice library passes, the older voice editor included in the refusal.
    if (editor.library != Library::Voice || !IsMode(editor.library, editor.mode) || !IsPage(page) || !IsStep(step))
        return 0;
    if (channel && (*channel < 1 || *channel > kChannels)) return 0;
    const uint8_t model = g_DeviceModel;
    return SendFrameIf(g_ChannelEnableFrame, kEnableLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        if (!HoldsStepOfLocked(editor)) return false;
        WriteCommandHead(f, kEnableLength, CMD_VOICE_LIB_CHANNELS, model);
        f[kModeByte] = g_LightStepFrame[kModeByte];
        f[kStepByte] = static_cast<uint8_t>(page);
        f[kPageByte] = kEveryChannel;
        // With steps limited to 64 the high byte is always 0: step 12 goes out as 00 0C.
        f[kEnableStepByte] = static_cast<uint8_t>(step >> 8);
        f[kEnableStepByte + 1] = static_cast<uint8_t>(step & 0xFF);
        const uint8_t flag = on ? 1 : 0;
        // Channel 1 is [9] and channel 20 is [28]. For a single channel the other 19 flags go out
        // as the buffer holds them, so it should hold the reply for the same page and step;
        // without a channel all 20 are overwritten and earlier contents do not matter.
        if (channel)
            f[kFirstEnableByte + static_cast<size_t>(*channel - 1)] = flag;
        else
            std::fill_n(f.begin() + kFirstEnableByte, kChannels, flag);
        return true;
    });
}

// --- the step copy ----------------------------------------------------------------------

namespace {

// kAll is 255, above both 64 steps and 30 pages, so it cannot be mistaken for a real one. The mode
// has no such wildcard.
bool IsSource(Library library, const CopySource& source) {
    const bool step = IsStep(source.step) || source.step == kAll;
    const bool page = IsPageOf(library, source.page) || source.page == kAll;
    return IsMode(library, source.mode) && step && page;
}

// The copy frame, its source taken from the record under the same lock as
// its target: a reply between the two must not copy from one step into
// another.
using SourceOf = std::function<std::optional<CopySource>(std::span<const uint8_t> record)>;

// The source arrives as a function because it may depend on the record, which may only be read
// once the lock is held.
int SendCopy(const Editor& editor, const SourceOf& sourceOf) {
    if (!IsMode(editor.library, editor.mode)) return 0;
    const uint8_t model = g_DeviceModel;
    return SendFrameIf(g_CommandFrame20, kCopyLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        if (!HoldsStepOfLocked(editor)) return false;
        const std::optional<CopySource> source = sourceOf(g_LightStepFrame);
        // Checked even for a source computed from the record, whose page byte is whatever was
        // received. A refusal here still comes before the first write to the frame.
        if (!source || !IsSource(editor.library, *source)) return false;
        const uint8_t targetStep = g_LightStepFrame[kStepByte];
        const uint8_t targetPage = g_LightStepFrame[kPageByte];
        // Must come before WriteStepCopy, which skips [8], [12] and [16..18]; afterwards it would
        // wipe the places.
        std::fill(f.begin(), f.begin() + kCopyLength, kAll);
        WriteStepCopy(f, CommandsOf(editor.library).copy, model,
                      {static_cast<uint8_t>(source->mode), static_cast<uint8_t>(source->step),
                       static_cast<uint8_t>(source->page)},
                      LibraryByte(editor.library), {static_cast<uint8_t>(editor.mode), targetStep, targetPage});
        return true;
    });
}

}  // namespace

// The early check saves the work for a source that can never be valid; SendCopy tests it again
// along with computed ones.
int SendStepCopy(const Editor& editor, const CopySource& source) {
    if (!IsSource(editor.library, source)) return 0;
    return SendCopy(editor, [&](std::span<const uint8_t>) { return std::optional<CopySource>(source); });
}

int SendEarlierStepCopy(const Editor& editor, int back, bool allPages) {
    if (back != 1 && back != 2) return 0;
    return SendCopy(editor, [&](std::span<const uint8_t> record) -> std::optional<CopySource> {
        // Computed as int, so step 1 with back 2 gives -1 and is refused instead of wrapping to a
        // large byte. Step 5 with back 2 copies step 3 into step 5.
        const int step = record[kStepByte] - back;
        if (!IsStep(step)) return std::nullopt;
        // kAll replaces the source page only; the target still names the record's page.
        return CopySource{editor.mode, step, allPages ? int{kAll} : int{record[kPageByte]}};
    });
}

// A momentary answer: SendEarlierStepCopy computes the step afresh, so a reply arriving in between
// can make the copy start from a different one.
std::optional<int> EarlierStepOf(const Editor& editor, int back) {
    const std::optional<int> step = HeldStepOf(editor);
    if (!step || (back != 1 && back != 2) || !IsStep(*step - back)) return std::nullopt;
    return *step - back;
}

}  // namespace libraries
