// Not a test: shows the scene-mode library editor on the Qt view with step 1
// of page 1 of mode 5 of a controller and ends by itself, so that
// VELMORA_SCREENSHOT can capture it.
//   VELMORA_SCREENSHOT=scene-lights.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a scene_lights_shot
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "app/WorkerThreads.h"
#include "libraries/CSceneLights.h"
#include "libraries/LibraryState.h"
#include "link/ControllerState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Pictures.h"
#include "resources/Templates.h"
#include "tests/libraries/ShotSteps.h"
#include "tests/support/Closer.h"

int main(int argc, char** argv) {
    resources::RegisterTemplates();
    ui::qt::SetPictureProvider(resources::PictureBytes);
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
            replies::RouteBurst(shotsteps::Step({.command = 0x22, .mode = 4, .voice = false}));
            replies::RouteBurst(shotsteps::StepCount(0x23, 4));
        });
        const shots::Closer closer(g_SceneLightsDlg);
        g_SceneLightsDlg.DoModal();
        app::StopWorkerThreads();
        return 0;
    });
}
