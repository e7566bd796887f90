#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/CVelmoraApp.h"
#include "app/OpenHook.h"
#include "app/WorkerThreads.h"
#include "platform/qt/QtApp.h"
#include "resources/Pictures.h"
#include "resources/Templates.h"

int main(int argc, char** argv) {
    resources::RegisterTemplates();
    if (const char* open = std::getenv("VELMORA_OPEN")) app::RequestOpen(open);
    ui::qt::SetPictureProvider(resources::PictureBytes);
    ui::qt::SetCursorProvider([](int id) {
        const auto cursor = resources::Cursor(id);
        if (!cursor) return ui::qt::CursorImage{};
        return ui::qt::CursorImage{std::vector<uint8_t>(cursor->picture.bytes.begin(), cursor->picture.bytes.end()),
                                   cursor->hotX, cursor->hotY};
    });
    return ui::qt::RunApplication(argc, argv, [] {
        g_App.InitInstance();
        // The worker threads may still be waiting on the GUI thread (a box, a
        // queued write): stop and join them while the view still runs, and
        // long before the global objects are destroyed.
        app::StopWorkerThreads();
        return 0;
    });
}
