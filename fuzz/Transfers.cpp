/*
 * Builds backup files in memory and drives loads and backups through the program's own handlers.
 * The file builders string together records whose content depends only on seed, kind and number.
 * The main window's starters queue the file dialog's answer and then run the handler in network
 * mode, while the library starters hand over the path directly. After a start, the speed functions
 * carry the transfer on, and AcknowledgeLoad answers one record after another until no load is
 * running. Progress is read from the program's globals, so what one transfer leaves there is seen
 * by the next.
 */
#include "fuzz/Transfers.h"

#include <array>
#include <optional>
#include <span>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "fuzz/FuzzSession.h"
#include "link/BlockRecord.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "replies/BlockTransfer.h"
#include "replies/ConfigTransfer.h"
#include "replies/LegacyTransfer.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "replies/SystemParams.h"
#include "tests/support/ConfigMemory.h"

namespace fuzz {

namespace {

constexpr uint32_t kContentSeed = 1;
constexpr uint8_t kStoredConfigKind = CMD_CONFIG_BLOCK_WRITE;
constexpr uint8_t kStoredLibraryKind = CMD_LIB_BLOCK_WRITE;

// Both ends are included, so 1 to 40 appends 40 records; with last below first nothing is
// appended. The records follow one another without anything between them.
void AppendStored(Bytes& file, uint8_t storedKind, uint8_t kind, int first, int last) {
    for (int block = first; block <= last; ++block) {
        const Bytes r =
            fake::BlockRecord(storedKind, kModel, kind, block, fake::BlockContent(kContentSeed, kind, block), true);
        file.insert(file.end(), r.begin(), r.end());
    }
}

// The handlers go on only with a link: the port counts as up in network
// mode, and with no port open every frame they send is written nowhere.
template <class Start>
void WithLink(Start start) {
    // The earlier value is put back rather than 0, so a caller already in network mode stays in
    // it.
    const int networkMode = g_NetworkMode;
    g_NetworkMode = 1;
    start();
    g_NetworkMode = networkMode;
}

// Must come before the handler runs, since the handler asks for the file within its own call.
void Choose(const std::string& path) { Driver().AnswerFileDialogs({std::vector<std::string>{path}}); }

// Sets all four radios, so a choice left by an earlier load does not stay checked beside the new
// one.
void CheckOnly(int radio) {
    for (int id : {CVelmoraDlg::kLoadLightsRadio, CVelmoraDlg::kLoadAirconRadio, CVelmoraDlg::kLoadCentralRadio,
                   CVelmoraDlg::kLoadAllRadio})
        g_MainDlg.Item(id).SetCheck(id == radio ? 1 : 0);
}

enum class RunningLoad { None, Block, Library, Older };

// Tells from the globals which load is under way. The library source is tested first and so wins
// over an active block load; the older load has no flag of its own and is known by an open file
// together with a pending load request.
RunningLoad Running() {
    if (g_LibraryLoadSource == 1 || g_LibraryLoadSource == 2) return RunningLoad::Library;
    if (g_LoadActive == 1) return RunningLoad::Block;
    // Read once, so that both comparisons below see the same value.
    const int pending = g_PendingRequest;
    if (g_TransferFile.is_open() && (pending == PENDING_LOAD || pending == PENDING_LOAD_LAST))
        return RunningLoad::Older;
    return RunningLoad::None;
}

// The number of the block record in flight; under LockFrames.
int BlockInFlight() { return block::Number(g_BlockRecord[block::kBlockHigh], g_BlockRecord[block::kBlockLow]); }

// What the controller answers to the record in flight: its type (or older
// kind) and number.
Bytes AcknowledgementOf(RunningLoad load) {
    // Held over type and number together, so that both belong to the same record. It is released
    // on return, before AcknowledgeLoad routes the answer.
    const auto lock = LockFrames();
    switch (load) {
        case RunningLoad::Block:
            return ShortReply(CMD_CONFIG_BLOCK_WRITE, g_BlockRecord[block::kTypeByte], BlockInFlight());
        case RunningLoad::Library:
            return ShortReply(CMD_LIB_BLOCK_WRITE, g_BlockRecord[block::kTypeByte], BlockInFlight());
        case RunningLoad::Older:
            return ShortReply(
                CMD_OLD_RESTORE_WRITE, g_LegacyConfigRecord[legacy::kKindByte],
                block::Number(g_LegacyConfigRecord[legacy::kNumberHigh], g_LegacyConfigRecord[legacy::kNumberLow]));
        case RunningLoad::None:
            break;
    }
    // Reached only without a load; AcknowledgeLoad has returned before asking in that case.
    return {};
}

}  // namespace

Bytes ConfigFile() {
    Bytes file;
    AppendStored(file, kStoredConfigKind, fake::kKindLights, 1, 40);
    AppendStored(file, kStoredConfigKind, fake::kKindAircon, 1, 8);
    AppendStored(file, kStoredConfigKind, fake::kKindCentral, 1, 16);
    AppendStored(file, kStoredConfigKind, fake::kKindSix, 1, 16);
    return file;
}

Bytes LibraryFile(int source, int mode) {
    // Any source other than 1 is taken as the voice library. The mode shows in the file only
    // through the block numbers of this window, as the kind is the same for both libraries.
    const transfer::BlockWindow window =
        source == 1 ? transfer::SceneLibraryWindow(mode) : transfer::VoiceLibraryWindow(mode);
    Bytes file;
    AppendStored(file, kStoredLibraryKind, fake::kKindEffectLights, window.first, window.last);
    return file;
}

Bytes EffectLightFile(int blocks) {
    Bytes file;
    AppendStored(file, kStoredConfigKind, fake::kKindEffectLights, 1, blocks);
    return file;
}

Bytes OlderFile() {
    Bytes file;
    for (const auto& [kind, count] : std::array<std::pair<uint8_t, int>, 3>{{{1, 3}, {2, 2}, {3, 2}}}) {
        for (int n = 1; n <= count; ++n) {
            // clang-format off
            Bytes r{FRAME_COMMAND, 0x48, CMD_OLD_RESTORE_WRITE, kModel, kind, static_cast<uint8_t>(n >> 8),
                    static_cast<uint8_t>(n & 0xFF)};
            // clang-format on
            const fake::LegacyData data = fake::LegacyContent(kContentSeed, kind, n);
            r.insert(r.end(), data.begin(), data.end());
            // The sum covers header and content; it is reckoned before it is appended and so does
            // not include itself.
            r.push_back(StringControl().Checksum(r, r.size()));
            file.insert(file.end(), r.begin(), r.end());
        }
    }
    return file;
}

bool StartConfigLoad(const std::string& path, int radio) {
    CheckOnly(radio);
    Choose(path);
    WithLink([] { g_MainDlg.OnLoadConfig(); });
    // The pending request is the sign of a start. When the handler gives up early, it is not set
    // to this value by the call.
    return g_PendingRequest == PENDING_LOAD;
}

bool StartEffectLightLoad(const std::string& path) {
    Choose(path);
    WithLink([] { g_MainDlg.OnLoadEffectLights(); });
    return g_PendingRequest == PENDING_LOAD;
}

// Takes its result from the transfer code itself, so no dialog answer is queued and no pending
// request is read.
bool StartLibraryLoad(int source, int mode, const std::string& path) {
    bool started = false;
    WithLink([&] { started = transfer::StartLibraryLoad(source, mode, path); });
    return started;
}

bool StartConfigBackup(const std::string& path) {
    Choose(path);
    WithLink([] { g_MainDlg.OnBackupConfig(); });
    return g_PendingRequest == PENDING_BACKUP;
}

bool StartEffectLightBackup(const std::string& path) {
    Choose(path);
    WithLink([] { g_MainDlg.OnBackupEffectLights(); });
    return g_PendingRequest == PENDING_BACKUP;
}

bool StartLibraryBackup(int source, int mode, const std::string& path) {
    bool started = false;
    WithLink([&] { started = transfer::StartLibraryBackup(source, mode, path); });
    return started;
}

void BlockSpeedReached() { params::ContinueAtBlockTransferSpeed(); }

void OlderSpeedReached() { params::ContinueAtOlderTransferSpeed(); }

// Looks up the running load anew in each round, because routing an acknowledgement can send the
// next record or end the load.
bool AcknowledgeLoad(int limit) {
    for (int i = 0; i < limit; ++i) {
        const RunningLoad load = Running();
        if (load == RunningLoad::None) return true;
        const Bytes ack = AcknowledgementOf(load);
        replies::RouteBurst(ack);
    }
    // The last permitted acknowledgement may be the one that ends the load: with a limit of 80 and
    // an end at the 80th, the loop runs out and only this test sees it. A limit of 0 just asks
    // whether a load is running.
    return Running() == RunningLoad::None;
}

// The number goes high byte first: 300 is 0x012C and is sent as 0x01, 0x2C.
Bytes ShortReply(uint8_t cmd, uint8_t b4, int number) {
    Bytes b{FRAME_REPLY, 0x0A, cmd, kModel, b4, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number & 0xFF),
            0x00,        0x00, 0x00};
    StringControl().AppendChecksum(b, static_cast<int>(block::kShortReplySum));
    return b;
}

}  // namespace fuzz
