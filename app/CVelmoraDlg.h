// The main window: connect controls, transfers, speed choice, master controls
// and the tab control of the seven pages. The program is this one modal dialog.
#pragma once

#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/Ui.h"

class CVelmoraDlg : public ui::Dialog {
public:
    // System-menu command of the about box.
    static constexpr int kAboutCommand = 16;
    // The notification-area icon and the one command of its pop-up menu.
    static constexpr int kTrayIconId = 128;
    static constexpr int kTrayExitCommand = ui::IDCANCEL;

    CVelmoraDlg();

    bool OnInitDialog() override;

    // --- handlers ----------------------------------------------------------
    void OnTabSelChange();      // tab 1013
    void OnConnectSerial();     // 1258 "连接" / "断开"
    void OnRestartDevice();     // 1708
    void OnAllOn();             // 1907
    void OnAllOff();            // 1908
    void OnHighSpeed();         // 1700
    void OnLowSpeed();          // 1701

    // Reads what the controller sent since the last call and applies it to
    // the pages. Runs on the serial watch thread.
    void DispatchReplies();

    // Data exchange of the port name and the two model texts: false moves
    // the members into the controls, true reads the controls back.
    void UpdateData(bool saveAndValidate);

    // Members behind controls 1245, 1280 and 1281 (empty after construction).
    std::string m_PortName;
    std::string m_NetworkModelText;
    std::string m_SerialModelText;
    void OnSysCommand(int commandId) override;
    // Closing asks first; only Yes ends the program.
    void OnClose() override;
    // Enter never ends the window; Escape does, without the question.
    bool PreTranslateKey(int key) override;

    // The notification-area icon. Only the exit prompt offers it.
    void AddTrayIcon();
    void RemoveTrayIcon();
    void OnTrayNotify(ui::TrayEvent event);
};

extern CVelmoraDlg g_MainDlg;
