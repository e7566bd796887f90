// Replies of the effect-light library editors: the 64-byte step and
// selection records of the scene library (FD 40 21, FD 40 22) and of the
// voice-side library (FD 40 27, FD 40 25), their step counts (FD 23 or 24,
// FD 28 or 29), the end of a step copy (FD 08 2B with 0x64), all steps
// cleared or filled (FD 0A 2C), and the channel enables of the voice-side
// library (FD 23 70 or 71).
//
// Every step reply becomes the record the editors build their next frames
// from, noted with its library and mode (link/HeldRecords.h). The 10-byte
// replies never replace it: copied over the record they would make the next
// write send their bytes and what followed them in the receive buffer as
// channels and a duration.
#include <algorithm>
#include <string>

#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "libraries/LibraryFrames.h"
#include "libraries/LibraryState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "replies/ReplyDispatcher.h"

namespace {

using libraries::Library;

constexpr size_t kStepLength = libraries::kStepRecordLength;
constexpr int kChannelEnablesPauseMs = 200;

bool IsStepRecord(std::span<const uint8_t> reply) { return reply.size() >= kStepLength; }

// The step and page of the reply, kept for the step-count replies and the
// channel-enable read; the reply then becomes the record.
void KeepStep(std::span<const uint8_t> reply, records::Held kind) {
    g_LibraryStep = reply[libraries::kStepByte];
    g_CurrentFixture = reply[libraries::kPageByte];
    records::CopyIn(records::Buffer::LightStep, reply.first(kStepLength), kind, reply[libraries::kModeByte]);
}

// Step 1 of page 1 is what an editor selects when it opens.
bool IsOpeningStep(std::span<const uint8_t> reply) {
    return reply[libraries::kStepByte] == 1 && reply[libraries::kPageByte] == 1;
}

// --- the editors' controls --------------------------------------------------------------
// Written whether or not the window is open: a closed window takes nothing.

// The channels, the step, the run mode and the duration of a step reply.
void ShowSceneStep(std::span<const uint8_t> reply) {
    CSceneLights& dlg = g_SceneLightsDlg;
    g_LightFunction.ShowSceneEffectLibraryChannels(reply.subspan(libraries::kFirstChannelByte).first<20>());
    dlg.ShowStepAndDuration(reply);
    dlg.Item(CSceneLights::kRunModeCombo).SetCurSel(reply[libraries::kRunByte]);
}

void ShowVoiceStep(std::span<const uint8_t> reply) { g_VoiceLightsDlg.ShowStep(reply); }

void ReadChannelEnablesAfterPause() {
    platform::Sleep(kChannelEnablesPauseMs);
    libraries::RequestChannelEnables(g_CurrentFixture);
}

}  // namespace

namespace replies {

Next OnSceneLibraryStepReply(std::span<const uint8_t> reply) {
    if (!IsStepRecord(reply)) return Next::Continue;
    ShowSceneStep(reply);
    KeepStep(reply, records::Held::SceneLibraryStep);
    return Next::Continue;
}

Next OnSceneLibrarySelectReply(std::span<const uint8_t> reply) {
    if (!IsStepRecord(reply)) return Next::Continue;
    ShowSceneStep(reply);
    g_SceneLightsDlg.EnableEarlierStepCopies(reply[libraries::kStepByte]);
    if (IsOpeningStep(reply)) libraries::RequestSceneStepCount(reply[libraries::kModeByte]);
    g_SceneLightsDlg.ShowSlideFlags(reply);
    KeepStep(reply, records::Held::SceneLibraryStep);
    return Next::Continue;
}

Next OnSceneLibraryStepCountReply(std::span<const uint8_t> reply) {
    g_SceneLightsDlg.ShowStepCount(reply, true);
    return Next::Continue;
}

Next OnVoiceLibraryStepReply(std::span<const uint8_t> reply) {
    if (!IsStepRecord(reply)) return Next::Continue;
    ShowVoiceStep(reply);
    KeepStep(reply, records::Held::VoiceLibraryStep);
    return Next::Continue;
}

Next OnVoiceLibrarySelectReply(std::span<const uint8_t> reply) {
    if (!IsStepRecord(reply)) return Next::Continue;
    ShowVoiceStep(reply);
    g_VoiceLightsDlg.EnableEarlierStepCopies(reply[libraries::kStepByte]);
    if (IsOpeningStep(reply)) libraries::RequestVoiceStepCount(reply[libraries::kModeByte]);
    KeepStep(reply, records::Held::VoiceLibraryStep);
    if (g_VoiceLibraryJustOpened == 0) ReadChannelEnablesAfterPause();
    return Next::Continue;
}

Next OnVoiceLibraryStepCountReply(std::span<const uint8_t> reply) {
    g_VoiceLightsDlg.ShowStepCount(reply, true);
    if (g_VoiceLibraryJustOpened.exchange(0) == 1) ReadChannelEnablesAfterPause();
    return Next::Continue;
}

Next OnLibraryCopyDoneReply(std::span<const uint8_t>) {
    ui::MessageBox("复制完成!", "提示");
    if (g_CopyRequester == libraries::kSceneCopyRequester) g_SceneLightsDlg.Item(CSceneLights::kCopyStatus).Show(false);
    if (g_CopyRequester == libraries::kVoiceCopyRequester) g_VoiceLightsDlg.Item(CVoiceLights::kCopyStatus).Show(false);
    return Next::Continue;
}

Next OnLibraryFillReply(std::span<const uint8_t>) {
    // The controller changed the step in its library: the open editor shows
    // it again from there.
    if (const auto editor = libraries::OpenEditor()) libraries::SendReselect(*editor);
    return Next::Continue;
}

Next OnChannelEnableReply(std::span<const uint8_t> reply) {
    if (reply.size() < g_ChannelEnableFrame.size()) return Next::Continue;
    g_LightFunction.ShowVoiceLibrarySlideFlags(reply.subspan(libraries::kFirstEnableByte).first<20>());
    const auto lock = LockFrames();
    std::copy_n(reply.begin(), g_ChannelEnableFrame.size(), g_ChannelEnableFrame.begin());
    return Next::Continue;
}

}  // namespace replies
