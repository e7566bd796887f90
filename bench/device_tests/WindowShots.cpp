// Pictures of the device-test windows and the settings tab on the real view
// (run under a virtual display with VELMORA_SCREENSHOT=<file.png>): the
// window named on the command line ("settings", "editor", "dmx", "led") is
// the first shown, the view saves it, and the window closes two seconds
// later.
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "app/CVelmoraDlg.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "resources/Templates.h"
#include "settings/CDmxTestDialog.h"
#include "settings/CLedDialog.h"
#include "settings/CNewAddDialog.h"
#include "settings/CStaticSetDialog.h"

namespace {

// The detached thread holds only a reference to the dialog, so the dialog must still exist two
// seconds later; main passes only the global dialogs. The closing is posted because the thread is
// not the one that runs the window.
void CloseLater(ui::Dialog& dlg) {
    std::thread([&dlg] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        dlg.PostClose();
    }).detach();
}

// Rows 0 to 9 get consecutive blocks of 20 channels: row 0 starts at 1, row 2 at 41, row 9 at 181,
// which still fits the uint8_t. Rows 10 to 29 get start 0 and count 0.
void FillFixtureList() {
    ui::Control list = g_StaticSetDlg.Item(CStaticSetDialog::kFixtureList);
    for (int row = 0; row < 30; ++row) {
        list.InsertItem(-1, std::to_string(row + 1));
        const bool used = row < 10;
        g_LightFunction.SetFixtureRowValues(row, row == 0 ? "摇头灯" : "灯具" + std::to_string(row + 1),
                                            used ? static_cast<uint8_t>(row * 20 + 1) : 0, used ? 20 : 0);
    }
    list.SelectRow(2);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view which = argc > 1 ? argv[1] : "dmx";
    return ui::qt::RunApplication(argc, argv, [which] {
        resources::RegisterTemplates();
        ui::Dialog* dlg = &g_DmxTestDlg;
        if (which == "settings") {
            dlg = &g_MainDlg;
            // Queued before DoModal, which blocks until the window closes, so the filling has to
            // run from the event queue.
            ui::Post([] {
                ui::input::ChooseTab(g_MainDlg, CVelmoraDlg::kTabControl, 4);
                FillFixtureList();
            });
        } else if (which == "editor") {
            dlg = &g_NewAddDlg;
            ui::Post([] {
                g_NewAddDlg.Item(CNewAddDialog::kNameEdit).SetText("灯具名称");
                // The same start and count that FillFixtureList gives row 2: 2 * 20 + 1 = 41.
                g_NewAddDlg.Item(CNewAddDialog::kStartAddressEdit).SetText("41");
                g_NewAddDlg.Item(CNewAddDialog::kChannelCountEdit).SetText("20");
            });
        } else if (which == "led") {
            dlg = &g_LedTestDlg;
        } else {
            // Also taken for "dmx", no argument or an unknown name.
            ui::Post([] {
                g_LightFunction.ShowDmxTestPage(3);
                const uint8_t values[20] = {0, 10, 20, 200, 255, 128, 64,  32, 16, 8,
                                            4, 2,  1,  0,   90,  180, 255, 0,  45, 99};
                g_LightFunction.ShowDmxTestChannels(std::span<const uint8_t, 20>(values));
            });
        }
        // Must come before DoModal, so the two seconds include the window's opening.
        CloseLater(*dlg);
        dlg->DoModal();
        return 0;
    });
}
