// Not a test: shows the voice-mode library editor on the Qt view, opened for
// the mode given (1 to 8, 3 without one), with step 1 of page 1 of that mode
// and its channel enables, and ends by itself, so that VELMORA_SCREENSHOT
// can capture it.
//   VELMORA_SCREENSHOT=voice-lights.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a voice_lights_shot 7
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/WorkerThreads.h"
#include "libraries/CVoiceLights.h"
#include "libraries/LibraryState.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/replies/ReplyDispatcher.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "resources/Templates.h"

namespace {

void Seal(std::vector<uint8_t>& b) {
    b.back() = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
}

// FD 40 25 B3 mode, step 1, page 1, run style 1, 500 ms, channel k = k * 12,
// loop count 2, run mode 1, 55 FF and the sum.
std::vector<uint8_t> Step(uint8_t mode) {
    std::vector<uint8_t> b(64, 0);
    b[0] = 0xFD;
    b[1] = 0x40;
    b[2] = 0x25;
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

// FD 23 71: every channel enabled but the fourth.
std::vector<uint8_t> Enables(uint8_t mode) {
    std::vector<uint8_t> b{0xFD, 0x23, 0x71, 0xB3, mode, 1, 0xFF, 0, 1};
    b.resize(29, 1);
    b[12] = 0;
    b.resize(35, 0);
    Seal(b);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const int chosen = argc > 1 ? std::atoi(argv[1]) : 3;
    const auto mode = static_cast<uint8_t>(chosen >= 1 && chosen <= 8 ? chosen : 3);
    resources::RegisterTemplates();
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
            replies::RouteBurst(Step(mode));
            const std::vector<uint8_t> steps{0xFD, 0x08, 0x28, 0xB3, mode, 0x10, 0xC0, 0x00};
            std::vector<uint8_t> sealed = steps;
            Seal(sealed);
            replies::RouteBurst(sealed);
            replies::RouteBurst(Enables(mode));
        });
        std::thread closer([] {
            std::this_thread::sleep_for(std::chrono::seconds(4));
            ui::Post([] { g_VoiceLightsDlg.EndDialog(ui::IDCANCEL); });
        });
        g_VoiceLightsDlg.DoModal();
        closer.join();
        app::StopWorkerThreads();
        return 0;
    });
}
