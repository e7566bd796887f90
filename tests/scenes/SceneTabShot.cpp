// Not a test: shows the main window on the Qt view with the scene tab in
// test mode after a scene status (FC A5 00 00 B9 32) and ends by itself, so
// that VELMORA_SCREENSHOT can capture the tab.
//   VELMORA_SCREENSHOT=tab.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a scene_tab_shot
#include <cstdint>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/WorkerThreads.h"
#include "link/Protocol.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "tests/support/Closer.h"

int main(int argc, char** argv) {
    resources::RegisterTemplates();
    return ui::qt::RunApplication(argc, argv, [] {
        g_DeviceModel = 0xB3;
        ui::Post([] {
            ui::input::Click(g_SceneTabDlg, Dialog1::kSimulationButton);
            ui::input::Click(g_SceneTabDlg, Dialog1::kTestModeRadio);
            const std::vector<uint8_t> status{0xFC, 0xA5, 0x00, 0x00, 0xB9, 0x32};
            replies::RouteBurst(status);
        });
        const shots::Closer closer(g_MainDlg);
        g_MainDlg.DoModal();
        app::StopWorkerThreads();
        return 0;
    });
}
