// The main window: connect controls, transfers, speed choice, master controls
// and the tab control of the seven pages. The program is this one modal dialog.
// Its control ids and what the reply side reads and writes of it are in
// app/MainWindowState.h.
#pragma once

#include "app/MainWindowState.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Ui.h"

class CVelmoraDlg : public MainWindowState {
public:
    // System-menu command of the about box.
    static constexpr int kAboutCommand = 16;
    // The notification-area icon and the one command of its pop-up menu.
    static constexpr int kTrayIconId = 128;
    static constexpr int kTrayExitCommand = ui::IDCANCEL;
    // How long the restart keeps the scene buttons disabled, and how long the
    // disconnect gives the disconnect frame before the port closes (ms).
    static constexpr unsigned kRestartPauseMs = 3000;
    static constexpr unsigned kDisconnectPauseMs = 50;
    // The pause before the fixture list of "全局设置" is filled (ms).
    static constexpr unsigned kFixtureListPauseMs = 500;
    // The pause before the air-conditioner parameter request (ms).
    static constexpr unsigned kAirconRequestPauseMs = 5;
    // The timer that would repeat the network connect probe; nothing starts it.
    static constexpr int kNetworkProbeTimer = 1;
    // The pause before the connect frame to a chosen network device (ms).
    static constexpr unsigned kDeviceConnectPauseMs = 50;

    CVelmoraDlg();

    bool OnInitDialog() override;

    // --- handlers ----------------------------------------------------------
    void OnTabSelChange();   // tab 1013
    void OnConnectSerial();  // 1258 "连接" / "断开"
    void OnRestartDevice();  // 1708
    void OnAllOn();          // 1907
    void OnAllOff();         // 1908
    void OnHighSpeed();      // 1700
    void OnLowSpeed();       // 1701
    // Backups and loads to ".kvr" files; the replies carry them on.
    void OnBackupConfig();        // 1415 "备份配置"
    void OnLoadConfig();          // 1414 "加载配置"
    void OnBackupEffectLights();  // 1003 "备份效果灯数据"
    void OnLoadEffectLights();    // 1001 "加载效果灯数据"

    // --- the network link ----------------------------------------------------
    // Network connect and disconnect by the text of kNetworkConnectButton. No
    // control calls it: that button has no handler, so the program stays in
    // serial mode.
    void OnConnectNetwork();
    void OnDeviceSelChange();  // 1472, selection change
    void OnTimer(int timerId) override;

    // Reads what the controller sent since the last call and applies it to
    // the pages (replies::Dispatch).
    void DispatchReplies();

    void OnSysCommand(int commandId) override;
    // Closing asks first; only Yes ends the program.
    void OnClose() override;
    // Enter never ends the window; Escape does, without the question.
    bool PreTranslateKey(int key) override;

    // The notification-area icon. Only the exit prompt offers it. Where the
    // desktop has no notification area, the window is minimised instead.
    void AddTrayIcon();
    void RemoveTrayIcon();
    void OnTrayNotify(ui::TrayEvent event);

private:
    void Connect();
    void Disconnect();
    void CreatePages();

    static const Entry<CVelmoraDlg> kMessageMap[];
};

extern CVelmoraDlg g_MainDlg;

namespace app {

// Raises the priority of the whole process as far as the system lets a
// normal program (best effort): true when it was raised. Tests replace it,
// so that a test run never changes the priority of the machine's processes.
using PriorityRaiser = bool (*)();
bool RaiseProcessPriority();
void SetPriorityRaiser(PriorityRaiser raiser);  // nullptr: the real one

}  // namespace app
