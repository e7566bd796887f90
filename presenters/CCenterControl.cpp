#include "presenters/CCenterControl.h"

#include <span>

#include "climate/Dialog4.h"

namespace {

// Code boxes of the central-control tab, left to right. The boxes of wall
// panels 2 to 4 stay disabled for good: the page starts them so.
constexpr std::span<const int> FirstBoxes(Dialog4::CodeRow row, size_t count) {
    return std::span<const int>(Dialog4::kCodeBoxes[row]).first(count);
}
constexpr std::span<const int> kSwitchedRows[] = {
    FirstBoxes(Dialog4::kIrRow, 4),
    FirstBoxes(Dialog4::kWallPanel1Row, 5),
    FirstBoxes(Dialog4::kUplinkRow, 12),
    FirstBoxes(Dialog4::kDownlinkRow, 12),
};

void EnableCodeBoxes(bool on) {
    for (std::span<const int> row : kSwitchedRows) {
        for (int id : row) g_CentralTabDlg.Item(id).Enable(on);
    }
}

}  // namespace

void CCenterControl::EnableCodeControls() { EnableCodeBoxes(true); }

void CCenterControl::DisableCodeControls() {
    EnableCodeBoxes(false);
    g_CentralTabDlg.Item(Dialog4::kCheerBooButton).Enable(false);
}
