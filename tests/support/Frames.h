// Frames as the tests write them: bytes with the sum of the others last.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fake {

// `frame` with its last byte the sum of the bytes before it, as the
// controller and the tool seal every frame. An empty frame stays empty.
inline std::vector<uint8_t> Sealed(std::vector<uint8_t> frame) {
    if (frame.empty()) return frame;
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < frame.size(); ++i) sum = static_cast<uint8_t>(sum + frame[i]);
    frame.back() = sum;
    return frame;
}

// "FA 0A 22 B3" as bytes: pairs of hex digits, one separator between pairs.
inline std::vector<uint8_t> FromHex(std::string_view hex) {
    const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::vector<uint8_t> b;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        b.push_back(static_cast<uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    return b;
}

}  // namespace fake
