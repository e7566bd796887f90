/*
 * Turns the control events of a program page into frames: a handler reads the controls, works out
 * a record byte and sends a patch, a read, a test or a copy. No edited value is kept here; what
 * the page shows lives in its controls and in the LED page behind m_Ids.ledPage, and the record
 * itself lies in g_ProgramFrame. Edits and tests therefore need an earlier read: until the buffer
 * holds a step of m_Ids.modes, SendProgramEdit and SendProgramTest send nothing. Level handlers
 * meet in WriteLevel, duration handlers in WriteDuration.
 */
#include "voice/ProgramEditor.h"

#include <algorithm>
#include <string>

#include "libraries/CVoiceLights.h"
#include "libraries/LibraryState.h"
#include "link/Protocol.h"
#include "link/ReplyWatch.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "scenes/SceneRecords.h"
#include "voice/CColorLedDialog.h"

namespace voice {

namespace {

constexpr int kHoldItem = 1;    // "保持"; item 0 "开"
constexpr int kLevelTicks = 2;  // a tick per level step
constexpr int kDurationTicks = 5;
constexpr int kAllStepsItem = 0;  // "全部" of the source-step combo
// Lamp columns 7 to 12 start disabled.
constexpr size_t kFirstDisabledLampColumn = 6;

}  // namespace

ProgramEditor::ProgramEditor(int templateId, const ProgramEditorIds& ids) : ui::Dialog(templateId), m_Ids(ids) {}

void ProgramEditor::InitLevelsAndDuration() {
    auto forEachColumn = [](auto&& fn) {
        for (const LevelColumn& c : kLampColumns) fn(c);
        for (const LevelColumn& c : kLedChannels) fn(c);
    };
    // Level combos: item i is level 2i; nothing chosen until a step arrives.
    forEachColumn([this](const LevelColumn& c) {
        ui::Control combo = Item(c.levelCombo);
        ui::FillNumbers(combo, 0, kLevelSliderMax, 2);
        ui::Control hold = Item(c.holdCombo);
        hold.AddString("开");
        hold.AddString("保持");
        hold.SetCurSel(0);
        ui::Control slider = Item(c.slider);
        slider.SetRange(0, kLevelSliderMax);
        slider.SetTicFreq(kLevelTicks);
        slider.SetPos(kLevelSliderMax);  // level 0
    });
    for (size_t k = kFirstDisabledLampColumn; k < kLampColumns.size(); ++k) {
        const LevelColumn& c = kLampColumns[k];
        Item(c.holdCombo).Enable(false);
        Item(c.slider).Enable(false);
        Item(c.levelCombo).Enable(false);
    }
    Item(m_Ids.durationSlider).SetRange(0, kMaxDurationMs);
    Item(m_Ids.durationSlider).SetTicFreq(kDurationTicks);
    Item(m_Ids.durationEdit).SetText(std::to_string(kStartDurationMs));
}

// Indexes 0 to 11 are the lamp columns and 12 to 26 the LED channels, so 12 gives kLedChannels[0].
// There is no range check: the caller must stay below kLevelControls.
const ProgramEditor::LevelColumn& ProgramEditor::ColumnOf(int index) {
    const size_t i = static_cast<size_t>(index);
    return i < kLampColumns.size() ? kLampColumns[i] : kLedChannels[i - kLampColumns.size()];
}

// The page shifts LED channels only. Index 12 is byte 31 on page 0 and 31 + 15 = 46 on page 1,
// while lamp index 0 stays at byte 19 on both.
size_t ProgramEditor::ByteOf(int index) const {
    const bool led = static_cast<size_t>(index) >= kLampColumns.size();
    const size_t page = led && *m_Ids.ledPage != 0 ? kLedPageBytes : 0;
    return static_cast<size_t>(ColumnOf(index).recordByte) + page;
}

void ProgramEditor::WriteLevel(int index, uint8_t level) {
    const scenes::Patch patch{ByteOf(index), level};
    SendProgramEdit(m_Ids.modes, {&patch, 1});
}

// Only the combo follows the slider here; nothing is sent until the release. Position 40 is level
// 60, item 30; an odd position such as 41 rounds down to item 29, level 58.
void ProgramEditor::OnLevelSliderDraw(int index) {
    const LevelColumn& c = ColumnOf(index);
    Item(c.levelCombo).SetCurSel((kLevelSliderMax - Item(c.slider).Pos()) / 2);
}

void ProgramEditor::OnLevelSliderReleased(int index) {
    const auto level = scenes::LevelOfSliderPos(Item(ColumnOf(index).slider).Pos());
    if (level) WriteLevel(index, *level);
}

void ProgramEditor::OnLevelComboChange(int index) {
    const LevelColumn& c = ColumnOf(index);
    const auto level = scenes::LevelOfComboItem(Item(c.levelCombo).CurSel());
    if (!level) return;
    // The slider must move first, because OnLevelSliderReleased takes the level to write from its
    // position. Level 60 puts it at 40.
    Item(c.slider).SetPos(kLevelSliderMax - *level);
    OnLevelSliderReleased(index);
}

void ProgramEditor::OnHoldChange(int index) {
    const LevelColumn& c = ColumnOf(index);
    const bool hold = Item(c.holdCombo).CurSel() == kHoldItem;
    Item(c.slider).Enable(!hold);
    // The hold code 0xAC is 172, above the highest level of 100, so it cannot be confused with a
    // level.
    WriteLevel(index, hold ? PROGRAM_LEVEL_HOLD : 0);
}

// With firstMode 7, item 1 is mode 8. Steps count from 1 on every page, so their offset is fixed.
int ProgramEditor::ShownMode() const { return Item(m_Ids.modeCombo).CurSel() + m_Ids.firstMode; }
int ProgramEditor::ShownStep() const { return Item(m_Ids.stepCombo).CurSel() + 1; }
void ProgramEditor::ReadShownStep() { RequestProgramStep(ShownMode(), ShownStep()); }

void ProgramEditor::OnModeChange() {
    ReadShownStep();
    WatchForReply();
}

void ProgramEditor::OnStepChange() { ReadShownStep(); }

void ProgramEditor::OnTotalStepsChange() { SendProgramTotal(m_Ids.modes, Item(m_Ids.totalStepsCombo).CurSel() + 1); }

void ProgramEditor::OnDurationSliderDraw() {
    Item(m_Ids.durationEdit).SetText(std::to_string(Item(m_Ids.durationSlider).Pos()));
}

// Splits the time high byte first: 1000 ms becomes 3 and 232, since 3 * 256 + 232 = 1000. Both
// bytes go in one edit, so no half-changed duration is sent.
void ProgramEditor::WriteDuration(int ms, std::span<const scenes::Patch> extra) {
    std::array<scenes::Patch, 3> patches{
        {{kDurationByte, static_cast<uint8_t>(ms / 256)}, {kDurationByte + 1, static_cast<uint8_t>(ms % 256)}}};
    // The array has room for one extra patch. The minimum keeps the copy inside it, so n is 2 or 3
    // and further extras are dropped.
    const size_t n = 2 + std::min(extra.size(), patches.size() - 2);
    std::copy_n(extra.begin(), n - 2, patches.begin() + 2);
    SendProgramEdit(m_Ids.modes, std::span(patches).first(n));
}

void ProgramEditor::OnDurationSliderReleased() { WriteDuration(Item(m_Ids.durationSlider).Pos()); }

bool ProgramEditor::PreTranslateKey(int key) {
    if (key != ui::kKeyEnter) return false;
    // True consumes the key, so Enter pressed in another control does nothing at all.
    if (GetFocus() != m_Ids.durationEdit) return true;
    g_PendingRequest = PENDING_OTHER;
    const auto input = ParseDuration(Item(m_Ids.durationEdit).Text());
    // Both cases warn, but only unreadable text stops here. "12a" ends without a write, while 6000
    // carries on as 5000; an empty text counts as 0 and gives no warning.
    if (!input || input->clamped) ui::MessageBox("输入错误,输入范围为(0-5000)", "警告");
    if (!input) return true;
    Item(m_Ids.durationSlider).SetPos(input->ms);
    Item(m_Ids.durationEdit).SetText(std::to_string(input->ms));
    if (m_Ids.loopRoundsCombo == 0) {
        WriteDuration(input->ms);
    } else {
        // Item 2 means 3 rounds. They travel as the one extra patch, in the same frame as the
        // duration.
        const int rounds = Item(m_Ids.loopRoundsCombo).CurSel() + 1;
        const scenes::Patch loopRounds{kLoopRoundsByte, static_cast<uint8_t>(rounds)};
        WriteDuration(input->ms, {&loopRounds, 1});
    }
    return true;
}

// The mode tested is that of the record held in g_ProgramFrame, not the mode combo's choice.
void ProgramEditor::OnTest() { SendProgramTest(m_Ids.modes); }

// The target is the shown mode and step, read from the combos only after the question is answered
// with yes.
void ProgramEditor::Copy(const char* question, int sourceMode, int sourceStep) {
    if (ui::MessageBox(question, "提示", ui::MB_YESNO) != ui::IDYES) return;
    SendProgramCopy({sourceMode, sourceStep, ShownMode(), ShownStep()});
}

void ProgramEditor::OnCopyToCurrent() {
    const int item = Item(m_Ids.sourceStepCombo).CurSel();
    // Item 0 becomes kAllSteps, 0xFF; any other item already equals its step number, so item 3 is
    // step 3.
    const int step = item == kAllStepsItem ? kAllSteps : item;
    Copy("确定要复制源声控到当前声控?", Item(m_Ids.sourceModeCombo).CurSel() + 1, step);
}

void ProgramEditor::CopyNeighbour(const char* question, int sourceStep) {
    // The step before step 1 is none, and the one after step 254 would be
    // 0xFF, the code of every step: neither is asked about.
    if (!IsOneStep(sourceStep)) return;
    Copy(question, ShownMode(), sourceStep);
}

void ProgramEditor::OnCopyPrevious() { CopyNeighbour("确定要复制上一步到当前步?", ShownStep() - 1); }
void ProgramEditor::OnCopyNext() { CopyNeighbour("确定要复制下一步到当前步?", ShownStep() + 1); }

void ProgramEditor::ShowLedPage(int page) {
    (g_LightFunction.*m_Ids.ledCaptions)(page);
    *m_Ids.ledPage = page;
    ReadShownStep();
}

void ProgramEditor::OnLedPage1() { ShowLedPage(0); }
void ProgramEditor::OnLedPage2() { ShowLedPage(1); }

void ProgramEditor::OnFullColorLed() {
    g_ColorLedForProgram = 1;
    // The flag and the read come before DoModal, which returns only once the dialog has closed.
    ReadShownStep();
    g_ColorLedDlg.DoModal();
}

void ProgramEditor::OnEffectLight() {
    libraries::NoteVoiceEditorOpening();
    // The selection names the mode shown at this moment and has to go out before the modal dialog
    // takes over.
    SendVoiceLibrarySelect(ShownMode());
    g_VoiceLibraryJustOpened = 1;
    g_VoiceLightsDlg.DoModal();
}

}  // namespace voice
