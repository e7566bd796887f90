#include "app/OpenHook.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

#include "app/CExitDialog.h"
#include "app/CTestDilaog.h"
#include "platform/ui/Ui.h"
#include "settings/CRdmDialog.h"

namespace app {
namespace {

// clang-format off
constexpr OpenRow kOpenTable[] = {
    {"CRdmDialog",  [](std::string_view) { g_RdmDlg.DoModal(); }},
    {"CExitDialog", [](std::string_view) { g_ExitDlg.DoModal(); }},
    {"CTestDilaog", [](std::string_view) { CTestDilaog dlg; dlg.DoModal(); }},
};
// clang-format on

std::mutex g_requestMutex;
std::string g_request;  // under g_requestMutex

}  // namespace

std::span<const OpenRow> OpenTable() { return kOpenTable; }

bool OpenNamed(std::string_view request) {
    const size_t colon = request.find(':');
    const std::string_view name = request.substr(0, colon);
    const std::string_view text = colon == std::string_view::npos ? std::string_view() : request.substr(colon + 1);
    const auto row =
        std::find_if(std::begin(kOpenTable), std::end(kOpenTable), [name](const OpenRow& r) { return r.name == name; });
    if (row == std::end(kOpenTable)) {
        std::fprintf(stderr, "VELMORA_OPEN: no window named \"%.*s\"\n", static_cast<int>(name.size()), name.data());
        return false;
    }
    std::string kept(text);
    ui::Post([open = row->open, kept] { open(kept); });
    return true;
}

void RequestOpen(std::string request) {
    std::lock_guard lock(g_requestMutex);
    g_request = std::move(request);
}

void LibraryReadEnded() {
    std::string request;
    {
        std::lock_guard lock(g_requestMutex);
        request = std::exchange(g_request, std::string());
    }
    if (!request.empty()) OpenNamed(request);
}

}  // namespace app
