#include "libraries/LibraryCopy.h"

#include <string>

#include "libraries/LibraryIds.h"
#include "libraries/LibraryState.h"
#include "link/ControllerState.h"
#include "platform/ui/Ui.h"

namespace libraries {

namespace {

constexpr const char* kQuestion = "是否复制源摇头灯模式到当前当前？";
constexpr const char* kCaption = "警告！";
constexpr const char* kUnequalCounts = "占用通道数不相等,不可复制!";
constexpr const char* kEmptyPages = "空灯具之间,不可复制!";
constexpr const char* kCopying = "正在复制,请稍候…………";
constexpr const char* kNoChannels = "0";
constexpr int kAllItem = 0;  // "全部" heads the step and page lists

// The channel count of a page as the fixture list gives it; a page it holds
// no count for occupies none.
std::string ChannelCountOf(int page) {
    const auto entry = fixtures::EntryOfPage(page);
    return entry && !entry->count.empty() ? entry->count : kNoChannels;
}

// Why a copy from `page` onto the current page is refused, or nothing.
const char* RefusalOf(int page) {
    const std::string source = ChannelCountOf(page);
    const std::string current = ChannelCountOf(g_CurrentFixture);
    if (source != current) return kUnequalCounts;
    if (current == kNoChannels) return kEmptyPages;
    return nullptr;
}

}  // namespace

void CopyToCurrent(ui::Dialog& editor, const Editor& opening) {
    if (ui::MessageBox(kQuestion, kCaption, ui::MB_YESNO) != ui::IDYES) return;
    const int step = editor.Item(ids::kCopySourceStepCombo).CurSel();
    const int page = editor.Item(ids::kCopySourcePageCombo).CurSel();
    if (page != kAllItem) {
        if (const char* refusal = RefusalOf(page)) {
            ui::MessageBox(refusal, kCaption);
            return;
        }
    }
    const bool scene = opening.library == Library::Scene;
    const int modeItem = editor.Item(ids::kCopySourceModeCombo).CurSel();
    const CopySource source{scene ? modeItem : modeItem + 1, step == kAllItem ? int{kAll} : step,
                            page == kAllItem ? int{kAll} : page};

    const int requester = g_CopyRequester.exchange(scene ? kSceneCopyRequester : kVoiceCopyRequester);
    // Shown before the frame goes out: the copy's end may come at once and
    // hides it.
    ui::Control status = editor.Item(ids::kStatusText);
    status.SetText(kCopying);
    status.Show(true);
    if (SendStepCopy(opening, source) == 0) {
        status.Show(false);
        g_CopyRequester = requester;
    }
}

}  // namespace libraries
