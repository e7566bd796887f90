#include "voice/CCheerProg.h"

#include <string>

#include "libraries/CVoiceLights.h"
#include "libraries/LibraryState.h"
#include "link/Protocol.h"
#include "link/replies/SerialWatchThread.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "scenes/SceneRecords.h"
#include "voice/CColorLedDialog.h"
#include "voice/ProgramFrames.h"

std::atomic<int> g_CheerLedPage{0};

namespace {

using Column = CCheerProg::LevelColumn;
constexpr size_t kLevels = CCheerProg::kLevelControls;

constexpr std::array<int, kLevels> IdsOf(int Column::*member) {
    std::array<int, kLevels> ids{};
    size_t k = 0;
    for (const Column& c : CCheerProg::kLampColumns) ids[k++] = c.*member;
    for (const Column& c : CCheerProg::kLedChannels) ids[k++] = c.*member;
    return ids;
}
constexpr std::array<int, kLevels> kHoldCombos = IdsOf(&Column::holdCombo);
constexpr std::array<int, kLevels> kSliders = IdsOf(&Column::slider);
constexpr std::array<int, kLevels> kLevelCombos = IdsOf(&Column::levelCombo);

constexpr int kHoldItem = 1;  // "保持"; item 0 "开"
constexpr int kAllStepsItem = 0;
constexpr int kVoiceModeCount = 6;
constexpr int kStartDurationMs = 1000;
// Lamp columns 7 to 12 ("灯7" to "灯12") start disabled.
constexpr size_t kFirstDisabledLampColumn = 6;

void FillNumbers(ui::Control combo, int count) {
    for (int n = 1; n <= count; ++n) combo.AddString(std::to_string(n));
}

}  // namespace

const ui::Dialog::Entry<CCheerProg> CCheerProg::kMessageMap[] = {
    {ui::Notify::SelChange, kModeCombo, &CCheerProg::OnModeChange},
    {ui::Notify::SelChange, kStepCombo, &CCheerProg::OnStepChange},
    {ui::Notify::SelChange, kTotalStepsCombo, &CCheerProg::OnTotalStepsChange},
    {ui::Notify::SelChange, kLoopRoundsCombo, &CCheerProg::OnLoopRoundsChange},
    {ui::Notify::SliderDraw, kDurationSlider, &CCheerProg::OnDurationSliderDraw},
    {ui::Notify::SliderReleased, kDurationSlider, &CCheerProg::OnDurationSliderReleased},
    {ui::Notify::Clicked, kTestButton, &CCheerProg::OnTest},
    {ui::Notify::Clicked, kCopyToCurrentButton, &CCheerProg::OnCopyToCurrent},
    {ui::Notify::Clicked, kCopyPreviousButton, &CCheerProg::OnCopyPrevious},
    {ui::Notify::Clicked, kCopyNextButton, &CCheerProg::OnCopyNext},
    {ui::Notify::Clicked, kLedPage1Button, &CCheerProg::OnLedPage1},
    {ui::Notify::Clicked, kLedPage2Button, &CCheerProg::OnLedPage2},
    {ui::Notify::Clicked, kFullColorLedButton, &CCheerProg::OnFullColorLed},
    {ui::Notify::Clicked, kEffectLightButton, &CCheerProg::OnEffectLightSettings},
};

CCheerProg::CCheerProg() : ui::Dialog(resources::kCheerProgDialog) {
    MapRun<CCheerProg>(ui::Notify::SliderDraw, kSliders, &CCheerProg::OnLevelSliderDraw);
    MapRun<CCheerProg>(ui::Notify::SliderReleased, kSliders, &CCheerProg::OnLevelSliderReleased);
    MapRun<CCheerProg>(ui::Notify::SelChange, kLevelCombos, &CCheerProg::OnLevelComboChange);
    MapRun<CCheerProg>(ui::Notify::SelChange, kHoldCombos, &CCheerProg::OnHoldChange);
    UseMessageMap<CCheerProg>(kMessageMap);
    g_CheerLedPage = 0;
}

bool CCheerProg::OnInitDialog() {
    SetIcon(resources::kMainIcon);
    g_CheerLedPage = 0;
    for (int id : kLevelCombos)
        for (int level = 0; level <= kLevelSliderMax; level += 2) Item(id).AddString(std::to_string(level));

    Item(kModeCombo).AddString("喝彩");
    Item(kModeCombo).AddString("倒彩");
    Item(kModeCombo).SetCurSel(0);
    FillNumbers(Item(kSourceModeCombo), kVoiceModeCount);
    Item(kSourceModeCombo).AddString("喝彩");
    Item(kSourceModeCombo).AddString("倒彩");
    Item(kSourceModeCombo).SetCurSel(0);
    FillNumbers(Item(kStepCombo), voice::kMaxSteps);
    Item(kStepCombo).SetCurSel(0);
    Item(kSourceStepCombo).AddString("全部");
    FillNumbers(Item(kSourceStepCombo), voice::kMaxSteps);
    Item(kSourceStepCombo).SetCurSel(kAllStepsItem);
    FillNumbers(Item(kTotalStepsCombo), voice::kMaxSteps);
    Item(kTotalStepsCombo).SetCurSel(0);
    FillNumbers(Item(kLoopRoundsCombo), voice::kMaxLoopRounds);
    Item(kLoopRoundsCombo).SetCurSel(0);

    for (size_t k = 0; k < kLevels; ++k) {
        ui::Control hold = Item(kHoldCombos[k]);
        hold.AddString("开");
        hold.AddString("保持");
        hold.SetCurSel(0);
        Item(kSliders[k]).SetRange(0, kLevelSliderMax);
        Item(kSliders[k]).SetPos(kLevelSliderMax);  // level 0
    }
    Item(kDurationSlider).SetRange(0, voice::kMaxDurationMs);
    Item(kDurationEdit).SetText(std::to_string(kStartDurationMs));

    for (size_t k = kFirstDisabledLampColumn; k < kLampColumns.size(); ++k) {
        Item(kLampColumns[k].holdCombo).Enable(false);
        Item(kLampColumns[k].slider).Enable(false);
        Item(kLampColumns[k].levelCombo).Enable(false);
    }
    for (int id : {kEffectLightButton, kLedPage2Button, kLedPage1Button, kFullColorLedButton}) Item(id).Enable(true);
    return true;
}

const CCheerProg::LevelColumn& CCheerProg::ColumnOf(int index) {
    const size_t i = static_cast<size_t>(index);
    return i < kLampColumns.size() ? kLampColumns[i] : kLedChannels[i - kLampColumns.size()];
}

size_t CCheerProg::ByteOf(int index) {
    const bool led = static_cast<size_t>(index) >= kLampColumns.size();
    const size_t page = led && g_CheerLedPage != 0 ? voice::kLedPageBytes : 0;
    return static_cast<size_t>(ColumnOf(index).recordByte) + page;
}

void CCheerProg::WriteLevel(int index, uint8_t level) {
    const scenes::Patch patch{ByteOf(index), level};
    voice::SendProgramEdit(voice::kCheerModes, {&patch, 1});
}

void CCheerProg::OnLevelSliderDraw(int index) {
    const Column& c = ColumnOf(index);
    Item(c.levelCombo).SetCurSel((kLevelSliderMax - Item(c.slider).Pos()) / 2);
}

void CCheerProg::OnLevelSliderReleased(int index) {
    const auto level = scenes::LevelOfSliderPos(Item(ColumnOf(index).slider).Pos());
    if (level) WriteLevel(index, *level);
}

void CCheerProg::OnLevelComboChange(int index) {
    const Column& c = ColumnOf(index);
    const auto level = scenes::LevelOfComboItem(Item(c.levelCombo).CurSel());
    if (!level) return;
    Item(c.slider).SetPos(kLevelSliderMax - *level);
    OnLevelSliderReleased(index);
}

void CCheerProg::OnHoldChange(int index) {
    const Column& c = ColumnOf(index);
    const bool hold = Item(c.holdCombo).CurSel() == kHoldItem;
    Item(c.slider).Enable(!hold);
    WriteLevel(index, hold ? voice::PROGRAM_LEVEL_HOLD : 0);
}

int CCheerProg::ShownMode() const { return Item(kModeCombo).CurSel() + kFirstMode; }
int CCheerProg::ShownStep() const { return Item(kStepCombo).CurSel() + 1; }
void CCheerProg::ReadShownStep() { voice::RequestProgramStep(ShownMode(), ShownStep()); }

void CCheerProg::OnModeChange() {
    ReadShownStep();
    g_ReplyCountMark = g_ReplyCount.load();
    g_WatchLoopMark = g_WatchLoopCount.load();
}

void CCheerProg::OnStepChange() { ReadShownStep(); }

void CCheerProg::OnTotalStepsChange() {
    voice::SendProgramTotal(voice::kCheerModes, Item(kTotalStepsCombo).CurSel() + 1);
}

void CCheerProg::OnLoopRoundsChange() {
    const int rounds = Item(kLoopRoundsCombo).CurSel() + 1;
    if (rounds < 1 || rounds > voice::kMaxLoopRounds) return;
    const scenes::Patch patch{voice::kLoopRoundsByte, static_cast<uint8_t>(rounds)};
    voice::SendProgramEdit(voice::kCheerModes, {&patch, 1}, voice::TotalByte::Carried);
}

void CCheerProg::OnDurationSliderDraw() { Item(kDurationEdit).SetText(std::to_string(Item(kDurationSlider).Pos())); }

void CCheerProg::OnDurationSliderReleased() {
    const int ms = Item(kDurationSlider).Pos();
    const scenes::Patch patches[] = {{voice::kDurationByte, static_cast<uint8_t>(ms / 256)},
                                     {voice::kDurationByte + 1, static_cast<uint8_t>(ms % 256)}};
    voice::SendProgramEdit(voice::kCheerModes, patches);
}

bool CCheerProg::PreTranslateKey(int key) {
    if (key != ui::kKeyEnter) return false;
    if (GetFocus() != kDurationEdit) return true;
    g_PendingRequest = PENDING_OTHER;
    const auto input = voice::ParseDuration(Item(kDurationEdit).Text());
    if (!input || input->clamped) ui::MessageBox("输入错误,输入范围为(0-5000)", "警告");
    if (!input) return true;
    Item(kDurationSlider).SetPos(input->ms);
    Item(kDurationEdit).SetText(std::to_string(input->ms));
    const int rounds = Item(kLoopRoundsCombo).CurSel() + 1;
    const scenes::Patch patches[] = {{voice::kDurationByte, static_cast<uint8_t>(input->ms / 256)},
                                     {voice::kDurationByte + 1, static_cast<uint8_t>(input->ms % 256)},
                                     {voice::kLoopRoundsByte, static_cast<uint8_t>(rounds)}};
    voice::SendProgramEdit(voice::kCheerModes, patches);
    return true;
}

void CCheerProg::OnTest() { voice::SendProgramTest(voice::kCheerModes); }

void CCheerProg::Copy(const char* question, int sourceMode, int sourceStep) {
    if (ui::MessageBox(question, "提示", ui::MB_YESNO) != ui::IDYES) return;
    voice::SendProgramCopy({sourceMode, sourceStep, ShownMode(), ShownStep()});
}

void CCheerProg::OnCopyToCurrent() {
    const int item = Item(kSourceStepCombo).CurSel();
    const int step = item == kAllStepsItem ? voice::kAllSteps : item;
    Copy("确定要复制源声控到当前声控?", Item(kSourceModeCombo).CurSel() + 1, step);
}

void CCheerProg::OnCopyPrevious() { Copy("确定要复制上一步到当前步?", ShownMode(), ShownStep() - 1); }
void CCheerProg::OnCopyNext() { Copy("确定要复制下一步到当前步?", ShownMode(), ShownStep() + 1); }

void CCheerProg::OnLedPage1() {
    g_LightFunction.SetCheerLedCaptions(0);
    g_CheerLedPage = 0;
    ReadShownStep();
}

void CCheerProg::OnLedPage2() {
    g_LightFunction.SetCheerLedCaptions(1);
    g_CheerLedPage = 1;
    ReadShownStep();
}

void CCheerProg::OnFullColorLed() {
    g_ColorLedForProgram = 1;
    ReadShownStep();
    g_ColorLedDlg.DoModal();
}

void CCheerProg::OnEffectLightSettings() {
    voice::SendVoiceLibrarySelect(ShownMode());
    g_VoiceLibraryJustOpened = 1;
    g_VoiceLightsDlg.DoModal();
}
