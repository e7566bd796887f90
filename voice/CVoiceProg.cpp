#include "voice/CVoiceProg.h"

#include "libraries/LibraryState.h"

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

namespace {

constexpr int kModeCount = 6;
constexpr int kMaxSteps = 20;
// Lamp columns 7 to 12 (灯3 to 灯8) start disabled.
constexpr size_t kFirstDisabledLampColumn = 6;

void FillNumbers(ui::Control combo, int count) {
    for (int n = 1; n <= count; ++n) combo.AddString(std::to_string(n));
}

}  // namespace

std::atomic<int> g_VoiceLedPage{0};

CVoiceProg::CVoiceProg() : ui::Dialog(resources::kVoiceProgDialog) { MapHandlers(); }

bool CVoiceProg::OnInitDialog() {
    auto forEachColumn = [](auto&& fn) {
        for (const LevelColumn& c : kLampColumns) fn(c);
        for (const LevelColumn& c : kLedChannels) fn(c);
    };

    // Level combos: item i is level 2i; nothing chosen until a step arrives.
    forEachColumn([this](const LevelColumn& c) {
        ui::Control combo = Item(c.levelCombo);
        for (int level = 0; level <= kLevelSliderMax; level += 2) combo.AddString(std::to_string(level));
    });

    FillNumbers(Item(kModeCombo), kModeCount);
    Item(kModeCombo).SetCurSel(0);
    FillNumbers(Item(kSourceModeCombo), kModeCount);
    Item(kSourceModeCombo).SetCurSel(0);
    FillNumbers(Item(kStepCombo), kMaxSteps);
    Item(kStepCombo).SetCurSel(0);
    Item(kSourceStepCombo).AddString("全部");
    FillNumbers(Item(kSourceStepCombo), kMaxSteps);
    Item(kSourceStepCombo).SetCurSel(1);
    FillNumbers(Item(kTotalStepsCombo), kMaxSteps);
    Item(kTotalStepsCombo).SetCurSel(0);

    forEachColumn([this](const LevelColumn& c) {
        ui::Control hold = Item(c.holdCombo);
        hold.AddString("开");
        hold.AddString("保持");
        hold.SetCurSel(0);
        ui::Control slider = Item(c.slider);
        slider.SetRange(0, kLevelSliderMax);
        slider.SetPos(kLevelSliderMax);  // level 0
    });
    Item(kDurationSlider).SetRange(0, kDurationMaxMs);
    Item(kDurationEdit).SetText(std::to_string(kStartDurationMs));

    for (size_t k = kFirstDisabledLampColumn; k < kLampColumns.size(); ++k) {
        const LevelColumn& c = kLampColumns[k];
        Item(c.holdCombo).Enable(false);
        Item(c.slider).Enable(false);
        Item(c.levelCombo).Enable(false);
    }
    Item(kEffectLightVoiceButton).Enable(true);
    Item(kLedPage2Button).Enable(false);
    Item(kLedPage1Button).Enable(false);
    Item(kFullColorLedButton).Enable(false);
    return true;
}

namespace {

using Column = CVoiceProg::LevelColumn;
constexpr size_t kLevels = CVoiceProg::kLevelControls;

constexpr std::array<int, kLevels> IdsOf(int Column::*member) {
    std::array<int, kLevels> ids{};
    size_t k = 0;
    for (const Column& c : CVoiceProg::kLampColumns) ids[k++] = c.*member;
    for (const Column& c : CVoiceProg::kLedChannels) ids[k++] = c.*member;
    return ids;
}
constexpr std::array<int, kLevels> kHoldCombos = IdsOf(&Column::holdCombo);
constexpr std::array<int, kLevels> kSliders = IdsOf(&Column::slider);
constexpr std::array<int, kLevels> kLevelCombos = IdsOf(&Column::levelCombo);

constexpr int kHoldItem = 1;  // "保持"; item 0 "开"
constexpr uint8_t kRunAll = 0;
constexpr uint8_t kRunSingle = 1;
constexpr uint8_t kRunDouble = 2;
constexpr int kRunRadios[] = {CVoiceProg::kRunSingleRadio, CVoiceProg::kRunAllRadio, CVoiceProg::kRunDoubleRadio};
constexpr int kAllStepsItem = 0;  // "全部" of the source-step combo

}  // namespace

const ui::Dialog::Entry<CVoiceProg> CVoiceProg::kMessageMap[] = {
    {ui::Notify::SelChange, kModeCombo, &CVoiceProg::OnModeChange},
    {ui::Notify::SelChange, kStepCombo, &CVoiceProg::OnStepChange},
    {ui::Notify::SelChange, kTotalStepsCombo, &CVoiceProg::OnTotalStepsChange},
    {ui::Notify::Clicked, kRunSingleRadio, &CVoiceProg::OnRunSingle},
    {ui::Notify::Clicked, kRunAllRadio, &CVoiceProg::OnRunAll},
    {ui::Notify::Clicked, kRunDoubleRadio, &CVoiceProg::OnRunDouble},
    {ui::Notify::SliderDraw, kDurationSlider, &CVoiceProg::OnDurationSliderDraw},
    {ui::Notify::SliderReleased, kDurationSlider, &CVoiceProg::OnDurationSliderReleased},
    {ui::Notify::Clicked, kTestButton, &CVoiceProg::OnTest},
    {ui::Notify::Clicked, kCopyToCurrentButton, &CVoiceProg::OnCopyToCurrent},
    {ui::Notify::Clicked, kCopyPreviousButton, &CVoiceProg::OnCopyPrevious},
    {ui::Notify::Clicked, kCopyNextButton, &CVoiceProg::OnCopyNext},
    {ui::Notify::Clicked, kLedPage1Button, &CVoiceProg::OnLedPage1},
    {ui::Notify::Clicked, kLedPage2Button, &CVoiceProg::OnLedPage2},
    {ui::Notify::Clicked, kFullColorLedButton, &CVoiceProg::OnFullColorLed},
    {ui::Notify::Clicked, kEffectLightVoiceButton, &CVoiceProg::OnEffectLightVoice},
};

void CVoiceProg::MapHandlers() {
    MapRun<CVoiceProg>(ui::Notify::SliderDraw, kSliders, &CVoiceProg::OnLevelSliderDraw);
    MapRun<CVoiceProg>(ui::Notify::SliderReleased, kSliders, &CVoiceProg::OnLevelSliderReleased);
    MapRun<CVoiceProg>(ui::Notify::SelChange, kLevelCombos, &CVoiceProg::OnLevelComboChange);
    MapRun<CVoiceProg>(ui::Notify::SelChange, kHoldCombos, &CVoiceProg::OnHoldChange);
    UseMessageMap<CVoiceProg>(kMessageMap);
}

const CVoiceProg::LevelColumn& CVoiceProg::ColumnOf(int index) {
    const size_t i = static_cast<size_t>(index);
    return i < kLampColumns.size() ? kLampColumns[i] : kLedChannels[i - kLampColumns.size()];
}

size_t CVoiceProg::ByteOf(int index) {
    const bool led = static_cast<size_t>(index) >= kLampColumns.size();
    const size_t page = led && g_VoiceLedPage != 0 ? voice::kLedPageBytes : 0;
    return static_cast<size_t>(ColumnOf(index).recordByte) + page;
}

void CVoiceProg::WriteLevel(int index, uint8_t level) {
    const scenes::Patch patch{ByteOf(index), level};
    voice::SendProgramEdit(voice::kVoiceModes, {&patch, 1});
}

void CVoiceProg::OnLevelSliderDraw(int index) {
    const Column& c = ColumnOf(index);
    Item(c.levelCombo).SetCurSel((kLevelSliderMax - Item(c.slider).Pos()) / 2);
}

void CVoiceProg::OnLevelSliderReleased(int index) {
    const auto level = scenes::LevelOfSliderPos(Item(ColumnOf(index).slider).Pos());
    if (level) WriteLevel(index, *level);
}

void CVoiceProg::OnLevelComboChange(int index) {
    const Column& c = ColumnOf(index);
    const auto level = scenes::LevelOfComboItem(Item(c.levelCombo).CurSel());
    if (!level) return;
    Item(c.slider).SetPos(kLevelSliderMax - *level);
    OnLevelSliderReleased(index);
}

void CVoiceProg::OnHoldChange(int index) {
    const Column& c = ColumnOf(index);
    const bool hold = Item(c.holdCombo).CurSel() == kHoldItem;
    Item(c.slider).Enable(!hold);
    WriteLevel(index, hold ? voice::PROGRAM_LEVEL_HOLD : 0);
}

int CVoiceProg::ShownMode() const { return Item(kModeCombo).CurSel() + 1; }
int CVoiceProg::ShownStep() const { return Item(kStepCombo).CurSel() + 1; }
void CVoiceProg::ReadShownStep() { voice::RequestProgramStep(ShownMode(), ShownStep()); }

void CVoiceProg::OnModeChange() {
    ReadShownStep();
    g_ReplyCountMark = g_ReplyCount.load();
    g_WatchLoopMark = g_WatchLoopCount.load();
}

void CVoiceProg::OnStepChange() { ReadShownStep(); }

void CVoiceProg::OnTotalStepsChange() {
    voice::SendProgramTotal(voice::kVoiceModes, Item(kTotalStepsCombo).CurSel() + 1);
}

void CVoiceProg::WriteRunStyle(int radio, uint8_t style) {
    for (int id : kRunRadios) Item(id).SetCheck(id == radio ? 1 : 0);
    const scenes::Patch patch{voice::kRunStyleByte, style};
    voice::SendProgramEdit(voice::kVoiceModes, {&patch, 1});
}

void CVoiceProg::OnRunSingle() { WriteRunStyle(kRunSingleRadio, kRunSingle); }
void CVoiceProg::OnRunAll() { WriteRunStyle(kRunAllRadio, kRunAll); }
void CVoiceProg::OnRunDouble() { WriteRunStyle(kRunDoubleRadio, kRunDouble); }

void CVoiceProg::OnDurationSliderDraw() { Item(kDurationEdit).SetText(std::to_string(Item(kDurationSlider).Pos())); }

void CVoiceProg::WriteDuration(int ms) {
    const scenes::Patch patches[] = {{voice::kDurationByte, static_cast<uint8_t>(ms / 256)},
                                     {voice::kDurationByte + 1, static_cast<uint8_t>(ms % 256)}};
    voice::SendProgramEdit(voice::kVoiceModes, patches);
}

void CVoiceProg::OnDurationSliderReleased() { WriteDuration(Item(kDurationSlider).Pos()); }

bool CVoiceProg::PreTranslateKey(int key) {
    if (key != ui::kKeyEnter) return false;
    if (GetFocus() != kDurationEdit) return true;
    g_PendingRequest = PENDING_OTHER;
    const auto input = voice::ParseDuration(Item(kDurationEdit).Text());
    if (!input || input->clamped) ui::MessageBox("输入错误,输入范围为(0-5000)", "警告");
    if (!input) return true;
    Item(kDurationSlider).SetPos(input->ms);
    Item(kDurationEdit).SetText(std::to_string(input->ms));
    WriteDuration(input->ms);
    return true;
}

void CVoiceProg::OnTest() { voice::SendProgramTest(voice::kVoiceModes); }

void CVoiceProg::Copy(const char* question, int sourceMode, int sourceStep) {
    if (ui::MessageBox(question, "提示", ui::MB_YESNO) != ui::IDYES) return;
    voice::SendProgramCopy({sourceMode, sourceStep, ShownMode(), ShownStep()});
}

void CVoiceProg::OnCopyToCurrent() {
    const int item = Item(kSourceStepCombo).CurSel();
    const int step = item == kAllStepsItem ? voice::kAllSteps : item;
    Copy("确定要复制源声控到当前声控?", Item(kSourceModeCombo).CurSel() + 1, step);
}

void CVoiceProg::OnCopyPrevious() { Copy("确定要复制上一步到当前步?", ShownMode(), ShownStep() - 1); }
void CVoiceProg::OnCopyNext() { Copy("确定要复制下一步到当前步?", ShownMode(), ShownStep() + 1); }

void CVoiceProg::OnLedPage1() {
    g_LightFunction.SetVoiceLedCaptions(0);
    g_VoiceLedPage = 0;
    ReadShownStep();
}

void CVoiceProg::OnLedPage2() {
    g_LightFunction.SetVoiceLedCaptions(1);
    g_VoiceLedPage = 1;
    ReadShownStep();
}

void CVoiceProg::OnFullColorLed() {
    g_ColorLedForProgram = 1;
    ReadShownStep();
    g_ColorLedDlg.DoModal();
}

void CVoiceProg::OnEffectLightVoice() {
    voice::SendVoiceLibrarySelect(ShownMode());
    g_VoiceLibraryJustOpened = 1;
    g_VoiceLightsDlg.DoModal();
}
