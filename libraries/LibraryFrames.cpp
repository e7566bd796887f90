#include "libraries/LibraryFrames.h"

#include <algorithm>
#include <functional>

#include "link/HeldRecords.h"
#include "link/Protocol.h"

namespace libraries {

namespace {

constexpr size_t kStepLength = 64;
constexpr size_t kControlLength = 10;
constexpr size_t kCopyLength = 20;
constexpr size_t kOptionByte = 7;
constexpr size_t kFillByte = 8;
constexpr size_t kSlideFlagByte = 31;
constexpr size_t kTrailerByte = 61;
constexpr uint8_t kTrailer[] = {0x55, 0xFF};
constexpr uint8_t kNoSlideChange = 0xFF;
constexpr uint8_t kFillValue = 0xFF;
constexpr uint8_t kLearnOneStep = 2;
constexpr uint8_t kLearnBatch = 4;
constexpr uint8_t kSceneLibraryByte = 2;
constexpr uint8_t kVoiceLibraryByte = 1;
constexpr size_t kCopyTargets[] = {9, 13};

uint8_t LibraryByte(Library library) { return library == Library::Scene ? kSceneLibraryByte : kVoiceLibraryByte; }

// Under the frame lock: the record is a step of the editor's library and
// mode that came since it opened.
bool HoldsStepOfLocked(const Editor& editor) {
    if (!IsMode(editor.library, editor.mode)) return false;
    const records::HeldRecord held = records::HeldInLocked(records::Buffer::LightStep);
    const records::Held own =
        editor.library == Library::Scene ? records::Held::SceneLibraryStep : records::Held::VoiceLibraryStep;
    return (held.kind == own || held.kind == records::Held::LearnedStep) && held.key == editor.mode &&
           held.arrival >= editor.openedAt;
}

// The bytes a step write may patch: the page (the editors' sliders name
// the page chosen last), run, duration and channels, and on the voice side
// the unchanged slide mark [30..31], the loop count and the run mode.
bool IsStepData(Library library, size_t index) {
    if (index >= kPageByte && index < kFirstChannelByte + kChannels) return true;
    return library == Library::Voice &&
           (index == kSlideChangeByte || index == kSlideFlagByte || index == kLoopCountByte || index == kVoiceRunByte);
}

uint8_t SelectCommand(Library library) {
    return library == Library::Scene ? CMD_SCENE_LIB_SELECT : CMD_VOICE_LIB_SELECT;
}
uint8_t StepCountCommand(Library library) {
    return library == Library::Scene ? CMD_SCENE_LIB_STEPS_WRITE : CMD_VOICE_LIB_STEPS_WRITE;
}

using ControlFill = std::function<void(std::span<uint8_t> frame, std::span<const uint8_t> record)>;

// A control frame; with `fromRecord` only over a step of the editor's, the
// fill reading the record under the same lock.
int SendControl(const Editor& editor, uint8_t command, bool fromRecord, const ControlFill& fill) {
    if (!IsMode(editor.library, editor.mode)) return 0;
    const uint8_t model = g_DeviceModel;
    return SendFrameIf(g_CommandFrame10, kControlLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        if (fromRecord && !HoldsStepOfLocked(editor)) return false;
        WriteCommandHead(f, kControlLength, command, model);
        fill(f, g_LightStepFrame);
        return true;
    });
}

}  // namespace

bool HoldsStepOf(const Editor& editor) {
    const auto lock = LockFrames();
    return HoldsStepOfLocked(editor);
}

// --- the step write -----------------------------------------------------------------

int SendStepWrite(const Editor& editor, std::span<const StepPatch> patches, std::optional<SlideChange> slide) {
    const bool inside = std::all_of(patches.begin(), patches.end(),
                                    [&](const StepPatch& p) { return IsStepData(editor.library, p.index); });
    if (!inside || !IsMode(editor.library, editor.mode)) return 0;
    if (slide && (editor.library != Library::Scene || slide->channel < 1 || slide->channel > kChannels)) return 0;
    const uint8_t command = editor.library == Library::Scene ? CMD_SCENE_LIB_STEP : CMD_VOICE_LIB_STEP;
    const uint8_t model = g_DeviceModel;
    return SendFrameIf(g_LightStepFrame, kStepLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        if (!HoldsStepOfLocked(editor)) return false;
        WriteCommandHead(f, kStepLength, command, model);
        for (const StepPatch& p : patches) f[p.index] = p.value;
        if (editor.library == Library::Scene) {
            f[kSlideChangeByte] = slide ? static_cast<uint8_t>(slide->channel) : kNoSlideChange;
            f[kSlideFlagByte] = slide ? static_cast<uint8_t>(slide->on ? 1 : 0) : kNoSlideChange;
        }
        std::copy(std::begin(kTrailer), std::end(kTrailer), f.begin() + kTrailerByte);
        return true;
    });
}

std::optional<std::array<StepPatch, 2>> DurationPatches(int ms) {
    if (ms < 0 || ms > kMaxDuration) return std::nullopt;
    return std::array<StepPatch, 2>{StepPatch{kDurationByte, static_cast<uint8_t>(ms >> 8)},
                                    StepPatch{kDurationByte + 1, static_cast<uint8_t>(ms & 0xFF)}};
}

std::optional<StepPatch> ChannelPatch(int channel, int value) {
    if (channel < 1 || channel > kChannels || value < 0 || value > 255) return std::nullopt;
    return StepPatch{kFirstChannelByte + static_cast<size_t>(channel - 1), static_cast<uint8_t>(value)};
}

// --- control frames -------------------------------------------------------------------

int SendSelect(const Editor& editor, std::optional<int> step, int page) {
    if (!IsPage(page) || (step && !IsStep(*step))) return 0;
    return SendControl(editor, SelectCommand(editor.library), false,
                       [&](std::span<uint8_t> f, std::span<const uint8_t> record) {
                           f[kModeByte] = static_cast<uint8_t>(editor.mode);
                           if (step)
                               f[kStepByte] = static_cast<uint8_t>(*step);
                           else
                               f[kStepByte] = HoldsStepOfLocked(editor) ? record[kStepByte] : uint8_t{1};
                           f[kPageByte] = static_cast<uint8_t>(page);
                       });
}

int SendReselect(const Editor& editor) {
    return SendControl(editor, SelectCommand(editor.library), true,
                       [](std::span<uint8_t> f, std::span<const uint8_t> record) {
                           std::copy_n(record.begin() + kModeByte, 3, f.begin() + kModeByte);
                       });
}

int SendStepCount(const Editor& editor, int steps, int page) {
    if (!IsStep(steps) || !IsPage(page)) return 0;
    return SendControl(editor, StepCountCommand(editor.library), false,
                       [&](std::span<uint8_t> f, std::span<const uint8_t>) {
                           f[kModeByte] = static_cast<uint8_t>(editor.mode);
                           f[kStepByte] = static_cast<uint8_t>(steps);
                           f[kPageByte] = static_cast<uint8_t>(page);
                       });
}

int SendConsoleMode(const Editor& editor, int steps, bool above200) {
    if (!IsStep(steps)) return 0;
    return SendControl(editor, StepCountCommand(editor.library), true,
                       [&](std::span<uint8_t> f, std::span<const uint8_t> record) {
                           f[kModeByte] = record[kModeByte];
                           f[kStepByte] = static_cast<uint8_t>(steps);
                           f[kPageByte] = above200 ? kConsoleAbove : kConsole192;
                       });
}

int SendFillAll(const Editor& editor, bool fill) {
    return SendControl(editor, CMD_LIB_FILL, true, [&](std::span<uint8_t> f, std::span<const uint8_t> record) {
        std::copy_n(record.begin() + kModeByte, 3, f.begin() + kModeByte);
        f[kOptionByte] = LibraryByte(editor.library);
        f[kFillByte] = fill ? kFillValue : uint8_t{0};
    });
}

int SendLearnStep(const Editor& editor) {
    return SendControl(editor, CMD_LEARN_START, true, [](std::span<uint8_t> f, std::span<const uint8_t> record) {
        std::copy_n(record.begin() + kModeByte, 3, f.begin() + kModeByte);
        f[kOptionByte] = kLearnOneStep;
    });
}

int SendLearnBatch(const Editor& editor) {
    return SendControl(editor, CMD_LEARN_START, true, [](std::span<uint8_t> f, std::span<const uint8_t> record) {
        std::copy_n(record.begin() + kModeByte, 2, f.begin() + kModeByte);
        f[kOptionByte] = kLearnBatch;
    });
}

int SendLearnExit(const Editor& editor) {
    return SendControl(editor, CMD_LEARN_EXIT, true, [](std::span<uint8_t> f, std::span<const uint8_t> record) {
        std::copy_n(record.begin() + kModeByte, 3, f.begin() + kModeByte);
        f[kOptionByte] = kLearnOneStep;
    });
}

int SendLibraryTest(const Editor& editor) {
    const uint8_t command = editor.library == Library::Scene ? CMD_SCENE_LIB_TEST : CMD_VOICE_LIB_TEST;
    return SendControl(editor, command, true,
                       [](std::span<uint8_t> f, std::span<const uint8_t> record) { f[kModeByte] = record[kModeByte]; });
}

// --- reads the replies send -------------------------------------------------------------

namespace {

constexpr size_t kRequestLength = 8;
constexpr size_t kEnableLength = 35;
constexpr size_t kEnableStepByte = 7;  // and 8, high byte first
constexpr size_t kFirstEnableByte = 9;
constexpr uint8_t kEveryChannel = 0xFF;

int RequestStepCount(uint8_t command, int mode) {
    const uint8_t model = g_DeviceModel;
    return SendFrame(g_RequestFrame, kRequestLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, kRequestLength, command, model);
        f[kModeByte] = static_cast<uint8_t>(mode);
    });
}

}  // namespace

int RequestSceneStepCount(int mode) {
    return IsMode(Library::Scene, mode) ? RequestStepCount(CMD_SCENE_LIB_STEPS_READ, mode) : 0;
}

int RequestVoiceStepCount(int mode) {
    return IsMode(Library::Voice, mode) ? RequestStepCount(CMD_VOICE_LIB_STEPS_READ, mode) : 0;
}

int RequestChannelEnables(int page) {
    if (!IsPage(page)) return 0;
    const uint8_t model = g_DeviceModel;
    return SendFrame(g_CommandFrame10, kControlLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        WriteCommandHead(f, kControlLength, CMD_VOICE_LIB_CHANNELS_READ, model);
        f[kModeByte] = g_LightStepFrame[kModeByte];
        f[kStepByte] = static_cast<uint8_t>(page);
        f[kPageByte] = kEveryChannel;
    });
}

// --- the channel enables -----------------------------------------------------------------

int SendChannelEnables(const Editor& editor, int page, int step, std::optional<int> channel, bool on) {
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
        f[kEnableStepByte] = static_cast<uint8_t>(step >> 8);
        f[kEnableStepByte + 1] = static_cast<uint8_t>(step & 0xFF);
        const uint8_t flag = on ? 1 : 0;
        if (channel)
            f[kFirstEnableByte + static_cast<size_t>(*channel - 1)] = flag;
        else
            std::fill_n(f.begin() + kFirstEnableByte, kChannels, flag);
        return true;
    });
}

// --- the step copy ----------------------------------------------------------------------

namespace {

bool IsSource(Library library, const CopySource& source) {
    const bool step = IsStep(source.step) || source.step == kAll;
    const bool page = IsPage(source.page) || source.page == kAll;
    return IsMode(library, source.mode) && step && page;
}

// The copy frame, its source taken from the record under the same lock as
// its target: a reply between the two must not copy from one step into
// another.
using SourceOf = std::function<std::optional<CopySource>(std::span<const uint8_t> record)>;

int SendCopy(const Editor& editor, const SourceOf& sourceOf) {
    if (!IsMode(editor.library, editor.mode)) return 0;
    const uint8_t model = g_DeviceModel;
    return SendFrameIf(g_CommandFrame20, kCopyLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        if (!HoldsStepOfLocked(editor)) return false;
        const std::optional<CopySource> source = sourceOf(g_LightStepFrame);
        if (!source || !IsSource(editor.library, *source)) return false;
        const uint8_t targetStep = g_LightStepFrame[kStepByte];
        const uint8_t targetPage = g_LightStepFrame[kPageByte];
        std::fill(f.begin(), f.begin() + kCopyLength, kAll);
        WriteCommandHead(f, kCopyLength, CMD_LIB_COPY, model);
        f[kModeByte] = static_cast<uint8_t>(source->mode);
        f[kStepByte] = static_cast<uint8_t>(source->step);
        f[kPageByte] = static_cast<uint8_t>(source->page);
        f[kOptionByte] = LibraryByte(editor.library);
        for (size_t t : kCopyTargets) {
            f[t] = static_cast<uint8_t>(editor.mode);
            f[t + 1] = targetStep;
            f[t + 2] = targetPage;
        }
        return true;
    });
}

}  // namespace

int SendStepCopy(const Editor& editor, const CopySource& source) {
    if (!IsSource(editor.library, source)) return 0;
    return SendCopy(editor, [&](std::span<const uint8_t>) { return std::optional<CopySource>(source); });
}

int SendEarlierStepCopy(const Editor& editor, int back, bool allPages) {
    if (back != 1 && back != 2) return 0;
    return SendCopy(editor, [&](std::span<const uint8_t> record) -> std::optional<CopySource> {
        const int step = record[kStepByte] - back;
        if (!IsStep(step)) return std::nullopt;
        return CopySource{editor.mode, step, allPages ? int{kAll} : int{record[kPageByte]}};
    });
}

}  // namespace libraries
