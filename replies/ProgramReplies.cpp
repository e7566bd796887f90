// Replies of the voice, cheer and boo program steps: the 95-byte program step
// record (FD 5F 35 or 36) and the short record (FD 30 E2). Modes 1 to 6 fill
// the voice tab, modes 7 and 8 the cheer and boo editor; while the
// full-colour LED editor edits a program step, the record's full-colour
// bytes fill it too.
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "link/ControllerState.h"
#include "link/DeviceModels.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/time/Clock.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Runs.h"
#include "presenters/LightFunction.h"
#include "replies/ReplyDispatcher.h"
#include "voice/CCheerProg.h"
#include "voice/CColorLedDialog.h"
#include "voice/CVoiceProg.h"
#include "voice/ProgramFrames.h"

namespace replies {

namespace {

// The cheer editor's opener starts the dialog right after its read: the
// reply waits for the window.
constexpr uint32_t kCheerPauseMs = 300;
constexpr uint8_t kLastStepShown = 20;    // a total 0xFF is shown as 20 steps
constexpr size_t kCheerShortLevels = 27;  // [6..32]: the lamps and LED1 to LED5

void EnableByModel() {
    if (models::HasProgramPages(g_DeviceModel))
        g_LightFunction.EnableProgramControlsForModel();
    else
        g_LightFunction.DisableVoiceProgramControls();
}

// The step list of a known total: "1" to the total, also past 20 (the total
// combo then shows no total).
void FillSteps(ui::Control steps, uint8_t total) {
    steps.ResetContent();
    ui::FillNumbers(steps, 1, total);
}

// The total combo and the step list of either page; true when the step lies
// beyond a known total, and step 1 is shown instead.
bool ShowTotalAndStep(const ui::Dialog& page, int totalCombo, int stepCombo, uint8_t total, uint8_t step) {
    if (total == voice::kTotalUnchanged) {
        page.Item(totalCombo).SetCurSel(kLastStepShown - 1);
        page.Item(stepCombo).SetCurSel(step - 1);
        return false;
    }
    page.Item(totalCombo).SetCurSel(total - 1);
    ui::Control steps = page.Item(stepCombo);
    FillSteps(steps, total);
    const bool beyond = voice::StepBeyondTotal(step, total);
    steps.SetCurSel(beyond ? 0 : step - 1);
    return beyond;
}

// "复制上一步" is off on step 1, "复制下一步" on the last step but for step 1.
// Without a last step (a total the cheer editor shows as 20) both are on.
void ShowCopySteps(const ui::Dialog& page, int previous, int next, std::optional<uint8_t> last, uint8_t step) {
    page.Item(previous).Enable(!last || step != 1);
    page.Item(next).Enable(!last || step == 1 || step != *last);
}

void ShowRunStyle(uint8_t step, uint8_t style) {
    constexpr int kRadios[] = {CVoiceProg::kRunAllRadio, CVoiceProg::kRunSingleRadio, CVoiceProg::kRunDoubleRadio};
    const bool first = step == 1;
    for (size_t k = 0; k < std::size(kRadios); ++k) {
        ui::Control radio = g_VoiceProgDlg.Item(kRadios[k]);
        if (first && style < std::size(kRadios)) radio.SetCheck(k == style ? 1 : 0);
        radio.Enable(first);
    }
}

void ShowDuration(const ui::Dialog& page, int slider, int edit, uint8_t high, uint8_t low) {
    const int ms = voice::ShownDuration(high, low);
    page.Item(slider).SetPos(ms);
    page.Item(edit).SetText(std::to_string(ms));
}

void ShowEffectButton(const ui::Dialog& page) {
    if (g_DmxSource == 0)
        page.Item(CVoiceProg::kEffectLightVoiceButton).Enable(false);
    else if (g_DmxSource == 1)
        page.Item(CVoiceProg::kEffectLightVoiceButton).Enable(true);
}

void EnableLedButtons(const ui::Dialog& page, std::initializer_list<int> buttons) {
    for (int id : buttons) page.Item(id).Enable(true);
}

// A voice step on the voice tab; true when step 1 is to be read instead.
bool ShowVoiceStep(std::span<const uint8_t> r) {
    const ui::Dialog& page = g_VoiceProgDlg;
    const uint8_t step = r[voice::kStepByte];
    const uint8_t total = r[voice::kTotalByte];
    page.Item(CVoiceProg::kModeCombo).SetCurSel(r[voice::kModeByte] - 1);
    EnableLedButtons(page, {CVoiceProg::kLedPage2Button, CVoiceProg::kLedPage1Button, CVoiceProg::kFullColorLedButton});
    const bool beyond = ShowTotalAndStep(page, CVoiceProg::kTotalStepsCombo, CVoiceProg::kStepCombo, total, step);
    // A total shown as 20 ends on step 20.
    const uint8_t last = total == voice::kTotalUnchanged ? kLastStepShown : total;
    ShowCopySteps(page, CVoiceProg::kCopyPreviousButton, CVoiceProg::kCopyNextButton, last, step);
    g_LightFunction.ShowVoiceProgramLevels(r.subspan(voice::kLevels));
    ShowRunStyle(step, r[voice::kRunStyleByte]);
    ShowDuration(page, CVoiceProg::kDurationSlider, CVoiceProg::kDurationEdit, r[voice::kDurationByte],
                 r[voice::kDurationByte + 1]);
    ShowEffectButton(page);
    return beyond;
}

// A cheer or boo step in the cheer editor; true when step 1 is to be read.
bool ShowCheerStep(std::span<const uint8_t> r) {
    const ui::Dialog& page = g_CheerProgDlg;
    const uint8_t step = r[voice::kStepByte];
    const uint8_t total = r[voice::kTotalByte];
    page.Item(CCheerProg::kModeCombo).SetCurSel(r[voice::kModeByte] - CCheerProg::kFirstMode);
    EnableLedButtons(page, {CCheerProg::kLedPage2Button, CCheerProg::kLedPage1Button, CCheerProg::kFullColorLedButton});
    const bool beyond = ShowTotalAndStep(page, CCheerProg::kTotalStepsCombo, CCheerProg::kStepCombo, total, step);
    if (total != voice::kTotalUnchanged)
        page.Item(CCheerProg::kLoopRoundsCombo).SetCurSel(r[voice::kLoopRoundsByte] - 1);
    const std::optional<uint8_t> last = total == voice::kTotalUnchanged ? std::nullopt : std::optional(total);
    ShowCopySteps(page, CCheerProg::kCopyPreviousButton, CCheerProg::kCopyNextButton, last, step);
    g_LightFunction.ShowCheerProgramLevels(r.subspan(voice::kLevels));
    ShowDuration(page, CCheerProg::kDurationSlider, CCheerProg::kDurationEdit, r[voice::kDurationByte],
                 r[voice::kDurationByte + 1]);
    ShowEffectButton(page);
    return beyond;
}

}  // namespace

Next OnProgramStepRecordReply(std::span<const uint8_t> reply) {
    if (reply.size() != voice::kRecordSize) return Next::Continue;
    EnableByModel();
    const uint8_t mode = reply[voice::kModeByte];
    bool beyond = false;
    if (voice::kVoiceModes.Holds(mode)) {
        beyond = ShowVoiceStep(reply);
    } else if (voice::kCheerModes.Holds(mode)) {
        platform::Sleep(kCheerPauseMs);
        beyond = ShowCheerStep(reply);
    }
    if (g_ColorLedForProgram == 1) g_LightFunction.ShowColorLedValues(reply.subspan(voice::kColorLedValues));
    const bool step = voice::kAllModes.Holds(mode);
    records::CopyIn(records::Buffer::Program, reply, step ? records::Held::ProgramStep : records::Held::Nothing, mode);
    if (beyond) voice::RequestProgramStep(mode, 1);
    return Next::Continue;
}

Next OnProgramFollowUpReply(std::span<const uint8_t> reply) {
    if (reply.size() != voice::kShortSize) return Next::Continue;
    EnableByModel();
    if (models::HasProgramPages(g_DeviceModel)) {
        EnableLedButtons(g_VoiceProgDlg,
                         {CVoiceProg::kLedPage2Button, CVoiceProg::kLedPage1Button, CVoiceProg::kFullColorLedButton,
                          CVoiceProg::kSourceStepCombo, CVoiceProg::kCopyToCurrentButton});
    }
    if (!SumHoldsOrTell(reply, voice::kShortSize - 1)) return Next::Stop;

    const uint8_t mode = reply[voice::kModeByte];
    const uint8_t step = reply[voice::kStepByte];
    const uint8_t total = reply[voice::kShortTotal];
    if (voice::kVoiceModes.Holds(mode)) {
        const ui::Dialog& page = g_VoiceProgDlg;
        page.Item(CVoiceProg::kModeCombo).SetCurSel(mode - 1);
        const bool beyond = ShowTotalAndStep(page, CVoiceProg::kTotalStepsCombo, CVoiceProg::kStepCombo, total, step);
        g_LightFunction.ShowVoiceLedLevels(reply.subspan(voice::kShortLamps));
        ShowRunStyle(step, reply[voice::kShortRunStyle]);
        ShowDuration(page, CVoiceProg::kDurationSlider, CVoiceProg::kDurationEdit, reply[voice::kShortDuration],
                     reply[voice::kShortDuration + 1]);
        ShowEffectButton(page);
        if (beyond) voice::RequestProgramFollowUp(mode);
    } else if (voice::kCheerModes.Holds(mode)) {
        platform::Sleep(kCheerPauseMs);
        const ui::Dialog& page = g_CheerProgDlg;
        page.Item(CCheerProg::kModeCombo).SetCurSel(mode - CCheerProg::kFirstMode);
        if (total == voice::kTotalUnchanged) {
            page.Item(CCheerProg::kTotalStepsCombo).SetCurSel(kLastStepShown - 1);
            page.Item(CCheerProg::kStepCombo).SetCurSel(step - 1);
        } else {
            page.Item(CCheerProg::kTotalStepsCombo).SetCurSel(total - 1);
            ui::Control steps = page.Item(CCheerProg::kStepCombo);
            FillSteps(steps, total);
            steps.SetCurSel(step - 1);
            page.Item(CCheerProg::kLoopRoundsCombo).SetCurSel(reply[voice::kShortLoopRounds] - 1);
        }
        // LED1 to LED5 only: on the LED6-LED10 page the LEDs stay as they are.
        g_LightFunction.ShowCheerProgramLevels(reply.subspan(voice::kShortLamps, kCheerShortLevels));
        ShowDuration(page, CCheerProg::kDurationSlider, CCheerProg::kDurationEdit, reply[voice::kShortDuration],
                     reply[voice::kShortDuration + 1]);
        ShowEffectButton(page);
    }
    const auto lock = LockFrames();
    std::copy(reply.begin(), reply.end(), g_ProgramFollowUpFrame.begin());
    return Next::Continue;
}

}  // namespace replies
