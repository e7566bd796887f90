/*
 * Holds the shared frame buffers and the locked path that puts them on the line. A send takes
 * g_SendMutex, lets the caller's fill edit the buffer in place, then adds the sum and writes, so
 * no other send changes the bytes in between. LockFrames hands out the same mutex for edits made
 * outside a send.
 */
#include "link/Protocol.h"

#include "link/ComLink.h"
#include "link/StringControl.h"

std::array<uint8_t, 8> g_RequestFrame{};
std::array<uint8_t, 10> g_CommandFrame10{};
std::array<uint8_t, 20> g_SystemParamFrame{};
std::array<uint8_t, 20> g_CommandFrame20{};
std::array<uint8_t, 20> g_CodeTableFrame{};
std::array<uint8_t, 35> g_ChannelEnableFrame{};
std::array<uint8_t, 54> g_SceneEffectFrame{};
std::array<uint8_t, 64> g_LightStepFrame{};
std::array<uint8_t, 64> g_DataFrame64{};
std::array<uint8_t, 64> g_DimmingLimitFrame{};
std::array<uint8_t, 64> g_StepEchoFrame{};
std::array<uint8_t, 64> g_SceneCopyFrame{};
std::array<uint8_t, 64> g_IrCodeBlockFrame{};
std::array<uint8_t, 72> g_LegacyConfigRecord{};
std::array<uint8_t, 95> g_ProgramFrame{};
std::array<uint8_t, 95> g_UpperLimitFrame{};
std::array<uint8_t, 16> g_RdmFrame{};
std::array<uint8_t, 9> g_AirconFrame{};
std::array<uint8_t, 3> g_SceneRecallFrame{};
std::array<uint8_t, 5> g_CentralTestFrame{};
std::array<uint8_t, 527> g_BlockRecord{};

std::atomic<int> g_PendingRequest{PENDING_NONE};
std::atomic<uint8_t> g_DeviceModel{0};

namespace {

// Constant-initialised, so a sender running during start-up never meets an
// unbuilt lock.
constinit std::mutex g_SendMutex;

}  // namespace

int SendFrame(std::span<uint8_t> buffer, size_t length, unsigned flags, const FrameFill& fill) {
    // Tested before the fill runs, so a refused length leaves the buffer untouched and length - 1
    // cannot wrap at 0.
    if (length == 0 || length > buffer.size()) return 0;
    std::lock_guard lock(g_SendMutex);
    if (fill) fill(buffer);
    // Must follow the fill, whose bytes it sums: for length 8 the sum of bytes 0 to 6 goes into
    // byte 7.
    if (!(flags & SEND_NO_CHECKSUM)) StringControl().AppendChecksum(buffer, static_cast<int>(length - 1));
    const int written = g_ComLink.WritePort(buffer.first(length));
    if (!(flags & SEND_NO_CLEAR)) g_ComLink.ClearTransmit();
    return written;
}

int SendFrameIf(std::span<uint8_t> buffer, size_t length, unsigned flags, const CheckedFrameFill& fill) {
    if (length == 0 || length > buffer.size()) return 0;
    std::lock_guard lock(g_SendMutex);
    // An empty fill does not refuse: the buffer is sent as it stands.
    if (fill && !fill(buffer)) return 0;
    if (!(flags & SEND_NO_CHECKSUM)) StringControl().AppendChecksum(buffer, static_cast<int>(length - 1));
    const int written = g_ComLink.WritePort(buffer.first(length));
    if (!(flags & SEND_NO_CLEAR)) g_ComLink.ClearTransmit();
    return written;
}

// Goes through SendFrame for its lock, so a request another thread is filling is finished first.
int RepeatRequest() { return SendFrame(g_RequestFrame, g_RequestFrame.size(), SEND_NO_CHECKSUM | SEND_NO_CLEAR); }

// Sends resume when the returned lock is destroyed, so a discarded result protects nothing.
std::unique_lock<std::mutex> LockFrames() { return std::unique_lock<std::mutex>(g_SendMutex); }
