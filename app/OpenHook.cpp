#include "app/OpenHook.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/CExitDialog.h"
#include "app/CTestDilaog.h"
#include "app/Globals.h"
#include "libraries/Dialog8.h"
#include "libraries/Dialog9.h"
#include "libraries/LibraryFrames.h"
#include "link/Protocol.h"
#include "platform/ui/Ui.h"
#include "scenes/Dialog6.h"
#include "scenes/SceneRecords.h"
#include "settings/CRdmDialog.h"

namespace app {
namespace {

// The whole text as a number from first to last; nothing for anything else.
std::optional<int> NumberIn(std::string_view text, int first, int last) {
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n < first || n > last) return std::nullopt;
    return n;
}

void NoWindowFor(std::string_view what, std::string_view text) {
    std::fprintf(stderr, "VELMORA_OPEN: %.*s takes no \"%.*s\"\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(text.size()), text.data());
}

// The older scene editor on a scene, as the scene buttons open an editor.
void OpenOldSceneEditor(std::string_view text) {
    const auto scene = NumberIn(text, 0, scenes::kLastScene);
    if (!scene) return NoWindowFor("Dialog6", text);
    g_SceneNumberText = std::to_string(*scene);
    g_OldSceneProgDlg.DoModal();
}

// The older scene-mode editor on a mode, as the older scene editor opens it.
void OpenOldSceneModeEditor(std::string_view text) {
    const auto mode = NumberIn(text, 1, Dialog8::kModes);
    if (!mode) return NoWindowFor("Dialog8", text);
    scenes::OpenOldSceneLights(*mode);
}

// The older voice-mode editor on a mode: its set-up takes the mode from the
// last 8-byte request, so the mode goes into that request's mode byte first.
void OpenOldVoiceModeEditor(std::string_view text) {
    const auto mode = NumberIn(text, 1, Dialog9::kModes);
    if (!mode) return NoWindowFor("Dialog9", text);
    {
        const auto lock = LockFrames();
        g_RequestFrame[libraries::kModeByte] = static_cast<uint8_t>(*mode);
    }
    g_OldVoiceLightsDlg.DoModal();
}

// clang-format off
constexpr OpenRow kOpenTable[] = {
    {"CRdmDialog",  [](std::string_view) { g_RdmDlg.DoModal(); }},
    {"CExitDialog", [](std::string_view) { g_ExitDlg.DoModal(); }},
    {"CTestDilaog", [](std::string_view) { CTestDilaog dlg; dlg.DoModal(); }},
    {"Dialog6",     OpenOldSceneEditor},
    {"Dialog8",     OpenOldSceneModeEditor},
    {"Dialog9",     OpenOldVoiceModeEditor},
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
