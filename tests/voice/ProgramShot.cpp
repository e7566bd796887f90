// Not a test: shows the cheer and boo editor ("cheer"), the full-colour LED
// editor ("colorled") or the main window on the voice-control tab ("voice")
// on the Qt view with a program step of a controller and ends by itself, so
// that VELMORA_SCREENSHOT can capture it.
//   VELMORA_SCREENSHOT=cheer.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a program_shot cheer
#include <chrono>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/WorkerThreads.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Templates.h"
#include "voice/CCheerProg.h"
#include "voice/CColorLedDialog.h"
#include "voice/CVoiceProg.h"

namespace {

// FD 5F 35 B3, step 3 of a 6-step boo program with levels and full-colour values.
std::vector<uint8_t> Step() {
    std::vector<uint8_t> b(95, 0);
    b[0] = 0xFD;
    b[1] = 0x5F;
    b[2] = 0x35;
    b[3] = 0xB3;
    b[4] = 8;
    b[5] = 3;
    b[12] = 0x05;
    b[13] = 0xDC;  // 1500 ms
    b[16] = 6;
    b[17] = 2;
    b[19] = 80;
    b[20] = 0xAC;
    for (size_t k = 0; k < 15; ++k) b[31 + k] = static_cast<uint8_t>(k % 3 == 0 ? 100 : 6 * k);
    for (size_t k = 0; k < 15; ++k) {
        b[61 + k] = static_cast<uint8_t>(17 * k);
        b[76 + k] = k % 4 == 3 ? 0xAC : 0x01;
    }
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
    return b;
}

// FD 5F 35 B3, step 2 of an 8-step program of voice mode 3, run "单步".
std::vector<uint8_t> VoiceStep() {
    std::vector<uint8_t> b(95, 0);
    b[0] = 0xFD;
    b[1] = 0x5F;
    b[2] = 0x35;
    b[3] = 0xB3;
    b[4] = 3;
    b[5] = 2;
    b[11] = 1;
    b[12] = 0x02;
    b[13] = 0xEE;  // 750 ms
    b[16] = 8;
    b[19] = 62;
    b[20] = 0xAC;
    for (size_t k = 0; k < 15; ++k) b[31 + k] = static_cast<uint8_t>(k % 4 == 1 ? 0xAC : 100 - 6 * k);
    for (size_t i = 0; i + 1 < b.size(); ++i) b.back() = static_cast<uint8_t>(b.back() + b[i]);
    return b;
}

int ShowVoiceTab() {
    g_DmxSource = 1;
    std::thread feeder([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ui::Post([] { ui::input::ChooseTab(g_MainDlg, CVelmoraDlg::kTabControl, 1); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        replies::RouteBurst(VoiceStep());
        std::this_thread::sleep_for(std::chrono::seconds(4));
        ui::Post([] { g_MainDlg.EndDialog(ui::IDCANCEL); });
    });
    g_MainDlg.DoModal();
    feeder.join();
    app::StopWorkerThreads();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view which = argc > 1 ? argv[1] : "cheer";
    const bool colorLed = which == "colorled";
    resources::RegisterTemplates();
    return ui::qt::RunApplication(argc, argv, [which, colorLed] {
        g_DeviceModel = 0xB3;
        if (which == "voice") return ShowVoiceTab();
        if (colorLed) g_ColorLedForProgram = 1;
        ui::Dialog& dlg = colorLed ? static_cast<ui::Dialog&>(g_ColorLedDlg) : g_CheerProgDlg;
        std::thread feeder([&dlg] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            replies::RouteBurst(Step());
            std::this_thread::sleep_for(std::chrono::seconds(4));
            ui::Post([&dlg] { dlg.EndDialog(ui::IDCANCEL); });
        });
        dlg.DoModal();
        feeder.join();
        app::StopWorkerThreads();
        return 0;
    });
}
