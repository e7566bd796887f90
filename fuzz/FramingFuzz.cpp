// The line's framing fed whatever the line may bring, in pieces with pauses
// between them (fuzz/Inputs.h says how the input reads). Polled as the watch
// thread polls it: when the next piece comes, and once the quiet window has
// passed since the last byte. Every reply it returns is a stretch of the
// stream after the one before it, taken once, framed whole by its family;
// one that spans a quiet window holds its own checks, none spans a pause
// long enough to have dropped the fragment before it, and one that ends
// before a quiet window and comes out after it is read on from the pause
// before it (a carried fragment dropped, the bytes after it read as
// replies), never from inside a fragment the window ended.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/Inputs.h"
#include "link/ReplyFraming.h"

namespace {

using framing::ReplyFramer;

constexpr ReplyFramer::Limits kLimits{};

[[noreturn]] void Fault(const char* what, const ReplyFramer::Reply& reply) {
    std::fprintf(stderr, "framing_fuzz: %s (reply at %llu, %zu bytes)\n", what,
                 static_cast<unsigned long long>(reply.at), reply.bytes.size());
    std::abort();
}

class Line {
public:
    void Take(ReplyFramer& framer) {
        ReplyFramer::Reply reply;
        while (framer.TakeReply(reply)) Check(reply);
    }
    // The quiet window has ended every reply of the bytes fed so far.
    void Quiet() { judged_ = stream_.size(); }
    void Arrive(std::span<const uint8_t> piece, uint32_t pauseMs) {
        pauseAt_.push_back({stream_.size(), pauseMs});
        stream_.insert(stream_.end(), piece.begin(), piece.end());
    }

private:
    struct Pause {
        uint64_t at;  // the stream offset of the first byte after it
        uint32_t ms;
    };

    // Where the bytes after the last quiet window at or before `at` begin.
    uint64_t QuietBefore(uint64_t at) const {
        uint64_t quiet = 0;
        for (const Pause& pause : pauseAt_) {
            if (pause.at > at) break;
            if (pause.ms >= kLimits.quietMs) quiet = pause.at;
        }
        return quiet;
    }

    void Check(const ReplyFramer::Reply& reply) {
        const uint64_t end = reply.at + reply.bytes.size();
        if (reply.bytes.empty()) Fault("an empty reply", reply);
        if (reply.at < next_) Fault("a reply over bytes already routed", reply);
        if (end > stream_.size()) Fault("a reply beyond the bytes fed", reply);
        if (end <= judged_ && reply.at != QuietBefore(reply.at) &&
            !(reply.at == next_ && next_ > QuietBefore(reply.at)))
            Fault("a reply from inside a fragment the quiet window ended", reply);
        for (size_t i = 0; i < reply.bytes.size(); ++i)
            if (reply.bytes[i] != stream_[reply.at + i]) Fault("a reply of bytes the line did not bring", reply);
        const framing::Frame frame = framing::FrameAt(reply.bytes, true);
        if (frame.framed != framing::Framed::Whole || frame.length != reply.bytes.size())
            Fault("a reply its family does not frame whole", reply);
        const auto after = std::upper_bound(pauseAt_.begin(), pauseAt_.end(), reply.at,
                                            [](uint64_t at, const Pause& pause) { return at < pause.at; });
        for (auto pause = after; pause != pauseAt_.end() && pause->at < end; ++pause) {
            if (pause->ms >= kLimits.fragmentMs) Fault("a fragment joined after it was dropped", reply);
            if (pause->ms >= kLimits.quietMs && !framing::OwnChecksHold(reply.bytes))
                Fault("a reply joined over a pause that fails its checks", reply);
        }
        next_ = end;
    }

    std::vector<uint8_t> stream_;
    std::vector<Pause> pauseAt_;
    uint64_t next_ = 0;
    uint64_t judged_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReplyFramer framer(kLimits);
    Line line;
    // The tick counter wraps in the middle of the input.
    uint32_t now = 0xFFFFFFFFu - 3000u;
    uint32_t lastByte = now;
    bool fed = false;
    for (size_t at = 0; at < size;) {
        const uint8_t head = data[at++];
        const uint32_t pause = fuzz::kFramingPausesMs[head >> 5];
        const size_t length = std::min<size_t>((head & 0x1F) + 1u, size - at);
        if (length == 0) break;
        // The watch thread wakes when the quiet window has passed.
        if (fed && pause >= kLimits.quietMs) {
            framer.Poll(lastByte + kLimits.quietMs);
            line.Take(framer);
            line.Quiet();
        }
        now += pause;
        framer.Poll(now);
        line.Take(framer);
        const std::span<const uint8_t> piece(data + at, length);
        line.Arrive(piece, pause);
        framer.Feed(piece, now);
        line.Take(framer);
        at += length;
        lastByte = now;
        fed = true;
    }
    framer.Poll(lastByte + kLimits.quietMs);
    line.Take(framer);
    framer.Poll(lastByte + 2 * kLimits.fragmentMs);
    line.Take(framer);
    return 0;
}
