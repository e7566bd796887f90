#include "fuzz/FuzzSession.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <optional>

#include "app/CKovra.h"
#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/time/Clock.h"
#include "replies/BlockTransfer.h"
#include "replies/FixtureLibrary.h"
#include "replies/LegacyTransfer.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "voice/CVoiceProg.h"

namespace fuzz {

namespace {

constexpr int kMainWindow = 102;

ui::test::Driver* g_driver = nullptr;
// A new one for every input: a virtual clock keeps every pause it was
// asked for.
std::optional<platform::VirtualClock> g_clock;
std::string g_folder;

bool KeepPriority() { return true; }

void RemoveFolder() {
    if (g_folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
    g_folder.clear();
}

// Every input of the loads writes its file: in memory where the machine
// has a place for it, unless TMPDIR names a folder (an input that ends the
// program leaves the folder behind).
std::string MakeFolder() {
    std::error_code ignored;
    const char* tmpdir = std::getenv("TMPDIR");
    const std::filesystem::path base = tmpdir && *tmpdir ? std::filesystem::path(tmpdir)
                                       : std::filesystem::is_directory("/dev/shm", ignored)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "velmora-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

void EnsurePages() {
    for (ui::Dialog* page :
         std::initializer_list<ui::Dialog*>{&g_SceneTabDlg, &g_CentralTabDlg, &g_VoiceProgDlg, &g_AirConTabDlg,
                                            &g_StaticSetDlg, &g_DeviceInfoTabDlg, &g_KovraDlg}) {
        if (!page->HasWindow()) page->CreateChild(g_MainDlg, CVelmoraDlg::kTabControl);
    }
}

template <size_t N>
void Zero(std::array<uint8_t, N>& frame) {
    frame.fill(0);
}

void ClearFrames() {
    const auto lock = LockFrames();
    Zero(g_RequestFrame);
    Zero(g_CommandFrame10);
    Zero(g_SystemParamFrame);
    Zero(g_CommandFrame20);
    Zero(g_CodeTableFrame);
    Zero(g_ChannelEnableFrame);
    Zero(g_SceneEffectFrame);
    Zero(g_LightStepFrame);
    Zero(g_DataFrame64);
    Zero(g_DimmingLimitFrame);
    Zero(g_StepEchoFrame);
    Zero(g_SceneCopyFrame);
    Zero(g_IrCodeBlockFrame);
    Zero(g_LegacyConfigRecord);
    Zero(g_ProgramFrame);
    Zero(g_UpperLimitFrame);
    Zero(g_RdmFrame);
    Zero(g_AirconFrame);
    Zero(g_SceneRecallFrame);
    Zero(g_CentralTestFrame);
    Zero(g_BlockRecord);
}

bool TransferUnderWay() {
    const int pending = g_PendingRequest;
    return g_TransferFile.is_open() || pending == PENDING_BACKUP || pending == PENDING_LOAD ||
           pending == PENDING_LOAD_LAST || g_LoadActive != 0 || g_LibraryBackupSource != 0 ||
           g_LibraryLoadSource != 0 || g_LegacyRecordCount != 0;
}

// Written only when it changes: every write queues a refresh of the view.
void SetCheck(int radio, int check) {
    ui::Control control = g_MainDlg.Item(radio);
    if (control.Check() != check) control.SetCheck(check);
}

}  // namespace

int RunInMainWindow(const std::function<int()>& work) {
    ui::test::Driver driver;
    g_driver = &driver;
    resources::RegisterTemplates();
    app::SetPriorityRaiser(KeepPriority);
    g_folder = MakeFolder();
    // libFuzzer ends the process with exit() from inside `work`.
    std::atexit(RemoveFolder);
    // No port is ever listed, and none is opened: the watch thread stays
    // suspended and the dispatcher runs on this thread only.
    g_ComLink.SetPortDirectory(g_folder);

    int result = 0;
    driver.OnModal(kMainWindow, [&](ui::Dialog& dlg) {
        EnsurePages();
        driver.Pump();
        result = work();
        dlg.EndDialog(ui::IDCANCEL);
    });
    g_MainDlg.DoModal();
    app::StopWorkerThreads();
    platform::SetClock(nullptr);
    g_driver = nullptr;
    RemoveFolder();
    return result;
}

ui::test::Driver& Driver() { return *g_driver; }

void StartInput() {
    platform::SetClock(nullptr);
    g_clock.emplace();
    platform::SetClock(&*g_clock);

    // Abandoned as the disconnect abandons it; writing its controls costs
    // every input a refresh of each, so only when something is under way.
    if (TransferUnderWay()) transfer::Abandon();
    legacy::ForgetLoad();
    replies::ForgetCutOffReply();
    for (std::atomic<int>* flag :
         {&g_Connected, &g_ReadLibraryOnConnect, &g_LibraryReadActive, &g_LibraryBlock, &g_FixtureRestoreActive,
          &g_FixtureRow, &g_FixtureEditMode, &g_RestoreRetryCount, &g_NetworkMode, &g_AirconStatusShown,
          &g_SceneLibraryMode, &g_VoiceLibraryMode, &g_OldVoiceLibraryMode, &g_ShakeMicInterval, &g_ShakeMicHold,
          &g_DmxSource, &g_CheerSwitch, &g_BooSwitch})
        *flag = 0;
    g_PendingRequest = PENDING_NONE;
    g_LibraryRequestTick = platform::TickStamp{};
    g_RestoreRecordTick = platform::TickStamp{};
    g_DeviceModel = 0;
    g_HasEffectLights = 1;
    g_HighSpeed = 1;
    g_StaticSetDlg.m_BaudIndex = CStaticSetDialog::kBaud9600;
    ClearFrames();
    {
        std::lock_guard lock(g_DeviceRecordsMutex);
        for (DeviceRecord& r : g_DeviceRecords) r.fill(0);
    }
    {
        std::lock_guard lock(g_FixtureArraysMutex);
        g_FixtureNames.clear();
        g_FixtureStartAddresses.clear();
        g_FixtureChannelCounts.clear();
    }
    g_TransferFilePath.clear();
    g_MainDlg.SetSerialModelText("");
    g_MainDlg.SetNetworkModelText("");

    // The controls the handlers read, as the start-up leaves them.
    ui::Control devices = g_MainDlg.Item(CVelmoraDlg::kDeviceList);
    if (devices.Count() != 0) devices.ResetContent();
    for (int radio : {CVelmoraDlg::kLoadLightsRadio, CVelmoraDlg::kLoadAirconRadio, CVelmoraDlg::kLoadCentralRadio,
                      CVelmoraDlg::kLoadAllRadio})
        SetCheck(radio, radio == CVelmoraDlg::kLoadAllRadio ? 1 : 0);
    SetCheck(CVelmoraDlg::kHighSpeedRadio, 1);
    SetCheck(CVelmoraDlg::kLowSpeedRadio, 0);
    EndInput();
}

void EndInput() {
    g_driver->Pump();
    g_driver->ClearBoxes();
    g_driver->ClearFileDialogs();
}

std::string PathOf(const std::string& name) { return g_folder + "/" + name; }

bool WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
    // Kept open: every input of the loads rewrites the same file.
    static std::string openPath;
    static int fd = -1;
    if (path != openPath) {
        if (fd >= 0) ::close(fd);
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        openPath = fd >= 0 ? path : std::string();
    }
    if (fd < 0) return false;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

}  // namespace fuzz
