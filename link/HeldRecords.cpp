#include "link/HeldRecords.h"

#include <algorithm>
#include <array>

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
    }
    return {};
}

}  // namespace

HeldRecord HeldInLocked(Buffer buffer) { return g_Held[static_cast<size_t>(buffer)]; }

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
