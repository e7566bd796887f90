#include "app/CVelmoraDlg.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CAboutDlg.h"
#include "app/CKovra.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "climate/AirConditionerControl.h"
#include "climate/AirconFrames.h"
#include "climate/CCenterControl.h"
#include "climate/CentralFrames.h"
#include "climate/Dialog2.h"
#include "climate/Dialog4.h"
#include "link/ComLink.h"
#include "link/ConnectionFrames.h"
#include "link/ControllerState.h"
#include "link/DeviceModels.h"
#include "link/Protocol.h"
#include "link/TransferState.h"
#include "platform/text/Gbk.h"
#include "platform/time/Clock.h"
#include "presenters/LightFunction.h"
#include "replies/BlockTransfer.h"
#include "replies/ConfigTransfer.h"
#include "replies/FixtureLibrary.h"
#include "replies/NetworkThreads.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "replies/SystemParams.h"
#include "resources/ResourceIds.h"
#include "resources/Strings.h"
#include "scenes/Dialog1.h"
#include "scenes/SceneFrames.h"
#include "settings/CStaticSetDialog.h"
#include "settings/Dialog11.h"
#include "settings/SettingsFrames.h"
#include "voice/CVoiceProg.h"
#include "voice/ProgramFrames.h"

namespace {

using enum CVelmoraDlg::ControlId;

constexpr const char* kConnectText = "连接";
constexpr const char* kDisconnectText = "断开";

// The controls that need a controller: disabled when the window opens and
// after a disconnect, enabled by the replies that follow a connect.
constexpr int kLinkControls[] = {
    kLoadLightsRadio, kLoadAirconRadio,  kLoadCentralRadio,   kLoadAllRadio,           kHighSpeedRadio,
    kLowSpeedRadio,   kLoadConfigButton, kBackupConfigButton, kLoadEffectLightsButton, kBackupEffectLightsButton,
    kAllOnButton,     kAllOffButton,
};
// What a network connect disables and its disconnect enables again.
constexpr int kNetworkLockedControls[] = {
    kLoadConfigButton, kBackupConfigButton,  kLoadEffectLightsButton, kBackupEffectLightsButton,
    kLoadLightsRadio,  kLoadAirconRadio,     kLoadCentralRadio,       kLoadAllRadio,
    kPortList,         kSerialConnectButton, kHighSpeedRadio,         kLowSpeedRadio,
};
// What a disconnect gives back to the user: the ways to connect again.
constexpr int kConnectControls[] = {kPortList, kDeviceList, kNetworkConnectButton, kSerialConnectButton};

constexpr int kFixtureRows = 30;

// The bytes a disconnect of the receive buffer clears.
constexpr size_t kRxClearedOnDisconnect = 612;

void SetSpeedCode(int highSpeed, uint8_t code) {
    g_HighSpeed = highSpeed;
    // Nothing is sent: the next transfer sends the frame with this code.
    params::KeepTransferSpeedCode(code);
}

// The 36 scene buttons and "调光设置", which comes on only where the model has
// it; the scene names stay as they are.
void EnableSceneAndDimmingButtons(bool on) {
    for (int id : Dialog1::kSceneButtons) g_SceneTabDlg.Item(id).Enable(on);
    if (!on || models::DimmingWithSceneButtons(g_DeviceModel)) g_SceneTabDlg.Item(Dialog1::kDimmingButton).Enable(on);
}

// --- what a tab sends when it is shown --------------------------------------------

// Step 1 of voice mode 1.
void RequestVoiceProgram() { voice::RequestTabOpening(); }

// The air-conditioner parameters.
void RequestAirconParameters() {
    platform::Sleep(CVelmoraDlg::kAirconRequestPauseMs);
    aircon::SendReadParameters();
}

// The codes of the central-control command chosen on the page; nothing
// while the command list has no selection.
void RequestCentralGroup() {
    g_CentralTabDlg.Item(Dialog4::kCheerBooButton).Enable(g_DmxSource != 0);
    central::RequestCodes(g_CentralTabDlg.Item(Dialog4::kCommandList).CurSel());
}

// The fixture list from what the fixture-library read stored, then the DMX
// timing. A page the controller has not reported shows an empty row.
void ShowFixtureList() {
    ui::Control list = g_StaticSetDlg.Item(CStaticSetDialog::kFixtureList);
    list.DeleteAllItems();
    if (g_NetworkMode) {
        ui::MessageBox("串口未连接!");
        return;
    }
    ui::Control reset = g_StaticSetDlg.Item(CStaticSetDialog::kResetLibraryButton);
    if (!g_Connected) {
        reset.Enable(false);
        return;
    }
    reset.Enable(true);
    platform::Sleep(CVelmoraDlg::kFixtureListPauseMs);
    // A page the controller has not reported (a read that did not finish)
    // shows blanks.
    for (int page = 1; page <= kFixtureRows; ++page) {
        list.InsertItem(-1, std::to_string(page));
        const fixtures::Entry entry = fixtures::EntryOfPage(page).value_or(fixtures::Entry{});
        g_LightFunction.SetFixtureRowTexts(page - 1, entry.name, entry.start, entry.count);
    }
    settings::SendDmxTimingQuery();
}

// All five device-information items; each comes back as a reply of its own.
void RequestDeviceInfo() {
    for (int id : Dialog11::kInfoLines) g_DeviceInfoTabDlg.Item(id).SetText("");
    settings::RequestDeviceInfo(g_NetworkMode != 0);
}

// --- the seven pages --------------------------------------------------------------

// A page's place in the tab control's client area of width W and height H:
// left, top, W - widthLess, H - heightLess, in pixels.
struct TabPage {
    const char* text;
    ui::Dialog* page;
    int left, top, widthLess, heightLess;
    void (*onShow)();  // what the tab sends when shown; nullptr: nothing
};

// In tab order.
const TabPage kTabPages[] = {
    {"场景编程", &g_SceneTabDlg, 13, 25, 21, 33, nullptr},
    {"声控编程", &g_VoiceProgDlg, 8, 25, 16, 33, RequestVoiceProgram},
    {"空调编程", &g_AirConTabDlg, 13, 45, 21, 61, RequestAirconParameters},
    {"中控编程", &g_CentralTabDlg, 8, 35, 21, 51, RequestCentralGroup},
    {"全局设置", &g_StaticSetDlg, 8, 35, 21, 51, ShowFixtureList},
    {"设备信息", &g_DeviceInfoTabDlg, -2, 65, 19, 89, RequestDeviceInfo},
    {"关  于", &g_KovraDlg, -2, 35, 27, 67, nullptr},
};
// The pages are created in this order (tab numbers), not in tab order.
constexpr int kPageCreationOrder[] = {0, 3, 1, 2, 4, 5, 6};

void ShowOnlyPage(int tab) {
    for (int i = 0; i < static_cast<int>(std::size(kTabPages)); ++i) kTabPages[i].page->ShowWindow(i == tab);
}

std::atomic<app::PriorityRaiser> g_priorityRaiser{nullptr};

}  // namespace

// --- the window -------------------------------------------------------------------

const ui::Dialog::Entry<CVelmoraDlg> CVelmoraDlg::kMessageMap[] = {
    {ui::Notify::TabSelChange, kTabControl, &CVelmoraDlg::OnTabSelChange},
    {ui::Notify::Clicked, kSerialConnectButton, &CVelmoraDlg::OnConnectSerial},
    {ui::Notify::Clicked, kRestartButton, &CVelmoraDlg::OnRestartDevice},
    {ui::Notify::Clicked, kAllOnButton, &CVelmoraDlg::OnAllOn},
    {ui::Notify::Clicked, kAllOffButton, &CVelmoraDlg::OnAllOff},
    {ui::Notify::Clicked, kHighSpeedRadio, &CVelmoraDlg::OnHighSpeed},
    {ui::Notify::Clicked, kLowSpeedRadio, &CVelmoraDlg::OnLowSpeed},
    {ui::Notify::Clicked, kBackupConfigButton, &CVelmoraDlg::OnBackupConfig},
    {ui::Notify::Clicked, kLoadConfigButton, &CVelmoraDlg::OnLoadConfig},
    {ui::Notify::Clicked, kBackupEffectLightsButton, &CVelmoraDlg::OnBackupEffectLights},
    {ui::Notify::Clicked, kLoadEffectLightsButton, &CVelmoraDlg::OnLoadEffectLights},
    // kNetworkConnectButton has no row: its command reaches nothing.
    {ui::Notify::SelChange, kDeviceList, &CVelmoraDlg::OnDeviceSelChange},
};

CVelmoraDlg::CVelmoraDlg() : MainWindowState(resources::kMainDialog) {
    // The main window is built before the application object and must not
    // need it; it only puts the link and transfer state to its start.
    g_ReadLibraryOnConnect = 1;
    g_Connected = 0;
    g_AirconStatusShown = 0;
    g_LoadAll = 0;
    g_LoadCentralOnly = 0;
    g_LibraryLoadSource = 0;
    g_LibraryReadActive = 0;
    g_RetryCount = 0;
    g_ExitRequested = 0;
    UseMessageMap<CVelmoraDlg>(kMessageMap);
}

bool CVelmoraDlg::OnInitDialog() {
    const std::string_view aboutText = resources::LoadString(resources::kAboutMenuText);
    if (!aboutText.empty()) {
        AppendSystemMenuSeparator();
        AppendSystemMenuItem(kAboutCommand, aboutText);
    }
    g_AirconStatusShown = 0;
    g_Connected = 0;
    SetIcon(resources::kMainIcon);
    g_ExitRequested = 0;
    SetWindowText(g_ProductName);
    ui::SetApplicationTitle(g_ProductName);

    std::vector<std::string> ports;
    g_ComLink.ListSerialPorts(ports);
    // Without any port there is no name, and "连接" reports that the port
    // cannot be opened.
    {
        std::lock_guard lock(m_DataMutex);
        m_PortName = ports.empty() ? std::string() : ports.front();
    }
    ui::Control portList = Item(kPortList);
    for (const std::string& port : ports) portList.AddString(port);

    for (int id : kLinkControls) Item(id).Enable(false);

    CreateSerialWatchThread(*this);
    CreateNetworkThreads(Item(kDeviceList));

    UpdateData(false);

    Item(kHighSpeedRadio).SetCheck(1);
    SetSpeedCode(1, SPEED_CODE_HIGH);

    ui::Control tabs = Item(kTabControl);
    for (const TabPage& tab : kTabPages) tabs.AddString(tab.text);
    CreatePages();
    tabs.SetCurSel(0);

    ui::Control progress = Item(kProgressBar);
    progress.Show(false);
    progress.SetRange(0, 100);

    Item(kLoadAllRadio).SetCheck(1);

    g_CenterControl.DisableCodeControls();
    g_LightFunction.DisableVoiceProgramControls(LightFunction::Pause::None);
    g_AirConditionerControl.DisableAcPage();
    g_LightFunction.DisableSceneButtonsAndNames();
    g_LightFunction.DisableGlobalSettingsControls();

    Item(kRestartButton).Enable(false);

    return app::RaiseProcessPriority();
}

void CVelmoraDlg::CreatePages() {
    const ui::Rect client = Item(kTabControl).PixelRect();
    const int w = client.width, h = client.height;
    for (int tab : kPageCreationOrder) {
        const TabPage& p = kTabPages[tab];
        p.page->CreateChild(*this, kTabControl);
        p.page->MoveWindow({p.left, p.top, w - p.widthLess, h - p.heightLess});
    }
    ShowOnlyPage(0);
}

MainWindowState& app::MainWindow() { return g_MainDlg; }

void app::ShowScenePage() {
    g_MainDlg.Item(CVelmoraDlg::kTabControl).SetCurSel(0);
    ShowOnlyPage(0);
    g_MainDlg.Item(CVelmoraDlg::kTabControl).SetCurSel(0);
}

// --- connect and disconnect --------------------------------------------------------

void CVelmoraDlg::OnConnectSerial() {
    if (Item(kSerialConnectButton).Text() == kConnectText) {
        Connect();
    } else {
        Disconnect();
    }
}

void CVelmoraDlg::Connect() {
    // A port still open from an attempt nobody answered. Closing it drops
    // whatever is still queued either way.
    if (g_PortOpen) {
        g_ComLink.ClosePort();
        g_PortOpen = 0;
    }
    replies::ForgetCutOffReply();
    params::ForgetReportedSpeed();
    g_WatchLoopCount = 0;
    g_ReplyCount = 0;
    g_PendingRequest = PENDING_NONE;
    g_NetworkMode = 0;
    app::CreateWaitBoxThread();
    {
        std::lock_guard lock(m_DataMutex);
        m_PortName = Item(kPortList).Text();
    }
    if (!g_ComLink.OpenPort(m_PortName)) return;  // the link has said so
    // The request buffer keeps the connect frame, so the requests that follow
    // carry its parameter bytes.
    connection::SendConnect();
    g_StaticSetDlg.m_BaudIndex = CStaticSetDialog::kBaud4800;
    UpdateData(false);
    g_ComLink.ClearTransmit();
    // The button turns into "断开" when the controller answers.
}

void CVelmoraDlg::Disconnect() {
    g_ReadLibraryOnConnect = 0;
    g_Connected = 0;
    g_PortOpen = 0;
    // Nothing the controller still answers is handled after "断开": a read,
    // a restore or a transfer under way ends here, and a controller left at
    // a transfer speed is sent back to its normal speed first, so that the
    // next connect finds it.
    g_ComLink.PauseWatch();
    // A reply handled in the watch thread's last pass may have set them
    // again (a late connect reply): the thread is paused now, they stay.
    g_ReadLibraryOnConnect = 0;
    g_Connected = 0;
    g_PortOpen = 0;
    transfer::AbandonAtNormalSpeed();
    fixtures::Abandon();
    replies::ForgetCutOffReply();
    params::ForgetReportedSpeed();
    connection::SendDisconnect();
    platform::Sleep(kDisconnectPauseMs);
    g_ComLink.ClosePort();

    SetSerialModelText({});
    UpdateData(false);

    g_CenterControl.DisableCodeControls();
    g_LightFunction.DisableVoiceProgramControls();
    g_AirConditionerControl.DisableAcPage();
    g_LightFunction.DisableSceneButtonsAndNames();

    // The watch thread is paused: nothing else touches the buffer now.
    std::fill_n(g_RxBuffer.begin(), kRxClearedOnDisconnect, uint8_t{0});

    for (int id : kConnectControls) Item(id).Enable(true);
    Item(kRestartButton).Enable(false);
    for (int id : kLinkControls) Item(id).Enable(false);
    Item(kSerialConnectButton).SetText(kConnectText);
}

// --- replies and transfers ----------------------------------------------------------

void CVelmoraDlg::DispatchReplies() { replies::Dispatch(); }

void CVelmoraDlg::OnBackupConfig() {
    KillTimer(kNetworkProbeTimer);
    transfer::BackupConfig();
}

void CVelmoraDlg::OnBackupEffectLights() { transfer::BackupEffectLights(); }

void CVelmoraDlg::OnLoadConfig() { transfer::LoadConfig(*this); }

void CVelmoraDlg::OnLoadEffectLights() { transfer::LoadEffectLights(*this); }

// --- the network link ----------------------------------------------------------------

void CVelmoraDlg::OnConnectNetwork() {
    if (Item(kNetworkConnectButton).Text() == kConnectText) {
        g_WatchLoopCount = 0;
        g_ReplyCount = 0;
        g_PendingRequest = PENDING_NONE;
        g_NetworkMode = 1;
        // The sockets first, so that an answer to the broadcast finds the
        // discovery socket bound.
        g_ComLink.OpenNetworkSockets();
        g_ComLink.BroadcastDiscovery();
        for (int id : kNetworkLockedControls) Item(id).Enable(false);
        UpdateData(false);
        Item(kNetworkConnectButton).SetText(kDisconnectText);
        return;
    }
    const auto release = [this] {
        for (int id : kNetworkLockedControls) Item(id).Enable(true);
        Item(kRestartButton).Enable(false);
        Item(kDeviceList).ResetContent();
        SetNetworkModelText({});
        UpdateData(false);
        g_CenterControl.DisableCodeControls();
        g_LightFunction.DisableVoiceProgramControls();
        g_AirConditionerControl.DisableAcPage();
        g_LightFunction.DisableSceneButtonsAndNames();
    };
    KillTimer(kNetworkProbeTimer);
    release();
    g_ComLink.CloseNetwork();
    // An answer handled in the threads' last passes may have listed a device,
    // shown its model or enabled a page again: both are parked now, so this
    // time it stays. Network mode ends only here, so that the receive
    // thread's last datagram was routed as a datagram, not by a read of the
    // serial port beside the serial watch thread.
    g_NetworkMode = 0;
    release();
    Item(kNetworkConnectButton).SetText(kConnectText);
}

void CVelmoraDlg::OnDeviceSelChange() {
    ui::Control list = Item(kDeviceList);
    const int selection = list.CurSel();
    if (selection < 0) return;
    // An entry is an address the discovery thread wrote; anything else
    // leaves the device address as it was.
    if (const auto address = platform::ParseIpv4(list.ItemText(selection))) g_ComLink.SetDeviceAddress(*address);
    DeviceRecord record{};
    if (static_cast<size_t>(selection) < g_DeviceRecords.size()) {
        std::lock_guard lock(g_DeviceRecordsMutex);
        record = g_DeviceRecords[static_cast<size_t>(selection)];
    }
    // Bytes 1 to 9: the model name, up to its first zero, in GBK.
    const auto nameEnd = std::find(record.begin() + 1, record.end(), uint8_t{0});
    SetNetworkModelText(platform::GbkToUtf8Lossy(std::string(record.begin() + 1, nameEnd)));
    connection::KeepDeviceModel(record[0]);
    UpdateData(false);
    if (NetworkModelText() == "Kovra") {
        platform::Sleep(kDeviceConnectPauseMs);
        connection::SendDeviceConnect();
    }
}

void CVelmoraDlg::OnTimer(int timerId) {
    if (timerId == kNetworkProbeTimer) connection::SendConnectProbe();
    ui::Dialog::OnTimer(timerId);
}

// --- the other handlers ------------------------------------------------------------

void CVelmoraDlg::OnTabSelChange() {
    const int tab = Item(kTabControl).CurSel();
    ShowOnlyPage(tab);
    if (tab < 0 || tab >= static_cast<int>(std::size(kTabPages))) return;
    if (kTabPages[tab].onShow) kTabPages[tab].onShow();
}

void CVelmoraDlg::OnRestartDevice() {
    EnableSceneAndDimmingButtons(false);
    connection::SendRestart(g_NetworkMode != 0);
    // The controller takes this long to come back; the window waits with it.
    platform::Sleep(kRestartPauseMs);
    EnableSceneAndDimmingButtons(true);
}

void CVelmoraDlg::OnAllOn() { scenes::SendAllOn(); }

void CVelmoraDlg::OnAllOff() { scenes::SendAllOff(); }

void CVelmoraDlg::OnHighSpeed() { SetSpeedCode(1, SPEED_CODE_HIGH); }

void CVelmoraDlg::OnLowSpeed() { SetSpeedCode(0, SPEED_CODE_LOW); }

void CVelmoraDlg::OnSysCommand(int commandId) {
    // The low four bits of a system command are the system's own.
    if ((commandId & 0xFFF0) == kAboutCommand) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    ui::Dialog::OnSysCommand(commandId);
}

void CVelmoraDlg::OnClose() {
    if (ui::MessageBox("是否确定退出？", "警告！", ui::MB_YESNO) == ui::IDYES) {
        ui::Dialog::OnClose();
    }
}

bool CVelmoraDlg::PreTranslateKey(int key) { return key == ui::kKeyEnter; }

void CVelmoraDlg::AddTrayIcon() {
    // Hidden without an icon to bring it back, the window would be lost:
    // where the desktop has no notification area it is minimised instead.
    if (!ui::TrayIconsAvailable()) {
        MinimizeWindow();
        return;
    }
    ui::AddTrayIcon(*this, kTrayIconId, g_ProductName, [this](ui::TrayEvent event) { OnTrayNotify(event); });
    ShowWindow(false);
}

void CVelmoraDlg::RemoveTrayIcon() { ui::RemoveTrayIcon(*this, kTrayIconId); }

void CVelmoraDlg::OnTrayNotify(ui::TrayEvent event) {
    switch (event) {
        case ui::TrayEvent::LeftDoubleClick:
            ShowWindow(true);
            RemoveTrayIcon();
            break;
        case ui::TrayEvent::RightButtonUp:
            if (ui::TrackPopupMenu(*this, {{kTrayExitCommand, "退出"}}) == kTrayExitCommand) {
                // The icon goes with the window, not some time after it.
                RemoveTrayIcon();
                OnCancel();
            }
            break;
    }
}

// --- process priority --------------------------------------------------------------

namespace app {

bool RaiseProcessPriority() {
    if (PriorityRaiser raiser = g_priorityRaiser.load()) return raiser();
    // The highest priority of normal scheduling; without the right to it the
    // program runs on at the priority it has.
    return ::setpriority(PRIO_PROCESS, 0, -20) == 0;
}

void SetPriorityRaiser(PriorityRaiser raiser) { g_priorityRaiser.store(raiser); }

}  // namespace app
