/*
 * Shows the manual of the reported air-conditioner type in a dialog and turns its pages.
 * OnInitDialog picks the manual with ManualOf and resets g_InstructionPage to 0; from then on each
 * button handler runs only from its own page, moves the number to the other one, swaps the picture
 * and leaves enabled just the button that leads back.
 */
#include "climate/CInstructDialog.h"

#include "climate/Dialog2.h"
#include "platform/ui/Ui.h"
#include "resources/ResourceIds.h"

std::atomic<int> g_InstructionPage{0};

namespace {

constexpr const char* kLastSheet = "已经是最后一张了";
constexpr const char* kFirstSheetText = "已经是第一张了";
constexpr const char* kCaptionNotice = "提示";

}  // namespace

const ui::Dialog::Entry<CInstructDialog> CInstructDialog::kMessageMap[] = {
    {ui::Notify::Clicked, kNextButton, &CInstructDialog::OnNextPage},
    {ui::Notify::Clicked, kPreviousButton, &CInstructDialog::OnPreviousPage},
};

CInstructDialog::CInstructDialog() : ui::Dialog(resources::kInstructDialog) {
    UseMessageMap<CInstructDialog>(kMessageMap);
}

// The range check also catches -1, the index before a status has arrived. Index 7 gives the XK27
// manual with two sheets; 9 is past the table and gives kReservedManual.
const CInstructDialog::Manual& CInstructDialog::ManualOf(int typeIndex) {
    if (typeIndex < 0 || typeIndex >= static_cast<int>(kManuals.size())) return kReservedManual;
    return kManuals[static_cast<size_t>(typeIndex)];
}

bool CInstructDialog::OnInitDialog() {
    SetIcon(resources::kMainIcon);
    Item(kNextButton).SetPicture(kNextIcon);
    Item(kPreviousButton).SetPicture(kPreviousIcon);
    Item(kNextButton).SetFaceColor(kButtonFace);
    Item(kPreviousButton).SetFaceColor(kButtonFace);
    Item(kSheetPicture).Enable(false);
    Item(kPreviousButton).Enable(false);
    g_InstructionPage = 0;

    const Manual& manual = ManualOf(g_AirconTypeIndex);
    SetWindowText(manual.caption);
    ui::Control sheet = Item(kSheetPicture);
    // A sheet number of 0 means there is no picture, so the control is hidden before that 0 is
    // passed to SetPicture.
    sheet.Show(manual.sheet != 0);
    sheet.SetPicture(manual.sheet);
    Item(kNextButton).Show(manual.twoPages);
    Item(kPreviousButton).Show(manual.twoPages);
    return true;
}

void CInstructDialog::OnNextPage() {
    if (g_InstructionPage != 0) return;
    // Set before the message box opens, so a second click during the box fails the check above.
    g_InstructionPage = 1;
    Item(kSheetPicture).SetPicture(kSecondSheet);
    ui::MessageBox(kLastSheet, kCaptionNotice);
    Item(kPreviousButton).Enable(true);
    Item(kNextButton).Enable(false);
}

void CInstructDialog::OnPreviousPage() {
    if (g_InstructionPage != 1) return;
    g_InstructionPage = 0;
    Item(kSheetPicture).SetPicture(kFirstSheet);
    Item(kPreviousButton).Enable(false);
    Item(kNextButton).Enable(true);
    ui::MessageBox(kFirstSheetText, kCaptionNotice);
}
