#include "link/ReplyFraming.h"

#include <algorithm>
#include <iterator>

#include "link/StringControl.h"

namespace framing {

namespace {

struct FixedSize {
    uint8_t head;
    size_t length;
};
constexpr FixedSize kFixedSizes[] = {
    {kSceneStatusHead, kSceneStatusSize},
    {kSceneEchoHead, kSceneEchoSize},
    {kAirconStatusHead, kAirconStatusSize},
    {kBaudProbeHead, kBaudProbeSize},
};

// The form is longer than the bytes there and every byte it tests that has
// come holds.
bool MayStillFit(const BusForm& form, std::span<const uint8_t> frame) {
    if (frame.size() >= form.length) return false;
    return std::all_of(form.tests.begin(), form.tests.begin() + static_cast<std::ptrdiff_t>(form.testCount),
                       [frame](const ByteIs& t) { return t.index >= frame.size() || Holds(t, frame[t.index]); });
}

Frame BusFrameAt(std::span<const uint8_t> bytes, bool ended) {
    bool longerMayFit = false;
    for (const BusForm& form : kBusForms) {  // longest first
        if (FitsForm(form, bytes)) {
            if (longerMayFit && !ended) return {Framed::Coming};
            return {Framed::Whole, form.length};
        }
        longerMayFit = longerMayFit || MayStillFit(form, bytes);
    }
    return {longerMayFit ? Framed::Coming : Framed::None};
}

}  // namespace

Frame FrameAt(std::span<const uint8_t> bytes, bool ended) {
    if (bytes.empty()) return {Framed::Coming};
    const uint8_t head = bytes[0];
    if (head == FRAME_REPLY) {
        if (bytes.size() < 2) return {Framed::Coming};
        const size_t length = bytes[1];
        if (length < kShortestReply) return {Framed::None};
        return bytes.size() < length ? Frame{Framed::Coming} : Frame{Framed::Whole, length};
    }
    for (const FixedSize& family : kFixedSizes) {
        if (head == family.head)
            return bytes.size() < family.length ? Frame{Framed::Coming} : Frame{Framed::Whole, family.length};
    }
    if (head == block::kMarker[0]) {
        const size_t seen = std::min(bytes.size(), block::kMarker.size());
        if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(seen), block::kMarker.begin()))
            return {Framed::None};
        return bytes.size() < BLOCK_RECORD_SIZE ? Frame{Framed::Coming} : Frame{Framed::Whole, BLOCK_RECORD_SIZE};
    }
    if (head == kBusMonitorHead) return BusFrameAt(bytes, ended);
    return {Framed::None};
}

Reading ReadAsReplies(std::span<const uint8_t> bytes, bool ended) {
    Reading reading;
    for (size_t offset = 0; offset < bytes.size(); ++reading.whole) {
        const Frame frame = FrameAt(bytes.subspan(offset), ended);
        if (frame.framed == Framed::None) {
            reading.end = Reading::End::Stray;
            return reading;
        }
        if (frame.framed == Framed::Coming) return reading;
        offset += frame.length;
    }
    if (reading.whole > 0) reading.end = Reading::End::Whole;
    return reading;
}

bool OwnChecksHold(std::span<const uint8_t> reply) {
    const Frame frame = FrameAt(reply, true);
    if (frame.framed != Framed::Whole || frame.length != reply.size()) return false;
    switch (reply[0]) {
        case FRAME_REPLY:
            return StringControl().ChecksumHolds(reply, reply.size() - 1);
        case kSceneStatusHead:
            return reply[kStatusMarkByte] == kDeviceReplyMark;
        case kSceneEchoHead:
            return reply[kRecallMarkByte] == kRecallMark && reply[kEchoStatusByte] == kSceneStatusHead;
        case kAirconStatusHead:
            return reply[kAirconMarkByte] == kDeviceReplyMark;
        case kBaudProbeHead:
            return reply[kBaudProbeMarkByte] == kBaudProbeMark;
        case block::kMarker[0]:
            return StringControl().ChecksumHolds(reply, block::kSumByte) &&
                   std::equal(BLOCK_TRAILER.begin(), BLOCK_TRAILER.end(), reply.begin() + block::kTrailerAt);
        default:
            return true;  // a bus frame: its form's bytes hold
    }
}

// --- the line ----------------------------------------------------------------------------

void ReplyFramer::Feed(std::span<const uint8_t> bytes, uint32_t now) {
    if (bytes.empty()) return;
    const int32_t since = static_cast<int32_t>(now - lastByte_);
    if (!held_.empty() && since >= static_cast<int32_t>(limits_.fragmentMs)) {
        // Left alone too long: whatever comes now is no rest of it.
        base_ += held_.size();
        held_.clear();
        pauses_.clear();
        afterNoise_ = false;
        listening_ = false;
    } else if (listening_ && since >= static_cast<int32_t>(limits_.quietMs)) {
        // The line fell quiet while nobody polled it.
        EndAtQuiet();
    }
    for (const uint8_t b : bytes) {
        held_.push_back(b);
        Resolve(false);
    }
    lastByte_ = now;
    listening_ = true;
}

void ReplyFramer::FeedContinuing(std::span<const uint8_t> bytes, uint32_t now) {
    if (bytes.empty()) return;
    if (listening_) lastByte_ = now;
    Feed(bytes, now);
}

bool ReplyFramer::Poll(uint32_t now) {
    const int32_t since = static_cast<int32_t>(now - lastByte_);
    if (listening_ && since >= static_cast<int32_t>(limits_.quietMs)) {
        EndAtQuiet();
        return true;
    }
    return false;
}

uint32_t ReplyFramer::QuietLeft(uint32_t now) const {
    if (!listening_) return 0;
    const int32_t since = static_cast<int32_t>(now - lastByte_);
    return since >= static_cast<int32_t>(limits_.quietMs) ? 0
                                                          : limits_.quietMs - static_cast<uint32_t>(std::max(since, 0));
}

bool ReplyFramer::TakeReply(Reply& reply) {
    if (replies_.empty()) return false;
    reply = std::move(replies_.front());
    replies_.pop_front();
    return true;
}

void ReplyFramer::Clear() {
    base_ += held_.size();
    held_.clear();
    pauses_.clear();
    afterNoise_ = false;
    listening_ = false;
    repliesThisBurst_ = false;
    lastBurstHadReplies_ = false;
    replies_.clear();
}

void ReplyFramer::EndAtQuiet() {
    listening_ = false;
    Resolve(true);
    lastBurstHadReplies_ = repliesThisBurst_;
    repliesThisBurst_ = false;
    if (held_.empty()) {
        afterNoise_ = false;
        pauses_.clear();
        return;
    }
    MarkPause();
}

void ReplyFramer::MarkPause() {
    if (pauses_.empty() || pauses_.back() != held_.size()) pauses_.push_back(held_.size());
}

void ReplyFramer::Emit(size_t length) {
    replies_.push_back(
        {base_, std::vector<uint8_t>(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(length))});
    repliesThisBurst_ = true;
    Drop(length);
}

void ReplyFramer::Drop(size_t count) {
    count = std::min(count, held_.size());
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count));
    base_ += count;
    // What is left came after a pause: the quiet window ended the bytes of
    // no reply before it.
    if (std::find(pauses_.begin(), pauses_.end(), count) != pauses_.end()) afterNoise_ = false;
    std::erase_if(pauses_, [count](size_t at) { return at <= count; });
    for (size_t& at : pauses_) at -= count;
}

// The replies held_ begins with, as far as they can be told now. `ended`:
// the line has been quiet since the last byte.
void ReplyFramer::Resolve(bool ended) {
    for (;;) {
        if (held_.empty()) {
            pauses_.clear();
            return;
        }
        if (afterNoise_) {
            if (!ResolveAfterNoise(ended)) return;
            continue;
        }
        const std::span<const uint8_t> all(held_);
        const Frame frame = FrameAt(all, ended);
        if (frame.framed == Framed::None) {
            if (!pauses_.empty()) {
                // A carried fragment that the bytes after it cannot complete:
                // the quiet window ended it, and nothing inside it is read
                // again.
                Drop(pauses_.front());
                continue;
            }
            afterNoise_ = true;
            Drop(1);
            continue;
        }
        if (pauses_.empty() || (frame.framed == Framed::Whole && frame.length <= pauses_.front())) {
            if (frame.framed == Framed::Coming) return;
            Emit(frame.length);
            continue;
        }
        // held_ begins with a reply carried over a pause. Nothing is decided
        // while it cannot be whole yet and the line still sends.
        if (frame.framed == Framed::Coming && !ended) return;
        // Bytes after a pause that are whole replies by themselves are read so.
        const auto onTheirOwn = std::find_if(pauses_.begin(), pauses_.end(), [&](size_t at) {
            return at < all.size() && ReadAsReplies(all.subspan(at), ended).OnTheirOwn();
        });
        if (onTheirOwn != pauses_.end()) {
            Drop(*onTheirOwn);
            continue;
        }
        // While their first reply is still coming, the choice waits for it.
        const bool mayBeOnTheirOwn = std::any_of(pauses_.begin(), pauses_.end(), [&](size_t at) {
            const Reading reading = ReadAsReplies(all.subspan(std::min(at, all.size())), ended);
            return at < all.size() && reading.end == Reading::End::Coming && reading.whole == 0;
        });
        if (mayBeOnTheirOwn && !ended) return;
        const size_t firstPause = pauses_.front();
        if (frame.framed == Framed::Whole) {
            if (OwnChecksHold(all.first(frame.length))) {
                Emit(frame.length);
            } else {
                Drop(firstPause);
            }
            continue;
        }
        // Quiet again while the carried reply is still short of its bytes:
        // what came is carried with it, for the rest still to come.
        return;
    }
}

// held_ follows bytes of no reply. The stream begins again at the first
// byte that starts a whole reply whose own checks hold; bytes before it
// are dropped. A reply still coming there is waited for; the quiet window
// ends the search (a reply it cut off is carried, as any other).
// True when the stream has begun again; false to wait for more bytes.
bool ReplyFramer::ResolveAfterNoise(bool ended) {
    const size_t end = pauses_.empty() ? held_.size() : pauses_.front();
    const bool endedThere = ended || !pauses_.empty();
    const std::span<const uint8_t> run = std::span<const uint8_t>(held_).first(end);
    for (size_t p = 0; p < end; ++p) {
        const Frame candidate = FrameAt(run.subspan(p), endedThere);
        if (candidate.framed == Framed::None) continue;
        if (candidate.framed == Framed::Coming) {
            Drop(p);
            if (!endedThere) return false;
            afterNoise_ = false;
            return true;
        }
        if (OwnChecksHold(run.subspan(p, candidate.length))) {
            Drop(p);
            afterNoise_ = false;
            Emit(candidate.length);
            return true;
        }
    }
    Drop(end);
    if (!endedThere) return false;
    afterNoise_ = false;
    return true;
}

}  // namespace framing
