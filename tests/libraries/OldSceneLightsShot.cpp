// Not a test: shows the older scene-mode editor on the Qt view with step 1
// of page 1 of mode 3 of a controller and ends by itself, so that
// VELMORA_SCREENSHOT can capture it.
//   VELMORA_SCREENSHOT=old-scene-lights.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a old_scene_lights_shot
#include <cstdint>
#include <vector>

#include "app/WorkerThreads.h"
#include "libraries/Dialog8.h"
#include "link/ControllerState.h"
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
    return ui::qt::RunApplication(argc, argv, [] {
        g_DeviceModel = 0xB3;
        ui::Post([] {
            replies::RouteBurst(shotsteps::Step({.command = 0xF2, .mode = 2, .voice = false}));
            replies::RouteBurst(shotsteps::StepCount(0xF3, 2));
        });
        const shots::Closer closer(g_OldSceneLightsDlg);
        g_OldSceneLightsDlg.SetMode(3);
        g_OldSceneLightsDlg.DoModal();
        app::StopWorkerThreads();
        return 0;
    });
}
