// Not a test: shows the central-control tab ("tab") in the main window, or
// the amplifier multi-code dialog ("multicode"), on the Qt view with the
// codes of a controller, and ends by itself, so that VELMORA_SCREENSHOT can
// capture it.
//   VELMORA_SCREENSHOT=tab.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a central_shot tab
#include <chrono>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "climate/Dialog4.h"
#include "climate/Dialog7.h"
#include "link/Protocol.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Templates.h"
#include "tests/support/CentralController.h"
#include "tests/support/Controller.h"

namespace {

// One number ties the pieces together: the setup stores the codes under it, the system parameters
// name it as the group, and the codes reply is asked for by it.
constexpr int kServiceLamp = 111;

// In the uplink and downlink the leading number is the count of the bytes that follow, 12 and 6.
// The fourth wall panel stays empty.
fake::CentralEntry Entry() {
    fake::CentralEntry e;
    e.ir = {0x12, 0x34, 0x56, 0x78};
    e.wallPanels[0] = {3, {0x11, 0x22, 0x33, 0x44, 0x55}};
    e.wallPanels[1] = {5, {0x21, 0x22, 0x23, 0x24, 0x25}};
    e.wallPanels[2] = {2, {0x31, 0x32, 0x33, 0x34, 0x35}};
    e.wallPanels[3] = {0, {}};
    e.uplink = {12, {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71, 0x82, 0x93, 0xA4, 0xB5}};
    e.downlink = {6, {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6}};
    e.cheer = 1;
    return e;
}

fake::CentralController::Setup Setup() {
    fake::CentralController::Setup s{.model = 0xB3, .entries = {{kServiceLamp, Entry()}}};
    // Fills every second key and leaves the others at their default. Key 2, for example, becomes
    // 20 A5 02 5A.
    for (size_t k = 0; k < s.keys.size(); k += 2)
        s.keys[k] = {static_cast<uint8_t>(0x10 * k), 0xA5, static_cast<uint8_t>(k), 0x5A};
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const bool multiCode = argc > 1 && std::string_view(argv[1]) == "multicode";
    resources::RegisterTemplates();
    fake::FakeController line;
    fake::CentralController central(line, Setup());
    return ui::qt::RunApplication(argc, argv, [&] {
        g_DeviceModel = 0xB3;
        // The two dialogs have different types, so one is cast to the common base to let the
        // conditional yield a reference.
        ui::Dialog& dlg = multiCode ? static_cast<ui::Dialog&>(g_IrMultiCodeDlg) : g_MainDlg;
        // DoModal holds this thread until the dialog ends, so the replies and the closing come
        // from a second one. Its first sleep gives the dialog time to appear.
        std::thread feeder([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (multiCode) {
                replies::RouteBurst(central.CodesReply(0xF1));
                std::vector<uint8_t> all(64, 0);
                // Setup() builds the same values on each call, so these are the keys the
                // controller was given.
                const auto keys = Setup().keys;
                all[0] = 0xFD;
                all[1] = 0x40;
                all[2] = CMD_IR_MULTICODE;
                all[3] = 0xB3;
                // Each key takes four bytes from offset 6 on: key 2 fills [14] to [17].
                for (size_t k = 0; k < keys.size(); ++k)
                    for (size_t i = 0; i < 4; ++i) all[6 + 4 * k + i] = keys[k][i];
                replies::RouteBurst(all);
            } else {
                // Posted so that the tab changes on the interface thread; the sleep after it
                // leaves time for that before the replies arrive.
                ui::Post([] { ui::input::ChooseTab(g_MainDlg, CVelmoraDlg::kTabControl, 3); });
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                for (int id : {Dialog4::kCheerLabel, Dialog4::kBooLabel, Dialog4::kCheerList, Dialog4::kBooList})
                    g_CentralTabDlg.Item(id).Show(true);
                // No speed code: the port is not open, and a speed switch would ask for one.
                replies::RouteBurst(fake::SystemParamReply(
                    0xB3,
                    {.group = kServiceLamp, .speedCode = 0, .serviceCall = 1, .irFrequency = 5, .lightUpcodeMask = 1}));
                replies::RouteBurst(central.CodesReply(kServiceLamp));
            }
            // A screenshot has to be taken within this time, so a longer VELMORA_SCREENSHOT_DELAY
            // needs a longer sleep here.
            std::this_thread::sleep_for(std::chrono::seconds(4));
            ui::Post([&dlg] { dlg.EndDialog(ui::IDCANCEL); });
        });
        dlg.DoModal();
        // Joined before `feeder` is destroyed, because destroying a thread that is still joinable
        // terminates the program.
        feeder.join();
        app::StopWorkerThreads();
        return 0;
    });
}
