// The reply dispatcher: recognises what the controller sent and applies it
// to the pages.
//
// replies::Dispatch (CVelmoraDlg::DispatchReplies forwards to it) runs each
// reply through the routing table, in the table's order: in serial mode the
// replies the line's framing (link/ReplyFraming.h) has found whole, in
// network mode a datagram cut into replies by replies::RouteBurst. A reply is
// always tested from its own first byte: byte [i] of a handler's span is
// byte [i] of that reply, whatever came before it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "link/ReplyFraming.h"

inline constexpr size_t kRxBufferSize = 2048;
// What the controller sent: each reply the dispatcher routes in serial mode
// is copied to its start (cleared first); filled by the network receiver in
// network mode. The serial watch thread owns it while
// it runs; the disconnect clears its head only after that thread is paused.
extern std::array<uint8_t, kRxBufferSize> g_RxBuffer;

namespace replies {

// What a handler tells the dispatcher after it ran.
enum class Next : uint8_t {
    Continue,  // the rows after this one are still tested on the same reply
    Stop,      // nothing more is tested on this reply
};

// One reply: byte 0 is its first byte and size() the bytes it has. Every
// handler checks the bytes it reads against size().
using ReplyHandler = Next (*)(std::span<const uint8_t> reply);

// Routes every whole reply of a burst in turn, each from its own first byte,
// as the controller's burst reading cuts it: by the lengths of
// framing::FrameAt, bus-monitor traffic of no form as the rest of the burst.
// The burst ends at the first byte that starts no reply and at a reply that
// was cut off. Returns the bytes of a reply cut off at the end of the burst,
// empty when the burst ended otherwise. A network datagram is routed so.
std::span<const uint8_t> RouteBurst(std::span<const uint8_t> burst);

// What CVelmoraDlg::DispatchReplies does: in network mode the datagram the
// receiver left in g_RxBuffer (PutDatagram) is routed, exactly its bytes and
// once (a dispatch after it routes nothing until the next datagram); in
// serial mode every reply the line's framing has found whole, in order, each
// copied to the start of g_RxBuffer and routed, and nothing else. Runs on the
// serial watch thread, or in network mode on the network receive thread.
void Dispatch();

// The network receiver's datagram into g_RxBuffer (zeros after it, at most
// the buffer's size): the next Dispatch in network mode routes it.
void PutDatagram(std::span<const uint8_t> datagram);

// The framing of the serial line: the watch thread feeds it what it reads
// from the port, and Dispatch routes what it returns. Serial watch thread
// only (and the disconnect, once that thread is paused).
framing::ReplyFramer& LineFraming();

// Forgets what the line's framing holds of replies not yet whole, and the
// whole ones not yet routed. The link calls it when it goes down, so nothing
// of one connection reaches the next.
void ForgetCutOffReply();

// Whether the sum in byte `sumByte` of a reply holds. A reply whose sum
// fails was cut short or damaged on the line: the user is told
// "数据未接收完全，请重新发送！" and the handler takes nothing from it.
bool SumHoldsOrTell(std::span<const uint8_t> reply, size_t sumByte);

// --- seam for tests -----------------------------------------------------------
// A row of the routing table took a reply: its handler is about to run, or
// (stopped) the row's further condition failed and the reply goes no further.
struct RouteEvent {
    int row;  // 1 = the first row of the table
    bool stopped;
    std::span<const uint8_t> reply;
};
using RouteTrace = std::function<void(const RouteEvent&)>;
// Installed by tests while nothing dispatches; an empty trace removes it.
void SetRouteTrace(RouteTrace trace);
int RouteCount();
// The family a row handles ("connect reply"), "" for a row beyond the table.
std::string_view RouteFamily(int row);

// --- handlers, by topic ---------------------------------------------------------
// Each topic's handlers are defined in the file named beside it.

// Link: connect, device information, network device record (ReplyDispatcher.cpp).
Next OnConnectReply(std::span<const uint8_t> reply);
Next OnDeviceInfoReply(std::span<const uint8_t> reply);
Next OnNetworkDeviceRecord(std::span<const uint8_t> reply);

// System parameters, speed switch and DMX timing (SystemParams.cpp).
Next OnSystemParamsReply(std::span<const uint8_t> reply);
Next OnDmxTimingReply(std::span<const uint8_t> reply);

// Scene records (SceneRecordReplies.cpp).
Next OnSceneRecordReply(std::span<const uint8_t> reply);
Next OnSceneEffectRecordReply(std::span<const uint8_t> reply);
Next OnOldSceneBlockReply(std::span<const uint8_t> reply);
Next OnOldSceneCopyReply(std::span<const uint8_t> reply);
Next OnSceneSwitchMasksReply(std::span<const uint8_t> reply);

// Program steps (ProgramReplies.cpp).
Next OnProgramStepRecordReply(std::span<const uint8_t> reply);
Next OnProgramFollowUpReply(std::span<const uint8_t> reply);

// Effect-light libraries (LibraryReplies.cpp).
Next OnSceneLibraryStepReply(std::span<const uint8_t> reply);
Next OnSceneLibrarySelectReply(std::span<const uint8_t> reply);
Next OnSceneLibraryStepCountReply(std::span<const uint8_t> reply);
Next OnVoiceLibraryStepReply(std::span<const uint8_t> reply);
Next OnVoiceLibrarySelectReply(std::span<const uint8_t> reply);
Next OnVoiceLibraryStepCountReply(std::span<const uint8_t> reply);
Next OnLibraryCopyDoneReply(std::span<const uint8_t> reply);
Next OnLibraryFillReply(std::span<const uint8_t> reply);
Next OnChannelEnableReply(std::span<const uint8_t> reply);

// The DMX test, on the older scene library's page and step replies
// (DeviceTestReplies.cpp).
Next OnOldSceneLibraryPageReply(std::span<const uint8_t> reply);
Next OnOldSceneLibraryStepReply(std::span<const uint8_t> reply);

// The older library editors (OlderLibraryReplies.cpp).
Next OnOldSceneLibraryStepCountReply(std::span<const uint8_t> reply);
Next OnOldCopyDoneReply(std::span<const uint8_t> reply);
Next OnOldCopyReply(std::span<const uint8_t> reply);
Next OnOldCopyDataReply(std::span<const uint8_t> reply);
Next OnOldCopyStepReply(std::span<const uint8_t> reply);
Next OnOldFillReply(std::span<const uint8_t> reply);
Next OnLearnStartReply(std::span<const uint8_t> reply);
Next OnLearnExitReply(std::span<const uint8_t> reply);
Next OnOldVoiceLibraryReply(std::span<const uint8_t> reply);
Next OnOldVoiceLibraryStepCountReply(std::span<const uint8_t> reply);

// Fixture library (FixtureLibrary.cpp).
Next OnFixtureLibraryReply(std::span<const uint8_t> reply);

// Air conditioning (ClimateReplies.cpp), with the central-control box
// between its rows (CentralReplies.cpp).
Next OnModeSearchReply(std::span<const uint8_t> reply);
Next OnAirconStatusReply(std::span<const uint8_t> reply);
Next OnCentralCodesReply(std::span<const uint8_t> reply);
Next OnLearnedCodeReply(std::span<const uint8_t> reply);
Next OnIrMultiCodeReply(std::span<const uint8_t> reply);
Next OnIrCodesReply(std::span<const uint8_t> reply);
Next OnBaudProbeReply(std::span<const uint8_t> reply);
Next OnAcBusMonitorFrame(std::span<const uint8_t> reply);

// Scene status in test mode (SceneStatusReplies.cpp).
Next OnSceneStatusReply(std::span<const uint8_t> reply);
Next OnSceneEchoReply(std::span<const uint8_t> reply);

// Older configuration transfer (LegacyTransfer.cpp).
Next OnOldBackupCountReply(std::span<const uint8_t> reply);
Next OnOldBackupRecordReply(std::span<const uint8_t> reply);
Next OnOldRestoreAckReply(std::span<const uint8_t> reply);

// Block transfer: backup and load (BackupStream.cpp, LoadStream.cpp).
Next OnConfigBlockCountReply(std::span<const uint8_t> reply);
Next OnLibraryBlockAckReply(std::span<const uint8_t> reply);
Next OnBlockRecord(std::span<const uint8_t> reply);
Next OnConfigRecordAckReply(std::span<const uint8_t> reply);

}  // namespace replies
