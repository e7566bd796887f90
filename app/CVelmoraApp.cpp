#include "app/CVelmoraApp.h"

#include <cstdlib>
#include <filesystem>

#include "app/CVelmoraDlg.h"

namespace {

constexpr const char* kDatabaseFile = "velmora/rdm.sqlite";

// The RDM parameters of the fixtures, one record each.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS terpa (ID INTEGER PRIMARY KEY, tertype TEXT, UID TEXT, softver TEXT, "
    "chanelmodel INTEGER, turnonmodel TEXT, startad INTEGER, endad INTEGER, statue TEXT, workmodel TEXT)";

// An environment folder that is set and absolute; a relative one is ignored,
// as the desktop's base-directory rules say.
std::filesystem::path AbsoluteFolder(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    std::filesystem::path folder(value);
    return folder.is_absolute() ? folder : std::filesystem::path{};
}

}  // namespace

CVelmoraApp::CVelmoraApp() = default;

CVelmoraApp::~CVelmoraApp() = default;

bool CVelmoraApp::InitInstance() {
    // ActiveX hosting, the rich-edit library and OLE are Windows services that
    // no window of this tool needs here, so there is nothing to initialise.
    m_pMainWnd = &g_MainDlg;
    g_MainDlg.DoModal();
    return false;
}

std::string CVelmoraApp::DatabasePath() {
    std::filesystem::path data = AbsoluteFolder("XDG_DATA_HOME");
    if (data.empty()) {
        const std::filesystem::path home = AbsoluteFolder("HOME");
        if (home.empty()) return {};
        data = home / ".local" / "share";
    }
    return (data / kDatabaseFile).string();
}

bool CVelmoraApp::OpenDatabase() {
    if (m_pConnection) return true;
    const std::string path = DatabasePath();
    if (path.empty()) return false;
    auto connection = db::Connection::Open(path);
    if (!connection || !connection->Execute(kCreateTable)) return false;
    m_pConnection = std::move(connection);
    return true;
}
