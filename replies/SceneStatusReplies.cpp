// Replies of the scene status in test mode: the controller's current scene
// and level (FC, 6 bytes) and the echo of a scene recall with the status
// frame that follows it (FB, 33 bytes).
#include <string>

#include "link/Protocol.h"
#include "replies/ReplyDispatcher.h"
#include "scenes/Dialog1.h"

namespace replies {

namespace {

constexpr size_t kStatusScene = 1;
constexpr size_t kStatusLevel = 5;
constexpr size_t kEchoScene = 1;
constexpr size_t kEchoLevel = 32;
constexpr uint8_t kSceneCodeBase = 0xA0;
// Codes that name a switch or the brightness step, not a scene: the scene
// shown stays the one last recalled.
constexpr uint8_t kVoiceSwitchCode = 0xB6;
constexpr uint8_t kBrightnessCode = 0xB9;
constexpr uint8_t kGradientSwitchCode = 0xBA;
constexpr std::string_view kCurrentScene = "当前场景：";

void ShowStatus(int level, std::string sceneText) {
    g_SceneTabDlg.m_StatusNumberText = std::to_string(level);
    g_SceneTabDlg.m_CurrentSceneText = std::string(kCurrentScene) + sceneText;
    g_SceneTabDlg.UpdateData(false);
}

}  // namespace

Next OnSceneStatusReply(std::span<const uint8_t> reply) {
    if (reply.size() < framing::kSceneStatusSize) return Next::Continue;
    g_PendingRequest = PENDING_NONE;
    const uint8_t code = reply[kStatusScene];
    std::string scene;
    if (code == kVoiceSwitchCode || code == kBrightnessCode || code == kGradientSwitchCode) {
        const auto lock = LockFrames();
        scene = std::to_string(g_SceneRecallFrame[1]);
    } else if (code >= kSceneCodeBase) {
        scene = std::to_string(code - kSceneCodeBase);
    }
    ShowStatus(reply[kStatusLevel], std::move(scene));
    return Next::Continue;
}

Next OnSceneEchoReply(std::span<const uint8_t> reply) {
    if (reply.size() < framing::kSceneEchoSize) return Next::Continue;
    g_PendingRequest = PENDING_NONE;
    ShowStatus(reply[kEchoLevel], std::to_string(reply[kEchoScene]));
    return Next::Continue;
}

}  // namespace replies
