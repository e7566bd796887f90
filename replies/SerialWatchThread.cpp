#include "replies/SerialWatchThread.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "app/MainWindowState.h"
#include "climate/CCenterControl.h"
#include "libraries/LibraryState.h"
#include "link/BlockRecord.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/ReplyFraming.h"
#include "link/TransferState.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "replies/BlockTransfer.h"
#include "replies/FixtureLibrary.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SystemParams.h"
#include "settings/CStaticSetDialog.h"

namespace {

// What the thread's passes run with; each pass takes a copy.
std::mutex g_ThreadLimitsMutex;
SerialWatchLimits g_ThreadLimits = kSerialWatchThreadLimits;

SerialWatchLimits ThreadLimits() {
    std::lock_guard lock(g_ThreadLimitsMutex);
    return g_ThreadLimits;
}

// The type a failed load leaves in the record in flight.
constexpr uint8_t kBlockTypeNone = 5;

// The time since `stamp` into g_LastElapsed; nothing while the stamp is off.
std::optional<int32_t> MeasureSince(const std::atomic<platform::TickStamp>& stamp) {
    const auto elapsed = stamp.load().Elapsed(platform::TickCount());
    if (elapsed) g_LastElapsed = *elapsed;
    return elapsed;
}

bool Within(int32_t value, int32_t lo, int32_t hi) { return value >= lo && value <= hi; }

void ArmNow(std::atomic<platform::TickStamp>& stamp) { stamp = platform::TickStamp::At(platform::TickCount()); }

// Changes bytes of a frame buffer without sending it.
void PatchBlockRecord(size_t index, uint8_t value) {
    const auto lock = LockFrames();
    g_BlockRecord[index] = value;
}

uint8_t RequestCommandByte() {
    const auto lock = LockFrames();
    return g_RequestFrame[block::kRequestCommand];
}

// --- the receive -----------------------------------------------------------------
// The line's bytes into its framing, its whole replies to the dispatcher.

// A pause or stop of the thread asked for while its pass runs on the thread.
// (A wake left over from an earlier pause, or a pass run on another thread,
// is no reason to stop.)
bool PauseOrStopAsked() {
    return g_SerialWatchThread.OnWorker() &&
           (g_SerialWatchThread.PauseRequested() || g_SerialWatchThread.StopRequested());
}

// How a wait for more characters ended.
enum class Waited {
    ByteCame,  // on the port, before the time was up: the burst goes on, however late the thread runs
    Looked,    // the time was up, or virtual time passed: the clock tells whether the line fell quiet
    Stopped,   // a pause or stop of the thread
};

// Waits up to `ms` for more characters: on the port itself where the pass
// waits in real time, else through the clock's sleep (virtual time in
// tests), a millisecond at a time, so that each byte is taken in at the
// tick it came.
Waited WaitForMore(const SerialWatchLimits& limits, uint32_t ms) {
    if (limits.quietOnPort) {
        switch (g_ComLink.WaitForReceived(static_cast<int>(ms))) {
            case platform::InputWait::Received:
                return Waited::ByteCame;
            case platform::InputWait::Woken:
                return PauseOrStopAsked() ? Waited::Stopped : Waited::Looked;
            case platform::InputWait::TimedOut:
            case platform::InputWait::LineLost:
                break;
        }
        return Waited::Looked;
    }
    platform::Sleep(std::min<uint32_t>(ms, 1));
    return PauseOrStopAsked() ? Waited::Stopped : Waited::Looked;
}

// Takes what the line brings into its framing as it comes, until a reply
// is whole, the line has been quiet for the quiet window since the last
// byte, or a read's worth of bytes came without a reply (a busy line of
// noise leaves the time-outs their turn). A reply is whole at its last byte,
// whatever follows it. `cameBack`: the pass returns to a burst under way
// after its other work, so what waits in the driver continues the burst.
// The line is quiet only where the thread looked and found nothing: bytes
// that ended a wait on the port came while the window was open, however
// late the thread got to read them. False when a pause or stop of the thread
// ended the wait; what was taken in stays with the framing for the pass
// after it.
bool CollectReplies(const SerialWatchLimits& limits, bool cameBack, bool& burstEnded) {
    framing::ReplyFramer& framing = replies::LineFraming();
    std::array<uint8_t, ComLink::kMaxRead> chunk{};
    size_t taken = 0;
    bool goesOn = cameBack;
    for (;;) {
        const int n = g_ComLink.ReadPort(chunk);
        const uint32_t now = platform::TickCount();
        if (n > 0) {
            const auto bytes = std::span<const uint8_t>(chunk).first(static_cast<size_t>(n));
            if (goesOn)
                framing.FeedContinuing(bytes, now);
            else
                framing.Feed(bytes, now);
            taken += static_cast<size_t>(n);
        }
        goesOn = false;
        if (framing.Poll(now)) burstEnded = true;
        if (framing.HasReplies() || burstEnded || !framing.Listening() || taken >= ComLink::kMaxRead) return true;
        if (n > 0) continue;  // the driver may hold more already
        const Waited waited = WaitForMore(limits, framing.QuietLeft(now));
        if (waited == Waited::Stopped) return false;
        goesOn = waited == Waited::ByteCame;
    }
}

// True while only a reply can give the steps after the receive something
// to do. A transfer, a resend timer or the delayed select comes due by
// itself, and the probe and the missing-reply check count passes: then the
// passes keep their short pace.
bool Idle(const SerialWatchLimits& limits) {
    const bool probePending = g_ReplyCount == 0 && g_WatchLoopCount < limits.probePass;
    const bool replyWatched = g_ReplyCountMark == g_ReplyCount &&
                              int64_t{g_WatchLoopCount} - int64_t{g_WatchLoopMark} <= limits.missingReplyPasses;
    return g_LoadActive != 1 && g_LibraryReadActive != 1 && g_FixtureRestoreActive != 1 &&
           !g_BackupRequestTick.load().Armed() && !g_LoadResendTick.load().Armed() &&
           !g_RequestResendTick.load().Armed() && g_PendingRequest != PENDING_OLD_PAGE_SELECT && !probePending &&
           !replyWatched;
}

// Hands the replies the framing has found whole to the dispatcher, or a
// burst the quiet window ended without any (it is still handed over once,
// as the controller's bursts are counted); either counts as a reply.
void HandOver(bool burstEnded) {
    framing::ReplyFramer& framing = replies::LineFraming();
    // In network mode the dispatcher routes the datagrams: what the serial
    // line brings is no reply of the link, and a burst of it brings none.
    const bool network = g_NetworkMode != 0;
    if (network) framing.ForgetReplies();
    if (framing.HasReplies() || (burstEnded && (network || !framing.LastBurstHadReplies()))) {
        replies::Dispatch();
        ++g_ReplyCount;
    }
}

// False when a pause or stop of the thread ended the wait: the pass ends.
bool Receive(const SerialWatchLimits& limits) {
    framing::ReplyFramer& framing = replies::LineFraming();
    framing.SetLimits({.quietMs = limits.quietMs, .fragmentMs = limits.fragmentMs});
    bool burstEnded = false;
    if (framing.Listening()) {
        // The rest of a burst the last pass left: no wait for a first byte.
        // Whether the line fell quiet meanwhile shows in what the port holds.
        if (!CollectReplies(limits, true, burstEnded)) return false;
    } else {
        // A look at the line between bursts: a fragment carried a second is
        // dropped now, so that however long the line stays quiet the tick
        // never comes round to it.
        framing.Poll(platform::TickCount());
        const int waitMs = Idle(limits) ? limits.idleWaitMs : limits.receiveWaitMs;
        platform::InputWait waited = g_ComLink.WaitForReceived(waitMs);
        if (waited == platform::InputWait::Woken) {
            // A pause or stop of the thread ends its pass; the top of the next
            // one parks or ends. A wake left over from an earlier pause is
            // consumed now: the pass looks again.
            if (PauseOrStopAsked()) return false;
            waited = g_ComLink.WaitForReceived(waitMs);
        }
        switch (waited) {
            case platform::InputWait::Woken:
                if (PauseOrStopAsked()) return false;
                break;
            case platform::InputWait::Received:
                if (!CollectReplies(limits, false, burstEnded)) return false;
                break;
            case platform::InputWait::TimedOut:
            case platform::InputWait::LineLost:
                // A lost line is reported once; later waits leave it out, so
                // the loop goes on at its own pace until the port is reopened.
                break;
        }
    }
    HandOver(burstEnded);
    platform::Sleep(limits.passSleepMs);
    ++g_WatchLoopCount;
    return true;
}

// --- failures ---------------------------------------------------------------------

// The controller goes back to its normal speed, then the port follows and
// the main window shows the rate.
void ReturnToNormalSpeed() {
    params::SendReturnSpeed({.length = true, .model = true, .purge = true});
    params::SetPortToNormalSpeed();
}

void FailLoad(MainWindowState& window, const SerialWatchLimits& limits) {
    const transfer::TakenControls taken = transfer::ControlsTaken();
    app::CloseLibraryReadBox();
    ui::MessageBox("加载数据失败,请重新加载!", "警告", ui::MB_ICONWARNING);
    g_RetryCount = 0;
    g_LastElapsed = 0;
    g_LoadActive = 0;
    window.Item(MainWindowState::kProgressBar).Show(false);
    g_TransferFile.close();
    PatchBlockRecord(block::kModelByte, g_DeviceModel);
    window.Item(MainWindowState::kStatusText).Show(false);
    g_TransferFileClosed = 1;
    g_LoadResendTick = platform::TickStamp{};
    PatchBlockRecord(block::kTypeByte, kBlockTypeNone);
    g_PendingRequest = PENDING_NONE;
    window.Item(MainWindowState::kBlockText).Show(false);
    g_LoadAll = 0;
    g_LoadCentralOnly = 0;
    g_LoadLightsOnly = 0;
    transfer::ForgetSearches();
    platform::Sleep(limits.loadFailureFrameDelayMs);

    ReturnToNormalSpeed();
    platform::Sleep(limits.loadFailureEnableDelayMs);
    transfer::GiveBack(taken);
}

void FailLibraryRead() {
    app::CloseLibraryReadBox();
    ui::MessageBox("加载灯库数据失败,请重新加载!", "警告", ui::MB_ICONWARNING);
    // The wait-box thread ends by itself once its box has closed; there is
    // nothing else to release.
    g_RetryCount = 0;
    g_LibraryReadActive = 0;
    g_ReadLibraryOnConnect = 0;
    g_LastElapsed = 0;
    app::LibraryReadEnded();
}

// Ends the backup as the block transfer ends one whose file fails, on the
// main window. The controller may be at the transfer speed already: it is
// taken back too, so that both ends meet at the normal speed for the next
// transfer.
void FailBackup() { transfer::FailBackup("备份配置失败！", {.length = true, .model = true, .purge = true}); }

// --- after the receive --------------------------------------------------------------
// In the order a pass runs them: the time-outs of the load, the library read and
// the restore, the probe at 4800 baud, the backup's repeat, the resends, the
// missing-reply check and the delayed page select.

void CheckLoadTimeout(MainWindowState& window, const SerialWatchLimits& limits) {
    if (g_LoadActive != 1) return;
    const auto elapsed = MeasureSince(g_LoadRecordTick);
    if (!elapsed || *elapsed <= limits.loadTimeoutMs) return;
    if (g_RetryCount >= limits.loadResends) {
        FailLoad(window, limits);
        return;
    }
    ++g_RetryCount;
    const uint8_t model = g_DeviceModel;
    SendFrame(g_BlockRecord, BLOCK_RECORD_SIZE, SEND_NO_CHECKSUM | SEND_NO_CLEAR,
              [&](std::span<uint8_t> f) { block::Seal(f, model); });
    ArmNow(g_LoadRecordTick);
    g_ComLink.ClearTransmit();
}

void CheckLibraryTimeout(const SerialWatchLimits& limits) {
    if (g_LibraryReadActive != 1) return;
    const auto elapsed = MeasureSince(g_LibraryRequestTick);
    if (!elapsed || *elapsed <= limits.libraryTimeoutMs) return;
    if (g_RetryCount >= limits.libraryResends) {
        FailLibraryRead();
        return;
    }
    ++g_RetryCount;
    const int block = g_LibraryBlock;
    app::ShowLibraryReadProgress(block);
    fixtures::RequestLibraryPage(block);
    ArmNow(g_LibraryRequestTick);
}

// The one-key restore: an entry the controller has not acknowledged is
// written again; after the last resend the restore ends, its wait box with it.
void FailRestore() {
    app::CloseRestoreBox();
    g_FixtureRestoreActive = 0;
    g_RestoreRecordTick = platform::TickStamp{};
    g_RestoreRetryCount = 0;
    ui::MessageBox(fixtures::kRestoreFailedText, "警告", ui::MB_ICONWARNING);
}

void CheckRestoreTimeout(const SerialWatchLimits& limits) {
    if (g_FixtureRestoreActive != 1) return;
    // Measured apart from g_LastElapsed, which the backup reads.
    const auto elapsed = g_RestoreRecordTick.load().Elapsed(platform::TickCount());
    if (!elapsed || *elapsed <= limits.restoreTimeoutMs) return;
    if (g_RestoreRetryCount >= limits.restoreResends) {
        FailRestore();
        return;
    }
    ++g_RestoreRetryCount;
    ArmNow(g_RestoreRecordTick);
    fixtures::SendRestoreEntry(g_FixtureRow + 1);
}

// Nothing has answered since the connect: perhaps the controller is set to
// 4800 baud. The port stays there, so such a controller answers this frame.
void ProbeAt4800(const SerialWatchLimits& limits) {
    if (g_ReplyCount != 0 || g_WatchLoopCount != limits.probePass) return;
    g_ComLink.SetBaudRate(4800);
    SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_NO_CHECKSUM,
              [](std::span<uint8_t> f) { std::copy(kConnectFrame.begin(), kConnectFrame.end(), f.begin()); });
}

void RepeatBackupRequest(const SerialWatchLimits& limits) {
    const auto elapsed = MeasureSince(g_BackupRequestTick);
    if (!elapsed) return;
    if (Within(*elapsed, limits.backupRepeatMinMs, limits.backupRepeatMaxMs)) {
        ArmNow(g_BackupRequestTick);
        RepeatRequest();
    }
    if (*elapsed > limits.backupFailMs) FailBackup();
}

// Right after an acknowledgement the next record or block request may be
// lost; it goes out again on every pass of the window, since the stamp is
// only renewed by the next acknowledgement.
void QuickResend(const SerialWatchLimits& limits) {
    const auto elapsed = MeasureSince(g_LoadResendTick);
    if (!elapsed || !Within(*elapsed, limits.quickResendMinMs, limits.quickResendMaxMs)) return;
    if (g_LibraryReadActive == 1) {
        fixtures::RepeatLibraryPageRequest(g_LibraryBlock);
    } else if (g_LoadCentralOnly != 1) {
        const uint8_t model = g_DeviceModel;
        SendFrame(g_BlockRecord, BLOCK_RECORD_SIZE, SEND_NO_CHECKSUM | SEND_NO_CLEAR,
                  [&](std::span<uint8_t> f) { f[block::kModelByte] = model; });
    }
    platform::Sleep(limits.quickResendSleepMs);
}

void ResendRequest(const SerialWatchLimits& limits) {
    const auto elapsed = MeasureSince(g_RequestResendTick);
    if (!elapsed) return;
    if (Within(*elapsed, limits.requestResendMinMs, limits.requestResendMaxMs)) RepeatRequest();
    platform::Sleep(limits.requestResendSleepMs);
}

// A page whose read went unanswered is disabled, so that nobody edits what
// was never shown.
void CheckMissingReply(const SerialWatchLimits& limits) {
    if (g_ReplyCountMark != g_ReplyCount) return;
    const int64_t passes = int64_t{g_WatchLoopCount} - int64_t{g_WatchLoopMark};
    if (passes <= limits.missingReplyPasses) return;
    switch (RequestCommandByte()) {
        case CMD_CENTRAL_GROUP:
            g_CenterControl.DisableCodeControls();
            break;
        case CMD_PROGRAM_FOLLOWUP_READ:
            g_LightFunction.DisableVoiceProgramControls();
            break;
        default:
            break;
    }
}

// Bytes 0, 1 and 3 stay as the previous request left them. The mode is the
// one the older scene-mode editor's opener handed over: the scene dialog
// whose list once named it is closed by then.
void SelectPageLater(const SerialWatchLimits& limits) {
    if (g_PendingRequest != PENDING_OLD_PAGE_SELECT) return;
    platform::Sleep(limits.pageSelectDelayMs);
    const int mode = g_OldSceneLightsMode;
    SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_DEFAULT, [&](std::span<uint8_t> f) {
        f[2] = CMD_OLD_SCENE_LIB_SELECT;
        f[4] = static_cast<uint8_t>(mode - 1);
        f[5] = 0x01;
        f[6] = 0x01;
    });
    g_PendingRequest = PENDING_NONE;
}

}  // namespace

void SetSerialWatchThreadLimits(const SerialWatchLimits& limits) {
    std::lock_guard lock(g_ThreadLimitsMutex);
    g_ThreadLimits = limits;
}

void CreateSerialWatchThread(MainWindowState& window) {
    g_SerialWatchThread.Create([&window] { SerialWatchPass(window, ThreadLimits()); });
}

void SerialWatchPass() { SerialWatchPass(app::MainWindow(), SerialWatchLimits{}); }

void SerialWatchPass(MainWindowState& window, const SerialWatchLimits& limits) {
    if (!g_SerialPort.IsOpen()) {
        g_ComLink.WaitForReceived(limits.noPortWaitMs);
        return;
    }
    if (!Receive(limits)) return;
    CheckLoadTimeout(window, limits);
    CheckLibraryTimeout(limits);
    CheckRestoreTimeout(limits);
    ProbeAt4800(limits);
    RepeatBackupRequest(limits);
    QuickResend(limits);
    ResendRequest(limits);
    CheckMissingReply(limits);
    SelectPageLater(limits);
}
