// Pictures of the scene programming dialog on the real view (run under a
// virtual display with VELMORA_SCREENSHOT=<file.png>): "led1" and "led2"
// show scene 5 on either LED page, "scene27" the shake-the-microphone
// scene; the records are routed as the controller would send them, and the
// window closes two seconds later. "dialog6" shows the older scene editor on
// scene 5 as it opens (nothing fills its controls).
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Globals.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "replies/ReplyDispatcher.h"
#include "resources/Templates.h"
#include "scenes/CSceneProg.h"
#include "scenes/Dialog6.h"
#include "scenes/SceneRecords.h"
#include "tests/support/Frames.h"

namespace {

using Bytes = std::vector<uint8_t>;

using fake::Sealed;

Bytes SceneRecord(uint8_t scene) {
    Bytes b(95, 0);
    b[0] = 0xFD;
    b[1] = 0x5F;
    b[2] = 0x31;
    b[3] = 0xB3;
    b[4] = scene;
    b[5] = 1;
    b[6] = 0;
    b[7] = 70;
    for (size_t k = 0; k < 12; ++k) b[8 + k] = static_cast<uint8_t>(10 + k % 3);
    for (size_t k = 0; k < 12; ++k) b[20 + k] = static_cast<uint8_t>(8 * k);
    for (size_t c = 0; c < 30; ++c) b[32 + c] = static_cast<uint8_t>(10 + c % 3);
    for (size_t c = 0; c < 30; ++c) b[62 + c] = static_cast<uint8_t>(100 - 3 * c);
    return Sealed(b);
}

Bytes EffectRecord(uint8_t scene) {
    Bytes b(54, 0);
    b[0] = 0xFD;
    b[1] = 0x36;
    b[2] = 0x33;
    b[3] = 0xB3;
    b[4] = scene;
    b[5] = 3;
    b[7] = 0xA5;
    b[8] = 0x3C;
    b[9] = 4;
    b[10] = 2;
    b[11] = 80;
    b[12] = 20;
    b[13] = 1;
    b[14] = 1;
    b[19] = 0x0F;
    b[20] = 0xF0;
    return Sealed(b);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view which = argc > 1 ? argv[1] : "led1";
    return ui::qt::RunApplication(argc, argv, [which] {
        resources::RegisterTemplates();
        g_DeviceModel = 0xB3;
        g_DmxSource = 1;
        g_ShakeMicHold = 1;
        g_ShakeMicInterval = 10;
        const uint8_t scene = which == "scene27" ? 27 : 5;
        g_SceneNumberText = std::to_string(scene);
        if (which == "dialog6") {
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::seconds(2));
                g_OldSceneProgDlg.PostClose();
            }).detach();
            g_OldSceneProgDlg.DoModal();
            return 0;
        }
        ui::Post([which, scene] {
            if (which == "led2") {
                g_LightFunction.SetSceneLedCaptions(1);
                g_SceneLedPage = 1;
            }
            replies::RouteBurst(SceneRecord(scene));
            replies::RouteBurst(EffectRecord(scene));
        });
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            g_SceneProgDlg.PostClose();
        }).detach();
        g_SceneProgDlg.DoModal();
        return 0;
    });
}
