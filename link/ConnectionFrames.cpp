/*
 * Builds the link's own frames by passing SendFrame a buffer, a length, flags and a function that
 * fills in the bytes. The buffers are shared and keep their contents between sends, so bytes a
 * sender does not write go out as an earlier frame left them. That makes the order of calls matter
 * for the model byte and for the restart.
 */
#include "link/ConnectionFrames.h"

#include <algorithm>
#include <span>

#include "link/Protocol.h"

namespace connection {

namespace {

constexpr size_t kRequestLength = 8;
constexpr size_t kModelByte = 3;
constexpr size_t kControlLength = 10;
constexpr uint8_t kNoParameter = 0xFF;
constexpr uint8_t kProbeParameter = 0x00;
constexpr uint8_t kProbeModel = 0x00;
// Byte 7 of the network restart frame.
constexpr size_t kNetworkRestartByte = 7;
constexpr uint8_t kNetworkRestartFlag = 0x82;

}  // namespace

int SendConnect() {
    // SEND_NO_CHECKSUM because the constant already ends in its sum.
    return SendFrame(g_RequestFrame, kRequestLength, SEND_NO_CHECKSUM | SEND_NO_CLEAR,
                     [](std::span<uint8_t> f) { std::copy(kConnectFrame.begin(), kConnectFrame.end(), f.begin()); });
}

int SendDeviceConnect() {
    return SendFrame(g_RequestFrame, kRequestLength, SEND_NO_CLEAR, [](std::span<uint8_t> f) {
        // Copies all but the last byte, leaving byte 7 for the sum that SendFrame adds.
        std::copy(kConnectFrame.begin(), kConnectFrame.end() - 1, f.begin());
    });
}

void KeepDeviceModel(uint8_t model) {
    const auto lock = LockFrames();
    // Both connect senders copy over byte 3, so a model kept here lasts only until the next
    // connect frame.
    g_RequestFrame[kModelByte] = model;
}

int SendConnectProbe() {
    return SendFrame(g_RequestFrame, kRequestLength, SEND_NO_CLEAR, [](std::span<uint8_t> f) {
        WriteEvenRequest(f, kRequestLength, CMD_CONNECT, kProbeModel, kProbeParameter);
    });
}

int SendDisconnect() {
    // Read once, before the frame is filled, so one value serves the whole frame.
    const uint8_t model = g_DeviceModel;
    return SendFrame(g_RequestFrame, kRequestLength, SEND_NO_CLEAR, [model](std::span<uint8_t> f) {
        WriteEvenRequest(f, kRequestLength, CMD_DISCONNECT, model, kNoParameter);
    });
}

int SendRestart(bool networkMode) {
    const uint8_t model = g_DeviceModel;
    if (networkMode) {
        // This form uses the 10-byte buffer, so its unwritten bytes come from the last frame sent
        // from there, not from the last request.
        return SendFrame(g_CommandFrame10, kControlLength, SEND_DEFAULT, [model](std::span<uint8_t> f) {
            WriteCommandHead(f, kControlLength, CMD_RESTART, model);
            f[kNetworkRestartByte] = kNetworkRestartFlag;
        });
    }
    return SendFrame(g_RequestFrame, kRequestLength, SEND_DEFAULT,
                     [model](std::span<uint8_t> f) { WriteCommandHead(f, kRequestLength, CMD_RESTART, model); });
}

}  // namespace connection
