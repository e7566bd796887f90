/*
 * Builds each command in a shared global frame and passes it to SendFrame with a function that
 * fills in the bytes. A sender first rejects arguments outside its range, then turns a list row or
 * radio index into the byte sent. Most commands go through SendBody, which relies on the first and
 * last byte already being in g_AirconFrame; SendWhole and SendAddress write all nine, so one of
 * them must have run before.
 */
#include "climate/AirconFrames.h"

#include <algorithm>
#include <span>

#include "climate/Dialog2.h"
#include "link/Protocol.h"

namespace aircon {
namespace {

using Body = std::array<uint8_t, 7>;  // bytes 1 to 7

// A tab command: bytes 1 to 7, bytes 0 and 8 as the parameter read left them.
int SendBody(const Body& body) {
    // All seven bytes are overwritten each time, so the zeros in a command also clear whatever the
    // previous command left in the shared frame. Element n of the body becomes frame byte n + 1.
    return SendFrame(g_AirconFrame, g_AirconFrame.size(), SEND_NO_CHECKSUM,
                     [&body](std::span<uint8_t> f) { std::copy(body.begin(), body.end(), f.begin() + 1); });
}

int SendWhole(const Body& body) {
    return SendFrame(g_AirconFrame, g_AirconFrame.size(), SEND_NO_CHECKSUM, [&body](std::span<uint8_t> f) {
        f[0] = FRAME_AIRCON;
        std::copy(body.begin(), body.end(), f.begin() + 1);
        f[8] = kFrameEnd;
    });
}

bool IsUnit(int unit) { return unit == kUnit1 || unit == kUnit2; }

// Rows count from 0 and `rows` itself is already outside; a negative row such as -1 is refused
// too.
bool InRows(int row, int rows) { return row >= 0 && row < rows; }

int SendBusTest(uint8_t on) {
    // The complement is computed as an int, so the cast is needed to keep the low byte: 0x01 gives
    // 0xFE and 0x00 gives 0xFF.
    const uint8_t off = static_cast<uint8_t>(~on);
    return SendWhole(
        {kUnitBusTest, on, off, kBusTestPattern[0], kBusTestPattern[1], kBusTestPattern[2], kBusTestPattern[3]});
}

}  // namespace

int SendReadParameters() { return SendWhole({kUnitGlobal, 0, 0, 0, 0, 0, 0}); }

int SendParameterCommand(Parameters what) { return SendBody({kUnitGlobal, 0, 0, static_cast<uint8_t>(what), 0, 0, 0}); }

int SendControlMode(int mode) {
    if (mode != kIndependent && mode != kSynchronised) return 0;
    return SendBody({kUnitGlobal, static_cast<uint8_t>(mode), 0, 0, 0, 0, 0});
}

int SendFanCoilType(int row) {
    // With rows 0 to 2 the byte sent is 1 to 3, so it cannot collide with kTemperatureSourceKind,
    // which uses value 4 of the same byte.
    if (!InRows(row, kFanCoilTypes)) return 0;
    return SendBody({kUnitGlobal, 0, static_cast<uint8_t>(row + 1), 0, 0, 0, 0});
}

int SendTemperatureSource(int source) {
    if (source != kWallPanelSource && source != kAirconSource) return 0;
    return SendBody({kUnitGlobal, 0, kTemperatureSourceKind, 0, static_cast<uint8_t>(source), 0, 0});
}

int SendProtocol(int row) {
    // Row 254 is sent as 255, the largest value a byte holds; a row 255 would wrap to 0.
    if (!InRows(row, kProtocolRows)) return 0;
    return SendBody({kUnitGlobal, 0, 0, 0, 0, static_cast<uint8_t>(row + 1), 0});
}

int SendAddress(int row) {
    if (!InRows(row, kAddressRows)) return 0;
    // Rows end at 254, so 0xFF on the wire can only mean address 0. Raising kAddressRows to 256
    // would make two rows send the same byte.
    const uint8_t address = row == 0 ? kAddressZeroOnWire : static_cast<uint8_t>(row);
    // The fill runs under the frame lock, which also guards g_LastAirconReply.
    return SendFrame(g_AirconFrame, g_AirconFrame.size(), SEND_NO_CHECKSUM, [address](std::span<uint8_t> f) {
        const std::array<uint8_t, 8>& last = g_LastAirconReply;
        f[0] = FRAME_AIRCON;
        f[1] = kUnitGlobal;
        f[2] = last[2];
        f[3] = 0;
        f[4] = last[4];
        f[5] = last[5];
        f[6] = last[6];
        f[7] = address;
        f[8] = kFrameEnd;
    });
}

int SendFanSpeed(int unit, int radio) {
    if (!IsUnit(unit) || !InRows(radio, static_cast<int>(kFanCodes.size()))) return 0;
    return SendBody({static_cast<uint8_t>(unit), 0, 0, kFanCodes[static_cast<size_t>(radio)], 0, 0, 0});
}

int SendWorkMode(int mode) {
    if (!InRows(mode, static_cast<int>(kWorkModes.size()))) return 0;
    return SendBody({kUnit1, 0, kWorkModes[static_cast<size_t>(mode)], 0, 0, 0, 0});
}

int SendSetTemperature(int unit, int row) {
    // The limits give 30 - 18 + 1 = 13 rows: row 0 sends 18 and row 12 sends 30.
    if (!IsUnit(unit) || !InRows(row, kHighestSetTemperature - kLowestSetTemperature + 1)) return 0;
    return SendBody({static_cast<uint8_t>(unit), 0, 0, 0, 0, static_cast<uint8_t>(row + kLowestSetTemperature), 0});
}

// The argument is the fan's present state, not the wanted one: true sends the stop code 0x51,
// false the start code 0x50.
int SendExhaust(bool running) { return SendBody({kUnit1, 0, 0, 0, 0, 0, running ? kExhaustStopped : kExhaustRunning}); }

int SendBusTestStart() { return SendBusTest(0x01); }

int SendBusTestStop() { return SendBusTest(0x00); }

int SendModeSearch() {
    const uint8_t model = g_DeviceModel;
    // This frame ends in a checksum, unlike the nine-byte commands, hence SEND_DEFAULT in place of
    // SEND_NO_CHECKSUM.
    return SendFrame(g_CommandFrame10, g_CommandFrame10.size(), SEND_DEFAULT, [model](std::span<uint8_t> f) {
        WriteCommandHead(f, g_CommandFrame10.size(), CMD_MODE_SEARCH, model);
        f[4] = kModeSearchMark[0];
        f[5] = kModeSearchMark[1];
    });
}

}  // namespace aircon
