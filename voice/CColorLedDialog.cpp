#include "voice/CColorLedDialog.h"

#include "resources/ResourceIds.h"
#include "scenes/SceneRecords.h"

std::atomic<int> g_ColorLedForProgram{0};

CColorLedDialog::CColorLedDialog() : ui::Dialog(resources::kColorLedDialog) {}

void CColorLedDialog::OnClose() {
    g_ColorLedForScene = 0;
    g_ColorLedForProgram = 0;
    ui::Dialog::OnClose();
}
