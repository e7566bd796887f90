// The four pages inside the main window: created by its start-up as children
// of the tab control, and placed in the tab's client area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CKovra.h"
#include "app/CVelmoraDlg.h"
#include "app/WorkerThreads.h"
#include "link/ComLink.h"
#include "platform/time/Clock.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "scenes/Dialog1.h"
#include "settings/Dialog11.h"
#include "tests/support/PageLayout.h"
#include "voice/CVoiceProg.h"

namespace {

// A page's place: left, top, W - widthLess, H - heightLess in pixels of the
// tab control's client area (W x H).
struct PlaceRow {
    ui::Dialog* page;
    const char* name;
    int left, top, widthLess, heightLess;
    bool shownAtStart;
};

const PlaceRow kPlaces[] = {
    {&g_SceneTabDlg, "场景编程", 13, 25, 21, 33, true},
    {&g_VoiceProgDlg, "声控编程", 8, 25, 16, 33, false},
    {&g_DeviceInfoTabDlg, "设备信息", -2, 65, 19, 89, false},
    {&g_KovraDlg, "关  于", -2, 35, 27, 67, false},
};

class PagePlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::RegisterTemplates();
        app::SetPriorityRaiser([] { return true; });
        // No serial port of the machine is listed.
        char pattern[] = "/tmp/placement-ports-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        ports = pattern;
        g_ComLink.SetPortDirectory(ports);
        // The start-up's presenter calls pause on this clock.
        platform::SetClock(&clock);
    }
    void TearDown() override {
        app::StopWorkerThreads();
        app::SetPriorityRaiser(nullptr);
        g_ComLink.SetPortDirectory("/dev");
        std::filesystem::remove_all(ports);
        platform::SetClock(nullptr);
    }

    platform::VirtualClock clock;
    std::string ports;
    ui::test::Driver driver;
};

TEST_F(PagePlacementTest, StartUpPlacesThePagesInTheTabControl) {
    bool ran = false;
    driver.OnModal(resources::kMainDialog, [&](ui::Dialog& main) {
        ran = true;
        const ui::Rect tab = main.Item(CVelmoraDlg::kTabControl).PixelRect();
        for (const auto& p : kPlaces) {
            SCOPED_TRACE(p.name);
            ASSERT_TRUE(p.page->HasWindow());
            EXPECT_EQ(p.page->Parent(), &main);
            const auto snap = ui::Snapshot(*p.page);
            ASSERT_TRUE(snap.has_value());
            EXPECT_EQ(snap->hostControlId, CVelmoraDlg::kTabControl);
            EXPECT_EQ(p.page->WindowRect(),
                      (ui::Rect{p.left, p.top, tab.width - p.widthLess, tab.height - p.heightLess}));
            EXPECT_EQ(p.page->IsWindowVisible(), p.shownAtStart);
        }
        // Each page ran its own set-up when it was created.
        EXPECT_EQ(g_SceneTabDlg.Item(Dialog1::kProgramModeRadio).Check(), 1);
        EXPECT_EQ(g_VoiceProgDlg.Item(CVoiceProg::kModeCombo).Count(), 6);
        EXPECT_FALSE(g_DeviceInfoTabDlg.Item(Dialog11::kAllOnTestButton).Enabled());
        EXPECT_EQ(g_KovraDlg.Item(resources::kAboutIconControl).Picture(), resources::kMainIcon);
        main.EndDialog(ui::IDOK);
    });
    g_MainDlg.DoModal();
    EXPECT_TRUE(ran);
}

}  // namespace
