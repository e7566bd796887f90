#include "app/CVelmoraDlg.h"

#include "app/CAboutDlg.h"
#include "app/Globals.h"
#include "resources/ResourceIds.h"
#include "resources/Strings.h"

CVelmoraDlg::CVelmoraDlg() : ui::Dialog(resources::kMainDialog) {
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
}

bool CVelmoraDlg::OnInitDialog() {
    const std::string_view aboutText = resources::LoadString(resources::kAboutMenuText);
    if (!aboutText.empty()) {
        AppendSystemMenuSeparator();
        AppendSystemMenuItem(kAboutCommand, aboutText);
    }
    g_AirconStatusShown = 0;
    g_Connected = 0;
    g_ExitRequested = 0;
    SetWindowText(g_ProductName);
    ui::SetApplicationTitle(g_ProductName);
    return true;
}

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

bool CVelmoraDlg::PreTranslateKey(int key) {
    return key == ui::kKeyEnter;
}

void CVelmoraDlg::AddTrayIcon() {
    ui::AddTrayIcon(*this, kTrayIconId, g_ProductName,
                    [this](ui::TrayEvent event) { OnTrayNotify(event); });
    ShowWindow(false);
}

void CVelmoraDlg::RemoveTrayIcon() {
    ui::RemoveTrayIcon(*this, kTrayIconId);
}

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
