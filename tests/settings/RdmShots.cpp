// Not a test: shows one of the RDM windows on the Qt view and ends by itself,
// so that VELMORA_SCREENSHOT can capture it.
//   VELMORA_SCREENSHOT=rdm.png VELMORA_SCREENSHOT_DELAY=1500 xvfb-run -a rdm_shots rdm
// (`settings`, `preview`). The preview reads a database of three fixtures
// made in a folder of its own under /tmp.
#include <stdlib.h>

#include <cstring>
#include <string>

#include "app/CVelmoraApp.h"
#include "platform/db/Database.h"
#include "platform/qt/QtApp.h"
#include "platform/ui/Ui.h"
#include "resources/Pictures.h"
#include "resources/Templates.h"
#include "settings/CPreviewDialog.h"
#include "settings/CRdmDialog.h"
#include "settings/CRdmLightSetDialog.h"
#include "tests/support/Closer.h"

namespace {

bool PrepareDatabase() {
    static char folder[] = "/tmp/velmora-shot-XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    setenv("XDG_DATA_HOME", folder, 1);
    if (!g_App.OpenDatabase()) return false;
    return g_App.m_pConnection->Execute(
        "INSERT INTO terpa VALUES (1, 'PAR灯', '01-A2-03-04-05-FF', 'V1.2', 8, 'X正转 Y正转', 1, 8, '开', '声控模式');"
        "INSERT INTO terpa VALUES (2, '摇头灯', '01-A2-03-04-05-10', 'V2.0', 16, 'X反转 Y正转', 9, 24, '开', "
        "'从机模式');"
        "INSERT INTO terpa VALUES (3, '染色灯', '02-00-7F-00-00-01', 'V1.0', 12, 'X正转 Y反转', 25, 36, '关', "
        "'单机模式');");
}

}  // namespace

int main(int argc, char** argv) {
    resources::RegisterTemplates();
    ui::qt::SetPictureProvider(resources::PictureBytes);
    const std::string which = argc > 1 ? argv[1] : "rdm";
    if (which == "preview" && !PrepareDatabase()) return 1;
    return ui::qt::RunApplication(argc, argv, [which] {
        if (which == "settings") {
            shots::CloseLater(g_RdmLightSetDlg);
            g_RdmLightSetDlg.DoModal();
        } else if (which == "preview") {
            ui::Post([] { ui::input::Click(g_PreviewDlg, CPreviewDialog::kReadButton); });
            shots::CloseLater(g_PreviewDlg);
            g_PreviewDlg.DoModal();
        } else {
            ui::Post([] {
                ui::Control tree = g_RdmDlg.Item(CRdmDialog::kFixtureTree);
                tree.InsertTreeItem("01-A2-03-04-05-FF", 0, 1, 1);
                tree.InsertTreeItem("01-A2-03-04-05-10", 0, 1, 1);
                g_RdmDlg.Item(CRdmDialog::kUidText).SetText("01-A2-03-04-05-FF");
                tree.SelectRow(1);
            });
            shots::CloseLater(g_RdmDlg);
            g_RdmDlg.DoModal();
        }
        return 0;
    });
}
