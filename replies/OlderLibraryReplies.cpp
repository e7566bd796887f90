// Replies of the older effect-light library editors, in the older library
// command set: the scene editor's step count (FD 08 F3 or F4), the copy
// (FD 08 9B with 0x64 when done, FD 0A 9B, and the data blocks FD 40 90 or
// 9B), the voice editor's step written back (FD 40 92 or 93), clear or fill
// and the batch learning's progress (FD 0A 9C or 9D), learning started and
// left (FD 40 9E, FD 40 9F), and the voice editor's page and step records
// (FD 40 F5 or F7) and step count (FD 08 F8 or F9). The older scene editor's
// page and step records are the DMX test's too (DeviceTestReplies.cpp).
#include "replies/OlderLibraryReplies.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <optional>
#include <string>

#include "libraries/CSceneLights.h"
#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "libraries/LibraryEditor.h"
#include "libraries/LibraryFrames.h"
#include "libraries/LibraryState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "replies/ReplyDispatcher.h"
#include "scenes/SceneRecords.h"

namespace {

using libraries::Library;

using libraries::kControlLength;
constexpr size_t kStepLength = libraries::kStepRecordLength;
constexpr size_t kSumByte = kStepLength - 1;
constexpr uint8_t kLearnOneStep = 2;
constexpr int kLastShownPage = 16;  // page records from here on are not the editor's

// The older scene editor's step list on the learned step [5]; at step 1
// there is no step before it to copy.
void ShowLearnedStep(std::span<const uint8_t> reply) {
    const int step = reply[libraries::kStepByte];
    g_OldSceneLightsDlg.Item(Dialog8::kStepCombo).SetCurSel(step - 1);
    if (step == 1) g_OldSceneLightsDlg.Item(Dialog8::kCopyPrevAllButton).Enable(false);
}

// A learning reply is a step of whichever library asked; it becomes the
// record like any step reply.
void KeepLearnedStep(std::span<const uint8_t> reply) {
    records::CopyIn(records::Buffer::LightStep, reply.first(kStepLength), records::Held::LearnedStep,
                    reply[libraries::kModeByte]);
}

// The batch's progress. Its last answer ends the batch: the step the open
// editor shows, whichever library it edits, is then read again from the
// controller, so that its next edit starts from the steps the console
// taught.
void ShowBatchProgress(std::span<const uint8_t> reply) {
    if (reply[libraries::kOptionByte] != libraries::kLearnBatch) return;
    const int learned = reply[libraries::kStepByte];
    g_SceneLightsDlg.Item(CSceneLights::kLearnedSteps).SetText(std::to_string(learned));
    if (learned != libraries::kSteps) return;
    ui::MessageBox("批量学习已完成 !", "提示");
    if (const auto editor = libraries::OpenEditor()) libraries::SendReselect(*editor);
}

// The older clear or fill changed every step of the page in the
// controller: the open older editor of that library selects its step and
// page again, so that its next edit starts from what the controller holds.
void ReselectAfterFill(std::span<const uint8_t> reply) {
    const auto editor = libraries::OpenEditor();
    if (!editor) return;
    const uint8_t library = reply[libraries::kOptionByte];
    if ((editor->library == Library::OldScene && library == libraries::kSceneLibraryByte) ||
        (editor->library == Library::OldVoice && library == libraries::kVoiceLibraryByte))
        libraries::SendReselect(*editor);
}

// The end of an older copy: the requester's status text hidden and, after
// a copy from another mode, its editor given back.
void EndOldCopy(bool giveBack) {
    ui::MessageBox("复制完成!", "提示");
    if (g_OldCopyRequester == libraries::kOldSceneCopyRequester) {
        g_OldSceneLightsDlg.Item(Dialog8::kCopyStatus).Show(false);
        if (giveBack) g_LightFunction.EnableSceneEffectEditor();
    } else if (g_OldCopyRequester == libraries::kOldVoiceCopyRequester) {
        g_OldVoiceLightsDlg.Item(Dialog9::kCopyStatus).Show(false);
        if (giveBack) g_LightFunction.EnableVoiceEffectEditor();
    }
}

// A copy reply whose sum fails: the request that asked for it goes out
// again, unchanged.
bool CopySumHolds(std::span<const uint8_t> reply) {
    g_PendingRequest = PENDING_NONE;
    if (StringControl().ChecksumHolds(reply, kSumByte)) return true;
    RepeatRequest();
    return false;
}

// The older voice copy: the step read from the source re-addressed to the
// target ([4], then [5] and [6] as `addressed` says, from the record the
// editor holds) and written back as 0x92.
void EchoStep(std::span<const uint8_t> reply, size_t addressed) {
    SendFrame(g_StepEchoFrame, kStepLength, SEND_DEFAULT, [&](std::span<uint8_t> f) {
        std::copy_n(reply.begin(), kStepLength, f.begin());
        WriteCommandHead(f, kHeadAsHeld, CMD_OLD_LIB_STEP_ECHO, kHeadAsHeld);
        std::copy_n(g_LightStepFrame.begin() + libraries::kModeByte, addressed, f.begin() + libraries::kModeByte);
        libraries::WriteTrailer(f);
    });
}

// The request for the source's next page ([6] + 1, after page 10 the next
// step's page 1), or for the same step's next page only.
void RequestNextPage(bool nextStepAfterLast) {
    SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_DEFAULT, [&](std::span<uint8_t> f) {
        f[libraries::kPageByte] = static_cast<uint8_t>(f[libraries::kPageByte] + 1);
        if (nextStepAfterLast && f[libraries::kPageByte] > libraries::kOldPages) {
            f[libraries::kStepByte] = static_cast<uint8_t>(f[libraries::kStepByte] + 1);
            f[libraries::kPageByte] = 1;
        }
    });
}

void ArmRequestResend() { g_RequestResendTick = platform::TickStamp::At(platform::TickCount()); }

void EndCopySequence() {
    g_OldVoiceLightsDlg.Item(Dialog9::kProgressBar).Show(false);
    g_LearnState = 4;
    g_RequestResendTick = platform::TickStamp();
    ui::MessageBox("复制成功！");
}

void ShowCopyProgress(int position) {
    g_OldVoiceLightsDlg.Item(Dialog9::kProgressBar).Show(true);
    g_OldVoiceLightsDlg.Item(Dialog9::kProgressBar).SetPos(position);
}

// The step of the last older voice page or step record, for its step count.
std::atomic<int> g_OldVoiceStepShown{0};
constexpr uint8_t kRunModeThirdItem = 0xAC;

// The run style [7]: 1 "单步", 0 "全部", 2 "双步"; other values leave the
// radios.
void ShowRunStyle(uint8_t style) {
    constexpr int kRadioOfStyle[] = {Dialog9::kRunAllRadio, Dialog9::kRunSingleRadio, Dialog9::kRunDoubleRadio};
    if (style >= std::size(kRadioOfStyle)) return;
    for (int id : Dialog9::kRunStyleRadios) g_OldVoiceLightsDlg.Item(id).SetCheck(id == kRadioOfStyle[style] ? 1 : 0);
}

uint8_t HeldByte(size_t index) {
    const auto lock = LockFrames();
    return g_LightStepFrame[index];
}

}  // namespace

namespace replies {

void ShowOldScenePage(std::span<const uint8_t> record) {
    if (record[libraries::kPageByte] >= kLastShownPage) return;
    Dialog8& dlg = g_OldSceneLightsDlg;
    g_LibraryStep = record[libraries::kStepByte];
    dlg.ShowStepAndDuration(record);
    dlg.EnableEarlierStepCopies(record[libraries::kStepByte]);
    dlg.Item(Dialog8::kRunModeCombo).SetCurSel(record[libraries::kRunByte]);
    g_LightFunction.ShowSceneEffectChannels(record.subspan(libraries::kFirstChannelByte).first<20>());
    if (record[libraries::kStepByte] == 1 && record[libraries::kPageByte] == 1) libraries::RequestOldSceneStepCount();
    dlg.ShowSlideFlags(record);
}

void ShowOldSceneStep(std::span<const uint8_t> record) {
    Dialog8& dlg = g_OldSceneLightsDlg;
    g_LibraryStep = record[libraries::kStepByte];
    // The copy's page list follows the step written: step n shows item n - 1.
    dlg.Item(Dialog8::kCopySourcePageCombo).SetCurSel(record[libraries::kStepByte] - 1);
    dlg.ShowStepAndDuration(record);
    dlg.Item(Dialog8::kRunModeCombo).SetCurSel(record[libraries::kRunByte]);
    if (record[libraries::kPageByte] <= libraries::kOldPages)
        g_LightFunction.ShowSceneEffectChannels(record.subspan(libraries::kFirstChannelByte).first<20>());
}

Next OnOldSceneLibraryStepCountReply(std::span<const uint8_t> reply) {
    const int copy = g_OldSceneLightsCopy;
    g_OldSceneLightsDlg.ShowStepCount(reply, copy == 0 || copy == 1);
    return Next::Continue;
}

Next OnOldCopyDoneReply(std::span<const uint8_t>) {
    EndOldCopy(true);
    return Next::Continue;
}

Next OnOldCopyReply(std::span<const uint8_t>) {
    EndOldCopy(false);
    return Next::Continue;
}

Next OnOldCopyDataReply(std::span<const uint8_t> reply) {
    if (reply.size() < kStepLength || !CopySumHolds(reply)) return Next::Stop;
    return Next::Continue;
}

Next OnOldCopyStepReply(std::span<const uint8_t> reply) {
    if (reply.size() < kStepLength || !CopySumHolds(reply)) return Next::Stop;
    const uint8_t mode = reply[libraries::kModeByte];
    const uint8_t step = reply[libraries::kStepByte];
    const uint8_t page = reply[libraries::kPageByte];
    switch (g_LearnState.load()) {
        case 4: {
            g_LearnState = 0;
            // The mode the older voice editor edits; nothing else names it.
            const int stepItem = g_OldVoiceLightsDlg.Item(Dialog9::kStepCombo).CurSel();
            libraries::RequestOldVoicePage(g_OldVoiceLibraryMode, stepItem + 1, g_CurrentFixture + 1);
            break;
        }
        case 3:
            platform::Sleep(10);
            EchoStep(reply, 3);
            g_LearnState = 4;
            break;
        case 1:
            if (mode == HeldByte(libraries::kModeByte)) {
                RequestNextPage(true);
                ArmRequestResend();
                break;
            }
            platform::Sleep(20);
            g_PendingRequest = PENDING_OTHER;
            EchoStep(reply, 1);
            ShowCopyProgress(step);
            ArmRequestResend();
            if (g_OldVoiceLightsDlg.Item(Dialog9::kTotalStepsCombo).CurSel() + 1 == step &&
                page == libraries::kOldPages)
                EndCopySequence();
            break;
        case 2:
            if (mode == HeldByte(libraries::kModeByte) && step == HeldByte(libraries::kStepByte)) {
                if (page != libraries::kOldPages)
                    RequestNextPage(false);
                else
                    EndCopySequence();
                break;
            }
            platform::Sleep(10);
            g_PendingRequest = PENDING_OTHER;
            EchoStep(reply, 2);
            ShowCopyProgress(page);
            break;
        default:
            break;
    }
    return Next::Continue;
}

// FD 0A 9C, the older editors' clear or fill, and FD 0A 9D, the batch
// learning's progress. The record stays the step it was: the 10-byte
// replies never replace it.
Next OnOldFillReply(std::span<const uint8_t> reply) {
    if (reply.size() < kControlLength) return Next::Continue;
    if (reply[2] == CMD_LEARN_PROGRESS)
        ShowBatchProgress(reply);
    else
        ReselectAfterFill(reply);
    return Next::Continue;
}

Next OnLearnStartReply(std::span<const uint8_t> reply) {
    if (reply.size() < kStepLength) return Next::Continue;
    g_PendingRequest = PENDING_NONE;
    if (reply[libraries::kPageByte] == kLearnOneStep) {
        g_LibraryStep = reply[libraries::kStepByte];
        ShowLearnedStep(reply);
    }
    KeepLearnedStep(reply);
    return Next::Continue;
}

Next OnLearnExitReply(std::span<const uint8_t> reply) {
    if (reply.size() < kStepLength) return Next::Continue;
    g_PendingRequest = PENDING_NONE;
    ShowLearnedStep(reply);
    KeepLearnedStep(reply);
    return Next::Continue;
}
Next OnOldVoiceLibraryReply(std::span<const uint8_t> reply) {
    g_PendingRequest = PENDING_NONE;
    if (reply.size() < kStepLength || !SumHoldsOrTell(reply, kSumByte)) return Next::Stop;
    const Dialog9& dlg = g_OldVoiceLightsDlg;
    const int step = reply[libraries::kStepByte];
    ShowRunStyle(reply[libraries::kRunByte]);
    g_OldVoiceStepShown = step;
    dlg.Item(Dialog9::kStepCombo).SetCurSel(step - 1);
    const int duration = reply[libraries::kDurationByte] * 256 + reply[libraries::kDurationByte + 1];
    dlg.Item(Dialog9::kDurationSlider).SetPos(duration);
    dlg.Item(Dialog9::kDurationEdit).SetText(std::to_string(duration));
    g_LightFunction.ShowVoiceEffectChannels(reply.subspan(libraries::kFirstChannelByte).first<20>());
    const uint8_t run = reply[libraries::kVoiceRunByte];
    dlg.Item(Dialog9::kRunModeCombo).SetCurSel(run == kRunModeThirdItem ? 2 : run);
    if (step >= 1) {
        dlg.EnableEarlierStepCopies(step);
        for (int id : Dialog9::kRunStyleRadios) dlg.Item(id).Enable(step == 1);
    }
    ShowRunStyle(reply[libraries::kRunByte]);
    if (reply[2] == CMD_OLD_VOICE_LIB_SELECT && step == 1 && reply[libraries::kPageByte] == 1) {
        for (int id : Dialog9::kCopyPrevButtons) dlg.Item(id).Enable(false);
        for (int id : Dialog9::kCopyPrev2Buttons) dlg.Item(id).Enable(false);
        libraries::RequestOldVoiceStepCount();
        for (int id : Dialog9::kRunStyleRadios) dlg.Item(id).Enable(true);
        dlg.Item(Dialog9::kRunStyleLabel).Enable(true);
    }
    dlg.Item(Dialog9::kLoopCountCombo).SetCurSel(reply[libraries::kLoopCountByte] - 1);
    records::CopyIn(records::Buffer::LightStep, reply.first(kStepLength), records::Held::OldVoiceLibraryStep,
                    reply[libraries::kModeByte]);
    return Next::Continue;
}

Next OnOldVoiceLibraryStepCountReply(std::span<const uint8_t> reply) {
    const int copy = g_OldVoiceLightsCopy;
    const std::optional<int> shown = copy == 0 || copy == 1 ? std::optional<int>(g_OldVoiceStepShown) : std::nullopt;
    libraryeditor::ShowStepCount(g_OldVoiceLightsDlg,
                                 {Dialog9::kStepCombo, Dialog9::kTotalStepsCombo, Dialog9::kConsoleModeCombo}, reply,
                                 shown);
    return Next::Continue;
}

}  // namespace replies
