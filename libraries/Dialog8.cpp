/*
 * Edits one mode of the older scene library through the shared CLibraryEditor, adding ten channel
 * pages, slide flags and its own copy handling. SetMode must run before each opening, because
 * OnInitDialog builds the editor's identity from the mode and arrival number it stored. User
 * changes then go out through m_Editor, with CurrentPage naming the page for the shared writes.
 * g_CurrentFixture counts pages from 0 here, while the shared code counts them from 1, so the page
 * overrides add 1. A copy claims g_OldCopyRequester before it is sent and gives it back if nothing
 * went out.
 */
#include "libraries/Dialog8.h"

#include <string>
#include <string_view>

#include "app/Globals.h"
#include "libraries/LibraryState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "resources/ResourceIds.h"
#include "scenes/SceneRecords.h"

namespace {

using libraries::StepPatch;

constexpr int kModes = 16;
constexpr int kRunModeItems = 2;
constexpr std::string_view kRunModes[] = {"单次运行", "循环运行"};
constexpr std::string_view kSourceModes[] = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                             "9", "10", "11", "12", "13", "14", "15", "16"};
constexpr int kAllItem = 0;  // "全部" heads the copy step and page lists
constexpr ui::Color kStatusColor{0, 0, 255};
constexpr ui::Color kMarkColor{100, 0, 200};

// Takes the page's index, not its number: index 0 labels the rows 1 to 20, index 9 labels them 181
// to 200.
void NumberChannels(int index) { libraryeditor::NumberOldChannels(g_OldSceneLightsDlg, index); }

// The values are positional, so they must stay in the order of Kind's members. No Ids are given,
// as this template uses the shared control ids.
const CLibraryEditor::Kind kOldSceneKind{
    libraries::Library::OldScene,
    libraries::kOldSceneCopyRequester,
    NumberChannels,
    false,
    true,
    Dialog8::kChannelPageButtons,
    false,
};

}  // namespace

const ui::Dialog::Entry<Dialog8> Dialog8::kMessageMap[] = {
    {ui::Notify::SelChange, kRunModeCombo, &Dialog8::OnRunModeChange},
    {ui::Notify::SelChange, kCopyStepList, &Dialog8::OnOldCopyStepChange},
};

// The base constructor maps the shared controls first; the slide boxes then report their position
// in kSlideBoxes, 0 for the first row.
Dialog8::Dialog8() : CLibraryEditor(resources::kOldSceneLightsDialog, kOldSceneKind) {
    g_OldScenePageChosen = 0;
    MapRun<Dialog8>(ui::Notify::Clicked, kSlideBoxes, &Dialog8::OnSlideFlag);
    UseMessageMap<Dialog8>(kMessageMap);
}

void Dialog8::SetMode(int mode) {
    g_OldSceneLightsMode = mode;
    m_OpenedAt = records::NextArrival();
}

bool Dialog8::OnInitDialog() {
    SetIcon(resources::kMainIcon);
    const int mode = g_OldSceneLightsMode;
    g_SceneLibraryModeText = std::to_string(mode);
    SetWindowText("效果灯模式  模式" + g_SceneLibraryModeText);
    // The library counts modes from 0, so mode 1 opens as 0 and mode 16 as 15.
    SetUpControls({libraries::Library::OldScene, mode - 1, m_OpenedAt}, kSourceModes, kRunModes,
                  libraryeditor::OldPageItems());
    Item(kPageMarks[0]).Show(true);
    // Reset on every opening, since the global dialog object outlives its window and its
    // constructor does not run again.
    g_OldScenePageChosen = 0;
    for (int id : kPageLabels) Item(id).Show(true);
    Item(kCopyStatus).SetTextColor(kStatusColor);
    for (int id : kPageMarks) Item(id).SetTextColor(kMarkColor);
    // The window's rectangle and each child's on the screen, in child order.
    const ui::Rect window = WindowRect();
    g_OldSceneLightsRects.push_back(window);
    // Template positions are in dialog units, so each is mapped to pixels before the window's
    // corner is added.
    for (const ui::ControlTemplate& c : ui::FindTemplate(resources::kOldSceneLightsDialog)->controls) {
        const ui::Rect r = MapDialogRect({c.x, c.y, c.w, c.h});
        g_OldSceneLightsRects.push_back({window.left + r.left, window.top + r.top, r.width, r.height});
    }
    return true;
}

// The learn exit goes out while this is still the open editor; OnCancel then withdraws it and ends
// the dialog.
void Dialog8::OnClose() {
    libraries::SendLearnExit(m_Editor);
    OnCancel();
}

// --- pages ---------------------------------------------------------------------------------

int Dialog8::CurrentPage() const { return g_OldScenePageChosen == 0 ? 1 : g_CurrentFixture + 1; }

// Unlike CurrentPage, this has no fallback to page 1: a g_CurrentFixture of 9 gives page 10
// whether or not a page was chosen.
int Dialog8::FillPage() const { return g_CurrentFixture + 1; }

void Dialog8::OnFixturePage(int index) {
    const int page = index + 1;
    g_CurrentFixture = index;
    g_LightFunction.ShowSceneEffectPage(page);
    g_PendingRequest = PENDING_OTHER;
    NumberChannels(index);
    // Page 1 can leave the flag alone: CurrentPage gives 1 with the flag at 0, and also with it at
    // 1 while g_CurrentFixture is 0.
    if (page >= 2) g_OldScenePageChosen = 1;
    libraries::SendSelect(m_Editor, std::nullopt, page);
    for (size_t n = 0; n < kChannels.size(); ++n) {
        for (int id : {kChannelNumbers[n], kChannelSliders[n], kChannelEdits[n], kSlideBoxes[n]}) Item(id).Show(true);
    }
}

// --- step, number of steps, run mode, slide flags ----------------------------------------

void Dialog8::OnCurrentStepChange() {
    g_PendingRequest = PENDING_OTHER;
    // Item 0 is step 1, which has no step before it to copy from.
    Item(kCopyPrevAllButton).Enable(Item(kStepCombo).CurSel() != 0);
    CLibraryEditor::OnCurrentStepChange();
}

// The number of steps goes out with the console channel mode chosen.
void Dialog8::OnTotalStepsChange() { OnConsoleChannelModeChange(); }

void Dialog8::OnRunModeChange() {
    g_PendingRequest = PENDING_OTHER;
    g_OldScenePageChosen = 1;
    const int run = Item(kRunModeCombo).CurSel();
    if (run < 0 || run >= kRunModeItems) return;
    // The list position is itself the byte sent: 0 for "单次运行", 1 for "循环运行".
    const StepPatch patch{libraries::kRunByte, static_cast<uint8_t>(run)};
    WriteOnPage({&patch, 1});
}

void Dialog8::OnSlideFlag(int index) {
    const int state = Item(kSlideBoxes[static_cast<size_t>(index)]).Check();
    // Only a plain on or off is sent, for the row within the page: index 4 sends 5.
    if (state != 0 && state != 1) return;
    libraries::SendSlideStep(m_Editor, {index + 1, state == 1});
}

// --- copies ----------------------------------------------------------------------------------

void Dialog8::OnEarlierStepCopy(int index) {
    const auto& copy = libraryeditor::kEarlierStepCopies[static_cast<size_t>(index)];
    // Step 1 has no step before it, nor has a step never shown: the copy is
    // not offered, where the byte would name step 0 or every step (FF).
    if (!libraries::EarlierStepOf(m_Editor, copy.back)) return;
    g_OldSceneLightsCopy = 1;
    if (ui::MessageBox(copy.question, "警告！", ui::MB_YESNO) != ui::IDYES) return;
    g_LearnState = 0;
    g_PendingRequest = PENDING_OTHER;
    // The previous requester is kept so that it can be put back below when no copy was sent.
    const int requester = g_OldCopyRequester.exchange(libraries::kOldSceneCopyRequester);
    Item(kCopyStatus).Show(true);
    if (copy.back == 2) Item(kCopyStatus).SetText("正在复制,请稍候…………");
    if (libraries::SendEarlierStepCopy(m_Editor, copy.back, copy.allPages) == 0) {
        Item(kCopyStatus).Show(false);
        g_OldCopyRequester = requester;
    }
}

void Dialog8::OnCopyToCurrent() {
    if (ui::MessageBox("是否复制源摇头灯模式到当前当前？", "警告！", ui::MB_YESNO) != ui::IDYES) return;
    const int mode = Item(kCopySourceModeCombo).CurSel();
    const int step = Item(kCopySourceStepCombo).CurSel();
    const int page = Item(kCopySourcePageCombo).CurSel();
    if (mode < 0 || mode >= kModes || step < 0 || page < 0) return;
    g_PendingRequest = PENDING_OTHER;
    const int requester = g_OldCopyRequester.exchange(libraries::kOldSceneCopyRequester);
    g_OldSceneLightsCopy = 1;
    g_LightFunction.DisableSceneEffectEditor();
    Item(kCopyStatus).Show(true);
    // Modes count from 0, while "全部" at item 0 makes each later step or page item equal its
    // number. Mode item 2, step item 5 and page item 0 name mode 3, step 5, all pages.
    const libraries::CopySource source{mode, step == kAllItem ? int{libraries::kAll} : step,
                                       page == kAllItem ? int{libraries::kAll} : page};
    if (libraries::SendStepCopy(m_Editor, source) == 0) {
        // No copy runs, so no reply will give the editor back.
        Item(kCopyStatus).Show(false);
        g_LightFunction.EnableSceneEffectEditor();
        g_OldCopyRequester = requester;
    }
}
