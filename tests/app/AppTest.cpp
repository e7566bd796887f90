// The application object and the start state the main window gives the link.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/CVelmoraApp.h"
#include "app/CVelmoraDlg.h"
#include "app/Globals.h"
#include "link/TransferState.h"
#include "platform/ui/TestDriver.h"
#include "resources/Templates.h"

namespace {

// The hook for dialog 102 plays the user: it runs inside the modal run and ends it with IDOK, and
// `ran` shows that the hook was reached. The false result is expected even though the dialog ended
// with IDOK.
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
    // Comparing the whole list also rules out a second run or another dialog before or after.
    EXPECT_EQ(driver.ModalRuns(), std::vector<int>{102});
    EXPECT_EQ(g_App.m_pMainWnd, &g_MainDlg);
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, since setenv and unsetenv may
    // invalidate the pointer getenv gave. A null `value` removes the variable; "" sets it to
    // empty, which is a case of its own.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        if (old != nullptr) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Held as a bare pointer until the destructor uses it, so pass a literal or a name that
    // outlives the object.
    const char* name_;
    // No value means the variable was unset before, which the destructor restores with unsetenv;
    // an empty string is put back as an empty string.
    std::optional<std::string> old_;
};

TEST(App, TheDatabaseLiesInTheUsersDataFolder) {
    // An absolute XDG_DATA_HOME wins. Unset, empty or relative, it gives way to .local/share under
    // HOME, and HOME must be absolute too, or the path is empty.
    const struct {
        const char* data;
        const char* home;
        std::string path;
    } kCases[] = {
        {"/srv/data", "/home/u", "/srv/data/velmora/rdm.sqlite"},
        {nullptr, "/home/u", "/home/u/.local/share/velmora/rdm.sqlite"},
        {"", "/home/u", "/home/u/.local/share/velmora/rdm.sqlite"},
        {"relative/data", "/home/u", "/home/u/.local/share/velmora/rdm.sqlite"},
        {nullptr, nullptr, ""},
        {"relative/data", "relative/home", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        ScopedEnv data("XDG_DATA_HOME", c.data);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(CVelmoraApp::DatabasePath(), c.path);
    }
}

TEST(App, TheDatabaseOpensAtTheFirstUseAndStaysOpen) {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/velmora-app-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    {
        ScopedEnv data("XDG_DATA_HOME", pattern);
        CVelmoraApp app;
        EXPECT_EQ(app.m_pConnection, nullptr);
        ASSERT_TRUE(app.OpenDatabase());
        const db::Connection* first = app.m_pConnection.get();
        ASSERT_NE(first, nullptr);
        // The second call must report success and keep the same connection object, which the next
        // line checks by its address.
        EXPECT_TRUE(app.OpenDatabase());
        EXPECT_EQ(app.m_pConnection.get(), first);
        EXPECT_TRUE(std::filesystem::exists(folder / "velmora" / "rdm.sqlite"));
    }
    {
        // Nowhere to put it: nothing is opened, and the next use tries again.
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        CVelmoraApp app;
        EXPECT_FALSE(app.OpenDatabase());
        EXPECT_EQ(app.m_pConnection, nullptr);
    }
    std::filesystem::remove_all(folder);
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
    // 7 is no row's start value, so a global that the constructor fails to set shows up, even one
    // expected to be 0.
    for (const Row& r : rows) *r.global = 7;
    CVelmoraDlg dlg;
    for (const Row& r : rows) EXPECT_EQ(r.global->load(), r.start) << r.name;
}

}  // namespace
