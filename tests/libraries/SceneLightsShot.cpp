// Not a test: shows the scene-mode library editor on the Qt view with step 1
// of page 1 of mode 5 of a controller and ends by itself, so that
// VELMORA_SCREENSHOT can capture it.
//   VELMORA_SCREENSHOT=scene-lights.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a scene_lights_shot
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/WorkerThreads.h"
#include "libraries/CSceneLights.h"
#include "libraries/LibraryState.h"
#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "link/replies/ReplyDispatcher.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "resources/Templates.h"

namespace {

// FD 40 22 B3 mode step page, run 0, 500 ms, channel k = k * 12, slide
// flag on channel 2, 55 FF and the sum.
std::vector<uint8_t> Step() {
    std::vector<uint8_t> b(64, 0);
    b[0] = 0xFD;
    b[1] = 0x40;
    b[2] = 0x22;
    b[3] = 0xB3;
    b[4] = 4;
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
    {
        std::lock_guard lock(g_FixtureArraysMutex);
        for (int p = 1; p <= 30; ++p) {
            g_FixtureNames.push_back(p % 3 == 0 ? "摇头灯" + std::to_string(p) : "灯具" + std::to_string(p));
            g_FixtureStartAddresses.push_back(std::to_string(1 + (p - 1) * 16));
            g_FixtureChannelCounts.push_back(p == 1 ? "16" : "12");
        }
    }
    return ui::qt::RunApplication(argc, argv, [] {
        g_DeviceModel = 0xB3;
        ui::Post([] {
            replies::RouteBurst(Step());
            const uint8_t count[] = {0xFD, 0x08, 0x23, 0xB3, 0x04, 0x10, 0xC0, 0x00};
            replies::RouteBurst(count);
        });
        std::thread closer([] {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            ui::Post([] { g_SceneLightsDlg.EndDialog(ui::IDCANCEL); });
        });
        g_SceneLightsDlg.DoModal();
        closer.join();
        app::StopWorkerThreads();
        return 0;
    });
}
