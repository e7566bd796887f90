// Replies of the older effect-light library editors, in the older library
// command set: the scene editor's step count (FD 08 F3 or F4), the copy
// (FD 08 9B with 0x64 when done, FD 0A 9B, and the data blocks FD 40 90 or
// 9B), the voice editor's step written back (FD 40 92 or 93), clear or fill
// and the batch learning's progress (FD 0A 9C or 9D), learning started and
// left (FD 40 9E, FD 40 9F), and the voice editor's page and step records
// (FD 40 F5 or F7) and step count (FD 08 F8 or F9). The older scene editor's
// page and step records are the DMX test's too (DeviceTestReplies.cpp).
#include <string>

#include "libraries/CSceneLights.h"
#include "libraries/LibraryFrames.h"
#include "libraries/LibraryState.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "link/replies/ReplyDispatcher.h"
#include "platform/ui/Ui.h"

namespace {

constexpr size_t kStepLength = 64;
constexpr size_t kControlLength = 10;
constexpr uint8_t kLearnProgress = 0x9D;
constexpr size_t kLearnFormByte = 7;
constexpr uint8_t kBatchLearning = 4;
constexpr uint8_t kLearnOneStep = 2;

// A learning reply is a step of whichever library asked; it becomes the
// record like any step reply.
void KeepLearnedStep(std::span<const uint8_t> reply) {
    records::CopyIn(records::Buffer::LightStep, reply.first(kStepLength), records::Held::LearnedStep,
                    reply[libraries::kModeByte]);
}

// The batch's progress. Its last answer ends the batch: the step the open
// editor shows is then read again from the controller.
void ShowBatchProgress(std::span<const uint8_t> reply) {
    if (reply[kLearnFormByte] != kBatchLearning) return;
    const int learned = reply[libraries::kStepByte];
    g_SceneLightsDlg.Item(CSceneLights::kLearnedSteps).SetText(std::to_string(learned));
    if (learned != libraries::kSteps) return;
    ui::MessageBox("批量学习已完成 !", "提示");
    if (const auto editor = libraries::OpenEditor(); editor && editor->library == libraries::Library::Scene)
        libraries::SendReselect(*editor);
}

}  // namespace

namespace replies {

Next OnOldSceneLibraryStepCountReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldCopyDoneReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldCopyReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldCopyDataReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldCopyStepReply(std::span<const uint8_t>) { return Next::Continue; }
// FD 0A 9C, the older editors' clear or fill, belongs to them; the record
// stays whatever the 10-byte reply, as after FD 0A 2C.
Next OnOldFillReply(std::span<const uint8_t> reply) {
    if (reply.size() < kControlLength || reply[2] != kLearnProgress) return Next::Continue;
    ShowBatchProgress(reply);
    return Next::Continue;
}

Next OnLearnStartReply(std::span<const uint8_t> reply) {
    if (reply.size() < kStepLength) return Next::Continue;
    g_PendingRequest = PENDING_NONE;
    if (reply[libraries::kPageByte] == kLearnOneStep) g_LibraryStep = reply[libraries::kStepByte];
    KeepLearnedStep(reply);
    return Next::Continue;
}

Next OnLearnExitReply(std::span<const uint8_t> reply) {
    if (reply.size() < kStepLength) return Next::Continue;
    g_PendingRequest = PENDING_NONE;
    KeepLearnedStep(reply);
    return Next::Continue;
}
Next OnOldVoiceLibraryReply(std::span<const uint8_t>) { return Next::Continue; }
Next OnOldVoiceLibraryStepCountReply(std::span<const uint8_t>) { return Next::Continue; }

}  // namespace replies
