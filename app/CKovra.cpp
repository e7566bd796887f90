#include "app/CKovra.h"

#include "app/CDownLoadDialog.h"
#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"

const ui::Dialog::Entry<CKovra> CKovra::kMessageMap[] = {
    {ui::Notify::Clicked, kHomePageLink, &CKovra::OnHomePage},
    {ui::Notify::Clicked, kDownloadButton, &CKovra::OnDownload},
};

CKovra::CKovra() : ui::Dialog(resources::kKovraDialog) { UseMessageMap<CKovra>(kMessageMap); }

bool CKovra::OnInitDialog() {
    Item(resources::kAboutIconControl).SetPicture(resources::kMainIcon);
    return true;
}

void CKovra::OnHomePage() {
    // The link shows the address it opens, so there is one place to change it.
    ui::OpenUrl(Item(kHomePageLink).Text());
}

void CKovra::OnDownload() { g_DownLoadDlg.DoModal(); }
