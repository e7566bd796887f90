#include "link/HeldRecords.h"

#include <algorithm>
#include <array>
#include <optional>

#include "link/Protocol.h"

namespace records {

namespace {

// The frame lock guards these with the buffers they describe.
std::array<HeldRecord, kBuffers> g_Held;
uint64_t g_LastArrival = 0;

std::span<uint8_t> BufferBytes(Buffer buffer) {
    switch (buffer) {
        case Buffer::Program:
            return g_ProgramFrame;
        case Buffer::UpperLimit:
            return g_UpperLimitFrame;
        case Buffer::Effect:
            return g_SceneEffectFrame;
        case Buffer::LightStep:
            return g_LightStepFrame;
        case Buffer::OldSceneBlock:
            return g_DataFrame64;
        case Buffer::Switches:
            return g_CommandFrame20;
    }
    return {};
}

// The head a record of a shared buffer keeps while it is there: its length
// byte and the two commands of its family (the read's answer and the
// write's). Buffers no other frame is built in carry no check.
struct Head {
    uint8_t length;
    uint8_t read;
    uint8_t write;
};

std::optional<Head> HeadOf(Buffer buffer) {
    switch (buffer) {
        case Buffer::OldSceneBlock:
            return Head{0x40, CMD_OLD_SCENE_BLOCK_READ, CMD_OLD_SCENE_BLOCK_WRITE};
        case Buffer::Switches:
            return Head{0x14, CMD_OLD_SCENE_FOLLOWUP_READ, CMD_SCENE_SWITCHES};
        default:
            return std::nullopt;
    }
}

bool CarriesItsHead(Buffer buffer) {
    const std::optional<Head> head = HeadOf(buffer);
    if (!head) return true;
    const std::span<const uint8_t> bytes = BufferBytes(buffer);
    return bytes[1] == head->length && (bytes[2] == head->read || bytes[2] == head->write);
}

}  // namespace

HeldRecord HeldInLocked(Buffer buffer) {
    const HeldRecord held = g_Held[static_cast<size_t>(buffer)];
    if (held.kind == Held::Nothing || CarriesItsHead(buffer)) return held;
    return {Held::Nothing, -1, held.arrival};
}

void ForgetHeldLocked(Buffer buffer) { g_Held[static_cast<size_t>(buffer)] = {Held::Nothing, -1, ++g_LastArrival}; }

HeldRecord HeldIn(Buffer buffer) {
    const auto lock = LockFrames();
    return HeldInLocked(buffer);
}

uint64_t NextArrival() {
    const auto lock = LockFrames();
    return g_LastArrival + 1;
}

void CopyIn(Buffer buffer, std::span<const uint8_t> reply, Held kind, int key) {
    const std::span<uint8_t> bytes = BufferBytes(buffer);
    if (reply.size() != bytes.size()) return;
    const auto lock = LockFrames();
    std::copy(reply.begin(), reply.end(), bytes.begin());
    g_Held[static_cast<size_t>(buffer)] = {kind, kind == Held::Nothing ? -1 : key, ++g_LastArrival};
}

}  // namespace records
