// Replies of the settings page's device tests: the 64-byte page and step
// records of the older scene library command set (FD 40 F2, FD 40 F1), which
// the DMX channel test reads its channel values from. The older scene
// library editor speaks the same two replies (OlderLibraryReplies.cpp); every
// such record becomes the step its next edit is built from.
#include <algorithm>
#include <string_view>

#include "libraries/LibraryFrames.h"
#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "platform/ui/Ui.h"
#include "presenters/LightFunction.h"
#include "replies/OlderLibraryReplies.h"
#include "replies/ReplyDispatcher.h"
#include "settings/CDmxTestDialog.h"
#include "settings/SettingsFrames.h"

namespace {

using libraries::kModeByte;
using settings::DMX_TEST_MODE;
constexpr size_t kRecordLength = libraries::kStepRecordLength;
constexpr size_t kSumByte = kRecordLength - 1;

// What both replies do: no request waits any more; a reply whose sum fails
// is reported and goes no further. Returns whether the reply is whole.
bool TakeRecord(std::span<const uint8_t> reply) {
    g_PendingRequest = PENDING_NONE;
    return replies::SumHoldsOrTell(reply, kSumByte);
}

void ShowDmxTestChannels(std::span<const uint8_t> reply) {
    g_LightFunction.ShowDmxTestChannels(reply.subspan(libraries::kFirstChannelByte).first<20>());
}

// The next channel frame carries the page's other channels as the
// controller reported them. Kept before it is shown: a value the user sends
// as soon as the page shows goes out beside that page's channels, not the
// last page's.
void KeepRecord(std::span<const uint8_t> reply) {
    records::CopyIn(records::Buffer::LightStep, reply.first(kRecordLength), records::Held::OldSceneLibraryStep,
                    reply[kModeByte]);
}

}  // namespace

namespace replies {

Next OnOldSceneLibraryPageReply(std::span<const uint8_t> reply) {
    if (reply.size() < kRecordLength || !TakeRecord(reply)) return Next::Continue;
    KeepRecord(reply);
    if (g_DmxTestOpen == 1)
        ShowDmxTestChannels(reply);
    else
        ShowOldScenePage(reply);
    return Next::Continue;
}

Next OnOldSceneLibraryStepReply(std::span<const uint8_t> reply) {
    if (reply.size() < kRecordLength || !TakeRecord(reply)) return Next::Continue;
    KeepRecord(reply);
    if (reply[kModeByte] == DMX_TEST_MODE)
        ShowDmxTestChannels(reply);
    else if (reply[kModeByte] < DMX_TEST_MODE)
        ShowOldSceneStep(reply);
    return Next::Continue;
}

}  // namespace replies
