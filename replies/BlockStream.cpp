/*
 * Gives the backup and load streams their common ground: locked copies of the request and the
 * record in flight, the controls of the library editors, and the steps that end a transfer. What a
 * transfer took from the user is stored nowhere; ControlsTaken works it out from the flags and the
 * request, so it has to run before Abandon clears those flags, and GiveBack then enables the
 * controls again. AbandonAtNormalSpeed keeps this order.
 */
#include "replies/BlockStream.h"

#include "app/MainWindowState.h"
#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "link/TransferStarts.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "replies/LegacyTransfer.h"
#include "replies/SystemParams.h"

namespace transfer {

// Both ends belong to the window, 32 blocks per mode: mode 1 gives 9 to 40 and mode 2 starts at
// 41. The mode is not range-checked here.
BlockWindow SceneLibraryWindow(int mode) { return {32 * mode - 23, 32 * mode + 8}; }
// The same step of 32 blocks from a higher base: mode 1 gives 601 to 632, mode 8 gives 825 to 856.
BlockWindow VoiceLibraryWindow(int mode) { return {32 * mode + 569, 32 * mode + 600}; }

namespace stream {

namespace {

constexpr const char* kCaption = "提示";

}  // namespace

// Filled by position in the field order of EditorControls; the four ids are plain ints, so the
// compiler would not notice two of them swapped.
EditorControls SceneEditor() {
    using D = CSceneLights;
    return {&g_SceneLightsDlg, D::kBackupBlockText, D::kCopyStatus, D::kBackupButton, D::kLoadButton};
}
EditorControls VoiceEditor() {
    using D = CVoiceLights;
    return {&g_VoiceLightsDlg, D::kBackupBlockText, D::kCopyStatus, D::kBackupButton, D::kLoadButton};
}
EditorControls OldSceneEditor() {
    using D = Dialog8;
    return {&g_OldSceneLightsDlg, D::kBackupBlockText, D::kCopyStatus, D::kBackupButton, D::kLoadButton};
}
EditorControls OldVoiceEditor() {
    return {&g_OldVoiceLightsDlg, Dialog9::kBlockText, Dialog9::kCopyStatus, Dialog9::kBackupButton,
            Dialog9::kLoadButton};
}

// Source 0, a transfer of the main window, gives nullopt, which lets GiveBack pass over the editor
// part.
std::optional<EditorControls> EditorOf(int source) {
    switch (source) {
        case kSceneLibrarySource:
            return SceneEditor();
        case kVoiceLibrarySource:
            return VoiceEditor();
        case kOldSceneLibrarySource:
            return OldSceneEditor();
        case kOldVoiceLibrarySource:
            return OldVoiceEditor();
        default:
            return std::nullopt;
    }
}

ui::Control Main(int id) { return app::MainWindow().Item(id); }

std::string HexText(uint8_t value) { return StringControl().HexByteText(value); }

// The lock is held only for the copy, so callers work on a record that cannot change under them
// but may already be outdated.
Record BlockRecordNow() {
    const auto lock = LockFrames();
    return g_BlockRecord;
}

Request RequestNow() {
    const auto lock = LockFrames();
    return g_RequestFrame;
}

// Works with no file open too. The clear drops error and end-of-file bits an earlier read or write
// left on the shared stream.
void CloseTransferFile() {
    if (g_TransferFile.is_open()) g_TransferFile.close();
    g_TransferFile.clear();
    g_TransferFileClosed = 1;
}

void ClearOlderFlags() {
    g_OldSceneBackupActive = 0;
    g_OldSceneLoadActive = 0;
    g_OldVoiceBackupActive = 0;
    g_OldVoiceLoadActive = 0;
}

void ShowEnd(const char* message) { ui::MessageBox(message, kCaption); }

}  // namespace stream

using namespace stream;

void Abandon() {
    CloseTransferFile();
    g_LoadActive = 0;
    ForgetSearches();
    g_LoadAll = 0;
    g_LoadCentralOnly = 0;
    g_LoadLightsOnly = 0;
    g_LoadRecordTick = platform::TickStamp{};
    g_BackupRequestTick = platform::TickStamp{};
    g_LoadResendTick = platform::TickStamp{};
    g_RequestResendTick = platform::TickStamp{};
    g_TransferHeardTick = platform::TickStamp{};
    g_RetryCount = 0;
    g_LastElapsed = 0;
    // Only the transfer's own codes: a page's request waiting for its reply
    // is not the transfer's to end.
    const int pending = g_PendingRequest;
    if (pending == PENDING_BACKUP || pending == PENDING_LOAD || pending == PENDING_LOAD_LAST)
        g_PendingRequest = PENDING_NONE;
    g_LibraryBackupSource = 0;
    g_LibraryLoadSource = 0;
    ClearOlderFlags();
    g_LegacyRecordCount = 0;
    legacy::ForgetLoad();
    ForgetStoredRecord();
    Main(MainWindowState::kStatusText).Show(false);
    Main(MainWindowState::kProgressBar).Show(false);
    Main(MainWindowState::kBlockText).Show(false);
}

TakenControls ControlsTaken() {
    // A backup source wins over a load source, and the older editors' flags below override both.
    int editor = g_LibraryBackupSource != 0 ? g_LibraryBackupSource.load() : g_LibraryLoadSource.load();
    if (g_OldSceneBackupActive == 1 || g_OldSceneLoadActive == 1) editor = kOldSceneLibrarySource;
    if (g_OldVoiceBackupActive == 1 || g_OldVoiceLoadActive == 1) editor = kOldVoiceLibrarySource;
    if (editor != 0) return {.editorSource = editor};
    // The main window's effect-light transfers ask for the effect-light kind;
    // the library editors', which read the same kind of record, are theirs
    // above, and a configuration load's start takes no button.
    const bool effectLights = RequestNow()[block::kRequestKind] == kTypeLibrary;
    const int pending = g_PendingRequest;
    // Tested before the backup, because an effect-light load and an effect-light backup can both
    // have kTypeLibrary in the request. A configuration load returns with both flags false, so no
    // button is touched.
    if (g_LoadActive == 1 || pending == PENDING_LOAD || pending == PENDING_LOAD_LAST)
        return {.effectLightLoad = effectLights};
    if (effectLights) return {.effectLightBackup = true};
    return {};
}

void GiveBack(const TakenControls& taken) {
    if (const std::optional<EditorControls> editor = EditorOf(taken.editorSource)) {
        editor->dialog->Item(editor->statusText).Show(false);
        editor->dialog->Item(editor->blockText).Show(false);
        editor->dialog->Item(editor->backupButton).Enable(true);
        editor->dialog->Item(editor->loadButton).Enable(true);
    }
    // An effect-light backup gives back both buttons, a load only its own.
    if (taken.effectLightLoad || taken.effectLightBackup) Main(MainWindowState::kLoadEffectLightsButton).Enable(true);
    if (taken.effectLightBackup) Main(MainWindowState::kBackupEffectLightsButton).Enable(true);
}

void AbandonAtNormalSpeed() {
    TakenControls taken;
    // With no file open nothing is sent and `taken` stays empty, so only the leftover state is
    // cleared.
    if (g_TransferFile.is_open()) {
        taken = ControlsTaken();
        // The return frame goes out before the port changes rate, since the controller still
        // listens at the transfer's speed.
        params::SendReturnSpeed({.length = true, .model = true});
        params::SetPortToNormalSpeed();
        platform::Sleep(kPause.afterAbandonReturn);
    }
    Abandon();
    GiveBack(taken);
}

void StampControllerHeard() { g_TransferHeardTick = platform::TickStamp::At(platform::TickCount()); }

bool TransferAlive() {
    if (!g_TransferFile.is_open()) return false;
    const platform::TickStamp heard = g_TransferHeardTick;
    // An open file without an armed stamp counts as not alive, so it cannot hold the link on its
    // own.
    return heard.Armed() && !heard.MoreThan(platform::TickCount(), kTransferLimits.silenceMs);
}

}  // namespace transfer
