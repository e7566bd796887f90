#include "app/CTitleDialog.h"

#include "app/Globals.h"
#include "resources/ResourceIds.h"

CTitleDialog::CTitleDialog() : ui::Dialog(resources::kTitleDialog) {}

bool CTitleDialog::OnInitDialog() {
    // Its thread is being stopped because the program ends: a box that
    // opens now would wait for a user who has already left.
    if (g_WaitBoxThread.StopRequested()) EndDialog(ui::IDCANCEL);
    return true;
}
