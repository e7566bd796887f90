// The load stream: the records of a file sent one at a time, each after the
// controller's acknowledgement of the one before, for a library editor's
// load of one mode, the older editors' loads and the main window's
// configuration and effect-light loads, with the phases a configuration load
// goes through and its ends.
#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <span>

#include "app/MainWindowState.h"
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

constexpr const char* kLoadDone = "加载完成!";
constexpr const char* kLoadDonePlain = "加载完成";
// Where a file lets a load down, told in the style of the system's own
// messages.
constexpr const char* kMissingData = "此文件缺少所需数据,请重新选择!";
constexpr const char* kWrongType = "数据类型错误,请重新选择!";

// --- the records ---------------------------------------------------------------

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

// --- acknowledgements -------------------------------------------------------------

struct NextRecord {
    bool read = false;  // a record was read from the file
    bool more = false;  // and the file has more after it
    bool cut = false;   // none was, and the file has lost its tail
};

// The length of the running load's file when its start opened it. A file
// that then ends before it has been cut by another program, and one that
// ends inside a record never held its last record whole: either lacks what
// the load would send, and reaching its end is no end of the load.
std::atomic<std::streamoff> g_LoadFileLength{0};

bool LostTail() { return !transfer::AtEnd(g_TransferFile) || transfer::FileLength(g_TransferFile) < g_LoadFileLength; }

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
    next.cut = !next.read && LostTail();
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
    Main(MainWindowState::kBlockText).Show(false);
    dlg.Item(editor.backupButton).Enable(true);
    dlg.Item(editor.loadButton).Enable(true);
    g_LibraryLoadSource = 0;
    g_PendingRequest = PENDING_NONE;
    params::SendReturnSpeed();
    params::SetPortToNormalSpeed();
}

// The older editors' flags stay set until the normal speed's reply, which
// clears them and selects the editor's page again (SystemParams.cpp).
void EndOlderLoad(const EditorControls& editor, const char* message) {
    ShowEnd(message);
    CloseTransferFile();
    editor.dialog->Item(editor.statusText).Show(false);
    editor.dialog->Item(editor.backupButton).Enable(true);
    editor.dialog->Item(editor.loadButton).Enable(true);
    g_PendingRequest = PENDING_NONE;
    params::SendReturnSpeed();
}

// What a library load does with the record just read. It goes out in
// `direction` (a library block; a configuration block from the older
// editors) whatever direction the file's record carries: the controller
// acknowledges in the direction it was written, and the load goes on only on
// that acknowledgement. `end` ends the load with the message given.
void LibraryLoadStep(std::span<const uint8_t> ack, const NextRecord& next, uint8_t direction, uint32_t pause,
                     ui::Control blockText, const std::function<void(const char*)>& end) {
    if (next.read) PatchBlockRecord([direction](std::span<uint8_t> r) { r[block::kKindByte] = direction; });
    platform::Sleep(pause);
    const uint8_t low = NumberAfterAcknowledged(ack);
    blockText.SetText(HexText(low));
    blockText.Show(true);
    const Record record = BlockRecordNow();
    if (next.cut) {
        end(kMissingData);
    } else if (next.more && record[block::kTypeByte] != ack[block::kReplyType]) {
        // A record of another type before the last: the file holds no more
        // of this mode.
        end(kWrongType);
    } else if (next.more) {
        SendBlockRecord();
    } else if (next.read && g_PendingRequest != PENDING_LOAD_LAST) {
        // The last record of the file, whatever its type; its
        // acknowledgement ends the load.
        Main(MainWindowState::kProgressBar).SetPos(record[block::kBlockLow]);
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

// What comes back after the end's pause.
enum class Buttons : uint8_t {
    None,
    EffectLights,  // "加载效果灯数据" and "备份效果灯数据"
    Taken,         // what the load's start took (transfer::GiveBack)
};

struct LoadEndRow {
    LoadEnd end;
    const char* message;
    bool headBytes;  // the speed frame's bytes 1 and 3 := 0x14, g_DeviceModel
    bool purge;
    bool setsPort;  // the port goes to the normal speed here, not on the controller's reply
    Buttons buttons;
};

constexpr LoadEndRow kLoadEnds[] = {
    {LoadEnd::Plain, kLoadDonePlain, true, false, false, Buttons::EffectLights},
    {LoadEnd::AllRecords, kLoadDonePlain, false, true, true, Buttons::None},
    {LoadEnd::KindFive, kLoadDonePlain, false, true, true, Buttons::None},
    {LoadEnd::Aircon, kLoadDone, false, true, true, Buttons::None},
    {LoadEnd::ShortFile, kLoadDone, false, true, false, Buttons::None},
    {LoadEnd::Lights, kLoadDone, false, true, false, Buttons::None},
    {LoadEnd::LightsKindSix, kLoadDone, false, true, false, Buttons::None},
    // The file lacks the records the load goes on with.
    {LoadEnd::MissingData, kMissingData, false, true, true, Buttons::Taken},
};

// What a configuration load goes on with once a kind is through: a phase
// that sends a record found in the file, or the end of kLoadEnds it names.
enum class Phase : uint8_t {
    End,
    KindFive,             // kind-1 block 21 again, as kind-5 block 1
    KindFiveAfterPause,   // the same after kPause.centralPhase
    KindSix,              // the file's first kind-6 record
    KindSixFromBlockOne,  // the same, sent as kind-6 block 1
};

struct LoadNext {
    Phase phase;
    LoadEnd end = LoadEnd::Plain;  // for Phase::End
};

constexpr LoadNext Go(Phase phase) { return {phase}; }
constexpr LoadNext Ends(LoadEnd end) { return {Phase::End, end}; }

// When a row of kKindEnds applies.
enum class When : uint8_t {
    CentralOnly,  // a load of central control only
    LightsOnly,   // a load of the lights only
    ShortFile,    // a file too short to hold kind-6 records
    Always,
};

// The last block of the acknowledged kind is through and a record of
// another kind follows in the file: the first row of that kind and block
// whose condition holds says what comes next.
struct KindEnd {
    uint8_t kind;
    uint8_t lastBlock;
    When when;
    LoadNext next;
};

// clang-format off
constexpr KindEnd kKindEnds[] = {
    {kTypeLights,  kLightsLast,   When::ShortFile,   Ends(LoadEnd::ShortFile)},
    {kTypeLights,  kLightsLast,   When::Always,      Go(Phase::KindSix)},
    {kTypeAircon,  kAirconLast,   When::Always,      Ends(LoadEnd::Aircon)},
    {kTypeCentral, kCentralLast,  When::CentralOnly, Go(Phase::KindFiveAfterPause)},
    {kTypeCentral, kCentralLast,  When::ShortFile,   Ends(LoadEnd::ShortFile)},
    {kTypeCentral, kCentralLast,  When::Always,      Go(Phase::KindSixFromBlockOne)},
    {kTypeFive,    kKindFiveLast, When::Always,      Ends(LoadEnd::KindFive)},
    {kTypeSix,     kKindSixLast,  When::LightsOnly,  Ends(LoadEnd::LightsKindSix)},
    {kTypeSix,     kKindSixLast,  When::Always,      Go(Phase::KindFive)},
};
// clang-format on

void EndLoad(LoadEnd end) {
    const LoadEndRow& row =
        *std::find_if(std::begin(kLoadEnds), std::end(kLoadEnds), [end](const LoadEndRow& r) { return r.end == end; });
    const transfer::TakenControls taken = transfer::ControlsTaken();
    CloseTransferFile();
    g_LoadActive = 0;
    g_SearchesMade = 0;
    g_LoadResendTick = platform::TickStamp{};
    g_PendingRequest = PENDING_NONE;
    Main(MainWindowState::kProgressBar).Show(false);
    Main(MainWindowState::kStatusText).Show(false);
    Main(MainWindowState::kBlockText).Show(false);
    g_LoadAll = 0;
    g_LoadCentralOnly = 0;
    g_LoadLightsOnly = 0;
    ShowEnd(row.message);
    platform::Sleep(kPause.beforeReturnSpeed);
    params::SendReturnSpeed({.length = row.headBytes, .model = row.headBytes, .purge = row.purge});
    if (row.setsPort) params::SetPortToNormalSpeed();
    if (row.buttons == Buttons::None) return;
    platform::Sleep(kPause.beforeEnable);
    if (row.buttons == Buttons::Taken) {
        transfer::GiveBack(taken);
        return;
    }
    Main(MainWindowState::kLoadEffectLightsButton).Enable(true);
    Main(MainWindowState::kBackupEffectLightsButton).Enable(true);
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
    Main(MainWindowState::kProgressBar).Show(true);
    StampRecordSent();
    SendBlockRecord(patch);
}

// A kind-1 record of blocks 21 to 37 as the kind-5 block 20 lower.
void AsKindFive(std::span<uint8_t> f) {
    f[block::kBlockLow] = static_cast<uint8_t>(f[block::kBlockLow] - kKindFiveOffset);
    f[block::kKindByte] = CMD_CONFIG_BLOCK_WRITE;
    f[block::kTypeByte] = kTypeFive;
    f[block::kBlockHigh] = 0;
}

void StartPhase(Phase phase) {
    switch (phase) {
        case Phase::KindFiveAfterPause:
            platform::Sleep(kPause.centralPhase);
            [[fallthrough]];
        case Phase::KindFive:
            SendFoundRecord(block::kBlockLow, kKindFiveFirstSource, AsKindFive);
            break;
        case Phase::KindSix:
            SendFoundRecord(block::kTypeByte, kTypeSix,
                            [](std::span<uint8_t> f) { f[block::kKindByte] = CMD_CONFIG_BLOCK_WRITE; });
            break;
        case Phase::KindSixFromBlockOne:
            SendFoundRecord(block::kTypeByte, kTypeSix, [](std::span<uint8_t> f) {
                f[block::kTypeByte] = kTypeSix;
                f[block::kBlockHigh] = 0;
                f[block::kKindByte] = CMD_CONFIG_BLOCK_WRITE;
                f[block::kBlockLow] = 1;
            });
            break;
        case Phase::End:
            break;
    }
}

// An end, or the progress shown and a phase started.
void GoOn(const LoadNext& next, ui::Control progressBar, int progress) {
    if (next.phase == Phase::End) {
        EndLoad(next.end);
        return;
    }
    progressBar.SetPos(progress);
    StartPhase(next.phase);
}

bool Holds(When when, std::streamoff length) {
    switch (when) {
        case When::CentralOnly:
            return g_LoadCentralOnly == 1;
        case When::LightsOnly:
            return g_LoadLightsOnly == 1;
        case When::ShortFile:
            return length < kShortFile;
        case When::Always:
            return true;
    }
    return false;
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
    ui::Control progressBar = Main(MainWindowState::kProgressBar);
    Main(MainWindowState::kBlockText).Show(true);
    Main(MainWindowState::kBlockText).SetText(HexText(record[block::kBlockLow]));

    if (t == kTypeFive && b != kKindFiveLast) {
        if (!next.read) {
            EndLoad(LoadEnd::MissingData);
            return;
        }
        platform::Sleep(kPause.configAck);
        progressBar.SetPos(progress);
        StampRecordSent();
        SendBlockRecord(AsKindFive);
        Main(MainWindowState::kBlockText).SetText(StringControl().LowerHexByteText(BlockRecordNow()[block::kBlockLow]));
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
        Main(MainWindowState::kBlockText).SetText(HexText(record[block::kBlockLow]));
        return;
    }
    if (next.read && Main(MainWindowState::kLoadAllRadio).Check() == 1) {
        // "全部" sends every record of the file in file order, whatever its kind.
        progressBar.SetPos(progress);
        StampRecordSent();
        SendBlockRecord();
        Main(MainWindowState::kBlockText).SetText(HexText(record[block::kBlockLow]));
        return;
    }
    if (next.cut) {
        EndLoad(LoadEnd::MissingData);
        return;
    }
    if (!next.read) {
        if (g_LoadLightsOnly == 0) {
            GoOn(g_LoadAll == 0 ? Ends(LoadEnd::Plain) : Go(Phase::KindFive), progressBar, progress);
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
    const auto row = std::find_if(std::begin(kKindEnds), std::end(kKindEnds), [&](const KindEnd& r) {
        return r.kind == t && r.lastBlock == b && Holds(r.when, length);
    });
    if (row != std::end(kKindEnds)) GoOn(row->next, progressBar, progress);
}

}  // namespace

void transfer::ForgetSearches() { g_SearchesMade = 0; }

void transfer::NoteLoadFile() { g_LoadFileLength = transfer::FileLength(g_TransferFile); }

namespace replies {

Next OnLibraryBlockAckReply(std::span<const uint8_t> reply) {
    const int source = g_LibraryLoadSource;
    if (reply.size() < block::kShortReplyLength || (source != 1 && source != 2) || !g_TransferFile.is_open())
        return Next::Continue;
    transfer::StampControllerHeard();
    NextRecord next;
    if (!TakeAcknowledgement(reply, next)) return Next::Continue;
    const EditorControls editor = source == 1 ? SceneEditor() : VoiceEditor();
    LibraryLoadStep(reply, next, CMD_LIB_BLOCK_WRITE, kPause.libraryAck, editor.dialog->Item(editor.blockText),
                    [source](const char* message) { EndLibraryLoad(source, message); });
    return Next::Continue;
}

Next OnConfigRecordAckReply(std::span<const uint8_t> reply) {
    if (reply.size() < block::kShortReplyLength || !g_TransferFile.is_open()) return Next::Continue;
    const bool older = g_OldSceneLoadActive == 1 || g_OldVoiceLoadActive == 1;
    if (!older && g_LoadActive != 1) return Next::Continue;
    transfer::StampControllerHeard();
    NextRecord next;
    if (!TakeAcknowledgement(reply, next)) return Next::Continue;
    if (older) {
        const EditorControls editor = g_OldSceneLoadActive == 1 ? OldSceneEditor() : OldVoiceEditor();
        LibraryLoadStep(reply, next, CMD_CONFIG_BLOCK_WRITE, kPause.olderLibraryAck,
                        editor.dialog->Item(editor.blockText),
                        [editor](const char* message) { EndOlderLoad(editor, message); });
        return Next::Continue;
    }
    ConfigLoadStep(reply, next);
    return Next::Continue;
}

}  // namespace replies
