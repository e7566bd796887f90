// Not a test: shows the older scene-mode editor on the Qt view with step 1
// of page 1 of mode 3 of a controller and ends by itself, so that
// VELMORA_SCREENSHOT can capture it.
//   VELMORA_SCREENSHOT=old-scene-lights.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a old_scene_lights_shot
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "app/WorkerThreads.h"
#include "libraries/Dialog8.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/replies/ReplyDispatcher.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "resources/Templates.h"

namespace {

// FD 40 F2 B3 mode step page, run 0, 500 ms, channel k = k * 12, slide
// flag on channel 2, 55 FF and the sum.
std::vector<uint8_t> Page() {
    std::vector<uint8_t> b(64, 0);
    b[0] = 0xFD;
    b[1] = 0x40;
    b[2] = 0xF2;
    b[3] = 0xB3;
    b[4] = 2;
    b[5] = 1;
    b[6] = 1;
    b[8] = 0x01;
    b[9] = 0xF4;
    for (size_t k = 1; k <= 20; ++k) b[9 + k] = static_cast<uint8_t>(k * 12);
    b[31] = 1;
    b[61] = 0x55;
    b[62] = 0xFF;
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    resources::RegisterTemplates();
    return ui::qt::RunApplication(argc, argv, [] {
        g_DeviceModel = 0xB3;
        ui::Post([] {
            replies::RouteBurst(Page());
            const uint8_t count[] = {0xFD, 0x08, 0xF3, 0xB3, 0x02, 0x10, 0xC0, 0x8D};
            replies::RouteBurst(count);
        });
        std::thread closer([] {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            ui::Post([] { g_OldSceneLightsDlg.EndDialog(ui::IDCANCEL); });
        });
        g_OldSceneLightsDlg.SetMode(3);
        g_OldSceneLightsDlg.DoModal();
        closer.join();
        app::StopWorkerThreads();
        return 0;
    });
}
