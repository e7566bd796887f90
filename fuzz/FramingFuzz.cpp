// The line's framing fed whatever the line may bring, in pieces with pauses
// between them, some found waiting after the feeder was away (fuzz/Inputs.h
// says how the input reads). Polled as the watch thread polls it: when the
// next piece comes, and once the quiet window has passed since the last
// byte, but not while it is away. Every reply it returns is a stretch of the
// stream after the one before it, taken once, framed whole by its family;
// one that spans a pause of the quiet window or longer, seen or not, holds
// its own checks; none spans a seen pause long enough to have dropped the
// fragment before it, nor time away as long unless what went before was
// whole already but for the byte that tells its form; and one that fails
// its checks is an FD reply or a block record that the quiet window (or a
// second away), or a reply holding its checks, follows at once. (A reply from inside a carried
// fragment, read again after the fragment was dropped, comes out after the
// replies that followed the fragment: the order shows it.)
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

// The replies whose handlers answer failed checks themselves, by their
// first byte: an FD reply and a block record.
bool TakenOnTrust(const std::vector<uint8_t>& reply) { return reply[0] == 0xFD || reply[0] == 0xAA; }

class Line {
public:
    void Take(ReplyFramer& framer) {
        ReplyFramer::Reply reply;
        while (framer.TakeReply(reply)) Check(reply);
    }
    // The quiet window has ended every reply of the bytes fed so far.
    void Quiet() { quietAt_.push_back(stream_.size()); }
    void Arrive(std::span<const uint8_t> piece, uint32_t pauseMs, bool away) {
        pauses_.push_back({stream_.size(), pauseMs, away});
        stream_.insert(stream_.end(), piece.begin(), piece.end());
    }
    // Once the line has brought everything: what follows each reply that
    // failed its checks.
    void CheckTrusted() const {
        for (const ReplyFramer::Reply& reply : trusted_) {
            const uint64_t end = reply.at + reply.bytes.size();
            if (end == stream_.size() || std::binary_search(quietAt_.begin(), quietAt_.end(), end)) continue;
            // A second away from the line right after it ends it as the quiet window does.
            const auto pause = std::lower_bound(pauses_.begin(), pauses_.end(), end,
                                                [](const Pause& p, uint64_t at) { return p.at < at; });
            if (pause != pauses_.end() && pause->at == end && pause->away && pause->ms >= kLimits.fragmentMs) continue;
            const auto after = std::span<const uint8_t>(stream_).subspan(end);
            const framing::Frame next = framing::FrameAt(after, true);
            if (next.framed != framing::Framed::Whole || !framing::OwnChecksHold(after.first(next.length)))
                Fault("a reply that fails its checks where the stream went on right after it", reply);
        }
    }

private:
    struct Pause {
        uint64_t at;  // the stream offset of the first byte after it
        uint32_t ms;
        bool away;  // the feeder was away meanwhile and saw no quiet window
    };

    void Check(const ReplyFramer::Reply& reply) {
        const uint64_t end = reply.at + reply.bytes.size();
        if (reply.bytes.empty()) Fault("an empty reply", reply);
        if (reply.at < next_) Fault("a reply over bytes already routed", reply);
        if (end > stream_.size()) Fault("a reply beyond the bytes fed", reply);
        for (size_t i = 0; i < reply.bytes.size(); ++i)
            if (reply.bytes[i] != stream_[reply.at + i]) Fault("a reply of bytes the line did not bring", reply);
        const framing::Frame frame = framing::FrameAt(reply.bytes, true);
        if (frame.framed != framing::Framed::Whole || frame.length != reply.bytes.size())
            Fault("a reply its family does not frame whole", reply);
        const bool holds = framing::OwnChecksHold(reply.bytes);
        const auto after = std::upper_bound(pauses_.begin(), pauses_.end(), reply.at,
                                            [](uint64_t at, const Pause& pause) { return at < pause.at; });
        for (auto pause = after; pause != pauses_.end() && pause->at < end; ++pause) {
            if (pause->ms >= kLimits.fragmentMs) {
                if (!pause->away) Fault("a fragment joined after it was dropped", reply);
                // Only a frame of form A may take its FF across it.
                const auto before = std::span<const uint8_t>(reply.bytes).first(pause->at - reply.at);
                const framing::Frame whole = framing::FrameAt(before, true);
                if (whole.framed != framing::Framed::Whole || whole.length != before.size() || before[0] != 0x30)
                    Fault("a fragment joined over time away after it was dropped", reply);
            }
            if (pause->ms >= kLimits.quietMs && !holds)
                Fault("a reply joined over a pause that fails its checks", reply);
        }
        if (!holds) {
            if (!TakenOnTrust(reply.bytes)) Fault("a reply that fails its checks", reply);
            trusted_.push_back(reply);
        }
        next_ = end;
    }

    std::vector<uint8_t> stream_;
    std::vector<Pause> pauses_;
    std::vector<uint64_t> quietAt_;  // where the feeder saw the quiet window, ascending
    std::vector<ReplyFramer::Reply> trusted_;
    uint64_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t away = data[0];
    ReplyFramer framer(kLimits);
    Line line;
    // The tick counter wraps in the middle of the input.
    uint32_t now = 0xFFFFFFFFu - 3000u;
    uint32_t lastByte = now;
    bool fed = false;
    for (size_t at = 1, piece = 0; at < size; ++piece) {
        const uint8_t head = data[at++];
        const uint32_t pause = fuzz::kFramingPausesMs[head >> 5];
        const size_t length = std::min<size_t>((head & 0x1F) + 1u, size - at);
        if (length == 0) break;
        const bool continuing = fed && fuzz::FramingAway(away, piece);
        if (!continuing) {
            // The watch thread wakes when the quiet window has passed.
            if (fed && pause >= kLimits.quietMs) {
                framer.Poll(lastByte + kLimits.quietMs);
                line.Take(framer);
                line.Quiet();
            }
            framer.Poll(now + pause);
            line.Take(framer);
        }
        now += pause;
        const std::span<const uint8_t> bytes(data + at, length);
        line.Arrive(bytes, pause, continuing);
        if (continuing) {
            framer.FeedContinuing(bytes, now);
        } else {
            framer.Feed(bytes, now);
        }
        line.Take(framer);
        at += length;
        lastByte = now;
        fed = true;
    }
    framer.Poll(lastByte + kLimits.quietMs);
    line.Take(framer);
    framer.Poll(lastByte + 2 * kLimits.fragmentMs);
    line.Take(framer);
    line.CheckTrusted();
    return 0;
}
