// Replies as the controller sends them, built by index, for the dispatcher's
// tests and benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "replies/ReplyDispatcher.h"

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

// The 8-bit sum of the bytes before the last into the last, as the
// controller seals an FD reply.
inline void SealFd(Bytes& b) {
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) sum = static_cast<uint8_t>(sum + b[i]);
    b.back() = sum;
}

// FD length cmd model, zeros, the bytes given, and the 8-bit sum of the
// bytes before it in the last byte.
inline Bytes Fd(uint8_t length, uint8_t cmd, Set set = {}, uint8_t model = kModel) {
    Bytes b = Fixed(length, set);
    b[0] = 0xFD;
    b[1] = length;
    b[2] = cmd;
    b[3] = model;
    SealFd(b);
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
// length in [5], sealed with its sum as the controller sends it (a text that
// runs into the last byte takes the sum's place).
inline Bytes DeviceInfo(uint8_t item, std::string_view gbk, int declaredLength = -1) {
    Bytes b = Fd(0x5A, 0xDB, {{4, item}});
    b[5] = static_cast<uint8_t>(declaredLength < 0 ? gbk.size() : static_cast<size_t>(declaredLength));
    for (size_t i = 0; i < gbk.size() && 6 + i < b.size(); ++i) b[6 + i] = static_cast<uint8_t>(gbk[i]);
    if (6 + gbk.size() < b.size()) SealFd(b);
    return b;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The row of the routing table that handles `family` ("scene record"), so
// that a row added to the table moves no test. Throws for a family no row
// names.
inline int Row(std::string_view family) {
    for (int row = 1; row <= replies::RouteCount(); ++row)
        if (replies::RouteFamily(row) == family) return row;
    throw std::invalid_argument("no row of the routing table handles \"" + std::string(family) + "\"");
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
        {Row("connect reply"), Fd(0x08, 0xC9)},
        {Row("air-conditioner mode search"), Fd(0x0A, 0x0A, {{4, 0x55}, {5, 0xAA}, {6, 12}, {7, 5}})},
        {Row("device information"), DeviceInfo(1, "V1.0")},
        {Row("network device record"), Fd(0x0A, 0xC9)},
        {Row("scene library step"), Fd(0x40, 0x21)},
        {Row("scene library selection"), Fd(0x40, 0x22)},
        {Row("scene library step count"), Fd(0x0A, 0x23)},
        {Row("voice library step"), Fd(0x40, 0x27)},
        {Row("voice library selection"), Fd(0x40, 0x25)},
        {Row("voice library step count"), Fd(0x08, 0x28)},
        {Row("library copy done"), Fd(0x08, 0x2B, {{4, 0x64}})},
        {Row("all steps cleared or filled"), Fd(0x0A, 0x2C)},
        {Row("scene record"), Fd(0x5F, 0x31)},
        {Row("scene effect record"), Fd(0x36, 0x33)},
        {Row("program step record"), Fd(0x5F, 0x35)},
        {Row("fixture library"), Fd(0x40, 0x2F, {{4, 0x00}})},
        {Row("channel enables"), Fd(0x23, 0x70)},
        {Row("system parameters and speed switch"), Fd(0x14, 0xD5)},
        {Row("older scene block"), Fd(0x40, 0xC1)},
        {Row("scene copy"), Fd(0x40, 0xC4)},
        {Row("scene switch masks"), Fd(0x14, 0xCA)},
        {Row("program step follow-up"), Fd(0x30, 0xE2)},
        {Row("scene status"), Fixed(6, {{0, 0xFC}, {1, 0xA5}, {4, 0xB9}, {5, 50}})},
        {Row("scene echo"),
         Fixed(33, {{0, 0xFB}, {1, 0x0C}, {2, 0xC0}, {27, 0xFC}, {28, 0xAC}, {31, 0xB9}, {32, 100}})},
        {Row("older configuration record count"), Fd(0x0A, 0xCB, {}, requestModel)},
        {Row("older configuration record"), Fd(0x48, 0xC6)},
        {Row("older configuration restore acknowledgement"), Fd(0x08, 0xC7)},
        {Row("air-conditioner status"), Fixed(9, {{0, 0xCA}, {1, 0x0A}, {2, 1}, {3, 2}, {8, 0xB9}})},
        {Row("central-control codes"), Fd(0x40, 0xD3)},
        {Row("learned code"), Fd(0x14, 0xD4)},
        {Row("infrared multi-code"), Fd(0x40, 0xD6)},
        {Row("infrared codes"), Fd(0x40, 0xD7)},
        {Row("older scene library page; DMX test page"), Fd(0x40, 0xF2)},
        {Row("older scene library step; DMX test"), Fd(0x40, 0xF1)},
        {Row("older scene library step count"), Fd(0x08, 0xF3)},
        {Row("older copy done"), Fd(0x08, 0x9B, {{4, 0x64}})},
        {Row("older copy"), Fd(0x0A, 0x9B)},
        {Row("older copy data"), Fd(0x40, 0x90)},
        {Row("older voice editor copy"), Fd(0x40, 0x92)},
        {Row("older clear or fill"), Fd(0x0A, 0x9C)},
        {Row("learning started"), Fd(0x40, 0x9E)},
        {Row("learning left"), Fd(0x40, 0x9F)},
        {Row("older voice library"), Fd(0x40, 0xF5)},
        {Row("older voice library step count"), Fd(0x08, 0xF8)},
        {Row("DMX byte and frame interval"), Fd(0x0A, 0xFE)},
        {Row("baud-rate probe answer"), Fixed(7, {{0, 0xBB}, {4, 0x25}, {5, 0x80}, {6, 0xCC}})},
        {Row("air-conditioner bus monitor"), Fixed(21, {{0, 0x30}, {1, 0x01}, {2, 0xA0}, {19, 0xEE}, {20, 0xEE}})},
        {Row("configuration block count"), Fd(0x0A, 0x82)},
        {Row("library block acknowledgement"), Fd(0x0A, 0x40)},
        {Row("block record"), BlockRecord(0x81)},
        {Row("configuration record acknowledgement"), Fd(0x0A, 0x80, {{4, typeInFlight}})},
    };
}

}  // namespace dispatch_test
