#include <array>
#include <string_view>

#include "libraries/LibraryEditor.h"
#include "libraries/LibraryState.h"
#include "link/Protocol.h"
#include "platform/ui/Ui.h"

namespace {

using libraries::StepPatch;

constexpr uint8_t kFull = 0xFF;

}  // namespace

// --- clear and fill ------------------------------------------------------------------------

// The older editors name the page chosen last plus one, whatever it holds.
void CLibraryEditor::FillStep(uint8_t value) {
    NotePending();
    std::array<StepPatch, libraries::kChannels> patches{};
    for (size_t k = 0; k < patches.size(); ++k) patches[k] = {libraries::kFirstChannelByte + k, value};
    const bool older = libraries::IsOlder(m_Editor.library);
    WriteOnPageMarked(patches, FillPage(), older ? libraries::Pages::AnyByte : libraries::Pages::OfTheLibrary);
}

void CLibraryEditor::OnClearStep() { FillStep(0); }
void CLibraryEditor::OnFillStep() { FillStep(kFull); }

void CLibraryEditor::OnClearAllSteps() {
    NotePending();
    libraries::SendFillAll(m_Editor, false);
}

void CLibraryEditor::OnFillAllSteps() {
    NotePending();
    libraries::SendFillAll(m_Editor, true);
}

void CLibraryEditor::OnEffectTest() {
    NotePending();
    libraries::SendLibraryTest(m_Editor);
}

// --- copies from an earlier step ----------------------------------------------------------

void CLibraryEditor::OnEarlierStepCopy(int index) {
    const auto& copy = libraryeditor::kEarlierStepCopies[static_cast<size_t>(index)];
    if (ui::MessageBox(copy.question, "警告！", ui::MB_YESNO) != ui::IDYES) return;
    const int requester = g_CopyRequester.exchange(m_Kind.copyRequester);
    // Shown before the frame goes out: the copy's end may come at once and
    // hides it.
    Item(IdsOfEditor().copyStatus).SetText("正在复制,请稍候…………");
    Item(IdsOfEditor().copyStatus).Show(true);
    if (libraries::SendEarlierStepCopy(m_Editor, copy.back, copy.allPages) == 0) {
        // No copy runs: the end of one that does still goes to its editor.
        Item(IdsOfEditor().copyStatus).Show(false);
        g_CopyRequester = requester;
    }
}

// --- console learning -----------------------------------------------------------------------

void CLibraryEditor::OnLearnStepByStep() { libraries::SendLearnStep(m_Editor); }

void CLibraryEditor::OnLearnBatch() {
    Item(IdsOfEditor().learnedSteps).SetText("0");
    if (ui::MessageBox(libraryeditor::kBatchLearningQuestion, "提示!", ui::MB_YESNO) != ui::IDYES) return;
    libraries::SendLearnBatch(m_Editor);
}

void CLibraryEditor::OnLearnExit() {
    Item(IdsOfEditor().learnedSteps).SetText("0");
    libraries::SendLearnExit(m_Editor);
}
