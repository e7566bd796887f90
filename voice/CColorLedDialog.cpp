#include "voice/CColorLedDialog.h"

#include "resources/ResourceIds.h"
#include "scenes/SceneRecords.h"

std::atomic<int> g_ColorLedForProgram{0};

CColorLedDialog::CColorLedDialog() : ui::Dialog(resources::kColorLedDialog) {}

namespace {

void ClearTargets() {
    g_ColorLedForScene = 0;
    g_ColorLedForProgram = 0;
}

}  // namespace

void CColorLedDialog::OnOK() {
    ClearTargets();
    ui::Dialog::OnOK();
}

void CColorLedDialog::OnCancel() {
    ClearTargets();
    ui::Dialog::OnCancel();
}
