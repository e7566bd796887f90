// The reply dispatcher: recognises what the controller sent and applies it
// to the pages.
//
// replies::Dispatch (CVelmoraDlg::DispatchReplies forwards to it) reads a
// burst into g_RxBuffer and hands it to replies::RouteBurst, which cuts it
// into replies and runs each through the routing table, in the table's order. A reply is
// always tested from its own first byte: byte [i] of a handler's span is
// byte [i] of that reply, whatever came before it in the burst.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

inline constexpr size_t kRxBufferSize = 2048;
// What the controller sent: read by the dispatcher in serial mode, filled by
// the network receiver in network mode. The serial watch thread owns it while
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

// The sizes of the families without a length byte: a burst is cut by them,
// and their handlers read no further.
inline constexpr size_t kSceneStatusSize = 6;   // FC, the scene and level shown in test mode
inline constexpr size_t kSceneEchoSize = 33;    // FB, with the status frame that follows it
inline constexpr size_t kAirconStatusSize = 9;  // CA
inline constexpr size_t kBaudProbeSize = 7;     // BB, the air-conditioner bus's baud rate

// Dispatches every whole reply of a burst in turn, each from its own first
// byte. A reply's length is byte [1] for the FD family and the family's size
// for the others (BlockRecord 527, scene echo FB 33, air-conditioner status
// CA 9, baud probe BB 7, scene status FC 6, bus monitor 30 by its form:
// 23, 22 or 21, or the rest of the burst when no form fits). The burst ends
// at the first byte that starts no reply and at a reply that was cut off.
// Returns the bytes of a reply cut off at the end of the burst (the rest of
// it is still on its way), empty when the burst ended otherwise.
std::span<const uint8_t> RouteBurst(std::span<const uint8_t> burst);

// True when `received` is one or more whole replies by the lengths RouteBurst
// cuts by, on its own or (when it does not start a reply itself) behind the
// cut-off reply kept from the last burst: the burst can be handed over
// without waiting for the line to fall quiet. Bytes that start no known
// reply, a reply still incomplete, bus-monitor traffic of none of its forms
// and a bus frame that a longer form may still fit (forms A and B: the
// frame fits form A one byte before its end) are not whole. Serial watch
// thread only.
bool WholeReplies(std::span<const uint8_t> received);

// What CVelmoraDlg::DispatchReplies does: in network mode the datagram the
// receiver left in g_RxBuffer (PutDatagram) is routed, exactly its bytes and
// once (a dispatch after it routes nothing until the next datagram); in
// serial mode DispatchSerialBurst reads the port. Runs on the serial watch
// thread, or in network mode on the network receive thread.
void Dispatch();

// The network receiver's datagram into g_RxBuffer (zeros after it, at most
// the buffer's size): the next Dispatch in network mode routes it.
void PutDatagram(std::span<const uint8_t> datagram);

// The serial half of Dispatch, with the port's read
// given: g_RxBuffer cleared, the cut-off reply kept from the last burst at
// its start, then what `read` puts after it (the count it returns), all of
// it routed as one burst, and a reply cut off at its end kept for the next.
// The carried bytes are left out, and what `read` put there is routed alone
// from the buffer's start (a reply cut off at its end kept in their place),
// when it reads better as replies on its own than behind them: a fragment
// carried from the last burst never costs the replies of the next.
using PortRead = std::function<int(std::span<uint8_t> buffer)>;
void DispatchSerialBurst(const PortRead& read);

// Forgets a cut-off reply kept for the next burst. The link calls it when it
// goes down, so nothing of one connection reaches the next.
void ForgetCutOffReply();

// The scene tab brought to the front: tab 0 selected (no notification), the
// scene page shown and the six other pages hidden.
void ShowScenePage();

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
