/*
 * Starts the embedded browser on the download address at initialisation.
 */
#include "app/CDownLoadDialog.h"

#include "resources/MakerSettings.h"
#include "resources/ResourceIds.h"

CDownLoadDialog::CDownLoadDialog() : ui::Dialog(resources::kDownLoadDialog) {}

bool CDownLoadDialog::OnInitDialog() {
    // Must precede Navigate, which does nothing while the wrapper is unbound.
    m_Browser.Attach(*this, kBrowser);
    m_Browser.Navigate(resources::kDownloadAddress);
    return true;
}
