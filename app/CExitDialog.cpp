#include "app/CExitDialog.h"

#include "app/CVelmoraDlg.h"
#include "resources/ResourceIds.h"

const CExitDialog::Entry<CExitDialog> CExitDialog::kMessageMap[] = {
    {ui::Notify::Clicked, kExitButton, &CExitDialog::OnExit},
    {ui::Notify::Clicked, kToTrayButton, &CExitDialog::OnToTray},
};

CExitDialog::CExitDialog() : ui::Dialog(resources::kExitDialog) {
    UseMessageMap(std::span<const Entry<CExitDialog>>(kMessageMap));
}

void CExitDialog::OnExit() {
    EndDialog(ui::IDOK);
    g_MainDlg.PostClose();
}

void CExitDialog::OnToTray() {
    g_MainDlg.AddTrayIcon();
    // The prompt's run ends with it: a prompt merely hidden would keep the
    // main window disabled behind it when that comes back.
    EndDialog(ui::IDCANCEL);
}
