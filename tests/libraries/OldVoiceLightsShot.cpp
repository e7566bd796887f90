// Not a test: shows the older voice-mode editor on the Qt view, opened for
// the mode given (1 to 8, 3 without one) with step 1 of page 1 of that mode
// and its number of steps, and ends by itself, so that VELMORA_SCREENSHOT
// can capture it.
//   VELMORA_SCREENSHOT=old-voice-lights.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a old_voice_lights_shot 7
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/WorkerThreads.h"
#include "libraries/Dialog9.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/replies/ReplyDispatcher.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "resources/Pictures.h"
#include "resources/Templates.h"

namespace {

void Seal(std::vector<uint8_t>& b) {
    b.back() = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
}

// FD 40 F5 B3 mode, step 1, page 1, run style 1, 500 ms, channel k = k * 12,
// loop count 2, run mode 1, 55 FF and the sum.
std::vector<uint8_t> Step(uint8_t mode) {
    std::vector<uint8_t> b(64, 0);
    b[0] = 0xFD;
    b[1] = 0x40;
    b[2] = 0xF5;
    b[3] = 0xB3;
    b[4] = mode;
    b[5] = 1;
    b[6] = 1;
    b[7] = 1;
    b[8] = 0x01;
    b[9] = 0xF4;
    for (size_t k = 1; k <= 20; ++k) b[9 + k] = static_cast<uint8_t>(k * 12);
    b[59] = 2;
    b[60] = 1;
    b[61] = 0x55;
    b[62] = 0xFF;
    Seal(b);
    return b;
}

// FD 08 F8: 16 steps, console channels 192.
std::vector<uint8_t> StepCount(uint8_t mode) {
    std::vector<uint8_t> b{0xFD, 0x08, 0xF8, 0xB3, mode, 0x10, 0xC0, 0};
    Seal(b);
    return b;
}

}  // namespace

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
            replies::RouteBurst(Step(mode));
            replies::RouteBurst(StepCount(mode));
        });
        std::thread closer([] {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            ui::Post([] { g_OldVoiceLightsDlg.EndDialog(ui::IDCANCEL); });
        });
        g_OldVoiceLightsDlg.DoModal();
        closer.join();
        app::StopWorkerThreads();
        return 0;
    });
}
