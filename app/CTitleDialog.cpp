#include "app/CTitleDialog.h"

#include "app/Globals.h"
#include "link/ControllerState.h"
#include "resources/ResourceIds.h"

namespace {

constexpr ui::Color kBlue{0, 0, 255};
constexpr ui::Color kRed{255, 0, 0};

}  // namespace

CTitleDialog::CTitleDialog() : ui::Dialog(resources::kTitleDialog) {}

bool CTitleDialog::OnInitDialog() {
    // Its thread is being stopped because the program ends: a box that
    // opens now would wait for a user who has already left.
    if (g_WaitBoxThread.StopRequested() && !g_WaitBoxThread.Finished()) {
        EndDialog(ui::IDCANCEL);
        return true;
    }
    // The bar stays hidden until the first fixture page has arrived; it
    // counts the pages.
    Item(kProgressBar).SetBarColor(kBlue);
    Item(kProgressBar).Show(false);
    Item(kProgressBar).SetRange(0, fixtures::kPages);
    Item(kNotice).SetTextColor(kRed);
    return true;
}
