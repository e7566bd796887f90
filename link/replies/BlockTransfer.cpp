#include "link/replies/BlockTransfer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <span>
#include <string>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "link/BlockRecord.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "link/TransferFile.h"
#include "link/TransferState.h"
#include "link/replies/LegacyTransfer.h"
#include "link/replies/ReplyDispatcher.h"
#include "link/replies/SerialWatchThread.h"
#include "link/replies/SystemParams.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"

namespace transfer {

BlockWindow SceneLibraryWindow(int mode) { return {32 * mode - 23, 32 * mode + 8}; }
BlockWindow VoiceLibraryWindow(int mode) { return {32 * mode + 569, 32 * mode + 600}; }

}  // namespace transfer

namespace {

using Record = std::array<uint8_t, BLOCK_RECORD_SIZE>;
using Request = std::array<uint8_t, 8>;
using Patch = std::function<void(std::span<uint8_t> frame)>;

const transfer::StreamPauses& kPause = transfer::kStreamPauses;

// --- where things sit ---------------------------------------------------------

// Record types.
constexpr uint8_t kTypeLights = BLOCK_KIND_LIGHTS;
constexpr uint8_t kTypeAircon = BLOCK_KIND_AIRCON;
constexpr uint8_t kTypeCentral = BLOCK_KIND_CENTRAL;
constexpr uint8_t kTypeLibrary = BLOCK_KIND_EFFECT_LIBRARY;
constexpr uint8_t kTypeFive = 5;  // kind-1 blocks 21 to 37 again, as blocks 1 to 17
constexpr uint8_t kTypeSix = 6;   // the last kind of a configuration backup

// The configuration load's landmarks.
constexpr uint8_t kKindFiveFirstSource = 0x15;  // kind-1 block 21 is sent as kind-5 block 1
constexpr uint8_t kKindFiveOffset = 20;
constexpr uint8_t kKindFiveLast = 0x11;  // kind-5 block 17
constexpr uint8_t kLightsLast = 0x28;    // kind-1 block 40
constexpr uint8_t kAirconLast = 8;
constexpr uint8_t kCentralLast = 0x10;
constexpr uint8_t kKindSixLast = 0x10;
constexpr std::streamoff kShortFile = 35000;  // a file this short holds no kind-6 records
constexpr std::streamoff kLoadProgressUnit = 57200;

// Backups accept a record only a moment after its request: an interval the
// watch thread measured outside this range asks for the same block again.
constexpr int kElapsedMin = 1;
constexpr int kElapsedMax = 9999;

// --- windows and controls -----------------------------------------------------

constexpr int kProgressBar = 1446;
constexpr int kStatusText = 1465;
constexpr int kBlockText = 1689;
constexpr int kAllRadio = 1690;
constexpr int kLoadEffectLightsButton = 1001;
constexpr int kBackupEffectLightsButton = 1003;

// The controls a library editor shows a transfer in.
struct EditorControls {
    ui::Dialog* dialog;
    int blockText;
    int statusText;
    int backupButton;
    int loadButton;
};

EditorControls SceneEditor() { return {&g_SceneLightsDlg, 1891, 1808, 1889, 1892}; }
EditorControls VoiceEditor() { return {&g_VoiceLightsDlg, 1891, 1808, 1889, 1892}; }
EditorControls OldSceneEditor() { return {&g_OldSceneLightsDlg, 1891, 1808, 1889, 1892}; }
EditorControls OldVoiceEditor() { return {&g_OldVoiceLightsDlg, 1892, 1810, 1890, 1891}; }

constexpr int kEditorProgressBar = 1446;

ui::Control Main(int id) { return g_MainDlg.Item(id); }

constexpr const char* kCaption = "提示";
constexpr const char* kBackupDone = "备份完成!";
constexpr const char* kLoadDone = "加载完成!";
constexpr const char* kLoadDonePlain = "加载完成";
constexpr const char* kBackupText = "正在备份配置，请稍候...";
constexpr const char* kLibraryBackupText = "正在备份,请稍候…………";
// Where a file lets a transfer down, told in the style of the system's own
// messages.
constexpr const char* kWriteFailed = "备份文件写入失败！";
constexpr const char* kMissingData = "此文件缺少所需数据,请重新选择!";
constexpr const char* kWrongType = "数据类型错误,请重新选择!";

std::string HexText(uint8_t value) { return StringControl().HexByteText(value); }

// --- bytes ----------------------------------------------------------------------

Record BlockRecordNow() {
    const auto lock = LockFrames();
    return g_BlockRecord;
}

Request RequestNow() {
    const auto lock = LockFrames();
    return g_RequestFrame;
}

// g_RequestFrame with `patch` applied and a new sum, without the clear.
void SendRequest(const Patch& patch = {}) { SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_NO_CLEAR, patch); }

// g_RequestFrame as it stands.
void SendRequestAgain() { SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_NO_CHECKSUM | SEND_NO_CLEAR); }

// The next block of a backup: the block number in bytes 5 and 6 plus one,
// the carry into byte 5.
void NextBlock(std::span<uint8_t> f, uint8_t command) {
    const int next = (block::Number(f[block::kRequestBlockHigh], f[block::kRequestBlockLow]) + 1) & 0xFFFF;
    f[block::kRequestBlockHigh] = static_cast<uint8_t>(next >> 8);
    f[block::kRequestBlockLow] = static_cast<uint8_t>(next);
    f[block::kRequestCommand] = command;
    f[block::kRequestModel] = g_DeviceModel;
}

// g_BlockRecord with `patch` applied, sealed with the model.
void SendBlockRecord(const Patch& patch = {}, bool purge = true) {
    const uint8_t model = g_DeviceModel;
    SendFrame(g_BlockRecord, BLOCK_RECORD_SIZE, SEND_NO_CHECKSUM | (purge ? SEND_DEFAULT : SEND_NO_CLEAR),
              [&](std::span<uint8_t> f) {
                  if (patch) patch(f);
                  block::Seal(f, model);
              });
}

// The record in flight once more, as it went out.
void SendBlockRecordAgain() { SendFrame(g_BlockRecord, BLOCK_RECORD_SIZE, SEND_NO_CHECKSUM); }

void PatchBlockRecord(const Patch& patch) {
    const auto lock = LockFrames();
    patch(g_BlockRecord);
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
    Main(kStatusText).Show(false);
    Main(kProgressBar).Show(false);
    CloseTransferFile();
    g_StoredKey = -1;
    Main(kBlockText).SetText(HexText(blockLow));
    Main(kBlockText).Show(false);
    ShowEnd(kBackupDone);
    params::SendReturnSpeed({.model = true});
    if (type == kTypeLibrary) {
        platform::Sleep(kPause.beforeEnable);
        Main(kLoadEffectLightsButton).Enable(true);
        Main(kBackupEffectLightsButton).Enable(true);
    }
}

void RestoreEditorAfterBackup(const EditorControls& editor) {
    editor.dialog->Item(editor.statusText).Show(false);
    editor.dialog->Item(editor.blockText).Show(false);
    editor.dialog->Item(editor.backupButton).Enable(true);
    editor.dialog->Item(editor.loadButton).Enable(true);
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
        SendRequest([](std::span<uint8_t> f) { NextBlock(f, CMD_CONFIG_BLOCK_READ); });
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
    const Request request = RequestNow();
    if (!IsRequested(received, request, CMD_CONFIG_BLOCK_READ)) return;  // a late or repeated answer
    if (!StoreOnce(received, CMD_CONFIG_BLOCK_WRITE)) {
        FailWrite();
        return;
    }
    const Record record = BlockRecordNow();
    if (g_OldSceneBackupActive == 1 || g_OldVoiceBackupActive == 1) {
        OlderBackupStep(record);
        return;
    }
    const int number = block::Number(record[block::kBlockHigh], record[block::kBlockLow]);
    const int count = g_LegacyRecordCount;
    Main(kBlockText).Show(true);
    Main(kProgressBar).SetPos(number / (count / 100 + 1));
    const bool advance = ElapsedInRange();
    if (number < count) {
        SendRequest([&](std::span<uint8_t> f) {
            if (advance) NextBlock(f, CMD_CONFIG_BLOCK_READ);
        });
        ArmBackupRepeat();
        Main(kBlockText).SetText(HexText(record[block::kBlockLow]));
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
        dlg.Item(kEditorProgressBar).Show(false);
        Main(kBlockText).Show(false);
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
    g_BackupRequestTick = platform::TickStamp{};
    g_LibraryBackupSource = 0;
    params::SendReturnSpeed();
}

void OnLibraryBlock(std::span<const uint8_t> received) {
    if (!StringControl().ChecksumHolds(received, block::kSumByte) ||
        !std::equal(BLOCK_TRAILER.begin(), BLOCK_TRAILER.end(), received.begin() + block::kTrailerAt)) {
        SendRequestAgain();
        platform::Sleep(kPause.badLibraryRecord);
        return;
    }
    const Request request = RequestNow();
    if (!IsRequested(received, request, CMD_LIB_BLOCK_READ)) return;  // a late or repeated answer
    if (!StoreOnce(received, CMD_LIB_BLOCK_WRITE)) {
        FailWrite();
        return;
    }
    const int source = g_LibraryBackupSource;
    if (source != 1 && source != 2) return;
    const EditorControls editor = source == 1 ? SceneEditor() : VoiceEditor();
    const transfer::BlockWindow window = source == 1 ? transfer::SceneLibraryWindow(g_SceneLibraryMode)
                                                     : transfer::VoiceLibraryWindow(g_VoiceLibraryMode);
    const int number = block::Number(received[block::kBlockHigh], received[block::kBlockLow]);
    editor.dialog->Item(editor.blockText).SetText(HexText(received[block::kBlockLow]));
    if (number >= window.first && number < window.last) {
        platform::Sleep(kPause.libraryNextRequest);
        SendRequest([](std::span<uint8_t> f) { NextBlock(f, CMD_LIB_BLOCK_READ); });
        // Repeated by the watch thread like a configuration request: an answer
        // lost on the line (or spoilt by the tail of an answer sent twice)
        // would otherwise leave the backup waiting for ever.
        ArmBackupRepeat();
    } else if (number == window.last && received[block::kTypeByte] == kTypeLibrary) {
        EndLibraryBackup(source);
    }
}

// --- acknowledgements -------------------------------------------------------------

struct NextRecord {
    bool read = false;  // a record was read from the file
    bool more = false;  // and the file has more after it
};

// The steps every load acknowledgement shares. False when the acknowledgement
// goes no further: a bad sum (the record in flight goes out again), or an
// acknowledgement of an earlier record. The watch thread sends a slow
// record again, and the controller acknowledges each copy; taking the second
// as well would skip a record of the file.
bool TakeAcknowledgement(std::span<const uint8_t> ack, NextRecord& next) {
    if (!StringControl().ChecksumHolds(ack, block::kShortReplySum)) {
        SendBlockRecordAgain();
        return false;
    }
    const Record inFlight = BlockRecordNow();
    if (ack[block::kReplyHigh] != inFlight[block::kBlockHigh] || ack[block::kReplyLow] != inFlight[block::kBlockLow])
        return false;
    next.read = !transfer::AtEnd(g_TransferFile) && transfer::ReadRecord(g_TransferFile);
    next.more = next.read && !transfer::AtEnd(g_TransferFile);
    return true;
}

// The acknowledged block plus one, high byte first: a library load writes
// the mode's window whatever blocks the file's records came from.
uint8_t NumberAfterAcknowledged(std::span<const uint8_t> ack) {
    const int next = (block::Number(ack[block::kReplyHigh], ack[block::kReplyLow]) + 1) & 0xFFFF;
    PatchBlockRecord([&](std::span<uint8_t> r) {
        r[block::kBlockHigh] = static_cast<uint8_t>(next >> 8);
        r[block::kBlockLow] = static_cast<uint8_t>(next);
    });
    return static_cast<uint8_t>(next);
}

void EndLibraryLoad(int source, const char* message) {
    const EditorControls editor = source == 1 ? SceneEditor() : VoiceEditor();
    ui::Dialog& dlg = *editor.dialog;
    dlg.Item(editor.blockText).Show(false);
    ShowEnd(message);
    CloseTransferFile();
    dlg.Item(editor.statusText).Show(false);
    Main(kBlockText).Show(false);
    dlg.Item(editor.backupButton).Enable(true);
    dlg.Item(editor.loadButton).Enable(true);
    g_LibraryLoadSource = 0;
    g_PendingRequest = PENDING_NONE;
    params::SendReturnSpeed();
    params::SetPortToNormalSpeed();
}

void EndOlderLoad(const EditorControls& editor, const char* message) {
    ShowEnd(message);
    CloseTransferFile();
    editor.dialog->Item(editor.statusText).Show(false);
    editor.dialog->Item(editor.backupButton).Enable(true);
    editor.dialog->Item(editor.loadButton).Enable(true);
    ClearOlderFlags();
    g_PendingRequest = PENDING_NONE;
    params::SendReturnSpeed();
}

// What a library load does with the record just read. `end` ends the load
// with the message given.
void LibraryLoadStep(std::span<const uint8_t> ack, const NextRecord& next, uint32_t pause, ui::Control blockText,
                     const std::function<void(const char*)>& end) {
    platform::Sleep(pause);
    const uint8_t low = NumberAfterAcknowledged(ack);
    blockText.SetText(HexText(low));
    blockText.Show(true);
    const Record record = BlockRecordNow();
    if (next.read && record[block::kTypeByte] != ack[block::kReplyType]) {
        // A record of another type: the file holds no more of this mode.
        end(kWrongType);
    } else if (next.more) {
        SendBlockRecord();
    } else if (next.read && g_PendingRequest != PENDING_LOAD_LAST) {
        // The last record of the file; its acknowledgement ends the load.
        Main(kProgressBar).SetPos(record[block::kBlockLow]);
        SendBlockRecord();
        g_PendingRequest = PENDING_LOAD_LAST;
    } else {
        end(kLoadDone);
    }
}

// --- the configuration load -----------------------------------------------------

// The searches of the file the running configuration load has made, a bit
// for the byte searched (the type for kind 6, the block for kind 5). A file
// the backup wrote leads the load through each once; one that leads it into
// a search again has sent it round in a circle, which the load would follow
// for as long as the controller acknowledges.
std::atomic<unsigned> g_SearchesMade{0};

enum class LoadEnd { Plain, AllRecords, KindFive, Aircon, ShortFile, Lights, LightsKindSix, MissingData };

struct LoadEndRow {
    LoadEnd end;
    const char* message;
    bool headBytes;  // the speed frame's bytes 1 and 3 := 0x14, g_DeviceModel
    bool purge;
    bool setsPort;        // the port goes to the normal speed here, not on the controller's reply
    bool enablesButtons;  // "加载效果灯数据" and "备份效果灯数据" come back
};

constexpr LoadEndRow kLoadEnds[] = {
    {LoadEnd::Plain, kLoadDonePlain, true, false, false, true},
    {LoadEnd::AllRecords, kLoadDonePlain, false, true, true, false},
    {LoadEnd::KindFive, kLoadDonePlain, false, true, true, false},
    {LoadEnd::Aircon, kLoadDone, false, true, true, false},
    {LoadEnd::ShortFile, kLoadDone, false, true, false, false},
    {LoadEnd::Lights, kLoadDone, false, true, false, false},
    {LoadEnd::LightsKindSix, kLoadDone, false, true, false, false},
    // The file lacks the records the load goes on with.
    {LoadEnd::MissingData, kMissingData, false, true, true, true},
};

void EndLoad(LoadEnd end) {
    const LoadEndRow& row =
        *std::find_if(std::begin(kLoadEnds), std::end(kLoadEnds), [end](const LoadEndRow& r) { return r.end == end; });
    CloseTransferFile();
    g_LoadActive = 0;
    g_SearchesMade = 0;
    g_LoadResendTick = platform::TickStamp{};
    g_PendingRequest = PENDING_NONE;
    Main(kProgressBar).Show(false);
    Main(kStatusText).Show(false);
    Main(kBlockText).Show(false);
    g_LoadAll = 0;
    g_LoadCentralOnly = 0;
    g_LoadLightsOnly = 0;
    ShowEnd(row.message);
    platform::Sleep(kPause.beforeReturnSpeed);
    params::SendReturnSpeed({.length = row.headBytes, .model = row.headBytes, .purge = row.purge});
    if (row.setsPort) params::SetPortToNormalSpeed();
    if (row.enablesButtons) {
        platform::Sleep(kPause.beforeEnable);
        Main(kLoadEffectLightsButton).Enable(true);
        Main(kBackupEffectLightsButton).Enable(true);
    }
}

void StampRecordSent() { g_LoadRecordTick = platform::TickStamp::At(platform::TickCount()); }

// Sends the first record whose byte `index` holds `value`, patched; a file
// without one ends the load, and so does a search made already.
void SendFoundRecord(size_t index, uint8_t value, const Patch& patch) {
    const unsigned search = 1u << index;
    const bool again = (g_SearchesMade.fetch_or(search) & search) != 0;
    if (again || !transfer::SeekRecord(g_TransferFile, index, value) || !transfer::ReadRecord(g_TransferFile)) {
        EndLoad(LoadEnd::MissingData);
        return;
    }
    Main(kProgressBar).Show(true);
    StampRecordSent();
    SendBlockRecord(patch);
}

// Kind-1 block 21 again, as kind-5 block 1.
void StartKindFivePhase() {
    SendFoundRecord(block::kBlockLow, kKindFiveFirstSource, [](std::span<uint8_t> f) {
        f[block::kBlockLow] = static_cast<uint8_t>(f[block::kBlockLow] - kKindFiveOffset);
        f[block::kKindByte] = CMD_CONFIG_BLOCK_WRITE;
        f[block::kTypeByte] = kTypeFive;
        f[block::kBlockHigh] = 0;
    });
}

void StartKindSixPhase() {
    SendFoundRecord(block::kTypeByte, kTypeSix,
                    [](std::span<uint8_t> f) { f[block::kKindByte] = CMD_CONFIG_BLOCK_WRITE; });
}

void ConfigLoadStep(std::span<const uint8_t> ack, const NextRecord& next) {
    const uint8_t t = ack[block::kReplyType];
    const uint8_t b = ack[block::kReplyLow];
    g_LoadResendTick = platform::TickStamp::At(platform::TickCount());
    g_RetryCount = 0;
    const Record record = BlockRecordNow();
    const std::streamoff length = transfer::FileLength(g_TransferFile);
    const int progress = static_cast<int>(block::Number(record[block::kBlockHigh], record[block::kBlockLow]) /
                                          (length / kLoadProgressUnit + 1));
    ui::Control progressBar = Main(kProgressBar);
    Main(kBlockText).Show(true);
    Main(kBlockText).SetText(HexText(record[block::kBlockLow]));

    if (t == kTypeFive && b != kKindFiveLast) {
        if (!next.read) {
            EndLoad(LoadEnd::MissingData);
            return;
        }
        platform::Sleep(kPause.configAck);
        progressBar.SetPos(progress);
        StampRecordSent();
        SendBlockRecord([](std::span<uint8_t> f) {
            f[block::kBlockLow] = static_cast<uint8_t>(f[block::kBlockLow] - kKindFiveOffset);
            f[block::kKindByte] = CMD_CONFIG_BLOCK_WRITE;
            f[block::kTypeByte] = kTypeFive;
            f[block::kBlockHigh] = 0;
        });
        Main(kBlockText).SetText(StringControl().LowerHexByteText(BlockRecordNow()[block::kBlockLow]));
        return;
    }
    if (t == kTypeFive && b == kKindFiveLast && g_LoadAll == 1) {
        EndLoad(LoadEnd::AllRecords);
        return;
    }
    if (next.read && t == record[block::kTypeByte]) {
        platform::Sleep(kPause.configAck);
        progressBar.SetPos(progress);
        StampRecordSent();
        SendBlockRecord();
        Main(kBlockText).SetText(HexText(record[block::kBlockLow]));
        return;
    }
    if (next.read && Main(kAllRadio).Check() == 1) {
        // "全部" sends every record of the file in file order, whatever its kind.
        progressBar.SetPos(progress);
        StampRecordSent();
        SendBlockRecord();
        Main(kBlockText).SetText(HexText(record[block::kBlockLow]));
        return;
    }
    if (!next.read) {
        if (g_LoadLightsOnly == 0) {
            if (g_LoadAll == 0) {
                EndLoad(LoadEnd::Plain);
            } else {
                progressBar.SetPos(progress);
                StartKindFivePhase();
            }
        } else if (g_PendingRequest == PENDING_LOAD_LAST) {
            EndLoad(LoadEnd::Lights);
        } else if (g_PendingRequest != PENDING_NONE) {
            // The record in flight once more; its acknowledgement ends the load.
            progressBar.SetPos(record[block::kBlockLow]);
            StampRecordSent();
            SendBlockRecord();
            g_PendingRequest = PENDING_LOAD_LAST;
        }
        return;
    }
    // A record of another kind follows: the acknowledged kind's last block
    // decides what comes next.
    if (t == kTypeLights && b == kLightsLast) {
        if (length < kShortFile) {
            EndLoad(LoadEnd::ShortFile);
        } else {
            progressBar.SetPos(progress);
            StartKindSixPhase();
        }
    } else if (t == kTypeAircon && b == kAirconLast) {
        EndLoad(LoadEnd::Aircon);
    } else if (t == kTypeCentral && b == kCentralLast) {
        if (g_LoadCentralOnly == 1) {
            progressBar.SetPos(progress);
            platform::Sleep(kPause.centralPhase);
            StartKindFivePhase();
        } else if (length < kShortFile) {
            EndLoad(LoadEnd::ShortFile);
        } else {
            progressBar.SetPos(progress);
            SendFoundRecord(block::kTypeByte, kTypeSix, [](std::span<uint8_t> f) {
                f[block::kTypeByte] = kTypeSix;
                f[block::kBlockHigh] = 0;
                f[block::kKindByte] = CMD_CONFIG_BLOCK_WRITE;
                f[block::kBlockLow] = 1;
            });
        }
    } else if (t == kTypeFive && b == kKindFiveLast) {
        EndLoad(LoadEnd::KindFive);
    } else if (t == kTypeSix && b == kKindSixLast) {
        if (g_LoadLightsOnly == 1) {
            EndLoad(LoadEnd::LightsKindSix);
        } else {
            progressBar.SetPos(progress);
            StartKindFivePhase();
        }
    }
}

}  // namespace

namespace transfer {

void FailBackup(const char* message, params::ReturnSpeedFrame speedFrame) {
    // The main window's effect-light backup; the library editors' backups
    // read the same kind of record.
    const bool effectLights = RequestNow()[block::kRequestKind] == kTypeLibrary && g_LibraryBackupSource == 0 &&
                              g_OldSceneBackupActive == 0 && g_OldVoiceBackupActive == 0;
    g_BackupRequestTick = platform::TickStamp{};
    g_PendingRequest = PENDING_NONE;
    g_StoredKey = -1;
    CloseTransferFile();
    Main(kStatusText).Show(false);
    Main(kProgressBar).Show(false);
    Main(kBlockText).Show(false);
    switch (g_LibraryBackupSource.exchange(0)) {
        case 1:
            RestoreEditorAfterBackup(SceneEditor());
            break;
        case 2:
            RestoreEditorAfterBackup(VoiceEditor());
            break;
        default:
            break;
    }
    if (g_OldSceneBackupActive == 1) RestoreEditorAfterBackup(OldSceneEditor());
    if (g_OldVoiceBackupActive == 1) RestoreEditorAfterBackup(OldVoiceEditor());
    ClearOlderFlags();
    ui::MessageBox(message);
    params::SendReturnSpeed(speedFrame);
    params::SetPortToNormalSpeed();
    if (effectLights) {
        Main(kLoadEffectLightsButton).Enable(true);
        Main(kBackupEffectLightsButton).Enable(true);
    }
}

void Abandon() {
    CloseTransferFile();
    g_LoadActive = 0;
    g_SearchesMade = 0;
    g_LoadAll = 0;
    g_LoadCentralOnly = 0;
    g_LoadLightsOnly = 0;
    g_LoadRecordTick = platform::TickStamp{};
    g_BackupRequestTick = platform::TickStamp{};
    g_LoadResendTick = platform::TickStamp{};
    g_RequestResendTick = platform::TickStamp{};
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
    g_StoredKey = -1;
    Main(kStatusText).Show(false);
    Main(kProgressBar).Show(false);
    Main(kBlockText).Show(false);
}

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
    if (!StringControl().ChecksumHolds(reply, block::kShortReplySum)) {
        SendRequestAgain();
        return Next::Continue;
    }
    if (reply[block::kReplyType] != request[block::kRequestKind]) return Next::Continue;
    const int count = block::Number(reply[block::kReplyHigh], reply[block::kReplyLow]);
    g_LegacyRecordCount = count;
    g_StoredKey = -1;
    Main(kStatusText).SetText(kBackupText);
    Main(kStatusText).Show(true);
    Main(kProgressBar).Show(true);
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
    if (reply[block::kKindByte] == CMD_CONFIG_BLOCK_READ)
        OnConfigBlock(reply);
    else if (reply[block::kKindByte] == CMD_LIB_BLOCK_READ)
        OnLibraryBlock(reply);
    return Next::Continue;
}

Next OnLibraryBlockAckReply(std::span<const uint8_t> reply) {
    const int source = g_LibraryLoadSource;
    if (reply.size() < block::kShortReplyLength || (source != 1 && source != 2) || !g_TransferFile.is_open())
        return Next::Continue;
    NextRecord next;
    if (!TakeAcknowledgement(reply, next)) return Next::Continue;
    // Every record goes as a library block, whatever direction the file's
    // record carries: the controller acknowledges in that direction.
    if (next.read) PatchBlockRecord([](std::span<uint8_t> r) { r[block::kKindByte] = CMD_LIB_BLOCK_WRITE; });
    const EditorControls editor = source == 1 ? SceneEditor() : VoiceEditor();
    LibraryLoadStep(reply, next, kPause.libraryAck, editor.dialog->Item(editor.blockText),
                    [source](const char* message) { EndLibraryLoad(source, message); });
    return Next::Continue;
}

Next OnConfigRecordAckReply(std::span<const uint8_t> reply) {
    if (reply.size() < block::kShortReplyLength || !g_TransferFile.is_open()) return Next::Continue;
    const bool older = g_OldSceneLoadActive == 1 || g_OldVoiceLoadActive == 1;
    if (!older && g_LoadActive != 1) return Next::Continue;
    NextRecord next;
    if (!TakeAcknowledgement(reply, next)) return Next::Continue;
    if (older) {
        const EditorControls editor = g_OldSceneLoadActive == 1 ? OldSceneEditor() : OldVoiceEditor();
        LibraryLoadStep(reply, next, kPause.olderLibraryAck, editor.dialog->Item(editor.blockText),
                        [editor](const char* message) { EndOlderLoad(editor, message); });
        return Next::Continue;
    }
    ConfigLoadStep(reply, next);
    return Next::Continue;
}

}  // namespace replies
