// The reply dispatcher on any bytes at all: cut into replies and routed
// through the whole routing table to the real handlers, with the tool
// standing wherever a reply may meet it (connected, reading the fixture
// library, in the middle of a backup or a load ...), the bytes arriving as
// a datagram or through serial reads that cut replies off, a pause after
// each, and the line's framing joins their tails to what follows.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "fuzz/FuzzSession.h"
#include "fuzz/Inputs.h"
#include "fuzz/Transfers.h"
#include "link/ComLink.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "replies/BlockTransfer.h"
#include "replies/FixtureLibrary.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "settings/CStaticSetDialog.h"

namespace {

using fuzz::Stand;

// The watch thread's measure of the time since the last backup request:
// within the range in which a backup moves on to the next block.
constexpr int kElapsedSinceRequest = 50;

// The parameters the controller reported after its connect reply (the sum
// in the last byte).
constexpr std::array<uint8_t, 20> kReportedParams{0xFD, 0x14, 0xD5, fuzz::kModel, 0x00, 0x96, 0x00, 0x01, 0x01, 0x00,
                                                  0x00, 0x00, 0x02, 0x00,         0x01, 0x00, 0x00, 0x00, 0x00, 0x34};

struct Files {
    std::string config = fuzz::PathOf("config.kvr");
    std::string effectLights = fuzz::PathOf("effect-lights.kvr");
    std::string library = fuzz::PathOf("library.kvr");
    std::string older = fuzz::PathOf("older.kvr");
    std::string backup = fuzz::PathOf("backup.kvr");
};

const Files& TheFiles() {
    static const Files files = [] {
        Files f;
        if (!fuzz::WriteFile(f.config, fuzz::ConfigFile()) ||
            !fuzz::WriteFile(f.effectLights, fuzz::EffectLightFile(8)) ||
            !fuzz::WriteFile(f.library, fuzz::LibraryFile(1, 1)) || !fuzz::WriteFile(f.older, fuzz::OlderFile()))
            std::abort();
        return f;
    }();
    return files;
}

// As the connect reply and its parameter request leave the link.
void Connected() {
    g_Connected = 1;
    g_DeviceModel = fuzz::kModel;
    const auto lock = LockFrames();
    g_RequestFrame = {FRAME_COMMAND, 0x08, CMD_SYS_PARAMS_READ, fuzz::kModel, 0x00, 0x00, 0x00, 0x00};
    StringControl().AppendChecksum(g_RequestFrame, static_cast<int>(g_RequestFrame.size() - 1));
    g_SystemParamFrame = kReportedParams;
}

void BackupUnderWay() {
    fuzz::BlockSpeedReached();
    g_LastElapsed = kElapsedSinceRequest;
}

// A backup further on: `command` asked for `block` of `kind`, whose count
// the controller reported as `count`.
void Asked(uint8_t command, uint8_t kind, int block, int count) {
    g_LegacyRecordCount = count;
    const auto lock = LockFrames();
    // clang-format off
    g_RequestFrame = {FRAME_COMMAND, 0x08, command, fuzz::kModel, kind, static_cast<uint8_t>(block >> 8),
                      static_cast<uint8_t>(block & 0xFF), 0x00};
    // clang-format on
    StringControl().AppendChecksum(g_RequestFrame, static_cast<int>(g_RequestFrame.size() - 1));
}

struct StandRow {
    Stand stand;
    void (*enter)();
};

// In the order of Stand.
constexpr StandRow kStands[] = {
    {Stand::StartUp, [] {}},
    {Stand::Connected, Connected},
    {Stand::LibraryRead,
     [] {
         Connected();
         fixtures::StartLibraryRead();
     }},
    {Stand::Restore,
     [] {
         // As the restore starts, without the thread of its wait box.
         Connected();
         g_FixtureRestoreActive = 1;
         g_FixtureRow = 0;
         g_RestoreRecordTick = platform::TickStamp::At(platform::TickCount());
         fixtures::SendRestoreEntry(1);
     }},
    {Stand::EntryAdded,
     [] {
         Connected();
         g_FixtureEditMode = 1;
     }},
    {Stand::ConfigBackup,
     [] {
         Connected();
         if (fuzz::StartConfigBackup(TheFiles().backup)) BackupUnderWay();
     }},
    {Stand::EffectLightBackup,
     [] {
         Connected();
         if (fuzz::StartEffectLightBackup(TheFiles().backup)) BackupUnderWay();
     }},
    {Stand::LibraryBackup,
     [] {
         Connected();
         if (fuzz::StartLibraryBackup(1, 1, TheFiles().backup)) BackupUnderWay();
     }},
    {Stand::ConfigLoad,
     [] {
         Connected();
         if (fuzz::StartConfigLoad(TheFiles().config, CVelmoraDlg::kLoadAllRadio)) fuzz::BlockSpeedReached();
     }},
    {Stand::EffectLightLoad,
     [] {
         Connected();
         if (fuzz::StartEffectLightLoad(TheFiles().effectLights)) fuzz::BlockSpeedReached();
     }},
    {Stand::LibraryLoad,
     [] {
         Connected();
         if (fuzz::StartLibraryLoad(1, 1, TheFiles().library)) fuzz::BlockSpeedReached();
     }},
    {Stand::OlderLoad,
     [] {
         Connected();
         if (fuzz::StartConfigLoad(TheFiles().older, CVelmoraDlg::kLoadAllRadio)) fuzz::OlderSpeedReached();
     }},
    {Stand::DeviceChosen,
     [] {
         ui::Control devices = g_MainDlg.Item(CVelmoraDlg::kDeviceList);
         devices.AddString("10.0.0.1");
         devices.SetCurSel(0);
     }},
    {Stand::ConfigBackupEnd,
     [] {
         Connected();
         if (fuzz::StartConfigBackup(TheFiles().backup)) {
             BackupUnderWay();
             Asked(CMD_CONFIG_BLOCK_READ, 6, 16, 16);
         }
     }},
    {Stand::EffectLightBackupEnd,
     [] {
         Connected();
         if (fuzz::StartEffectLightBackup(TheFiles().backup)) {
             BackupUnderWay();
             Asked(CMD_CONFIG_BLOCK_READ, 4, 856, 856);
         }
     }},
    {Stand::LibraryBackupEnd,
     [] {
         Connected();
         if (fuzz::StartLibraryBackup(1, 1, TheFiles().backup)) {
             BackupUnderWay();
             // The library backup keeps the request it waits for.
             transfer::PrepareLibraryRequest(CMD_LIB_BLOCK_READ, transfer::SceneLibraryWindow(1).last);
         }
     }},
    {Stand::OlderBackupEnd,
     [] {
         Connected();
         if (fuzz::StartConfigBackup(TheFiles().backup)) {
             BackupUnderWay();
             Asked(CMD_OLD_BACKUP_READ, 3, 2, 2);
         }
     }},
};
static_assert(std::size(kStands) == static_cast<size_t>(Stand::Count));

// One datagram: the receiver has put it into the buffer, zeros after it.
void AsDatagram(std::span<const uint8_t> bytes) {
    g_NetworkMode = 1;
    replies::PutDatagram(bytes);
    g_MainDlg.DispatchReplies();
}

// Serial reads of at most `readSize` bytes, each one burst with the line
// quiet after it, as the watch thread takes them into the line's framing and
// dispatches what is whole; bytes beyond the last read do not arrive.
void AsSerialReads(std::span<const uint8_t> bytes, size_t readSize) {
    framing::ReplyFramer& framing = replies::LineFraming();
    framing.SetLimits({});
    uint32_t now = 0;
    size_t offset = 0;
    for (size_t read = 0; read < fuzz::kMostReads && offset < bytes.size(); ++read) {
        const size_t n = std::min(readSize, bytes.size() - offset);
        framing.Feed(bytes.subspan(offset, n), now);
        offset += n;
        g_MainDlg.DispatchReplies();
        now += framing::ReplyFramer::Limits{}.quietMs;
        framing.Poll(now);
        g_MainDlg.DispatchReplies();
        ++now;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    TheFiles();
    fuzz::StartInput();
    const StandRow& stand = kStands[data[0] % std::size(kStands)];
    stand.enter();
    fuzz::EndInput();

    const std::span<const uint8_t> bytes(data + 2, size - 2);
    if (data[1] == fuzz::kDatagram)
        AsDatagram(bytes);
    else
        AsSerialReads(bytes, std::min<size_t>(fuzz::kReadUnit * data[1], ComLink::kMaxRead));
    fuzz::EndInput();
    return 0;
}
