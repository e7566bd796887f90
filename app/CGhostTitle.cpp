#include "app/CGhostTitle.h"

#include "app/Globals.h"
#include "link/ControllerState.h"
#include "resources/ResourceIds.h"

CGhostTitle::CGhostTitle() : ui::Dialog(resources::kGhostTitleDialog) {}

bool CGhostTitle::OnInitDialog() {
    // As CTitleDialog: no box opens for a program that is ending.
    if (g_LibraryResetThread.StopRequested() && !g_LibraryResetThread.Finished()) {
        EndDialog(ui::IDCANCEL);
        return true;
    }
    // Shown from the start, in the system's colour.
    Item(kProgressBar).SetRange(0, fixtures::kPages);
    return true;
}
