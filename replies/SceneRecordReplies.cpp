// Replies of the scene records: the 95-byte scene record (FD 5F 31 or 32),
// the 54-byte scene effect record (FD 36 33 or 34), and the older scene
// editor's 64-byte scene block (FD 40 C1 or C2), scene copy (FD 40 C4) and
// switch masks (FD 14 CA or C8).
#include <algorithm>
#include <string_view>

#include "link/ControllerState.h"
#include "link/DeviceModels.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "replies/ReplyDispatcher.h"
#include "scenes/CSceneProg.h"
#include "scenes/SceneFrames.h"
#include "scenes/SceneRecords.h"

namespace replies {

namespace {

// The scene dialog waits for the controller to settle before it shows a
// record; the older block is shown in two halves.
constexpr uint32_t kSceneRecordPauseMs = 100;
constexpr uint32_t kOldBlockPauseMs = 500;

// A reply whose sum fails shows the box and goes no further.
bool SumShown(std::span<const uint8_t> reply) { return SumHoldsOrTell(reply, reply.size() - 1); }

void Copy(std::span<const uint8_t> reply, std::span<uint8_t> buffer) {
    if (reply.size() != buffer.size()) return;
    const auto lock = LockFrames();
    std::copy(reply.begin(), reply.end(), buffer.begin());
}

// The gradient, bass-voice and shake-the-microphone settings ([9..14]) of
// an effect record and of the switch masks.
void ShowEffectSettings(std::span<const uint8_t> r) {
    const auto keepOr = [](uint8_t value, int keepItem) { return value == scenes::kKeep ? keepItem : value; };
    g_SceneProgDlg.Item(CSceneProg::kGradientSpeedCombo).SetCurSel(r[scenes::kGradientSpeedByte]);
    g_SceneProgDlg.Item(CSceneProg::kGradientModeCombo)
        .SetCurSel(keepOr(r[scenes::kGradientModeByte], CSceneProg::kGradientModeKeepItem));
    g_SceneProgDlg.Item(CSceneProg::kGradientUpperSlider).SetPos(r[scenes::kGradientUpperByte]);
    g_SceneProgDlg.Item(CSceneProg::kGradientLowerSlider).SetPos(r[scenes::kGradientLowerByte]);
    g_SceneProgDlg.Item(CSceneProg::kBassVoiceCombo)
        .SetCurSel(keepOr(r[scenes::kBassVoiceByte], CSceneProg::kBassVoiceKeepItem));
    const uint8_t shake = r[scenes::kShakeMicByte];
    if (shake <= 2 || shake == scenes::kKeep)
        g_SceneProgDlg.Item(CSceneProg::kShakeMicCombo).SetCurSel(keepOr(shake, CSceneProg::kShakeMicKeepItem));
}

// "效果灯场景设置" opens the library editor of the mode the combo shows: it
// ends enabled only while the combo shows a mode 1 to 16, whatever the steps
// before decided ("保持", and "关" on the models without effect lights, are no
// mode to edit).
void EnableEffectLibrary(bool on) {
    const bool mode = sceneprog::IsLibraryMode(g_SceneProgDlg.Item(CSceneProg::kEffectModeCombo).CurSel());
    g_SceneProgDlg.Item(CSceneProg::kEffectLibraryButton).Enable(on && mode);
}

// How a record's effect mode 0 ("关") reaches the effect-mode combo.
enum class ModeOff : uint8_t {
    // As any other mode (the effect record).
    AsAnyMode,
    // Only over a combo that shows "关" already, on any model; over another
    // item the combo stays as it is and "效果灯场景设置" starts from its own
    // state (the switch masks).
    OverOffOnly,
};

// A record's effect mode ([5]) into the effect-mode combo and
// "效果灯场景设置": "保持" for kKeep, "关" on the models without effect
// lights, the mode otherwise. The DMX source then has the last word: with
// the external source the combo and the button end disabled; with the
// internal one the combo ends enabled, and the button enabled unless the
// mode is `closedOnInternalSource`.
void ShowEffectMode(uint8_t mode, ModeOff off, uint8_t closedOnInternalSource) {
    ui::Control combo = g_SceneProgDlg.Item(CSceneProg::kEffectModeCombo);
    bool library = false;
    if (off == ModeOff::OverOffOnly && mode == 0) {
        library = g_SceneProgDlg.Item(CSceneProg::kEffectLibraryButton).Enabled();
        if (combo.CurSel() == 0) {
            combo.SetCurSel(0);
            library = true;
        }
    } else if (mode == scenes::kKeep) {
        combo.SetCurSel(CSceneProg::kEffectModeKeepItem);
    } else if (!models::HasEffectLights(g_DeviceModel)) {
        combo.SetCurSel(0);
    } else {
        combo.SetCurSel(mode);
        library = true;
    }
    if (g_DmxSource == 0) {
        combo.Enable(false);
        library = false;
    } else if (g_DmxSource == 1) {
        combo.Enable(true);
        library = mode != closedOnInternalSource;
    }
    EnableEffectLibrary(library);
}

}  // namespace

Next OnSceneRecordReply(std::span<const uint8_t> reply) {
    if (reply.size() != scenes::kSceneRecordSize) return Next::Continue;
    const uint8_t scene = reply[scenes::kSceneByte];
    g_CurrentSceneNumber = scene;
    if (g_LearnState == LEARN_OLD_SCENE_COPY) scenes::RequestEffectRecord(scene);

    if (scene == scenes::kDimmingScene) {
        g_LightFunction.ShowDimmingAdjustableFlags(reply.subspan(scenes::kLampModes));
        g_LightFunction.ShowDimmingLowerLimits(reply.subspan(scenes::kLampLevels));
        scenes::RequestSceneRecord(scenes::kUpperLimitScene);
        g_PendingRequest = PENDING_UPPER_LIMIT;
        records::CopyIn(records::Buffer::Program, reply, records::Held::SceneRecord, scene);
        return Next::Continue;
    }
    if (scene == scenes::kUpperLimitScene && g_PendingRequest == PENDING_UPPER_LIMIT) {
        g_LightFunction.ShowDimmingUpperLimits(reply.subspan(scenes::kLampLevels));
        g_PendingRequest = PENDING_NONE;
        records::CopyIn(records::Buffer::UpperLimit, reply, records::Held::SceneRecord, scene);
        return Next::Continue;
    }

    platform::Sleep(kSceneRecordPauseMs);
    g_LightFunction.ShowSceneLedModes(reply.subspan(scenes::kLedModes));
    g_LightFunction.ShowSceneLampModes(reply.subspan(scenes::kLampModes));
    g_LightFunction.ShowSceneLampLevels(reply.subspan(scenes::kLampLevels), g_DeviceModel);
    g_LightFunction.ShowSceneLedLevels(reply.subspan(scenes::kLedLevels));
    g_LightFunction.ShowSceneSwitchMode(reply[scenes::kSwitchModeByte]);
    g_LightFunction.ShowSceneBrightnessMode(reply[scenes::kBrightnessModeByte]);
    g_LightFunction.ShowSceneGlobalBrightness(reply[scenes::kGlobalBrightnessByte]);
    // The echo of a write asks for nothing. The effect read names the
    // reply's scene: a read sent during the pause must not redirect it.
    if (reply[2] == CMD_SCENE_READ) scenes::RequestEffectRecord(scene);
    records::CopyIn(records::Buffer::Program, reply, records::Held::SceneRecord, scene);
    return Next::Continue;
}

Next OnSceneEffectRecordReply(std::span<const uint8_t> reply) {
    if (reply.size() != scenes::kEffectRecordSize) return Next::Continue;
    if (g_LearnState == LEARN_OLD_SCENE_COPY) {
        g_LearnState = 0;
        scenes::SendOldCopyEffectSwitches(reply);
        return Next::Stop;
    }
    g_LightFunction.ShowGradientLedMask(reply.subspan(scenes::kFirstMask));
    g_LightFunction.ShowSecondLedMask(reply.subspan(scenes::kSecondMask));
    ShowEffectSettings(reply);

    ShowEffectMode(reply[scenes::kEffectModeByte], ModeOff::AsAnyMode, /*closedOnInternalSource=*/0);

    if (g_ColorLedForScene == 1) g_LightFunction.ShowColorLedValues(reply.subspan(scenes::kColorLedValues));
    g_PendingRequest = PENDING_NONE;
    records::CopyIn(records::Buffer::Effect, reply, records::Held::EffectRecord, reply[scenes::kSceneByte]);
    return Next::Continue;
}

Next OnOldSceneBlockReply(std::span<const uint8_t> reply) {
    if (reply.size() != scenes::kOldBlockSize) return Next::Continue;
    if (!SumShown(reply)) return Next::Stop;
    const uint8_t scene = reply[scenes::kSceneByte];
    // Inside the copy the follow-up asks for the copy's source, whose
    // switch masks go to the scene copied into.
    const bool copying = g_LearnState == LEARN_OLD_SCENE_COPY;
    const int source = g_OldSceneCopySource;
    if (copying) scenes::RequestOldSceneFollowUp(source);

    if (scene == scenes::kDimmingScene) {
        g_LightFunction.ShowDimmingAdjustableFlags(reply.subspan(scenes::kOldChannelModes));
        g_LightFunction.ShowDimmingLowerLimits(reply.subspan(scenes::kOldLimits));
        scenes::RequestOldSceneBlock(scenes::kUpperLimitScene);
        g_PendingRequest = PENDING_UPPER_LIMIT;
        records::CopyIn(records::Buffer::OldSceneBlock, reply, records::Held::OldSceneBlock, scene);
        return Next::Continue;
    }
    if (scene == scenes::kUpperLimitScene && g_PendingRequest == PENDING_UPPER_LIMIT) {
        g_PendingRequest = PENDING_NONE;
        g_LightFunction.ShowDimmingUpperLimits(reply.subspan(scenes::kOldLimits));
        Copy(reply, g_DimmingLimitFrame);
        return Next::Continue;
    }
    g_LightFunction.ShowSceneChannelModes(reply.subspan(scenes::kOldChannelModes));
    platform::Sleep(kOldBlockPauseMs);
    g_LightFunction.ShowSceneBrightnessMode(reply[scenes::kOldBrightnessModeByte]);
    g_LightFunction.ShowSceneSwitchMode(reply[scenes::kOldSwitchModeByte]);
    g_LightFunction.ShowSceneGlobalBrightness(reply[scenes::kOldGlobalBrightnessByte]);
    if (reply[2] == CMD_OLD_SCENE_BLOCK_READ) {
        scenes::RequestOldSceneFollowUp(copying ? source : scene);
    }
    records::CopyIn(records::Buffer::OldSceneBlock, reply, records::Held::OldSceneBlock, scene);
    return Next::Continue;
}

Next OnOldSceneCopyReply(std::span<const uint8_t> reply) {
    if (reply.size() != scenes::kOldBlockSize) return Next::Continue;
    if (!SumShown(reply)) return Next::Stop;
    // The copy goes to the scene of the older block held: with none held
    // there is no scene to copy into, and no chain starts.
    if (!scenes::HeldOldBlockScene()) return Next::Continue;
    scenes::SendOldSceneCopy(reply);
    g_LearnState = LEARN_OLD_SCENE_COPY;
    return Next::Continue;
}

Next OnSceneSwitchMasksReply(std::span<const uint8_t> reply) {
    if (reply.size() != scenes::kSwitchesSize) return Next::Continue;
    if (!SumShown(reply)) return Next::Stop;
    if (g_LearnState == LEARN_OLD_SCENE_COPY) {
        g_LearnState = 0;
        scenes::SendOldCopySwitches(reply);
        return Next::Stop;
    }
    g_LightFunction.ShowGradientLedMask(reply.subspan(scenes::kFirstMask));
    ShowEffectSettings(reply);

    ShowEffectMode(reply[scenes::kEffectModeByte], ModeOff::OverOffOnly, /*closedOnInternalSource=*/scenes::kKeep);

    records::CopyIn(records::Buffer::Switches, reply, records::Held::SceneSwitches, reply[scenes::kSceneByte]);
    g_PendingRequest = PENDING_NONE;
    return Next::Continue;
}

}  // namespace replies
