// The main window: connect controls, transfers, speed choice, master controls
// and the tab control of the seven pages. The program is this one modal dialog.
#pragma once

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
