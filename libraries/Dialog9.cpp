#include "libraries/Dialog9.h"

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "app/Globals.h"
#include "libraries/LibraryState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/ui/Runs.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "scenes/SceneRecords.h"

namespace {

using libraries::StepPatch;

constexpr int kVoiceModes = 6;  // 1 to 6; 7 cheer, 8 boo
constexpr int kCheerMode = 7;
constexpr int kBooMode = 8;
constexpr int kRunModeItems = 2;
constexpr std::string_view kRunModes[] = {"不运行", "运行"};
// The source modes of the copy group and the mode each names: the voice
// modes as numbered; "喝彩" names 8 and "倒彩" 7 in this copy, the other way
// round from the rest of the voice library.
constexpr std::string_view kSourceModes[] = {"1", "2", "3", "4", "5", "6", "喝彩", "倒彩"};
constexpr std::array<int, std::size(kSourceModes)> kSourceModeNumbers{1, 2, 3, 4, 5, 6, 8, 7};
constexpr int kAllItem = 0;  // "全部" heads the copy step and page lists
constexpr ui::Color kStatusColor{0, 0, 255};

// The questions of the copies from an earlier step, in the order of
// libraryeditor::kEarlierStepCopies.
constexpr std::array<std::string_view, 4> kEarlierStepQuestions{
    "是否复制上一步骤当前通道到当前步骤通道？",
    "是否复制前一步骤当前通道到当前步骤通道？",
    "是否复制上一步骤号到当前步骤号？",
    "是否复制前一步骤号到当前步骤号？",
};

void NumberChannels(int index) { libraryeditor::NumberOldChannels(g_OldVoiceLightsDlg, index); }

const CLibraryEditor::Kind kOldVoiceKind{
    libraries::Library::OldVoice,
    libraries::kOldVoiceCopyRequester,
    NumberChannels,
    false,
    true,
    Dialog9::kChannelPageButtons,
    false,
    Dialog9::kIds,
};

}  // namespace

const ui::Dialog::Entry<Dialog9> Dialog9::kMessageMap[] = {
    {ui::Notify::SelChange, kRunModeCombo, &Dialog9::OnRunModeChange},
    {ui::Notify::SelChange, kLoopCountCombo, &Dialog9::OnLoopCountChange},
    {ui::Notify::SelChange, kCopySourceStepCombo, &Dialog9::OnOldCopyStepChange},
};

Dialog9::Dialog9() : CLibraryEditor(resources::kOldVoiceLightsDialog, kOldVoiceKind) {
    g_OldVoicePageChosen = 0;
    MapRun<Dialog9>(ui::Notify::Clicked, kRunStyleRadios, &Dialog9::OnRunStyle);
    UseMessageMap<Dialog9>(kMessageMap);
}

bool Dialog9::OnInitDialog() {
    SetIcon(resources::kMainIcon);
    uint8_t mode = 0;
    {
        const auto lock = LockFrames();
        mode = g_RequestFrame[libraries::kModeByte];
    }
    g_OldVoiceLibraryModeText = std::to_string(mode);
    g_OldVoiceLibraryMode = mode;
    const bool voice = mode >= 1 && mode <= kVoiceModes;
    const bool cheerOrBoo = mode == kCheerMode || mode == kBooMode;
    if (voice) {
        SetWindowText("效果灯声控设置  模式" + g_OldVoiceLibraryModeText);
        for (int id : {kRunSingleRadio, kRunAllRadio, kRunStyleLabel}) Item(id).Show(true);
    } else if (cheerOrBoo) {
        SetWindowText(mode == kCheerMode ? "效果灯喝彩设置" : "效果灯倒彩设置");
        for (int id : {kRunSingleRadio, kRunAllRadio, kRunDoubleRadio, kRunStyleLabel}) Item(id).Show(false);
    }
    if (voice || cheerOrBoo) {
        for (int id : {kLoopCountLabel, kLoopCountCombo}) Item(id).Enable(cheerOrBoo);
    }
    SetUpControls({libraries::Library::OldVoice, mode, records::NextArrival()}, kSourceModes, kRunModes,
                  libraryeditor::OldPageItems());
    ui::FillNumbers(Item(kLoopCountCombo), 1, kLoopCounts);
    Item(kLoopCountCombo).SetCurSel(0);
    Item(kPageMarks[0]).Show(true);
    Item(kCopyStatus).SetTextColor(kStatusColor);
    g_OldVoicePageChosen = 0;
    return true;
}

void Dialog9::OnClose() {
    libraries::SendLearnExit(m_Editor);
    OnCancel();
}

// --- console learning ---------------------------------------------------------------------
// The count of learned steps starts again when learning starts: step by
// step at once, a batch once it is confirmed.

void Dialog9::OnLearnStepByStep() {
    Item(kLearnedSteps).SetText("0");
    libraries::SendLearnStep(m_Editor);
}

void Dialog9::OnLearnBatch() {
    if (ui::MessageBox(libraryeditor::kBatchLearningQuestion, "提示!", ui::MB_YESNO) != ui::IDYES) return;
    Item(kLearnedSteps).SetText("0");
    libraries::SendLearnBatch(m_Editor);
}

// --- pages ---------------------------------------------------------------------------------

int Dialog9::CurrentPage() const { return g_OldVoicePageChosen == 0 ? 1 : g_CurrentFixture + 1; }

int Dialog9::FillPage() const { return g_CurrentFixture + 1; }

void Dialog9::OnFixturePage(int index) {
    const int page = index + 1;
    g_CurrentFixture = index;
    g_LightFunction.ShowVoiceEffectPage(page);
    g_PendingRequest = PENDING_OTHER;
    g_OldVoicePageChosen = 1;
    NumberChannels(index);
    libraries::SendSelect(m_Editor, std::nullopt, page);
}

// --- step, number of steps, run style, run mode, loop count -------------------------------

void Dialog9::OnCurrentStepChange() {
    g_PendingRequest = PENDING_OTHER;
    CLibraryEditor::OnCurrentStepChange();
}

// The number of steps goes out with the console channel mode chosen.
void Dialog9::OnTotalStepsChange() { OnConsoleChannelModeChange(); }

void Dialog9::OnRunStyle(int index) {
    for (size_t i = 0; i < kRunStyleRadios.size(); ++i)
        Item(kRunStyleRadios[i]).SetCheck(static_cast<int>(i) == index ? 1 : 0);
    g_PendingRequest = PENDING_OTHER;
    const StepPatch patch{libraries::kRunByte, kRunStyles[static_cast<size_t>(index)]};
    WriteOnPage({&patch, 1});
}

void Dialog9::OnRunModeChange() {
    g_PendingRequest = PENDING_OTHER;
    const int run = Item(kRunModeCombo).CurSel();
    if (run < 0 || run >= kRunModeItems) return;
    const StepPatch patch{libraries::kVoiceRunByte, static_cast<uint8_t>(run)};
    WriteOnPage({&patch, 1});
}

// The loop count goes out with the duration the slider shows, over the page
// the record holds.
void Dialog9::OnLoopCountChange() {
    const int count = Item(kLoopCountCombo).CurSel() + 1;
    if (count < 1 || count > kLoopCounts) return;
    const auto duration = libraries::DurationPatches(Item(kDurationSlider).Pos());
    if (!duration) return;
    const std::array<StepPatch, 3> patches{
        (*duration)[0], (*duration)[1], {libraries::kLoopCountByte, static_cast<uint8_t>(count)}};
    libraries::SendStepWrite(m_Editor, patches);
}

// --- copies ----------------------------------------------------------------------------------

void Dialog9::OnEarlierStepCopy(int index) {
    const auto i = static_cast<size_t>(index);
    const auto& copy = libraryeditor::kEarlierStepCopies[i];
    // Step 1 has no step before it, nor has a step never shown: the copy is
    // not offered, where the byte would name step 0 or every step (FF).
    if (!libraries::EarlierStepOf(m_Editor, copy.back)) return;
    g_OldVoiceLightsCopy = 1;
    if (ui::MessageBox(kEarlierStepQuestions[i], "警告！", ui::MB_YESNO) != ui::IDYES) return;
    g_LearnState = 3;
    g_PendingRequest = PENDING_OTHER;
    const int requester = g_OldCopyRequester.exchange(libraries::kOldVoiceCopyRequester);
    if (copy.back == 2) Item(kCopyStatus).SetText("正在复制,请稍候……");
    Item(kCopyStatus).Show(true);
    if (libraries::SendEarlierStepCopy(m_Editor, copy.back, copy.allPages) == 0) {
        Item(kCopyStatus).Show(false);
        g_OldCopyRequester = requester;
    }
}

void Dialog9::OnCopyToCurrent() {
    if (ui::MessageBox("是否从源场景复制到当前场景？", "警告！", ui::MB_YESNO) != ui::IDYES) return;
    const int modeItem = Item(kCopySourceModeCombo).CurSel();
    const int step = Item(kCopySourceStepCombo).CurSel();
    const int page = Item(kCopySourcePageCombo).CurSel();
    if (modeItem < 0 || modeItem >= static_cast<int>(std::size(kSourceModes)) || step < 0 || page < 0) return;
    g_PendingRequest = PENDING_OTHER;
    g_LightFunction.DisableVoiceEffectEditor();
    const int requester = g_OldCopyRequester.exchange(libraries::kOldVoiceCopyRequester);
    Item(kCopyStatus).Show(true);
    const libraries::CopySource source{kSourceModeNumbers[static_cast<size_t>(modeItem)],
                                       step == kAllItem ? int{libraries::kAll} : step,
                                       page == kAllItem ? int{libraries::kAll} : page};
    if (libraries::SendStepCopy(m_Editor, source) == 0) {
        // No copy runs, so no reply will give the editor back.
        Item(kCopyStatus).Show(false);
        g_LightFunction.EnableVoiceEffectEditor();
        g_OldCopyRequester = requester;
    }
}
