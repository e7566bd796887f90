// Not a test: shows the voice-mode library editor on the Qt view, opened for
// the mode given (1 to 8, 3 without one), with step 1 of page 1 of that mode
// and its channel enables, and ends by itself, so that VELMORA_SCREENSHOT
// can capture it.
//   VELMORA_SCREENSHOT=voice-lights.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a voice_lights_shot 7
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "app/WorkerThreads.h"
#include "libraries/CVoiceLights.h"
#include "libraries/LibraryState.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Pictures.h"
#include "resources/Templates.h"
#include "tests/libraries/ShotSteps.h"
#include "tests/support/Closer.h"

namespace {

// FD 23 71: every channel enabled but the fourth.
std::vector<uint8_t> Enables(uint8_t mode) {
    std::vector<uint8_t> b{0xFD, 0x23, 0x71, 0xB3, mode, 1, 0xFF, 0, 1};
    b.resize(29, 1);
    b[12] = 0;
    b.resize(35, 0);
    shotsteps::Seal(b);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const int chosen = argc > 1 ? std::atoi(argv[1]) : 3;
    const auto mode = static_cast<uint8_t>(chosen >= 1 && chosen <= 8 ? chosen : 3);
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
    return ui::qt::RunApplication(argc, argv, [mode] {
        g_DeviceModel = 0xB3;
        {
            // The opener's select, as the voice tab leaves it.
            const auto lock = LockFrames();
            g_CommandFrame10[libraries::kModeByte] = mode;
        }
        libraries::NoteVoiceEditorOpening();
        ui::Post([mode] {
            replies::RouteBurst(shotsteps::Step({.command = 0x25, .mode = mode, .voice = true}));
            replies::RouteBurst(shotsteps::StepCount(0x28, mode));
            replies::RouteBurst(Enables(mode));
        });
        const shots::Closer closer(g_VoiceLightsDlg);
        g_VoiceLightsDlg.DoModal();
        app::StopWorkerThreads();
        return 0;
    });
}
