// Not a test: shows the older voice-mode editor on the Qt view, opened for
// the mode given (1 to 8, 3 without one) with step 1 of page 1 of that mode
// and its number of steps, and ends by itself, so that VELMORA_SCREENSHOT
// can capture it.
//   VELMORA_SCREENSHOT=old-voice-lights.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a old_voice_lights_shot 7
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/WorkerThreads.h"
#include "libraries/Dialog9.h"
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
    const int chosen = argc > 1 ? std::atoi(argv[1]) : 3;
    const auto mode = static_cast<uint8_t>(chosen >= 1 && chosen <= Dialog9::kModes ? chosen : 3);
    resources::RegisterTemplates();
    ui::qt::SetPictureProvider(resources::PictureBytes);
    return ui::qt::RunApplication(argc, argv, [mode] {
        g_DeviceModel = 0xB3;
        {
            const auto lock = LockFrames();
            g_RequestFrame[4] = mode;
        }
        ui::Post([mode] {
            replies::RouteBurst(shotsteps::Step({.command = 0xF5, .mode = mode, .voice = true}));
            replies::RouteBurst(shotsteps::StepCount(0xF8, mode));
        });
        const shots::Closer closer(g_OldVoiceLightsDlg);
        g_OldVoiceLightsDlg.DoModal();
        app::StopWorkerThreads();
        return 0;
    });
}
