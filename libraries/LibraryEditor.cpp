/*
 * Carries the behaviour the effect-light editors share: it fills the controls, turns user input
 * into step writes and shows what the controller replies. The constructor binds notifications by
 * the ids in m_Kind, and SetUpControls must run once per opening to set m_Editor, which every send
 * here passes on. Slider positions and typed numbers become StepPatch values, and most pass
 * through WriteOnPage, which adds the page from the virtual CurrentPage. The Show functions work
 * the other way, from record bytes to controls. OnCancel withdraws the open editor that
 * SetUpControls announced.
 */
#include "libraries/LibraryEditor.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "libraries/LibraryState.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "platform/ui/Runs.h"
#include "platform/ui/Ui.h"

namespace {

using libraries::StepPatch;

constexpr int kTopValue = 255;  // a channel slider's position is 255 - value
constexpr int kDurationTicks = 5;
constexpr ui::Color kChosenCaption{255, 0, 0};
constexpr ui::Color kOtherCaption{0, 0, 0};
constexpr ui::Color kPageFace{255, 255, 255};
constexpr int kConsoleAboveItem = 1;
constexpr int kLastPageStep = 32;  // as the older editors' copy step, it shows "page10"
constexpr int kLastPageItem = 10;

// A page without an entry gives an empty text rather than being skipped, so in the copy list the
// item number stays equal to the page number.
std::string NameOfPage(int page) {
    const auto entry = fixtures::EntryOfPage(page);
    return entry ? entry->name : std::string();
}

// A whole number as the user typed it: digits with an optional minus; an
// empty text is 0. Digits past what an int holds saturate, so a long number
// still reads as beyond the limits. Nothing for any other text.
std::optional<long long> WholeNumber(std::string_view text) {
    if (text.empty()) return 0;
    const bool negative = text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    // A lone minus is refused here although an empty text counts as 0; spaces, a plus sign and
    // decimal points are refused too.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // The cap is applied after each digit, so the product stays near ten thousand million at most
    // and cannot overflow. "12345678901" reaches 1234567890 at its tenth digit, is cut to
    // 1000000000 and stays there.
    constexpr long long kSaturated = 1'000'000'000;
    long long value = 0;
    for (char c : digits) value = std::min(kSaturated, value * 10 + (c - '0'));
    return negative ? -value : value;
}

}  // namespace

// These controls have the same id in every editor. A call through a pointer to a virtual member
// still reaches the override, so Dialog8's OnCurrentStepChange runs from here without an entry in
// its own map.
const ui::Dialog::Entry<CLibraryEditor> CLibraryEditor::kMessageMap[] = {
    {ui::Notify::SelChange, kStepCombo, &CLibraryEditor::OnCurrentStepChange},
    {ui::Notify::SelChange, kTotalStepsCombo, &CLibraryEditor::OnTotalStepsChange},
    {ui::Notify::Clicked, kClearButton, &CLibraryEditor::OnClearStep},
    {ui::Notify::Clicked, kFillButton, &CLibraryEditor::OnFillStep},
    {ui::Notify::Clicked, kClearAllButton, &CLibraryEditor::OnClearAllSteps},
    {ui::Notify::Clicked, kTestButton, &CLibraryEditor::OnEffectTest},
    {ui::Notify::Clicked, kLearnExitButton, &CLibraryEditor::OnLearnExit},
    {ui::Notify::Clicked, kCopyToCurrentButton, &CLibraryEditor::OnCopyToCurrent},
};

// These controls may be numbered differently by each template, so the table holds pointers to
// members of Ids, and the constructor looks up the real id.
const CLibraryEditor::IdEntry CLibraryEditor::kIdMessageMap[] = {
    {ui::Notify::SelChange, &Ids::consoleModeCombo, &CLibraryEditor::OnConsoleChannelModeChange},
    {ui::Notify::SliderDraw, &Ids::durationSlider, &CLibraryEditor::OnDurationSliderDraw},
    {ui::Notify::SliderReleased, &Ids::durationSlider, &CLibraryEditor::OnDurationSliderRelease},
    {ui::Notify::Clicked, &Ids::fillAllButton, &CLibraryEditor::OnFillAllSteps},
    {ui::Notify::Clicked, &Ids::learnStepButton, &CLibraryEditor::OnLearnStepByStep},
    {ui::Notify::Clicked, &Ids::learnBatchButton, &CLibraryEditor::OnLearnBatch},
    {ui::Notify::Clicked, &Ids::backupButton, &CLibraryEditor::OnBackupLibrary},
    {ui::Notify::Clicked, &Ids::loadButton, &CLibraryEditor::OnLoadLibrary},
};

// Only the library is known at this point; the mode and arrival number stay 0 until SetUpControls
// replaces m_Editor.
CLibraryEditor::CLibraryEditor(int templateId, const Kind& kind)
    : ui::Dialog(templateId), m_Editor{kind.library, 0, 0}, m_Kind(kind) {
    // MapRun hands the handler the control's position in the list, not its id, so the order of
    // each id list decides which page, channel or copy is meant.
    MapRun<CLibraryEditor>(ui::Notify::Clicked, m_Kind.pageButtons, &CLibraryEditor::OnFixturePage);
    MapRun<CLibraryEditor>(ui::Notify::SliderDraw, kChannelSliders, &CLibraryEditor::OnChannelSliderDraw);
    MapRun<CLibraryEditor>(ui::Notify::SliderReleased, kChannelSliders, &CLibraryEditor::OnChannelSliderRelease);
    MapRun<CLibraryEditor>(ui::Notify::Clicked, m_Kind.ids.earlierStepButtons, &CLibraryEditor::OnEarlierStepCopy);
    UseMessageMap<CLibraryEditor>(kMessageMap);
    // Resolves each entry against this editor's Ids: durationSlider, for example, becomes 1098 for
    // Dialog9. The call through this also reaches overrides such as Dialog9's OnLearnBatch.
    for (const IdEntry& e : kIdMessageMap) {
        const auto fn = e.fn;
        Map(e.notify, m_Kind.ids.*e.id, [this, fn] { (this->*fn)(); });
    }
}

// Precondition: the record must reach the second duration byte, since no length is checked here.
// Steps count from 1 and list items from 0, hence the minus 1.
void CLibraryEditor::ShowStepAndDuration(std::span<const uint8_t> step) const {
    Item(kStepCombo).SetCurSel(step[libraries::kStepByte] - 1);
    // The high byte comes first: 3 and 232 give 3 * 256 + 232 = 1000 ms. Two bytes can hold up to
    // 65535, so larger values are shown as the slider's maximum.
    const int duration =
        std::min(step[libraries::kDurationByte] * 256 + step[libraries::kDurationByte + 1], libraries::kMaxDuration);
    Item(m_Kind.ids.durationSlider).SetPos(duration);
    Item(kDurationEdit).SetText(std::to_string(duration));
}

void CLibraryEditor::EnableEarlierStepCopies(int step) const {
    // Step 0 is no real step, so the buttons keep their present state.
    if (step == 0) return;
    // The buttons in the order of libraryeditor::kEarlierStepCopies.
    for (size_t i = 0; i < libraryeditor::kEarlierStepCopies.size(); ++i) {
        const int back = libraryeditor::kEarlierStepCopies[i].back;
        // A copy needs a step that far back: one reaching back 2 is enabled from step 3 on, as 3
        // >= 2 + 1, and stays disabled at step 2.
        Item(m_Kind.ids.earlierStepButtons[i]).Enable(step >= back + 1);
    }
}

void CLibraryEditor::ShowSlideFlags(std::span<const uint8_t> reply) const {
    // A reply too short to hold a flag for every box changes none of them.
    if (reply.size() < libraries::kFirstSlideByte + kChannelBoxes.size()) return;
    for (size_t k = 0; k < kChannelBoxes.size(); ++k) {
        const uint8_t flag = reply[libraries::kFirstSlideByte + k];
        // Any value other than 0 and 1 leaves its box as it stands.
        if (flag == 0 || flag == 1) Item(kChannelBoxes[k]).SetCheck(flag);
    }
}

void CLibraryEditor::ShowStepCount(std::span<const uint8_t> reply, bool moveStep) const {
    // Without moveStep no step is passed on, so the refilled step list is given no choice here.
    const std::optional<int> shown = moveStep ? std::optional<int>(g_LibraryStep) : std::nullopt;
    libraryeditor::ShowStepCount(*this, {kStepCombo, kTotalStepsCombo, m_Kind.ids.consoleModeCombo}, reply, shown);
}

namespace libraryeditor {

std::vector<std::string> OldPageItems() {
    std::vector<std::string> items;
    // The caller puts "全部" ahead of these, which makes item 1 "page1" and item 10 "page10".
    for (int p = 1; p <= libraries::kOldPages; ++p) items.push_back("page" + std::to_string(p));
    return items;
}

void NumberOldChannels(const ui::Dialog& dlg, int index) {
    for (size_t n = 0; n < kOldChannelNumbers.size(); ++n) {
        // The index counts pages from 0: index 9 with the last row, n = 19, gives 9 * 20 + 19 + 1
        // = 200.
        const int channel = index * libraries::kChannels + static_cast<int>(n) + 1;
        dlg.Item(kOldChannelNumbers[n]).SetText(std::to_string(channel));
    }
}

void ShowStepCount(const ui::Dialog& dlg, const StepLists& lists, std::span<const uint8_t> reply,
                   std::optional<int> stepShown) {
    // In this reply the step byte holds the number of steps and the page byte the console channel
    // mode; a reply without the page byte is ignored.
    if (reply.size() <= libraries::kPageByte) return;
    const int steps = reply[libraries::kStepByte];
    dlg.Item(lists.total).SetCurSel(steps - 1);
    ui::Control stepList = dlg.Item(lists.step);
    // The step list is rebuilt so that it offers only the steps the mode has.
    stepList.ResetContent();
    ui::FillNumbers(stepList, 1, steps);
    if (stepShown) {
        // The count is read back from the total list, so that list must be set first. With 5
        // steps, a shown step 3 selects item 2, while step 7 no longer exists and falls back to
        // item 0, step 1.
        const int chosen = dlg.Item(lists.total).CurSel() + 1;
        stepList.SetCurSel(chosen >= *stepShown ? *stepShown - 1 : 0);
    }
    const uint8_t console = reply[libraries::kPageByte];
    // A value that is neither kConsole192 nor at least kConsoleAbove leaves the list's choice
    // alone.
    if (console == libraries::kConsole192)
        dlg.Item(lists.console).SetCurSel(0);
    else if (console >= libraries::kConsoleAbove)
        dlg.Item(lists.console).SetCurSel(kConsoleAboveItem);
}

}  // namespace libraryeditor

void CLibraryEditor::SetUpControls(const libraries::Editor& editor, std::span<const std::string_view> sourceModes,
                                   std::span<const std::string_view> runModes,
                                   std::span<const std::string> sourcePages) {
    // The identity comes first: sends use m_Editor, and SetOpenEditor makes this opening known
    // until OnCancel clears it.
    m_Editor = editor;
    libraries::SetOpenEditor(m_Editor);
    for (size_t k = 0; k < kChannels.size(); ++k) Item(kChannelEdits[k]).SetText(std::to_string(m_ChannelValues[k]));
    for (int id : kChannelSliders) {
        Item(id).SetRange(0, kTopValue);
        // Positions run opposite to values, so the top position 255 stands for channel value 0.
        Item(id).SetPos(kTopValue);
    }
    // Editors without fixture pages skip this loop through its condition. Each button must be
    // subclassed before ShowPageChosen below colours it.
    for (int p = 1; m_Kind.fixturePages && p <= libraries::kPages; ++p) {
        const size_t i = static_cast<size_t>(p - 1);
        m_PageButtons[i].SubclassDlgItem(kPageButtons[i], *this);
        Item(kPageButtons[i]).SetText(NameOfPage(p));
        Item(kPageButtons[i]).Enable(true);
    }
    ui::FillNumbers(Item(kStepCombo), 1, libraries::kSteps);
    Item(kStepCombo).SetCurSel(0);
    ui::FillNumbers(Item(kTotalStepsCombo), 1, libraries::kSteps);
    Item(kTotalStepsCombo).SetCurSel(0);
    // "全部" must be added first in the page and step lists: the copy handlers read item 0 as all
    // and any other item as the page or step of that number.
    Item(kCopySourcePageCombo).AddString("全部");
    if (m_Kind.fixturePages) {
        for (int p = 1; p <= libraries::kPages; ++p) Item(kCopySourcePageCombo).AddString(NameOfPage(p));
    }
    for (const std::string& page : sourcePages) Item(kCopySourcePageCombo).AddString(page);
    Item(kCopySourceStepCombo).AddString("全部");
    ui::FillNumbers(Item(kCopySourceStepCombo), 1, libraries::kSteps);
    for (std::string_view mode : sourceModes) Item(kCopySourceModeCombo).AddString(mode);
    for (int id : {kCopySourcePageCombo, kCopySourceStepCombo, kCopySourceModeCombo}) Item(id).SetCurSel(0);
    Item(m_Kind.ids.durationSlider).SetRange(0, libraries::kMaxDuration);
    Item(m_Kind.ids.durationSlider).SetTicFreq(kDurationTicks);
    for (std::string_view run : runModes) Item(kRunModeCombo).AddString(run);
    Item(kRunModeCombo).SetCurSel(0);
    Item(m_Kind.ids.learnedSteps).SetText("0");
    for (const char* mode : {"192", "200以上"}) Item(m_Kind.ids.consoleModeCombo).AddString(mode);
    Item(m_Kind.ids.consoleModeCombo).SetCurSel(0);
    // Only the fixture-page buttons were subclassed above, so other kinds mark their first page
    // themselves.
    if (m_Kind.fixturePages) ShowPageChosen(1);
    Item(m_Kind.ids.copyStatus).Show(false);
    Item(kProgressBar).Show(false);
    // Relabelling takes a page index from 0, so this labels the channels for the first page.
    m_Kind.relabel(0);
}

// Enter is reported as handled wherever the focus is, but only a channel edit or the duration edit
// acts on it; other keys are passed on.
bool CLibraryEditor::PreTranslateKey(int key) {
    if (key != ui::kKeyEnter) return false;
    const int focus = GetFocus();
    const auto edit = std::find(kChannelEdits.begin(), kChannelEdits.end(), focus);
    // The edit's place in kChannelEdits is the channel's index, the same as in kChannelSliders.
    if (edit != kChannelEdits.end())
        EnterChannel(static_cast<size_t>(edit - kChannelEdits.begin()));
    else if (focus == kDurationEdit)
        EnterDuration();
    return true;
}

void CLibraryEditor::OnCancel() {
    // The open editor is withdrawn before the dialog ends, undoing what SetUpControls announced.
    libraries::SetOpenEditor(std::nullopt);
    EndDialog(ui::IDCANCEL);
}

// --- pages -------------------------------------------------------------------------------

void CLibraryEditor::ShowPageChosen(int page) {
    // A default-made button supplies the system colours, so the marking changes only caption and
    // face while the edges keep their usual look.
    const CColorButton::Colors system = CColorButton().GetColors();
    for (int p = 1; p <= libraries::kPages; ++p) {
        m_PageButtons[static_cast<size_t>(p - 1)].SetColors(p == page ? kChosenCaption : kOtherCaption, kPageFace,
                                                            system.disabledFace, system.light, system.highlight,
                                                            system.shadow, system.darkShadow);
    }
}

// Here g_CurrentFixture holds the page number from 1, while relabel takes the index from 0: the
// third button stores 3 and relabels with 2. CopyToCurrent depends on the number from 1 when it
// compares channel counts.
void CLibraryEditor::OnFixturePage(int index) {
    const int page = index + 1;
    ShowPageChosen(page);
    m_Kind.relabel(index);
    g_CurrentFixture = page;
    libraries::SendSelect(m_Editor, std::nullopt, page);
}

// --- channels ----------------------------------------------------------------------------

void CLibraryEditor::OnChannelSliderDraw(int index) {
    // The edits read into their integers, a text that holds no number
    // keeping its integer; the drawn channel's integer follows its slider.
    for (size_t k = 0; k < kChannels.size(); ++k) {
        if (const auto value = WholeNumber(Item(kChannelEdits[k]).Text()))
            m_ChannelValues[k] = static_cast<int>(std::clamp<long long>(*value, INT_MIN, INT_MAX));
    }
    const auto k = static_cast<size_t>(index);
    // A slider at position 55 means value 200. This runs after the edits are read, so the slider
    // wins over the text in its own edit.
    m_ChannelValues[k] = kTopValue - Item(kChannelSliders[k]).Pos();
    for (size_t c = 0; c < kChannels.size(); ++c) {
        const std::string text = std::to_string(m_ChannelValues[c]);
        // Only a text that differs is replaced, so unaffected edits are not rewritten with every
        // slider movement. "007" becomes "7", and a text that is no number gives way to the stored
        // integer.
        if (Item(kChannelEdits[c]).Text() != text) Item(kChannelEdits[c]).SetText(text);
    }
}

void CLibraryEditor::OnOldCopyStepChange() {
    // "全部" fills item 0, so item 32 is step 32; other steps leave the page choice alone.
    if (Item(kCopySourceStepCombo).CurSel() == kLastPageStep) Item(kCopySourcePageCombo).SetCurSel(kLastPageItem);
}

// Already the page number from 1; Dialog8 and Dialog9 override this because they store an index
// from 0.
int CLibraryEditor::CurrentPage() const { return g_CurrentFixture; }

int CLibraryEditor::WriteOnPage(std::span<const StepPatch> patches, std::optional<int> pageGiven,
                                libraries::Pages pages) {
    const int page = pageGiven.value_or(CurrentPage());
    // With Pages::OfTheLibrary, a page outside the library sends nothing and returns 0.
    if (pages == libraries::Pages::OfTheLibrary && !libraries::IsPageOf(m_Editor.library, page)) return 0;
    std::vector<StepPatch> all(patches.begin(), patches.end());
    // The page patch goes last, after the caller's own patches, which are copied because the span
    // cannot grow.
    all.push_back({libraries::kPageByte, static_cast<uint8_t>(page)});
    return libraries::SendStepWrite(m_Editor, all, std::nullopt, pages);
}

int CLibraryEditor::WriteOnPageMarked(std::span<const StepPatch> patches, std::optional<int> page,
                                      libraries::Pages pages) {
    std::vector<StepPatch> all(patches.begin(), patches.end());
    // For the kinds that ask for it, the slide-unchanged patches travel with the write.
    if (m_Kind.marksSlideUnchanged)
        all.insert(all.end(), libraries::kSlideUnchanged.begin(), libraries::kSlideUnchanged.end());
    return WriteOnPage(all, page, pages);
}

// The newer libraries leave g_PendingRequest untouched; the older ones set it before their sends.
void CLibraryEditor::NotePending() const {
    if (libraries::IsOlder(m_Editor.library)) g_PendingRequest = PENDING_OTHER;
}

// Dragging only updates the texts; the value is sent once, on release. ChannelPatch numbers
// channels from 1, hence index + 1.
void CLibraryEditor::OnChannelSliderRelease(int index) {
    const auto k = static_cast<size_t>(index);
    NotePending();
    const auto channel = libraries::ChannelPatch(index + 1, kTopValue - Item(kChannelSliders[k]).Pos());
    if (channel) WriteOnPageMarked({&*channel, 1});
}

void CLibraryEditor::EnterChannel(size_t k) {
    ui::Control edit = Item(kChannelEdits[k]);
    const auto typed = WholeNumber(edit.Text());
    if (!typed) {
        // Text that is no number is replaced by the value the slider still shows, and nothing is
        // sent.
        edit.SetText(std::to_string(kTopValue - Item(kChannelSliders[k]).Pos()));
        return;
    }
    // Out-of-range numbers are limited without a message: 300 becomes 255, which puts the slider
    // at position 0, and -5 becomes 0.
    const int value = static_cast<int>(std::clamp<long long>(*typed, 0, kTopValue));
    Item(kChannelSliders[k]).SetPos(kTopValue - value);
    NotePending();
    const auto channel = libraries::ChannelPatch(static_cast<int>(k) + 1, value);
    if (!channel) return;
    // Kinds with enterNamesPage write the current page along with the channel; the others pass the
    // channel patch alone.
    if (m_Kind.enterNamesPage)
        WriteOnPage({&*channel, 1});
    else
        libraries::SendStepWrite(m_Editor, {&*channel, 1});
}

// --- step, number of steps, console channel mode ----------------------------------------

void CLibraryEditor::OnCurrentStepChange() {
    // Item 0 is step 1. The virtual CurrentPage lets the older editors name their own page here.
    libraries::SendSelect(m_Editor, Item(kStepCombo).CurSel() + 1, CurrentPage());
}

void CLibraryEditor::OnTotalStepsChange() {
    // Uses g_CurrentFixture directly, which suits pages counted from 1; Dialog8 and Dialog9
    // override this handler.
    libraries::SendStepCount(m_Editor, Item(kTotalStepsCombo).CurSel() + 1, g_CurrentFixture);
}

void CLibraryEditor::OnConsoleChannelModeChange() {
    // The number of steps and the console mode go out together, so a change to one repeats the
    // other as its list shows it. Only item 1 counts as above 200.
    libraries::SendConsoleMode(m_Editor, Item(kTotalStepsCombo).CurSel() + 1,
                               Item(m_Kind.ids.consoleModeCombo).CurSel() == kConsoleAboveItem);
}

// --- duration ------------------------------------------------------------------------------

void CLibraryEditor::OnDurationSliderDraw() {
    // Only the text follows the drag; the duration is sent on release.
    Item(kDurationEdit).SetText(std::to_string(Item(m_Kind.ids.durationSlider).Pos()));
}

void CLibraryEditor::OnDurationSliderRelease() {
    NotePending();
    if (const auto duration = libraries::DurationPatches(Item(m_Kind.ids.durationSlider).Pos()))
        WriteOnPageMarked(*duration);
}

void CLibraryEditor::EnterDuration() {
    NotePending();
    const auto typed = WholeNumber(Item(kDurationEdit).Text());
    // Text that is no number gives the message and sends nothing. An empty text reads as 0 and is
    // sent as a duration of 0.
    if (!typed) {
        ui::MessageBox("输入错误,输入范围为(0-10000)", "警告");
        return;
    }
    if (*typed < 0 || *typed > libraries::kMaxDuration) ui::MessageBox("输入错误,输入范围为(0-10000)", "警告");
    // An out-of-range number is still sent after the message, limited to the range: 12000 goes out
    // as 10000 and -1 as 0.
    const int ms = static_cast<int>(std::clamp<long long>(*typed, 0, libraries::kMaxDuration));
    if (const auto duration = libraries::DurationPatches(ms)) WriteOnPage(*duration);
}
