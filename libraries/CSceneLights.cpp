#include "libraries/CSceneLights.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Globals.h"
#include "libraries/LibraryState.h"
#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "scenes/CSceneProg.h"

namespace {

using libraries::StepPatch;

constexpr int kTopValue = 255;  // a channel slider's position is 255 - value
constexpr int kDurationTicks = 5;
constexpr ui::Color kChosenCaption{255, 0, 0};
constexpr ui::Color kOtherCaption{0, 0, 0};
constexpr ui::Color kPageFace{255, 255, 255};
constexpr int kRunModeItems = 2;
constexpr int kConsoleAboveItem = 1;

void FillNumbers(ui::Control combo, int first, int last) {
    for (int n = first; n <= last; ++n) combo.AddString(std::to_string(n));
}

std::string NameOfPage(int page) {
    const auto entry = fixtures::EntryOfPage(page);
    return entry ? entry->name : std::string();
}

// A whole number as the user typed it: digits with an optional minus.
// Digits past what an int holds saturate, so a long number still reads as
// beyond the limits. Nothing for any other text.
std::optional<long long> WholeNumber(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    constexpr long long kSaturated = 1'000'000'000;
    long long value = 0;
    for (char c : digits) value = std::min(kSaturated, value * 10 + (c - '0'));
    return negative ? -value : value;
}

// The page byte of the writes that name the page chosen last; nothing
// before a step reply has named one.
std::optional<StepPatch> PagePatch() {
    const int page = g_CurrentFixture;
    if (!libraries::IsPage(page)) return std::nullopt;
    return StepPatch{libraries::kPageByte, static_cast<uint8_t>(page)};
}

}  // namespace

const ui::Dialog::Entry<CSceneLights> CSceneLights::kMessageMap[] = {
    {ui::Notify::SelChange, kStepCombo, &CSceneLights::OnCurrentStepChange},
    {ui::Notify::SelChange, kTotalStepsCombo, &CSceneLights::OnTotalStepsChange},
    {ui::Notify::SelChange, kConsoleModeCombo, &CSceneLights::OnConsoleChannelModeChange},
    {ui::Notify::SliderDraw, kDurationSlider, &CSceneLights::OnDurationSliderDraw},
    {ui::Notify::SliderReleased, kDurationSlider, &CSceneLights::OnDurationSliderRelease},
    {ui::Notify::SelChange, kRunModeCombo, &CSceneLights::OnRunModeChange},
    {ui::Notify::Clicked, kClearButton, &CSceneLights::OnClearStep},
    {ui::Notify::Clicked, kFillButton, &CSceneLights::OnFillStep},
    {ui::Notify::Clicked, kClearAllButton, &CSceneLights::OnClearAllSteps},
    {ui::Notify::Clicked, kFillAllButton, &CSceneLights::OnFillAllSteps},
    {ui::Notify::Clicked, kTestButton, &CSceneLights::OnEffectTest},
    {ui::Notify::Clicked, kLearnStepButton, &CSceneLights::OnLearnStepByStep},
    {ui::Notify::Clicked, kLearnBatchButton, &CSceneLights::OnLearnBatch},
    {ui::Notify::Clicked, kLearnExitButton, &CSceneLights::OnLearnExit},
    {ui::Notify::Clicked, kCopyToCurrentButton, &CSceneLights::OnCopyToCurrent},
    {ui::Notify::Clicked, kBackupButton, &CSceneLights::OnBackupLibrary},
    {ui::Notify::Clicked, kLoadButton, &CSceneLights::OnLoadLibrary},
};

CSceneLights::CSceneLights() : ui::Dialog(resources::kSceneLightsDialog) {
    MapRun<CSceneLights>(ui::Notify::Clicked, kPageButtons, &CSceneLights::OnFixturePage);
    MapRun<CSceneLights>(ui::Notify::SliderDraw, kChannelSliders, &CSceneLights::OnChannelSliderDraw);
    MapRun<CSceneLights>(ui::Notify::SliderReleased, kChannelSliders, &CSceneLights::OnChannelSliderRelease);
    MapRun<CSceneLights>(ui::Notify::Clicked, kSlideBoxes, &CSceneLights::OnSlideFlag);
    MapRun<CSceneLights>(ui::Notify::Clicked, kEarlierStepButtons, &CSceneLights::OnEarlierStepCopy);
    UseMessageMap<CSceneLights>(kMessageMap);
}

bool CSceneLights::OnInitDialog() {
    for (size_t k = 0; k < kChannels.size(); ++k) Item(kChannelEdits[k]).SetText(std::to_string(m_ChannelValues[k]));

    // The mode chosen in the scene dialog holds for the whole opening: a late
    // answer there must not move this editor to another mode halfway.
    const int modeItem = g_SceneProgDlg.Item(CSceneProg::kEffectModeCombo).CurSel();
    g_SceneLibraryModeText = std::to_string(modeItem);
    SetWindowText("场景灯库设置  模式" + g_SceneLibraryModeText);
    m_Editor = {libraries::Library::Scene, modeItem - 1, records::NextArrival()};
    libraries::SetOpenEditor(m_Editor);

    for (int id : kChannelSliders) {
        Item(id).SetRange(0, kTopValue);
        Item(id).SetPos(kTopValue);
    }
    for (int p = 1; p <= libraries::kPages; ++p) {
        const size_t i = static_cast<size_t>(p - 1);
        m_PageButtons[i].SubclassDlgItem(kPageButtons[i], *this);
        Item(kPageButtons[i]).SetText(NameOfPage(p));
        Item(kPageButtons[i]).Enable(true);
    }
    FillNumbers(Item(kStepCombo), 1, libraries::kSteps);
    Item(kStepCombo).SetCurSel(0);
    FillNumbers(Item(kTotalStepsCombo), 1, libraries::kSteps);
    Item(kTotalStepsCombo).SetCurSel(0);
    Item(kCopySourcePageCombo).AddString("全部");
    for (int p = 1; p <= libraries::kPages; ++p) Item(kCopySourcePageCombo).AddString(NameOfPage(p));
    Item(kCopySourceStepCombo).AddString("全部");
    FillNumbers(Item(kCopySourceStepCombo), 1, libraries::kSteps);
    FillNumbers(Item(kCopySourceModeCombo), 1, scenes::kLastEffectMode);
    for (int id : {kCopySourcePageCombo, kCopySourceStepCombo, kCopySourceModeCombo}) Item(id).SetCurSel(0);
    Item(kDurationSlider).SetRange(0, libraries::kMaxDuration);
    Item(kDurationSlider).SetTicFreq(kDurationTicks);
    for (const char* run : {"单次运行", "循环运行"}) Item(kRunModeCombo).AddString(run);
    Item(kRunModeCombo).SetCurSel(0);
    Item(kLearnedSteps).SetText("0");
    for (const char* mode : {"192", "200以上"}) Item(kConsoleModeCombo).AddString(mode);
    Item(kConsoleModeCombo).SetCurSel(0);
    ShowPageChosen(1);
    Item(kCopyStatus).Show(false);
    Item(kProgressBar).Show(false);
    g_LightFunction.RelabelSceneLibraryForFixture(0);
    libraries::SendSceneSelect(m_Editor, 1, 1);
    return true;
}

bool CSceneLights::PreTranslateKey(int key) {
    if (key != ui::kKeyEnter) return false;
    const int focus = GetFocus();
    const auto edit = std::find(kChannelEdits.begin(), kChannelEdits.end(), focus);
    if (edit != kChannelEdits.end())
        EnterChannel(static_cast<size_t>(edit - kChannelEdits.begin()));
    else if (focus == kDurationEdit)
        EnterDuration();
    return true;
}

void CSceneLights::OnCancel() {
    libraries::SetOpenEditor(std::nullopt);
    EndDialog(ui::IDCANCEL);
}

// --- pages -------------------------------------------------------------------------------

void CSceneLights::ShowPageChosen(int page) {
    const CColorButton::Colors system = CColorButton().GetColors();
    for (int p = 1; p <= libraries::kPages; ++p) {
        m_PageButtons[static_cast<size_t>(p - 1)].SetColors(p == page ? kChosenCaption : kOtherCaption, kPageFace,
                                                            system.disabledFace, system.light, system.highlight,
                                                            system.shadow, system.darkShadow);
    }
}

void CSceneLights::OnFixturePage(int index) {
    const int page = index + 1;
    ShowPageChosen(page);
    g_LightFunction.RelabelSceneLibraryForFixture(index);
    g_CurrentFixture = page;
    libraries::SendSceneSelect(m_Editor, std::nullopt, page);
}

// --- channels ----------------------------------------------------------------------------

void CSceneLights::OnChannelSliderDraw(int index) {
    // The edits read into their integers, a text that holds no number
    // keeping its integer; the drawn channel's integer follows its slider.
    for (size_t k = 0; k < kChannels.size(); ++k) {
        if (const auto value = WholeNumber(Item(kChannelEdits[k]).Text()))
            m_ChannelValues[k] = static_cast<int>(std::clamp<long long>(*value, INT_MIN, INT_MAX));
    }
    const auto k = static_cast<size_t>(index);
    m_ChannelValues[k] = kTopValue - Item(kChannelSliders[k]).Pos();
    for (size_t c = 0; c < kChannels.size(); ++c) {
        const std::string text = std::to_string(m_ChannelValues[c]);
        if (Item(kChannelEdits[c]).Text() != text) Item(kChannelEdits[c]).SetText(text);
    }
}

int CSceneLights::WriteOnPage(std::span<const StepPatch> patches) {
    const auto page = PagePatch();
    if (!page) return 0;
    std::vector<StepPatch> all(patches.begin(), patches.end());
    all.push_back(*page);
    return libraries::SendStepWrite(m_Editor, all);
}

void CSceneLights::OnChannelSliderRelease(int index) {
    const auto k = static_cast<size_t>(index);
    const auto channel = libraries::ChannelPatch(index + 1, kTopValue - Item(kChannelSliders[k]).Pos());
    if (channel) WriteOnPage({&*channel, 1});
}

void CSceneLights::EnterChannel(size_t k) {
    ui::Control edit = Item(kChannelEdits[k]);
    const auto typed = WholeNumber(edit.Text());
    if (!typed) {
        edit.SetText(std::to_string(kTopValue - Item(kChannelSliders[k]).Pos()));
        return;
    }
    const int value = static_cast<int>(std::clamp<long long>(*typed, 0, kTopValue));
    Item(kChannelSliders[k]).SetPos(kTopValue - value);
    const auto channel = libraries::ChannelPatch(static_cast<int>(k) + 1, value);
    if (channel) libraries::SendStepWrite(m_Editor, {&*channel, 1});
}

void CSceneLights::OnSlideFlag(int index) {
    const bool on = Item(kSlideBoxes[static_cast<size_t>(index)]).Check() == 1;
    libraries::SendStepWrite(m_Editor, {}, libraries::SlideChange{index + 1, on});
}

// --- step, number of steps, console channel mode ----------------------------------------

void CSceneLights::OnCurrentStepChange() {
    libraries::SendSceneSelect(m_Editor, Item(kStepCombo).CurSel() + 1, g_CurrentFixture);
}

void CSceneLights::OnTotalStepsChange() {
    libraries::SendSceneStepCount(m_Editor, Item(kTotalStepsCombo).CurSel() + 1, g_CurrentFixture);
}

void CSceneLights::OnConsoleChannelModeChange() {
    libraries::SendSceneConsoleMode(m_Editor, Item(kTotalStepsCombo).CurSel() + 1,
                                    Item(kConsoleModeCombo).CurSel() == kConsoleAboveItem);
}

// --- duration and run mode ---------------------------------------------------------------

void CSceneLights::OnDurationSliderDraw() { Item(kDurationEdit).SetText(std::to_string(Item(kDurationSlider).Pos())); }

void CSceneLights::OnDurationSliderRelease() {
    if (const auto duration = libraries::DurationPatches(Item(kDurationSlider).Pos())) WriteOnPage(*duration);
}

void CSceneLights::EnterDuration() {
    const auto typed = WholeNumber(Item(kDurationEdit).Text());
    if (!typed) {
        ui::MessageBox("输入错误,输入范围为(0-10000)", "警告");
        return;
    }
    if (*typed < 0 || *typed > libraries::kMaxDuration) ui::MessageBox("输入错误,输入范围为(0-10000)", "警告");
    const int ms = static_cast<int>(std::clamp<long long>(*typed, 0, libraries::kMaxDuration));
    if (const auto duration = libraries::DurationPatches(ms)) WriteOnPage(*duration);
}

void CSceneLights::OnRunModeChange() {
    const int run = Item(kRunModeCombo).CurSel();
    if (run < 0 || run >= kRunModeItems) return;
    const StepPatch patch{libraries::kRunByte, static_cast<uint8_t>(run)};
    WriteOnPage({&patch, 1});
}
