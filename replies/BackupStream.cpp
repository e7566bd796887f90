// The backup stream: the records the controller sends in a configuration
// or effect-light backup, in a library editor's backup of one mode and in
// the older editors' backups, each checked, taken only when it is the one
// requested and stored once, and the next one asked for; the ends and the
// failure of a backup.
#include <algorithm>
#include <atomic>
#include <span>

#include "app/MainWindowState.h"
#include "libraries/LibraryIds.h"
#include "link/BlockRecord.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "link/TransferFile.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "replies/BlockStream.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SystemParams.h"

using namespace transfer::stream;

namespace {

// Backups accept a record only a moment after its request: an interval the
// watch thread measured outside this range asks for the same block again.
constexpr int kElapsedMin = 1;
constexpr int kElapsedMax = 9999;

constexpr const char* kBackupDone = "备份完成!";
constexpr const char* kBackupText = "正在备份配置，请稍候...";
constexpr const char* kLibraryBackupText = "正在备份,请稍候…………";
// Where a file lets a backup down, told in the style of the system's own
// messages.
constexpr const char* kWriteFailed = "备份文件写入失败！";

// --- the requests ---------------------------------------------------------------

// g_RequestFrame with `patch` applied and a new sum, without the clear.
void SendRequest(const Patch& patch = {}) { SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_NO_CLEAR, patch); }

// The request a library editor's backup waits for (an older editor's too),
// under the frame lock. The editors' reads after a select go out from
// g_RequestFrame while the backup runs, so the backup keeps its request
// here and writes it whole over g_RequestFrame each time it sends it: a
// read in between changes neither the next block asked for nor the record
// taken.
Request g_LibraryRequest{};

// The library backup's request with `patch` applied and a new sum; it stays
// the request the backup waits for.
int SendKeptRequest(unsigned flags, const Patch& patch = {}) {
    return SendFrame(g_RequestFrame, g_RequestFrame.size(), flags, [&](std::span<uint8_t> f) {
        std::copy(g_LibraryRequest.begin(), g_LibraryRequest.end(), f.begin());
        if (patch) patch(f);
        std::copy_n(f.begin(), g_LibraryRequest.size(), g_LibraryRequest.begin());
    });
}

Request LibraryRequestNow() {
    const auto lock = LockFrames();
    return g_LibraryRequest;
}

// The next block of a backup: the block number in bytes 5 and 6 plus one,
// the carry into byte 5.
void NextBlock(std::span<uint8_t> f, uint8_t command) {
    const int next = (block::Number(f[block::kRequestBlockHigh], f[block::kRequestBlockLow]) + 1) & 0xFFFF;
    f[block::kRequestBlockHigh] = static_cast<uint8_t>(next >> 8);
    f[block::kRequestBlockLow] = static_cast<uint8_t>(next);
    f[block::kRequestCommand] = command;
    f[block::kRequestModel] = g_DeviceModel;
}

// --- the backup's records -------------------------------------------------------

// The controller answers a repeated request twice, and the watch thread
// repeats every request the controller is slow to answer; a duplicate in the
// file would shift every later record and break the load's walk through it.
// So a record is taken only when it is the one requested, and stored once:
// this is the type and block of the record stored last (-1: none so far).
std::atomic<int> g_StoredKey{-1};

int KeyOf(uint8_t type, uint8_t high, uint8_t low) { return (type << 16) | block::Number(high, low); }

bool IsRequested(std::span<const uint8_t> record, const Request& request, uint8_t command) {
    return request[block::kRequestCommand] == command && record[block::kTypeByte] == request[block::kRequestKind] &&
           record[block::kBlockHigh] == request[block::kRequestBlockHigh] &&
           record[block::kBlockLow] == request[block::kRequestBlockLow];
}

// Stores the record received in g_BlockRecord and appends it to the file in
// its stored form: marker byte 0xFF, `storedKind`, the model, a new sum.
// False when the write failed; a record stored already is not written again.
bool StoreOnce(std::span<const uint8_t> received, uint8_t storedKind) {
    const int key = KeyOf(received[block::kTypeByte], received[block::kBlockHigh], received[block::kBlockLow]);
    if (g_StoredKey == key) return true;
    Record stored{};
    std::copy_n(received.begin(), BLOCK_RECORD_SIZE, stored.begin());
    stored[block::kMarkerByte] = block::kStoredMarker;
    stored[block::kKindByte] = storedKind;
    stored[block::kModelByte] = g_DeviceModel;
    StringControl().AppendChecksum(stored, static_cast<int>(block::kSumByte));
    {
        const auto lock = LockFrames();
        g_BlockRecord = stored;
    }
    if (!transfer::Append(g_TransferFile, stored)) return false;
    g_StoredKey = key;
    return true;
}

void ArmBackupRepeat() { g_BackupRequestTick = platform::TickStamp::At(platform::TickCount()); }

bool ElapsedInRange() {
    const int elapsed = g_LastElapsed;
    return elapsed >= kElapsedMin && elapsed <= kElapsedMax;
}

// The kind a configuration backup reads after `kind`; 0 after the last.
uint8_t KindAfter(uint8_t kind) {
    switch (kind) {
        case kTypeLights:
            return kTypeAircon;
        case kTypeAircon:
            return kTypeCentral;
        case kTypeCentral:
            return kTypeSix;
        default:
            return 0;
    }
}

// --- ends of backups ------------------------------------------------------------

// The last block of kind 4 or 6 is stored.
void EndBackup(uint8_t type, uint8_t blockLow) {
    g_BackupRequestTick = platform::TickStamp{};
    g_PendingRequest = PENDING_NONE;
    Main(MainWindowState::kStatusText).Show(false);
    Main(MainWindowState::kProgressBar).Show(false);
    CloseTransferFile();
    g_StoredKey = -1;
    Main(MainWindowState::kBlockText).SetText(HexText(blockLow));
    Main(MainWindowState::kBlockText).Show(false);
    ShowEnd(kBackupDone);
    params::SendReturnSpeed({.model = true});
    if (type == kTypeLibrary) {
        platform::Sleep(kPause.beforeEnable);
        Main(MainWindowState::kLoadEffectLightsButton).Enable(true);
        Main(MainWindowState::kBackupEffectLightsButton).Enable(true);
    }
}

// A record could not be written: the file would be missing it, so the
// backup stops here rather than end in "备份完成!".
void FailWrite() { transfer::FailBackup(kWriteFailed, {.model = true}); }

// The count of `kind` is reached (or was 0): the next kind's count request,
// or the end after the last kind.
void FinishKind(uint8_t kind, uint8_t blockLow, bool advance) {
    const uint8_t next = KindAfter(kind);
    if (next != 0) {
        SendRequest([&](std::span<uint8_t> f) {
            if (!advance) return;
            f[block::kRequestCommand] = CMD_CONFIG_BACKUP_START;
            f[block::kRequestKind] = next;
        });
        // Repeated from its own sending: the stamp of the request before it,
        // answered long ago, would repeat it at once.
        ArmBackupRepeat();
    } else if (kind == kTypeLibrary || kind == kTypeSix) {
        EndBackup(kind, blockLow);
    }
}

// --- the backup's record steps -------------------------------------------------

// The older library editors back a mode up through configuration requests;
// their windows are never open, so only their flags matter here.
void OlderBackupStep(const Record& record) {
    const bool scene = g_OldSceneBackupActive == 1;
    const EditorControls editor = scene ? OldSceneEditor() : OldVoiceEditor();
    const transfer::BlockWindow window =
        scene ? transfer::SceneLibraryWindow(g_SceneLibraryMode) : transfer::VoiceLibraryWindow(g_OldVoiceLibraryMode);
    const int number = block::Number(record[block::kBlockHigh], record[block::kBlockLow]);
    editor.dialog->Item(editor.blockText).SetText(HexText(record[block::kBlockLow]));
    if (number >= window.first && number < window.last) {
        SendKeptRequest(SEND_NO_CLEAR, [](std::span<uint8_t> f) { NextBlock(f, CMD_CONFIG_BLOCK_READ); });
    } else if (number == window.last && record[block::kTypeByte] == kTypeLibrary) {
        ShowEnd(kBackupDone);
        CloseTransferFile();
        g_StoredKey = -1;
        editor.dialog->Item(editor.statusText).Show(false);
        editor.dialog->Item(editor.backupButton).Enable(true);
        editor.dialog->Item(editor.loadButton).Enable(true);
        ClearOlderFlags();
        params::SendReturnSpeed();
    }
}

void OnConfigBlock(std::span<const uint8_t> received) {
    const bool older = g_OldSceneBackupActive == 1 || g_OldVoiceBackupActive == 1;
    const Request request = older ? LibraryRequestNow() : RequestNow();
    if (!IsRequested(received, request, CMD_CONFIG_BLOCK_READ)) return;  // a late or repeated answer
    if (!StoreOnce(received, CMD_CONFIG_BLOCK_WRITE)) {
        FailWrite();
        return;
    }
    const Record record = BlockRecordNow();
    if (older) {
        OlderBackupStep(record);
        return;
    }
    const int number = block::Number(record[block::kBlockHigh], record[block::kBlockLow]);
    const int count = g_LegacyRecordCount;
    Main(MainWindowState::kBlockText).Show(true);
    Main(MainWindowState::kProgressBar).SetPos(number / (count / 100 + 1));
    const bool advance = ElapsedInRange();
    if (number < count) {
        SendRequest([&](std::span<uint8_t> f) {
            if (advance) NextBlock(f, CMD_CONFIG_BLOCK_READ);
        });
        ArmBackupRepeat();
        Main(MainWindowState::kBlockText).SetText(HexText(record[block::kBlockLow]));
    } else if (number == count) {
        FinishKind(record[block::kTypeByte], record[block::kBlockLow], advance);
    }
}

void EndLibraryBackup(int source) {
    const EditorControls editor = source == 1 ? SceneEditor() : VoiceEditor();
    ui::Dialog& dlg = *editor.dialog;
    if (source == 1) {
        dlg.Item(editor.blockText).Show(false);
        ShowEnd(kBackupDone);
        CloseTransferFile();
        dlg.Item(editor.statusText).Show(false);
        dlg.Item(libraries::ids::kProgressBar).Show(false);
        Main(MainWindowState::kBlockText).Show(false);
        dlg.Item(editor.loadButton).Enable(true);
        dlg.Item(editor.backupButton).Enable(true);
    } else {
        ShowEnd(kBackupDone);
        CloseTransferFile();
        dlg.Item(editor.backupButton).Enable(true);
        dlg.Item(editor.loadButton).Enable(true);
        dlg.Item(editor.statusText).SetText(kLibraryBackupText);
        dlg.Item(editor.statusText).Show(false);
        dlg.Item(editor.blockText).Show(false);
    }
    g_StoredKey = -1;
    g_LibraryBackupSource = 0;
    params::SendReturnSpeed();
}

// A library backup waits for the controller: it repeats no request of its
// own accord and has no time-out, so one the controller stops answering
// runs until "断开" ends it, or a start after kTransferLimits.silenceMs of
// silence gives it up.
void OnLibraryBlock(std::span<const uint8_t> received) {
    const int source = g_LibraryBackupSource;
    if (source != 1 && source != 2) return;
    if (!StringControl().ChecksumHolds(received, block::kSumByte) ||
        !std::equal(BLOCK_TRAILER.begin(), BLOCK_TRAILER.end(), received.begin() + block::kTrailerAt)) {
        SendKeptRequest(SEND_NO_CLEAR);
        platform::Sleep(kPause.badLibraryRecord);
        return;
    }
    const Request request = LibraryRequestNow();
    if (!IsRequested(received, request, CMD_LIB_BLOCK_READ)) return;  // a late or repeated answer
    if (!StoreOnce(received, CMD_LIB_BLOCK_WRITE)) {
        FailWrite();
        return;
    }
    const EditorControls editor = source == 1 ? SceneEditor() : VoiceEditor();
    const transfer::BlockWindow window = source == 1 ? transfer::SceneLibraryWindow(g_SceneLibraryMode)
                                                     : transfer::VoiceLibraryWindow(g_VoiceLibraryMode);
    const int number = block::Number(received[block::kBlockHigh], received[block::kBlockLow]);
    editor.dialog->Item(editor.blockText).SetText(HexText(received[block::kBlockLow]));
    if (number >= window.first && number < window.last) {
        platform::Sleep(kPause.libraryNextRequest);
        SendKeptRequest(SEND_NO_CLEAR, [](std::span<uint8_t> f) { NextBlock(f, CMD_LIB_BLOCK_READ); });
    } else if (number == window.last && received[block::kTypeByte] == kTypeLibrary) {
        EndLibraryBackup(source);
    }
}

}  // namespace

namespace transfer {

void FailBackup(const char* message, params::ReturnSpeedFrame speedFrame) {
    const TakenControls taken = ControlsTaken();
    g_BackupRequestTick = platform::TickStamp{};
    g_PendingRequest = PENDING_NONE;
    g_StoredKey = -1;
    CloseTransferFile();
    Main(MainWindowState::kStatusText).Show(false);
    Main(MainWindowState::kProgressBar).Show(false);
    Main(MainWindowState::kBlockText).Show(false);
    g_LibraryBackupSource = 0;
    ClearOlderFlags();
    ui::MessageBox(message);
    params::SendReturnSpeed(speedFrame);
    params::SetPortToNormalSpeed();
    GiveBack(taken);
}

void ForgetStoredRecord() { g_StoredKey = -1; }

void PrepareLibraryRequest(uint8_t command, int firstBlock) {
    const uint8_t model = g_DeviceModel;
    const auto lock = LockFrames();
    WriteCommandHead(g_RequestFrame, g_RequestFrame.size(), command, model);
    g_RequestFrame[block::kRequestKind] = kTypeLibrary;
    g_RequestFrame[block::kRequestBlockHigh] = static_cast<uint8_t>(firstBlock >> 8);
    g_RequestFrame[block::kRequestBlockLow] = static_cast<uint8_t>(firstBlock & 0xFF);
    g_LibraryRequest = g_RequestFrame;
}

void SendLibraryRequest() { SendKeptRequest(SEND_DEFAULT); }

}  // namespace transfer

namespace replies {

Next OnConfigBlockCountReply(std::span<const uint8_t> reply) {
    if (reply.size() < block::kShortReplyLength) return Next::Continue;
    // Only the count a backup asked for: a late or repeated count would
    // start its kind again from block 1.
    const Request request = RequestNow();
    if (g_PendingRequest != PENDING_BACKUP || !g_TransferFile.is_open() ||
        request[block::kRequestCommand] != CMD_CONFIG_BACKUP_START)
        return Next::Continue;
    transfer::StampControllerHeard();
    if (!StringControl().ChecksumHolds(reply, block::kShortReplySum)) {
        RepeatRequest();
        return Next::Continue;
    }
    if (reply[block::kReplyType] != request[block::kRequestKind]) return Next::Continue;
    const int count = block::Number(reply[block::kReplyHigh], reply[block::kReplyLow]);
    g_LegacyRecordCount = count;
    g_StoredKey = -1;
    Main(MainWindowState::kStatusText).SetText(kBackupText);
    Main(MainWindowState::kStatusText).Show(true);
    Main(MainWindowState::kProgressBar).Show(true);
    if (count > 0) {
        SendRequest([](std::span<uint8_t> f) {
            f[block::kRequestCommand] = CMD_CONFIG_BLOCK_READ;
            f[block::kRequestModel] = g_DeviceModel;
            f[block::kRequestBlockHigh] = 0x00;
            f[block::kRequestBlockLow] = 0x01;
        });
        // A first request the controller never heard is repeated like the others.
        ArmBackupRepeat();
    } else {
        // Nothing of this kind: on to the next one instead of waiting for a block.
        FinishKind(request[block::kRequestKind], 0, true);
    }
    platform::Sleep(kPause.afterCountReply);
    return Next::Continue;
}

Next OnBlockRecord(std::span<const uint8_t> reply) {
    if (reply.size() < BLOCK_RECORD_SIZE || !g_TransferFile.is_open()) return Next::Continue;
    transfer::StampControllerHeard();
    if (reply[block::kKindByte] == CMD_CONFIG_BLOCK_READ)
        OnConfigBlock(reply);
    else if (reply[block::kKindByte] == CMD_LIB_BLOCK_READ)
        OnLibraryBlock(reply);
    return Next::Continue;
}

}  // namespace replies
