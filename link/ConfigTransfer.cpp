/*
 * Gives the dialog's four backup and load commands empty bodies, and answers false to both library
 * transfer starts.
 */
#include "link/ConfigTransfer.h"

#include "app/CVelmoraDlg.h"

void CVelmoraDlg::OnBackupConfig() {}
void CVelmoraDlg::OnLoadConfig() {}
void CVelmoraDlg::OnBackupEffectLights() {}
void CVelmoraDlg::OnLoadEffectLights() {}

namespace transfer {

bool StartLibraryBackup(int, int, const std::string&) { return false; }
bool StartLibraryLoad(int, int, const std::string&) { return false; }

}  // namespace transfer
