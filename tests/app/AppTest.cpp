// The application object and the start state the main window gives the link.
#include <gtest/gtest.h>

#include <atomic>

#include "app/CVelmoraApp.h"
#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "resources/Templates.h"

namespace {

TEST(App, InitInstanceRunsTheMainWindowModallyAndReturnsFalse) {
    resources::RegisterTemplates();
    ui::test::Driver driver;
    bool ran = false;
    driver.OnModal(102, [&](ui::Dialog& dlg) {
        ran = true;
        dlg.EndDialog(ui::IDOK);
    });
    EXPECT_FALSE(g_App.InitInstance());
    EXPECT_TRUE(ran);
    EXPECT_EQ(driver.ModalRuns(), std::vector<int>{102});
    EXPECT_EQ(g_App.m_pMainWnd, &g_MainDlg);
}

class CountingConnection : public Connection {
public:
    void Release() override { ++releases; }
    int releases = 0;
};

TEST(App, DestructorReleasesTheConnectionOnlyWhenOneIsSet) {
    EXPECT_EQ(g_App.m_pConnection, nullptr);
    CountingConnection connection;
    {
        CVelmoraApp app;
        EXPECT_EQ(app.m_pConnection, nullptr);
        app.m_pConnection = &connection;
    }
    EXPECT_EQ(connection.releases, 1);
    { CVelmoraApp app; }  // nothing to release
    EXPECT_EQ(connection.releases, 1);
}

TEST(App, MainWindowConstructorSetsTheLinkStartState) {
    struct Row {
        std::atomic<int>* global;
        const char* name;
        int start;
    };
    const Row rows[] = {
        {&g_ReadLibraryOnConnect, "g_ReadLibraryOnConnect", 1},
        {&g_Connected, "g_Connected", 0},
        {&g_AirconStatusShown, "g_AirconStatusShown", 0},
        {&g_LoadAll, "g_LoadAll", 0},
        {&g_LoadCentralOnly, "g_LoadCentralOnly", 0},
        {&g_LibraryLoadSource, "g_LibraryLoadSource", 0},
        {&g_LibraryReadActive, "g_LibraryReadActive", 0},
        {&g_RetryCount, "g_RetryCount", 0},
        {&g_ExitRequested, "g_ExitRequested", 0},
    };
    for (const Row& r : rows) *r.global = 7;
    CVelmoraDlg dlg;
    for (const Row& r : rows) EXPECT_EQ(r.global->load(), r.start) << r.name;
}

}  // namespace
