// Not a test: shows one of the windows that no control opens on the Qt view
// and ends by itself, so that VELMORA_SCREENSHOT can capture it.
//   VELMORA_SCREENSHOT=exit.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a window_shots exit
// (`test`, `editlist`: the list with the editor over a double-clicked cell).
#include <chrono>
#include <string>
#include <thread>

#include "app/CExitDialog.h"
#include "app/CTestDilaog.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "resources/Templates.h"
#include "tests/app/EditListDialog.h"
#include "tests/support/Closer.h"

namespace {

// A double click in the middle of a cell, as the user's would come from the
// view: in the window's client pixels.
void DoubleClickCell(apptest::EditListDialog& dlg, int row, int col) {
    const ui::Control list = dlg.Item(apptest::kEditList);
    const ui::Rect place = list.PixelRect();
    const ui::Rect cell = list.SubItemRect(row, col);
    const ui::Point middle{place.left + cell.left + cell.width / 2, place.top + cell.top + cell.height / 2};
    ui::input::LeftDoubleClick(dlg, apptest::kEditList, {.keys = 0, .point = middle});
}

}  // namespace

int main(int argc, char** argv) {
    resources::RegisterTemplates();
    apptest::RegisterEditListTemplate();
    const std::string which = argc > 1 ? argv[1] : "exit";
    return ui::qt::RunApplication(argc, argv, [which] {
        if (which == "test") {
            CTestDilaog dlg;
            shots::CloseLater(dlg, ui::IDOK);
            dlg.DoModal();
        } else if (which == "editlist") {
            apptest::EditListDialog dlg;
            // Once the window is shown and laid out, the cell is double-clicked.
            std::thread([&dlg] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                ui::Post([&dlg] { DoubleClickCell(dlg, 1, 1); });
            }).detach();
            shots::CloseLater(dlg, ui::IDOK);
            dlg.DoModal();
        } else {
            shots::CloseLater(g_ExitDlg, ui::IDOK);
            g_ExitDlg.DoModal();
        }
        return 0;
    });
}
