#include "replies/ConfigTransfer.h"

#include <array>
#include <atomic>
#include <ctime>
#include <optional>
#include <string>

#include "app/MainWindowState.h"
#include "libraries/CSceneLights.h"
#include "libraries/CVoiceLights.h"
#include "libraries/LibraryIds.h"
#include "link/BlockRecord.h"
#include "link/ComLink.h"
#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "link/TransferFile.h"
#include "link/TransferState.h"
#include "platform/ui/Ui.h"
#include "replies/BlockStream.h"
#include "replies/BlockTransfer.h"
#include "replies/LegacyTransfer.h"
#include "replies/SerialWatchThread.h"
#include "replies/SystemParams.h"

namespace {

constexpr const char* kNoPort = "串口未连接！";
constexpr const char* kLoadQuestion = "下载配置将覆盖原有数据，是否确定下载？";
constexpr const char* kLoadQuestionCaption = "下载配置";
constexpr const char* kEmptyFile = "此文件为空文件,请重新选择!";
constexpr const char* kWrongFile = "数据类型错误,请重新选择!";
constexpr const char* kNotEffectLightFile = "加载类型错误，请选择摇头灯文件！";
constexpr const char* kKindMissing = "文件中没有所选类型的数据,请重新选择!";
constexpr const char* kNoLoadPart = "请选择要加载的数据类型!";
constexpr const char* kCannotCreate = "文件创建失败,请重新选择!";
constexpr const char* kCannotOpen = "文件打开失败,请重新选择!";
constexpr const char* kTransferRunning = "正在传输数据,请等待当前传输完成!";
constexpr const char* kCaptionNotice = "提示";
constexpr const char* kLoadingConfig = "正在加载配置，请稍候...";
constexpr const char* kLibraryBackingUp = "正在备份,请稍候…………";
constexpr const char* kLibraryLoading = "正在加载,请稍候…………";

constexpr const char* kConfigName = "灯光-空调-中控";
constexpr const char* kEffectLightName = "摇头灯";
constexpr const char* kBackupFilter = "All Files (*.*)|*.*||";
constexpr const char* kLoadFilter = "KVR File (*.kvr)|*.kvr|All Files (*.*)|*.*||";

constexpr uint8_t kNoLoadPartKind = 5;  // the wanted kind when no load-part radio is checked
constexpr int kLibraryRecords = 32;

std::string CalendarDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 16> text{};
    const size_t n = std::strftime(text.data(), text.size(), "%y-%m-%d", &local);
    return std::string(text.data(), n);
}

std::atomic<transfer::DateText> g_dateText{nullptr};

std::string Today() {
    const transfer::DateText source = g_dateText;
    return source ? source() : CalendarDate();
}

ui::Control MainItem(int id) { return app::MainWindow().Item(id); }

bool LinkMissing() {
    if (g_SerialPort.IsOpen() || g_NetworkMode) return false;
    ui::MessageBox(kNoPort);
    return true;
}

bool HighSpeedChosen() { return MainItem(MainWindowState::kLowSpeedRadio).Check() != 1; }

uint8_t RequestModel() {
    const auto lock = LockFrames();
    return g_RequestFrame[block::kRequestModel];
}

// The name a backup proposes: the model's name (an unknown model leaves the
// text the path last held), the kind of data, the date.
std::string DefaultBackupName(const char* what) {
    std::string name = g_TransferFilePath;
    models::SerialNameInto(RequestModel(), name);
    return name + what + Today() + ".kvr";
}

// The watch thread appends to g_TransferFile and reads the transfer state
// while it handles replies: a transfer start holds it at the top of a pass
// while it ends an earlier transfer, opens its file and sets its state, as
// "断开" does, and lets it go on afterwards. A thread that was not running
// (no port open, or the network link) is left as it was.
class WatchThreadHeld {
public:
    WatchThreadHeld() : running_(g_SerialWatchThread.Created() && !g_SerialWatchThread.PauseRequested()) {
        if (running_) g_ComLink.PauseWatch();
    }
    ~WatchThreadHeld() {
        if (running_) g_SerialWatchThread.Resume();
    }
    WatchThreadHeld(const WatchThreadHeld&) = delete;
    WatchThreadHeld& operator=(const WatchThreadHeld&) = delete;

private:
    bool running_;
};

// A transfer holds g_TransferFile from its start to its end or failure,
// also while it waits for a speed reply that does not come. Another start
// meanwhile is refused and changes nothing of it while the controller still
// takes part (transfer::TransferAlive): the box comes once the watch thread
// goes on, so that the running transfer's replies and timers see no gap. A
// transfer silent for longer is given up as "断开" gives it up, and the start
// goes on.
bool RefusedForRunningTransfer() {
    bool running = false;
    {
        const WatchThreadHeld held;
        running = transfer::TransferAlive();
        if (!running && g_TransferFile.is_open()) transfer::AbandonAtNormalSpeed();
    }
    if (running) ui::MessageBox(kTransferRunning, kCaptionNotice);
    return running;
}

// What an ended transfer left behind (the older editors' flags until the
// normal speed's reply, a speed request's code) ends as a disconnect ends
// it, so the new transfer's replies meet none of it.
void EndLeftoverTransfer() { transfer::Abandon(); }

// A path that names no regular file is refused before it is opened, by the
// backups and the loads alike.
bool CreateTransferFile(const std::string& path) {
    g_TransferFile.clear();
    const transfer::Opening opening = transfer::OpenRegularFile(
        g_TransferFile, path, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    if (opening != transfer::Opening::Opened) {
        g_TransferFile.clear();
        ui::MessageBox(opening == transfer::Opening::NotAFile ? kCannotOpen : kCannotCreate, kCaptionNotice);
        return false;
    }
    g_TransferFilePath = path;
    g_TransferFileClosed = 0;
    return true;
}

bool OpenTransferFile(const std::string& path) {
    g_TransferFile.clear();
    if (transfer::OpenRegularFile(g_TransferFile, path, std::ios::in | std::ios::binary) != transfer::Opening::Opened) {
        g_TransferFile.clear();
        ui::MessageBox(kCannotOpen, kCaptionNotice);
        return false;
    }
    g_TransferFilePath = path;
    g_TransferFileClosed = 0;
    transfer::NoteLoadFile();
    return true;
}

// A file the load will not take: closed, nothing sent.
void RefuseFile(const char* text, const char* caption) {
    g_TransferFile.close();
    g_TransferFile.clear();
    g_TransferFileClosed = 1;
    MainItem(MainWindowState::kStatusText).Show(false);
    MainItem(MainWindowState::kProgressBar).Show(false);
    ui::MessageBox(text, caption);
}

// Puts the first record of the load into g_BlockRecord and shows its
// progress.
void TakeFirstRecord() {
    MainItem(MainWindowState::kProgressBar).Show(true);
    transfer::ReadRecord(g_TransferFile);
    uint8_t blockHigh = 0;
    {
        const auto lock = LockFrames();
        blockHigh = g_BlockRecord[block::kBlockHigh];
    }
    MainItem(MainWindowState::kProgressBar).SetPos(blockHigh);
}

void StartBackup(const char* what, const char* defaultExt, bool effectLights) {
    if (LinkMissing() || RefusedForRunningTransfer()) return;
    const auto path = transfer::ChooseFile(transfer::FileChoice::Save, defaultExt, DefaultBackupName(what));
    if (!path) return;
    const WatchThreadHeld held;
    EndLeftoverTransfer();
    if (!CreateTransferFile(*path)) return;
    if (effectLights) {
        // The radios stay as they are.
        const auto lock = LockFrames();
        g_RequestFrame[block::kRequestCommand] = CMD_CONFIG_BACKUP_START;
        g_RequestFrame[block::kRequestModel] = g_DeviceModel;
        g_RequestFrame[block::kRequestKind] = BLOCK_KIND_EFFECT_LIBRARY;
    } else {
        {
            const auto lock = LockFrames();
            g_RequestFrame[block::kRequestCommand] = CMD_CONFIG_BACKUP_START;
            g_RequestFrame[block::kRequestKind] = BLOCK_KIND_LIGHTS;
        }
        MainItem(MainWindowState::kLoadAllRadio).SetCheck(1);
        for (int id :
             {MainWindowState::kLoadLightsRadio, MainWindowState::kLoadAirconRadio, MainWindowState::kLoadCentralRadio})
            MainItem(id).SetCheck(0);
    }
    g_PendingRequest = PENDING_BACKUP;
    params::SendSpeedRequest(HighSpeedChosen(), true, true);
}

// The load-part radios, the first checked one in this order.
struct LoadPart {
    int radio;
    uint8_t kind;
    int lightsOnly, centralOnly, all;
};
constexpr LoadPart kLoadParts[] = {
    {MainWindowState::kLoadLightsRadio, BLOCK_KIND_LIGHTS, 1, 0, 0},
    {MainWindowState::kLoadAirconRadio, BLOCK_KIND_AIRCON, 0, 0, 0},
    {MainWindowState::kLoadCentralRadio, BLOCK_KIND_CENTRAL, 0, 1, 0},
    {MainWindowState::kLoadAllRadio, BLOCK_KIND_LIGHTS, 0, 0, 1},
};

const LoadPart* CheckedLoadPart() {
    for (const LoadPart& part : kLoadParts) {
        if (MainItem(part.radio).Check() == 1) return &part;
    }
    return nullptr;
}

bool AskBeforeLoad() { return ui::MessageBox(kLoadQuestion, kLoadQuestionCaption, ui::MB_OKCANCEL) == ui::IDOK; }

void ZeroBlockRecord() {
    const auto lock = LockFrames();
    g_BlockRecord.fill(0);
}

// The records of the older 72-byte format: the older acknowledgements send
// them once the controller has answered with an older speed.
bool PrepareOlderLoad(const LoadPart& part) {
    if (!legacy::IsOlderBackupFile(g_TransferFile, g_DeviceModel)) {
        RefuseFile(kWrongFile, kCaptionNotice);
        return false;
    }
    if (!part.all && !legacy::HasRecordOfKind(g_TransferFile, part.kind)) {
        RefuseFile(kKindMissing, kCaptionNotice);
        return false;
    }
    // A controller that answers with a block-transfer speed gets no record of
    // an earlier transfer: this file holds none it could take.
    ZeroBlockRecord();
    MainItem(MainWindowState::kProgressBar).Show(true);
    MainItem(MainWindowState::kProgressBar).SetPos(0);
    return true;
}

bool PrepareBlockLoad(const LoadPart& part) {
    if (!transfer::SeekRecord(g_TransferFile, block::kTypeByte, part.kind)) {
        RefuseFile(kKindMissing, kCaptionNotice);
        return false;
    }
    TakeFirstRecord();
    return true;
}

bool IsSceneSource(int source) {
    return source == transfer::kSceneLibrarySource || source == transfer::kOldSceneLibrarySource;
}
bool IsOlderSource(int source) {
    return source == transfer::kOldSceneLibrarySource || source == transfer::kOldVoiceLibrarySource;
}

std::optional<int> FirstLibraryBlock(int source, int mode) {
    if (IsSceneSource(source) && mode >= 1 && mode <= 16) return transfer::SceneLibraryWindow(mode).first;
    if (!IsSceneSource(source) && mode >= 1 && mode <= 8) return transfer::VoiceLibraryWindow(mode).first;
    return std::nullopt;
}

void SetLibraryMode(int source, int mode) {
    if (IsSceneSource(source))
        g_SceneLibraryMode = mode;
    else if (source == transfer::kOldVoiceLibrarySource)
        g_OldVoiceLibraryMode = mode;
    else
        g_VoiceLibraryMode = mode;
}

// Which editor runs the transfer: the library editors by their source, the
// older ones by their own two flags each.
void MarkLibraryTransfer(int source, bool backup) {
    if (!IsOlderSource(source)) {
        (backup ? g_LibraryBackupSource : g_LibraryLoadSource) = source;
        return;
    }
    const bool scene = source == transfer::kOldSceneLibrarySource;
    if (backup)
        (scene ? g_OldSceneBackupActive : g_OldVoiceBackupActive) = 1;
    else
        (scene ? g_OldSceneLoadActive : g_OldVoiceLoadActive) = 1;
}

// The editor's buttons disabled and its status shown; the block text too
// unless it waits for the first block.
void ShowEditorTransfer(const transfer::stream::EditorControls& editor, const char* status, bool blockText) {
    editor.dialog->Item(editor.backupButton).Enable(false);
    editor.dialog->Item(editor.loadButton).Enable(false);
    editor.dialog->Item(editor.statusText).SetText(status);
    editor.dialog->Item(editor.statusText).Show(true);
    if (blockText) editor.dialog->Item(editor.blockText).Show(true);
}

}  // namespace

// --- the main window's transfers -----------------------------------------------------

namespace transfer {

void BackupConfig() { StartBackup(kConfigName, "kvr", false); }

void BackupEffectLights() { StartBackup(kEffectLightName, "*.kvr", true); }

void LoadConfig(ui::Dialog& window) {
    if (LinkMissing() || RefusedForRunningTransfer() || !AskBeforeLoad()) return;
    {
        const WatchThreadHeld held;
        EndLeftoverTransfer();
    }
    const auto path = transfer::ChooseFile(transfer::FileChoice::OpenMany, "*.kvr", "");
    if (!path) return;
    const WatchThreadHeld held;
    if (!OpenTransferFile(*path)) return;
    const LoadPart* part = CheckedLoadPart();
    {
        const auto lock = LockFrames();
        g_RequestFrame[block::kRequestKind] = part ? part->kind : kNoLoadPartKind;
    }
    if (transfer::FileLength(g_TransferFile) == 0) {
        RefuseFile(kEmptyFile, kCaptionNotice);
        return;
    }
    if (!part) {
        RefuseFile(kNoLoadPart, kCaptionNotice);
        return;
    }
    window.Item(MainWindowState::kStatusText).Show(true);
    const bool prepared =
        legacy::LooksLikeOlderBackup(g_TransferFile) ? PrepareOlderLoad(*part) : PrepareBlockLoad(*part);
    if (!prepared) return;
    window.Item(MainWindowState::kStatusText).SetText(kLoadingConfig);
    g_LoadLightsOnly = part->lightsOnly;
    g_LoadCentralOnly = part->centralOnly;
    g_LoadAll = part->all;
    // Before the request: its answer may come at once.
    g_PendingRequest = PENDING_LOAD;
    params::SendSpeedRequest(HighSpeedChosen(), false, true);
}

void LoadEffectLights(ui::Dialog& window) {
    if (LinkMissing() || RefusedForRunningTransfer() || !AskBeforeLoad()) return;
    const auto path = transfer::ChooseFile(transfer::FileChoice::OpenMany, "*.kvr", "");
    if (!path) return;
    const WatchThreadHeld held;
    EndLeftoverTransfer();
    if (!OpenTransferFile(*path)) return;
    {
        const auto lock = LockFrames();
        g_RequestFrame[block::kRequestKind] = BLOCK_KIND_EFFECT_LIBRARY;
    }
    window.Item(MainWindowState::kStatusText).Show(true);
    const std::streamoff length = transfer::FileLength(g_TransferFile);
    if (length == 0) {
        RefuseFile(kEmptyFile, kCaptionNotice);
        return;
    }
    if (length == static_cast<std::streamoff>(LIBRARY_FILE_SIZE)) {
        RefuseFile(kWrongFile, kCaptionNotice);
        return;
    }
    if (transfer::RecordByte(g_TransferFile, 0, block::kTypeByte, BLOCK_RECORD_SIZE) != BLOCK_KIND_EFFECT_LIBRARY) {
        RefuseFile(kNotEffectLightFile, "");
        return;
    }
    g_TransferFile.seekg(0);
    TakeFirstRecord();
    window.Item(MainWindowState::kStatusText).SetText(kLoadingConfig);
    g_PendingRequest = PENDING_LOAD;
    params::SendSpeedRequest(HighSpeedChosen(), false, false);
    window.Item(MainWindowState::kLoadEffectLightsButton).Enable(false);
}

}  // namespace transfer

// --- the library editors' transfers ------------------------------------------------

namespace transfer {

std::optional<std::string> ChooseFile(FileChoice kind, const std::string& defaultExt, const std::string& defaultName) {
    const bool open = kind != FileChoice::Save;
    ui::FileDialogRequest request;
    request.open = open;
    request.defaultExt = defaultExt;
    request.defaultName = defaultName;
    request.filter = open ? kLoadFilter : kBackupFilter;
    request.flags = ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT;
    if (kind == FileChoice::OpenMany) request.flags |= ui::OFN_ALLOWMULTISELECT;
    const auto chosen = ui::FileDialog(request);
    if (!chosen || chosen->empty() || chosen->front().empty()) return std::nullopt;
    return chosen->front();
}

void SetDateText(DateText source) { g_dateText = source; }

bool StartLibraryBackup(int source, int mode, const std::string& path) {
    const std::optional<transfer::stream::EditorControls> editor = transfer::stream::EditorOf(source);
    const std::optional<int> first = FirstLibraryBlock(source, mode);
    if (!editor || !first || LinkMissing() || RefusedForRunningTransfer()) return false;
    const WatchThreadHeld held;
    EndLeftoverTransfer();
    if (!CreateTransferFile(path)) return false;
    MarkLibraryTransfer(source, true);
    SetLibraryMode(source, mode);
    ShowEditorTransfer(*editor, kLibraryBackingUp, true);
    PrepareLibraryRequest(IsOlderSource(source) ? CMD_CONFIG_BLOCK_READ : CMD_LIB_BLOCK_READ, *first);
    params::SendSpeedRequest(g_HighSpeed != 0, true, true);
    return true;
}

bool StartLibraryLoad(int source, int mode, const std::string& path) {
    const std::optional<transfer::stream::EditorControls> editor = transfer::stream::EditorOf(source);
    const std::optional<int> first = FirstLibraryBlock(source, mode);
    if (!editor || !first || LinkMissing() || RefusedForRunningTransfer()) return false;
    const WatchThreadHeld held;
    EndLeftoverTransfer();
    if (!OpenTransferFile(path)) return false;
    const std::streamoff length = FileLength(g_TransferFile);
    if (length == 0) {
        RefuseFile(kEmptyFile, kCaptionNotice);
        return false;
    }
    if (length != static_cast<std::streamoff>(LIBRARY_FILE_SIZE) ||
        !SeekRecord(g_TransferFile, block::kTypeByte, BLOCK_KIND_EFFECT_LIBRARY) || !ReadRecord(g_TransferFile)) {
        RefuseFile(kWrongFile, kCaptionNotice);
        return false;
    }
    static_assert(LIBRARY_FILE_SIZE == kLibraryRecords * BLOCK_RECORD_SIZE);
    MarkLibraryTransfer(source, false);
    SetLibraryMode(source, mode);
    // The voice editors show their block text with the first acknowledgement.
    ShowEditorTransfer(*editor, kLibraryLoading, IsSceneSource(source));
    {
        // The mode goes into the target mode's window, whichever mode the
        // file was backed up from, and as a library block (a configuration
        // block from the older editors) whatever direction the file's
        // record carries: the controller acknowledges in that direction.
        const auto lock = LockFrames();
        g_BlockRecord[block::kKindByte] = IsOlderSource(source) ? CMD_CONFIG_BLOCK_WRITE : CMD_LIB_BLOCK_WRITE;
        g_BlockRecord[block::kBlockHigh] = static_cast<uint8_t>(*first >> 8);
        g_BlockRecord[block::kBlockLow] = static_cast<uint8_t>(*first & 0xFF);
    }
    params::SendSpeedRequest(g_HighSpeed != 0, true, true);
    return true;
}

}  // namespace transfer
