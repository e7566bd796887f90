// A line that delivers pieces of bytes at given ticks to a ReplyFramer, and
// the replies the framer returned with the tick each came out at.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "link/ReplyFraming.h"
#include "tests/support/FakeController.h"

namespace framing_test {

using Bytes = std::vector<uint8_t>;

struct Piece {
    uint32_t at;  // ms after the start
    Bytes bytes;
    // Found waiting when the feeder came back at `at` from other work: it did
    // not look at the line since the piece before, and the bytes go through
    // FeedContinuing.
    bool away = false;
};

struct Out {
    uint32_t at;
    Bytes bytes;
    uint64_t offset;  // in the stream of every byte delivered
};

// Feeds each piece at its tick and polls the framer at every tick between
// them, as a watch that looks every millisecond (but while it is away before
// a piece found waiting), until `quietAfter` ms after the last piece.
inline std::vector<Out> Deliver(const std::vector<Piece>& pieces, uint32_t quietAfter = 2000,
                                framing::ReplyFramer::Limits limits = {}) {
    constexpr uint32_t kStart = 1'000'000;
    framing::ReplyFramer framer(limits);
    std::vector<Out> out;
    const auto take = [&](uint32_t at) {
        framing::ReplyFramer::Reply reply;
        while (framer.TakeReply(reply)) out.push_back({at, std::move(reply.bytes), reply.at});
    };
    uint32_t now = 0;
    for (const Piece& piece : pieces) {
        for (; now < piece.at; ++now) {
            if (piece.away) continue;
            framer.Poll(kStart + now);
            take(now);
        }
        if (piece.away) {
            framer.FeedContinuing(piece.bytes, kStart + piece.at);
        } else {
            framer.Feed(piece.bytes, kStart + piece.at);
        }
        take(piece.at);
    }
    const uint32_t last = pieces.empty() ? 0 : pieces.back().at;
    for (; now <= last + quietAfter; ++now) {
        framer.Poll(kStart + now);
        take(now);
    }
    return out;
}

// `bytes` a byte every `byteMs` from `at` on.
inline void ByteByByte(std::vector<Piece>& pieces, uint32_t at, const Bytes& bytes, uint32_t byteMs = 1) {
    for (size_t i = 0; i < bytes.size(); ++i) pieces.push_back({at + static_cast<uint32_t>(i) * byteMs, {bytes[i]}});
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline std::vector<std::string> Hex(const std::vector<Out>& out) {
    std::vector<std::string> hex;
    for (const Out& o : out) hex.push_back(fake::Hex(o.bytes));
    return hex;
}

}  // namespace framing_test
