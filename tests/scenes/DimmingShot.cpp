// Not a test: shows the dimming-limits dialog on the Qt view with the
// records of scenes 25 and 26 of a controller and ends by itself, so that
// VELMORA_SCREENSHOT can capture it.
//   VELMORA_SCREENSHOT=dimming.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a dimming_shot
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/WorkerThreads.h"
#include "link/Protocol.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Templates.h"
#include "scenes/Dialog5.h"
#include "tests/support/Closer.h"

namespace {

// FD 5F 31 B3 scene, the bytes given, the sum.
std::vector<uint8_t> Record(uint8_t scene, std::initializer_list<std::pair<size_t, uint8_t>> set) {
    std::vector<uint8_t> b(95, 0);
    b[0] = 0xFD;
    b[1] = 0x5F;
    b[2] = 0x31;
    b[3] = 0xB3;
    b[4] = scene;
    for (const auto& [i, v] : set) b[i] = v;
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    resources::RegisterTemplates();
    return ui::qt::RunApplication(argc, argv, [] {
        g_DeviceModel = 0xB3;
        ui::Post([] {
            replies::RouteBurst(
                Record(0x19, {{8, 10}, {9, 11}, {10, 10}, {11, 10}, {20, 10}, {21, 20}, {22, 36}, {23, 0}}));
            replies::RouteBurst(Record(0x1A, {{20, 90}, {21, 80}, {22, 64}, {23, 100}}));
        });
        const shots::Closer closer(g_DimmingDlg);
        g_DimmingDlg.DoModal();
        app::StopWorkerThreads();
        return 0;
    });
}
