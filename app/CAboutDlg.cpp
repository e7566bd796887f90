/*
 * Builds the box from its dialog resource and fills its picture at initialisation.
 */
#include "app/CAboutDlg.h"

#include "resources/ResourceIds.h"

CAboutDlg::CAboutDlg() : ui::Dialog(resources::kAboutDialog) {}

bool CAboutDlg::OnInitDialog() {
    Item(resources::kAboutIconControl).SetPicture(resources::kMainIcon);
    return true;
}
