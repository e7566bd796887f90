// Replies as the controller sends them, built by index, for the dispatcher's
// tests and benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace dispatch_test {

using Bytes = std::vector<uint8_t>;
using Set = std::initializer_list<std::pair<size_t, uint8_t>>;

inline constexpr uint8_t kModel = 0xB3;

// `length` bytes, zeros but for the ones given.
inline Bytes Fixed(size_t length, Set set) {
    Bytes b(length, 0);
    for (const auto& [index, value] : set) b.at(index) = value;
    return b;
}

// FD length cmd model, zeros, the bytes given, and the 8-bit sum of the
// bytes before it in the last byte.
inline Bytes Fd(uint8_t length, uint8_t cmd, Set set = {}, uint8_t model = kModel) {
    Bytes b = Fixed(length, set);
    b[0] = 0xFD;
    b[1] = length;
    b[2] = cmd;
    b[3] = model;
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) sum = static_cast<uint8_t>(sum + b[i]);
    b.back() = sum;
    return b;
}

// A 527-byte block record as the controller sends it, of the given kind.
inline Bytes BlockRecord(uint8_t kind, uint8_t type = 1) {
    // clang-format off
    Bytes b = Fixed(527, {{0, 0xAA}, {1, 0xFF}, {2, 0x55}, {3, 0xAA}, {4, 0x02}, {5, 0x0F}, {6, kind},
                          {7, kModel}, {8, type}, {9, 0x00}, {10, 0x01},
                          {524, 0xFF}, {525, 0x88}, {526, 0x89}});
    // clang-format on
    uint8_t sum = 0;
    for (size_t i = 0; i < 523; ++i) sum = static_cast<uint8_t>(sum + b[i]);
    b[523] = sum;
    return b;
}

// Device-information item `item`: its text (GBK bytes) from [6], the given
// length in [5].
inline Bytes DeviceInfo(uint8_t item, std::string_view gbk, int declaredLength = -1) {
    Bytes b = Fd(0x5A, 0xDB, {{4, item}});
    b[5] = static_cast<uint8_t>(declaredLength < 0 ? gbk.size() : static_cast<size_t>(declaredLength));
    for (size_t i = 0; i < gbk.size() && 6 + i < b.size(); ++i) b[6 + i] = static_cast<uint8_t>(gbk[i]);
    return b;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct RowCase {
    int row;
    Bytes reply;
};

// For each row of the routing table, in order, a reply that row takes and
// whose handler runs. `requestModel` is byte [3] of the last request, which
// the older record-count row compares; `typeInFlight` the type of the block
// record last sent, which the configuration acknowledgement compares.
inline std::vector<RowCase> OneReplyPerRow(uint8_t requestModel, uint8_t typeInFlight) {
    return {
        {1, Fd(0x08, 0xC9)},
        {2, Fd(0x0A, 0x0A, {{4, 0x55}, {5, 0xAA}, {6, 12}, {7, 5}})},
        {3, DeviceInfo(1, "V1.0")},
        {4, Fd(0x0A, 0xC9)},
        {5, Fd(0x40, 0x21)},
        {6, Fd(0x40, 0x22)},
        {7, Fd(0x0A, 0x23)},
        {8, Fd(0x40, 0x27)},
        {9, Fd(0x40, 0x25)},
        {10, Fd(0x08, 0x28)},
        {11, Fd(0x08, 0x2B, {{4, 0x64}})},
        {12, Fd(0x0A, 0x2C)},
        {13, Fd(0x5F, 0x31)},
        {14, Fd(0x36, 0x33)},
        {15, Fd(0x5F, 0x35)},
        {16, Fd(0x40, 0x2F, {{4, 0x00}})},
        {17, Fd(0x23, 0x70)},
        {18, Fd(0x14, 0xD5)},
        {19, Fd(0x40, 0xC1)},
        {20, Fd(0x40, 0xC4)},
        {21, Fd(0x14, 0xCA)},
        {22, Fd(0x30, 0xE2)},
        {23, Fixed(6, {{0, 0xFC}, {1, 0xA5}, {4, 0xB9}, {5, 50}})},
        {24, Fixed(33, {{0, 0xFB}, {1, 0x0C}, {2, 0xC0}, {27, 0xFC}, {28, 0xAC}, {31, 0xB9}, {32, 100}})},
        {25, Fd(0x0A, 0xCB, {}, requestModel)},
        {26, Fd(0x48, 0xC6)},
        {27, Fd(0x08, 0xC7)},
        {28, Fixed(9, {{0, 0xCA}, {1, 0x0A}, {2, 1}, {3, 2}, {8, 0xB9}})},
        {29, Fd(0x40, 0xD3)},
        {30, Fd(0x14, 0xD4)},
        {31, Fd(0x40, 0xD6)},
        {32, Fd(0x40, 0xD7)},
        {33, Fd(0x40, 0xF2)},
        {34, Fd(0x40, 0xF1)},
        {35, Fd(0x08, 0xF3)},
        {36, Fd(0x08, 0x9B, {{4, 0x64}})},
        {37, Fd(0x0A, 0x9B)},
        {38, Fd(0x40, 0x90)},
        {39, Fd(0x40, 0x92)},
        {40, Fd(0x0A, 0x9C)},
        {41, Fd(0x40, 0x9E)},
        {42, Fd(0x40, 0x9F)},
        {43, Fd(0x40, 0xF5)},
        {44, Fd(0x08, 0xF8)},
        {45, Fd(0x0A, 0xFE)},
        {46, Fixed(7, {{0, 0xBB}, {4, 0x25}, {5, 0x80}, {6, 0xCC}})},
        {47, Fixed(21, {{0, 0x30}, {1, 0x01}, {2, 0xA0}, {19, 0xEE}, {20, 0xEE}})},
        {48, Fd(0x0A, 0x82)},
        {49, Fd(0x0A, 0x40)},
        {50, BlockRecord(0x81)},
        {51, Fd(0x0A, 0x80, {{4, typeInFlight}})},
    };
}

}  // namespace dispatch_test
