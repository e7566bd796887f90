// The older configuration transfer of 72-byte records.
#include "replies/LegacyTransfer.h"

#include <array>
#include <atomic>
#include <optional>
#include <span>
#include <string>

#include "app/MainWindowState.h"
#include "link/BlockRecord.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "link/TransferFile.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "platform/ui/Ui.h"
#include "replies/BlockTransfer.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "replies/SystemParams.h"

namespace {

constexpr uint8_t kRecordLength = 0x48;
constexpr uint8_t kLastKind = 3;         // the backup walks kinds 1, 2, 3 ...
constexpr uint8_t kEffectLightKind = 4;  // ... or kind 4 alone
constexpr uint8_t kEndedKind = 5;        // the record's kind once a load has ended
constexpr uint32_t kReplyPauseMs = 10;
constexpr uint32_t kEndFramePauseMs = 150;  // before the return-speed frame
constexpr int kProgressPerBackupRecord = 100;
constexpr std::streamoff kLoadProgressScale = 7200;

constexpr const char* kBackupStatus = "正在备份配置，请稍候...";
constexpr const char* kBackupDone = "备份完成!";
constexpr const char* kLoadDone = "加载完成!";
constexpr const char* kWriteFailed = "备份文件写入失败！";  // as the block backup says it
constexpr const char* kNotOlderFile = "数据类型错误,请重新选择!";
constexpr const char* kCaptionNotice = "提示";

// A load the older acknowledgements carry on.
std::atomic<bool> g_loadRunning{false};

// A count or acknowledgement reply: FD, length 0A or 08 as its byte 1 says,
// its sum in the last byte.
bool ShortReplySumHolds(std::span<const uint8_t> reply) {
    return StringControl().ChecksumHolds(reply, reply.size() - 1);
}

bool ShortReplyIsWhole(std::span<const uint8_t> reply) { return reply.size() >= 8 && reply.size() == reply[1]; }

std::string HexText(uint8_t value) { return StringControl().HexByteText(value); }

ui::Control MainItem(int id) { return app::MainWindow().Item(id); }

// --- older backup ---------------------------------------------------------

bool BackupRunning() { return g_TransferFile.is_open() && g_PendingRequest == PENDING_BACKUP; }

void EndBackup(uint8_t lastRecordLow) {
    g_BackupRequestTick = platform::TickStamp();
    g_PendingRequest = PENDING_NONE;
    MainItem(MainWindowState::kStatusText).Show(false);
    MainItem(MainWindowState::kProgressBar).Show(false);
    g_TransferFile.close();
    g_TransferFileClosed = 1;
    MainItem(MainWindowState::kBlockText).SetText(HexText(lastRecordLow));
    MainItem(MainWindowState::kBlockText).Show(false);
}

// The file could not take a record: the backup is incomplete and must not
// look finished.
void FailBackup() {
    EndBackup(0);
    MainItem(MainWindowState::kBlockText).SetText("");
    ui::MessageBox(kWriteFailed);
    params::SendReturnSpeed({.model = true});
    params::SetPortToNormalSpeed();
}

// The count request of the kind after `kind`, or the end of the backup.
void NextKindOrEnd(uint8_t kind, uint8_t lastRecordLow) {
    if (kind < kLastKind) {
        SendFrame(g_RequestFrame, 8, SEND_NO_CLEAR, [kind](std::span<uint8_t> f) {
            f[block::kRequestCommand] = CMD_OLD_BACKUP_COUNT;
            f[block::kRequestKind] = static_cast<uint8_t>(kind + 1);
        });
        // Repeated from its own sending: the stamp of the request before it,
        // answered long ago, would repeat it at once.
        g_BackupRequestTick = platform::TickStamp::At(platform::TickCount());
        return;
    }
    if (kind == kLastKind || kind == kEffectLightKind) {
        EndBackup(lastRecordLow);
        ui::MessageBox(kBackupDone, kCaptionNotice);
        params::SendReturnSpeed();
    }
}

// --- older load -----------------------------------------------------------

bool LoadRunning() {
    return g_loadRunning && g_TransferFile.is_open() &&
           (g_PendingRequest == PENDING_LOAD || g_PendingRequest == PENDING_LOAD_LAST);
}

void ClearLoadState() {
    g_loadRunning = false;
    g_LoadResendTick = platform::TickStamp();
    g_PendingRequest = PENDING_NONE;
    g_TransferFile.close();
    g_TransferFileClosed = 1;
    g_LoadAll = 0;
    g_LoadCentralOnly = 0;
    g_LoadLightsOnly = 0;
    MainItem(MainWindowState::kProgressBar).Show(false);
    MainItem(MainWindowState::kStatusText).Show(false);
}

void SendRecord() { SendFrame(g_LegacyConfigRecord, legacy::kRecordSize, SEND_DEFAULT); }

void EndLoad() {
    ClearLoadState();
    {
        const auto lock = LockFrames();
        g_LegacyConfigRecord[legacy::kKindByte] = kEndedKind;
    }
    MainItem(MainWindowState::kBlockText).Show(true);
    MainItem(MainWindowState::kBlockText).Show(false);
    ui::MessageBox(kLoadDone, kCaptionNotice);
    platform::Sleep(kEndFramePauseMs);
    params::SendReturnSpeed();
    params::SetPortToNormalSpeed();
    MainItem(MainWindowState::kLoadEffectLightsButton).Enable(true);
}

// The load cannot go on with this file: nothing of it has been sent.
void RefuseLoad(const char* text) {
    ClearLoadState();
    MainItem(MainWindowState::kBlockText).Show(false);
    if (text) ui::MessageBox(text, kCaptionNotice);
    params::SendReturnSpeed();
    params::SetPortToNormalSpeed();
    MainItem(MainWindowState::kLoadEffectLightsButton).Enable(true);
}

std::streamoff RecordCount(std::fstream& file) {
    return transfer::FileLength(file) / static_cast<std::streamoff>(legacy::kRecordSize);
}

std::optional<uint8_t> OldRecordByte(std::fstream& file, size_t record, size_t index) {
    return transfer::RecordByte(file, record, index, legacy::kRecordSize);
}

// The first record of `kind`, or the file's first record for kind 0.
std::optional<size_t> FirstRecord(std::fstream& file, uint8_t kind) {
    if (kind == 0) return RecordCount(file) > 0 ? std::optional<size_t>(0) : std::nullopt;
    return transfer::FindRecord(file, legacy::kRecordSize, legacy::kKindByte, kind, legacy::kMostRecords);
}

// Reads the next record of the file into g_LegacyConfigRecord; false at the
// end of the file, the buffer keeping the record last read.
bool ReadNextRecord() {
    std::array<uint8_t, legacy::kRecordSize> record{};
    if (!transfer::ReadBytes(g_TransferFile, record)) return false;
    const auto lock = LockFrames();
    g_LegacyConfigRecord = record;
    return true;
}

void ShowLoadProgress(std::span<const uint8_t> record) {
    const int number = block::Number(record[legacy::kNumberHigh], record[legacy::kNumberLow]);
    const std::streamoff scale = transfer::FileLength(g_TransferFile) / kLoadProgressScale + 1;
    MainItem(MainWindowState::kProgressBar).SetPos(static_cast<int>(number / scale));
    MainItem(MainWindowState::kBlockText).SetText(HexText(record[legacy::kNumberLow]));
    MainItem(MainWindowState::kBlockText).Show(true);
}

}  // namespace

namespace legacy {

bool LooksLikeOlderBackup(std::fstream& file) {
    return OldRecordByte(file, 0, 0) == FRAME_COMMAND && OldRecordByte(file, 0, 1) == kRecordLength &&
           OldRecordByte(file, 0, 2) == CMD_OLD_RESTORE_WRITE;
}

bool IsOlderBackupFile(std::fstream& file, uint8_t model) {
    const std::streamoff length = transfer::FileLength(file);
    constexpr auto kRecord = static_cast<std::streamoff>(kRecordSize);
    if (length == 0 || length % kRecord != 0 || length > static_cast<std::streamoff>(kMostRecords) * kRecord)
        return false;
    const std::streamoff pos = file.tellg();
    file.clear();
    file.seekg(0);
    bool good = true;
    std::array<uint8_t, kRecordSize> record{};
    while (good && transfer::ReadBytes(file, record)) {
        good = record[0] == FRAME_COMMAND && record[1] == kRecordLength && record[2] == CMD_OLD_RESTORE_WRITE &&
               record[3] == model && StringControl().ChecksumHolds(record, legacy::kSumByte);
    }
    file.clear();
    file.seekg(pos < 0 ? 0 : pos);
    return good;
}

bool HasRecordOfKind(std::fstream& file, uint8_t kind) { return FirstRecord(file, kind).has_value(); }

bool StartLoad() {
    if (!g_TransferFile.is_open()) {
        RefuseLoad(nullptr);
        return false;
    }
    if (!IsOlderBackupFile(g_TransferFile, g_DeviceModel)) {
        RefuseLoad(kNotOlderFile);
        return false;
    }
    uint8_t wanted = 0;
    if (MainItem(MainWindowState::kLoadAllRadio).Check() != 1) {
        const auto lock = LockFrames();
        wanted = g_RequestFrame[block::kRequestKind];
    }
    const std::optional<size_t> first = FirstRecord(g_TransferFile, wanted);
    if (!first) {
        RefuseLoad(kNotOlderFile);
        return false;
    }
    g_TransferFile.clear();
    g_TransferFile.seekg(static_cast<std::streamoff>(*first * kRecordSize));
    if (!ReadNextRecord()) {
        RefuseLoad(kNotOlderFile);
        return false;
    }
    g_loadRunning = true;
    // Not g_LoadResendTick: its quick resend sends the 527-byte block record,
    // which an older controller cannot take.
    SendRecord();
    return true;
}

void RefuseBlockTransferSpeed() { RefuseLoad(kNotOlderFile); }

void ForgetLoad() { g_loadRunning = false; }

}  // namespace legacy

namespace replies {

Next OnOldBackupCountReply(std::span<const uint8_t> reply) {
    if (!ShortReplyIsWhole(reply) || !BackupRunning()) return Next::Continue;
    transfer::StampControllerHeard();
    if (!ShortReplySumHolds(reply)) {
        RepeatRequest();
        return Next::Continue;
    }
    const int count = block::Number(reply[legacy::kNumberHigh], reply[legacy::kNumberLow]);
    g_LegacyRecordCount = count;
    MainItem(MainWindowState::kStatusText).SetText(kBackupStatus);
    MainItem(MainWindowState::kStatusText).Show(true);
    MainItem(MainWindowState::kProgressBar).Show(true);
    if (count > 0) {
        SendFrame(g_RequestFrame, 8, SEND_NO_CLEAR, [](std::span<uint8_t> f) {
            f[block::kRequestCommand] = CMD_OLD_BACKUP_READ;
            f[block::kRequestBlockHigh] = 0x00;
            f[block::kRequestBlockLow] = 0x01;
        });
    } else {
        // A kind the controller holds nothing of: on to the next one.
        uint8_t kind = 0;
        {
            const auto lock = LockFrames();
            kind = g_RequestFrame[block::kRequestKind];
        }
        NextKindOrEnd(kind, 0);
    }
    platform::Sleep(kReplyPauseMs);
    return Next::Continue;
}

Next OnOldBackupRecordReply(std::span<const uint8_t> reply) {
    if (reply.size() != legacy::kRecordSize || !BackupRunning()) return Next::Continue;
    transfer::StampControllerHeard();
    std::array<uint8_t, 8> request{};
    {
        const auto lock = LockFrames();
        request = g_RequestFrame;
    }
    // Only the record asked for: an answer to a repeated request, or one of
    // another kind, would shift every later record of the file.
    if (reply[legacy::kKindByte] != request[block::kRequestKind] ||
        reply[legacy::kNumberHigh] != request[block::kRequestBlockHigh] ||
        reply[legacy::kNumberLow] != request[block::kRequestBlockLow])
        return Next::Continue;
    if (!StringControl().ChecksumHolds(reply, legacy::kSumByte)) {
        RepeatRequest();
        platform::Sleep(kReplyPauseMs);
        return Next::Continue;
    }
    std::array<uint8_t, legacy::kRecordSize> stored{};
    std::copy(reply.begin(), reply.end(), stored.begin());
    WriteCommandHead(stored, kHeadAsHeld, CMD_OLD_RESTORE_WRITE, kHeadAsHeld);
    StringControl().AppendChecksum(stored, static_cast<int>(legacy::kSumByte));
    {
        const auto lock = LockFrames();
        g_LegacyConfigRecord = stored;
    }
    if (!transfer::Append(g_TransferFile, stored)) {
        FailBackup();
        return Next::Continue;
    }

    const int record = block::Number(stored[legacy::kNumberHigh], stored[legacy::kNumberLow]);
    const int count = g_LegacyRecordCount;
    MainItem(MainWindowState::kBlockText).Show(true);
    MainItem(MainWindowState::kProgressBar).SetPos(record / (count / kProgressPerBackupRecord + 1));
    if (record < count) {
        SendFrame(g_RequestFrame, 8, SEND_NO_CLEAR, [](std::span<uint8_t> f) {
            const int next = (block::Number(f[block::kRequestBlockHigh], f[block::kRequestBlockLow]) + 1) & 0xFFFF;
            f[block::kRequestCommand] = CMD_OLD_BACKUP_READ;
            f[block::kRequestBlockHigh] = static_cast<uint8_t>(next >> 8);
            f[block::kRequestBlockLow] = static_cast<uint8_t>(next & 0xFF);
        });
        g_BackupRequestTick = platform::TickStamp::At(platform::TickCount());
        MainItem(MainWindowState::kBlockText).SetText(HexText(stored[legacy::kNumberLow]));
    } else if (record == count) {
        NextKindOrEnd(stored[legacy::kKindByte], stored[legacy::kNumberLow]);
    }
    return Next::Continue;
}

Next OnOldRestoreAckReply(std::span<const uint8_t> reply) {
    if (!ShortReplyIsWhole(reply) || !LoadRunning()) return Next::Continue;
    transfer::StampControllerHeard();
    std::array<uint8_t, legacy::kRecordSize> inFlight{};
    {
        const auto lock = LockFrames();
        inFlight = g_LegacyConfigRecord;
    }
    const uint8_t kind = reply[legacy::kKindByte];
    if (kind != inFlight[legacy::kKindByte]) return Next::Continue;
    if (!ShortReplySumHolds(reply)) {
        SendFrame(g_LegacyConfigRecord, legacy::kRecordSize, SEND_NO_CHECKSUM);
        return Next::Continue;
    }
    // Every record of the file is sent once, in file order: the wanted kind
    // (every kind with "全部") up to the first record of another kind or the
    // end of the file.
    if (!ReadNextRecord()) {
        EndLoad();
        return Next::Continue;
    }
    {
        const auto lock = LockFrames();
        inFlight = g_LegacyConfigRecord;
    }
    const bool allKinds = MainItem(MainWindowState::kLoadAllRadio).Check() == 1;
    if (inFlight[legacy::kKindByte] != kind && !allKinds) {
        EndLoad();
        return Next::Continue;
    }
    ShowLoadProgress(inFlight);
    if (transfer::AtEnd(g_TransferFile))
        g_PendingRequest = PENDING_LOAD_LAST;  // the next acknowledgement ends the load
    SendRecord();
    return Next::Continue;
}

}  // namespace replies
