#include "replies/FixtureLibrary.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "app/MainWindowState.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/text/Gbk.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "scenes/Dialog1.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "voice/CVoiceProg.h"

namespace {

using namespace fixtures::record;

// The controller takes a moment between two fixture records.
constexpr uint32_t kReadPauseMs = 50;
constexpr uint32_t kRestorePauseMs = 100;

// The name field of a reply up to its first zero, within its 16 bytes.
std::string NameOf(std::span<const uint8_t> reply) {
    const auto field = reply.subspan(kNameByte, fixtures::kNameBytes);
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    return platform::GbkToUtf8Lossy(std::string(field.begin(), end));
}

void ArmNow(std::atomic<platform::TickStamp>& stamp) { stamp = platform::TickStamp::At(platform::TickCount()); }

void EmptyArrays() {
    std::lock_guard lock(g_FixtureArraysMutex);
    g_FixtureNames.clear();
    g_FixtureStartAddresses.clear();
    g_FixtureChannelCounts.clear();
}

// Element page-1 of the three arrays, whatever order the pages come in;
// pages skipped on the way stay empty strings.
void Store(int page, const std::string& name, uint8_t start, uint8_t count) {
    const auto index = static_cast<size_t>(page - 1);
    std::lock_guard lock(g_FixtureArraysMutex);
    for (std::vector<std::string>* texts : {&g_FixtureNames, &g_FixtureStartAddresses, &g_FixtureChannelCounts}) {
        if (texts->size() <= index) texts->resize(index + 1);
    }
    g_FixtureNames[index] = name;
    g_FixtureStartAddresses[index] = std::to_string(start);
    g_FixtureChannelCounts[index] = std::to_string(count);
}

// Element page-1 of the three arrays, only where all three hold one: an
// edit of a page the tool does not hold makes up no entry for it (nor for
// the pages before it).
void Update(int page, const std::string& name, uint8_t start, uint8_t count) {
    const auto index = static_cast<size_t>(page - 1);
    std::lock_guard lock(g_FixtureArraysMutex);
    if (index >= g_FixtureNames.size() || index >= g_FixtureStartAddresses.size() ||
        index >= g_FixtureChannelCounts.size())
        return;
    g_FixtureNames[index] = name;
    g_FixtureStartAddresses[index] = std::to_string(start);
    g_FixtureChannelCounts[index] = std::to_string(count);
}

void ShowAndStore(int page, const std::string& name, uint8_t start, uint8_t count) {
    g_LightFunction.SetFixtureRowValues(page - 1, name, start, count);
    Store(page, name, start, count);
}

// --- the read after a connect -------------------------------------------------------

// The page a read reply names, as the list and the arrays show it. A flag
// that is neither in use nor empty changes nothing.
void ShowReadEntry(int page, std::span<const uint8_t> reply) {
    switch (reply[kFlagByte]) {
        case kInUse:
            ShowAndStore(page, NameOf(reply), reply[kStartByte], reply[kCountByte]);
            break;
        case kEmpty:
        case kAlsoEmpty:
            ShowAndStore(page, fixtures::DefaultName(page), 0, 0);
            break;
        default:
            break;
    }
}

// The scene tab in front, as after the connect; selecting the tab from
// here sends no page request.
void CompleteRead() {
    g_ReadLibraryOnConnect = 0;
    g_LibraryReadActive = 0;
    g_LibraryBlock = 0;
    g_RetryCount = 0;
    g_LoadResendTick = platform::TickStamp{};
    app::CloseLibraryReadBox();
    ui::MessageBox("读取完毕", "提示");
    g_LightFunction.EnableSceneButtonsAndNames();
    g_LightFunction.EnableConnectedControls();
    app::ShowScenePage();
    app::LibraryReadEnded();
}

// One page of the read. A reply for a page the read has passed already (an
// answer to a resend that crossed the first answer) is stored by its page
// and asks for nothing: asking again would answer every later page twice.
// A reply for a page beyond the library is not the controller's library at
// all; the request in flight stays guarded by the watch thread.
void OnReadReply(std::span<const uint8_t> reply) {
    // The disconnect ends the read at once: what the controller still
    // answers after "断开" asks for nothing more.
    if (g_LibraryReadActive != 1 || g_ReadLibraryOnConnect != 1) return;
    const int page = reply[kPageByte];
    if (!fixtures::IsPage(page)) return;
    const bool passed = page < g_LibraryBlock;
    ShowReadEntry(page, reply);
    if (passed) return;
    g_LibraryBlock = page;

    platform::Sleep(kReadPauseMs);
    const int next = page + 1;
    if (next > fixtures::kPages) {
        CompleteRead();
        return;
    }
    g_LibraryBlock = next;
    g_LibraryReadActive = 1;
    g_RetryCount = 0;
    ArmNow(g_LibraryRequestTick);
    app::ShowLibraryReadProgress(next);
    fixtures::RequestLibraryPage(next);
    // The next 64-byte frame built in the shared buffer starts from the reply.
    records::CopyIn(records::Buffer::LightStep, reply.first(kLength), records::Held::Nothing, 0);
}

// --- the one-key restore ----------------------------------------------------------------

void EndRestore() {
    g_FixtureRestoreActive = 0;
    g_RestoreRecordTick = platform::TickStamp{};
    g_RestoreRetryCount = 0;
    app::CloseRestoreBox();
}

// The acknowledgement of the entry in flight moves the restore on by one
// page. Since the watch thread writes an unacknowledged entry again, an
// entry may be acknowledged twice: only the acknowledgement of the page in
// flight counts, or the second one would pass for the next page's.
void OnRestoreAck(std::span<const uint8_t> reply) {
    const int row = g_FixtureRow;
    const int page = row + 1;
    if (!fixtures::IsPage(page)) {
        EndRestore();
        return;
    }
    if (reply[kPageByte] != page) return;
    const fixtures::RestoreEntry entry = fixtures::RestoreEntryOf(page);
    ShowAndStore(page, fixtures::DefaultName(page), entry.start, entry.count);
    app::ShowRestoreProgress(row);
    g_FixtureRow = page;
    if (page == fixtures::kPages) {
        EndRestore();
        return;
    }
    platform::Sleep(kRestorePauseMs);
    g_RestoreRetryCount = 0;
    ArmNow(g_RestoreRecordTick);
    fixtures::SendRestoreEntry(page + 1);
}

// --- single entries set or deleted on the settings page ------------------------------

// The controller names the page it set; the arrays keep it by that page.
// Outside an edit (no mode set) only the list row follows.
void OnSetAck(std::span<const uint8_t> reply) {
    const int page = reply[kPageByte];
    if (!fixtures::IsPage(page)) return;
    const std::string name = NameOf(reply);
    g_LightFunction.SetFixtureRowValues(page - 1, name, reply[kStartByte], reply[kCountByte]);
    switch (g_FixtureEditMode) {
        case kFixtureEditModify:
            Update(page, name, reply[kStartByte], reply[kCountByte]);
            break;
        case kFixtureEditAdd:
            Store(page, name, reply[kStartByte], reply[kCountByte]);
            break;
        default:
            break;
    }
}

void OnDeleteAck(std::span<const uint8_t> reply) {
    const int page = reply[kPageByte];
    if (!fixtures::IsPage(page)) return;
    const std::string name = fixtures::DefaultName(page);
    g_LightFunction.SetFixtureRowValues(page - 1, name, 0, 0);
    Update(page, name, 0, 0);
}

}  // namespace

namespace fixtures {

void StartLibraryRead() {
    EmptyArrays();
    app::ResumeWaitBoxThread();
    // Due until the read ends, fails or the link goes down.
    g_ReadLibraryOnConnect = 1;
    // The watch thread guards the first request like every later one.
    g_LibraryBlock = 1;
    g_RetryCount = 0;
    ArmNow(g_LibraryRequestTick);
    g_LibraryReadActive = 1;
    RequestLibraryPage(1, true);
}

void StartRestore() {
    g_FixtureRestoreActive = 1;
    g_FixtureRow = 0;
    EmptyArrays();
    app::StartLibraryResetWaitThread();
    g_RestoreRetryCount = 0;
    ArmNow(g_RestoreRecordTick);
    SendRestoreEntry(1);
}

void Abandon() {
    if (g_FixtureRestoreActive == 1) EndRestore();
    // A read under way ends too: its guard must not resend after the next
    // connect.
    g_LibraryReadActive = 0;
    g_LibraryRequestTick = platform::TickStamp{};
    g_LibraryBlock = 0;
    app::CloseLibraryReadBox();
}

}  // namespace fixtures

namespace replies {

Next OnFixtureLibraryReply(std::span<const uint8_t> reply) {
    if (reply.size() < kLength) return Next::Continue;
    switch (reply[kKindByte]) {
        case kKindRead:
            OnReadReply(reply);
            break;
        case kKindSet:
            if (g_FixtureRestoreActive == 1)
                OnRestoreAck(reply);
            else
                OnSetAck(reply);
            break;
        case kKindDelete:
            OnDeleteAck(reply);
            break;
        default:
            break;
    }
    return Next::Continue;
}

}  // namespace replies
