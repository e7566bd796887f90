// The scene records the scene editors' tests hand the dispatcher, and what
// the editors send back of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "tests/support/Frames.h"

namespace scenetest {

using Bytes = std::vector<uint8_t>;

// A reply record of `scene`, FD size cmd model, whose data bytes all differ
// from their neighbours', with its sum.
inline Bytes Record(size_t size, uint8_t cmd, int scene, uint8_t model = 0xB3) {
    Bytes b(size, 0);
    b[0] = 0xFD;
    b[1] = static_cast<uint8_t>(size);
    b[2] = cmd;
    b[3] = model;
    b[4] = static_cast<uint8_t>(scene);
    for (size_t i = 5; i + 1 < size; ++i) b[i] = static_cast<uint8_t>(i % 101);
    return fake::Sealed(b);
}

// The record an editor sends back: FA, the length byte (as held without
// `length`), the command, the bytes changed, the sum.
inline Bytes Written(Bytes held, uint8_t cmd, const std::map<size_t, uint8_t>& changed, bool length = true) {
    held[0] = 0xFA;
    if (length) held[1] = static_cast<uint8_t>(held.size());
    held[2] = cmd;
    for (const auto& [index, value] : changed) held[index] = value;
    return fake::Sealed(held);
}

}  // namespace scenetest
