// Replies of the central-control box: the codes of a command or of an
// amplifier key (FD 40 D3), a learned code (FD 14 D4), and the amplifier
// keys' whole table under the multi-code read and after a table write or
// erase (FD 40 D6, FD 40 D7). They fill the central-control tab and the
// multi-code dialog through the presenter.
#include <algorithm>

#include "climate/CCenterControl.h"
#include "climate/CentralFrames.h"
#include "climate/Dialog4.h"
#include "link/ComLink.h"
#include "link/ControllerState.h"
#include "link/Protocol.h"
#include "link/StringControl.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"
#include "replies/SystemParams.h"

namespace replies {
namespace {

constexpr size_t kGroupReplySize = 64;
constexpr size_t kGroupSumByte = kGroupReplySize - 1;
constexpr size_t kLearnReplySize = 20;
using central::kRowByte;
using central::kTargetByte;
constexpr size_t kCheerByte = 60;
constexpr size_t kBooByte = 61;
// In network mode the codes that come in the first passes of the link
// bring the system parameters after them.
constexpr int kParamsReadPasses = 10;

// A command's entry, in the order it is shown.
void ShowCommandCodes(std::span<const uint8_t, kGroupReplySize> r) {
    g_CenterControl.ShowIrCode(r.subspan<6, 4>());
    g_CenterControl.ShowWallPanel1Codes(r.subspan<10, 6>());
    g_CenterControl.ShowWallPanel2Codes(r.subspan<16, 6>());
    g_CenterControl.ShowWallPanel3Codes(r.subspan<22, 6>());
    g_CenterControl.ShowWallPanel4Codes(r.subspan<28, 6>());
    g_CenterControl.ShowSerialUplinkCodes(r.subspan<34, 13>());
    g_CenterControl.ShowSerialDownlinkCodes(r.subspan<47, 13>());
    // A switch byte other than 0 or 1 leaves its list without a selection;
    // the byte is kept first, for the switch frame a list change sends.
    g_CheerSwitch = r[kCheerByte];
    g_BooSwitch = r[kBooByte];
    g_CentralTabDlg.Item(Dialog4::kCheerList).SetCurSel(r[kCheerByte]);
    g_CentralTabDlg.Item(Dialog4::kBooList).SetCurSel(r[kBooByte]);
}

}  // namespace

Next OnCentralCodesReply(std::span<const uint8_t> reply) {
    if (reply.size() < kGroupReplySize) return Next::Continue;
    const std::span<const uint8_t, kGroupReplySize> r = reply.first<kGroupReplySize>();
    // The boxes open as soon as the controller answers, whatever the answer.
    g_PendingRequest = PENDING_NONE;
    g_CenterControl.EnableCodeControls();
    if (!g_StringControl.ChecksumHolds(r, kGroupSumByte)) {
        // Damaged on the line: the request goes out again as it stands.
        RepeatRequest();
        return Next::Stop;
    }
    if (r[kTargetByte] >= central::kFirstKey)
        g_CenterControl.ShowMultiCodeRow(r.subspan<kTargetByte, 6>());
    else
        ShowCommandCodes(r);
    if (g_NetworkMode != 0 && g_WatchLoopCount < kParamsReadPasses) params::SendParamsRead();
    return Next::Continue;
}

Next OnLearnedCodeReply(std::span<const uint8_t> reply) {
    if (reply.size() < kLearnReplySize) return Next::Continue;
    const std::span<const uint8_t, kLearnReplySize> r = reply.first<kLearnReplySize>();
    const uint8_t target = r[kTargetByte];
    const uint8_t row = r[kRowByte];
    if (target < central::kNoTarget) {
        if (row == central::CODE_ROW_IR) g_CenterControl.ShowIrCode(r.subspan<7, 4>());
        if (row == central::CODE_ROW_WALL_PANEL_1) g_CenterControl.ShowWallPanel1Codes(r.subspan<6, 6>());
    } else if (central::IsKey(target) && row == central::CODE_ROW_IR) {
        g_CenterControl.ShowLearnedMultiCodeRow(r.subspan<kTargetByte, 7>());
    }
    // A write that follows starts from the learned bytes.
    const auto lock = LockFrames();
    std::copy(r.begin(), r.end(), g_CodeTableFrame.begin());
    return Next::Continue;
}

Next OnIrMultiCodeReply(std::span<const uint8_t> reply) {
    if (reply.size() < central::kKeyTableByte + central::kKeyTableBytes) return Next::Continue;
    g_CenterControl.ShowAllMultiCodes(reply.subspan(central::kKeyTableByte).first<central::kKeyTableBytes>());
    return Next::Continue;
}

Next OnIrCodesReply(std::span<const uint8_t> reply) { return OnIrMultiCodeReply(reply); }

}  // namespace replies
