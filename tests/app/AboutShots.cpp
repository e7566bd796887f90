// Not a test: shows the about page on its tab of the main window, or the
// download page, on the Qt view and ends by itself, so that
// VELMORA_SCREENSHOT can capture it.
//   VELMORA_SCREENSHOT=about.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a about_shots about
// (`download`). Addresses handed to the desktop go nowhere here.
#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <cstdint>
#include <string>
#include <vector>

#include "app/CDownLoadDialog.h"
#include "app/CVelmoraApp.h"
#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "app/WorkerThreads.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "resources/Pictures.h"
#include "resources/Templates.h"
#include "tests/support/Closer.h"

namespace {

// Takes the web addresses the pages hand to the desktop and opens nothing.
class NoBrowser : public QObject {
    Q_OBJECT
public slots:
    void Open(const QUrl&) {}
};

}  // namespace

int main(int argc, char** argv) {
    resources::RegisterTemplates();
    ui::qt::SetPictureProvider(resources::PictureBytes);
    const std::string which = argc > 1 ? argv[1] : "about";
    return ui::qt::RunApplication(argc, argv, [which] {
        NoBrowser noBrowser;
        for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &noBrowser, "Open");
        if (which == "download") {
            shots::CloseLater(g_DownLoadDlg);
            g_DownLoadDlg.DoModal();
        } else {
            ui::Post([] { ui::input::ChooseTab(g_MainDlg, CVelmoraDlg::kTabControl, 6); });
            shots::CloseLater(g_MainDlg);
            g_App.InitInstance();
        }
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
        app::StopWorkerThreads();
        return 0;
    });
}

#include "AboutShots.moc"
