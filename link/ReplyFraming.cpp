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

// Replies whose failed checks their handlers answer themselves: an FD
// reply's sum (a row that asks it tells the user) and a block record's sum
// and trailer (a backup asks for the block again). Where they fail, the
// reply is still taken wherever nothing says it is none, so that the tool
// answers it as it always has.
bool TakenOnTrust(std::span<const uint8_t> reply) { return reply[0] == FRAME_REPLY || reply[0] == block::kMarker[0]; }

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
    bool onTrust = false;  // the last whole reply fails checks its handler answers
    for (size_t offset = 0; offset < bytes.size(); ++reading.whole) {
        const Frame frame = FrameAt(bytes.subspan(offset), ended);
        if (frame.framed == Framed::None) {
            reading.end = Reading::End::Stray;
            break;
        }
        if (frame.framed == Framed::Coming) break;
        const std::span<const uint8_t> reply = bytes.subspan(offset, frame.length);
        const bool holds = OwnChecksHold(reply);
        if (onTrust && !holds) reading.checksHold = false;
        onTrust = !holds && TakenOnTrust(reply);
        if (!holds && !onTrust) reading.checksHold = false;
        offset += frame.length;
        if (offset == bytes.size()) reading.end = Reading::End::Whole;
    }
    if (onTrust && !(ended && reading.end == Reading::End::Whole)) reading.checksHold = false;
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
    const uint32_t since = now - lastByte_;
    // The line fell quiet while nobody polled it.
    if (listening_ && since >= limits_.quietMs) EndAtQuiet();
    // Left alone too long: whatever comes now is no rest of it.
    if (!held_.empty() && since >= limits_.fragmentMs) DropAll();
    for (const uint8_t b : bytes) {
        held_.push_back(b);
        Resolve(false);
    }
    lastByte_ = now;
    listening_ = true;
}

void ReplyFramer::FeedContinuing(std::span<const uint8_t> bytes, uint32_t now) {
    if (bytes.empty()) return;
    if (!listening_) {
        Feed(bytes, now);
        return;
    }
    const uint32_t away = now - lastByte_;
    if (away >= limits_.fragmentMs && !FormAWaitsForItsLastByte()) {
        // A second away by the last byte seen: what was held then is ended
        // as a quiet window ends it (replies whole by themselves are taken),
        // and what is still carried joins nothing that comes now. Only a
        // frame of form A waiting for the byte that tells whether it is one
        // of forms A and B still takes it.
        EndAtQuiet();
        DropAll();
        Feed(bytes, now);
        return;
    }
    if (!held_.empty() && away >= limits_.quietMs) MarkPause(Gap::Away);
    for (const uint8_t b : bytes) {
        held_.push_back(b);
        Resolve(false);
    }
    lastByte_ = now;
}

// held_ is a frame of form A and nothing else, whole but for the byte that
// tells whether it is one of forms A and B.
bool ReplyFramer::FormAWaitsForItsLastByte() const {
    if (afterNoise_ || !pauses_.empty() || held_.empty()) return false;
    const Frame ended = FrameAt(held_, true);
    return FrameAt(held_, false).framed == Framed::Coming && ended.framed == Framed::Whole &&
           ended.length == held_.size();
}

bool ReplyFramer::Poll(uint32_t now) {
    const uint32_t since = now - lastByte_;
    if (listening_) {
        if (since < limits_.quietMs) return false;
        EndAtQuiet();
        return true;
    }
    // A look a second after the last byte: the fragment carried is dropped
    // now, so that no length of quiet brings the tick round to it again.
    if (!held_.empty() && since >= limits_.fragmentMs) DropAll();
    return false;
}

uint32_t ReplyFramer::QuietLeft(uint32_t now) const {
    if (!listening_) return 0;
    const uint32_t since = now - lastByte_;
    return since >= limits_.quietMs ? 0 : limits_.quietMs - since;
}

bool ReplyFramer::TakeReply(Reply& reply) {
    if (replies_.empty()) return false;
    reply = std::move(replies_.front());
    replies_.pop_front();
    return true;
}

void ReplyFramer::Clear() {
    DropAll();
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
        DropAll();
        return;
    }
    MarkPause(Gap::Quiet);
}

// A pause before the bytes to come. The quiet window's is marked right
// after Resolve(true) judged the bytes up to it, so it is judged already.
void ReplyFramer::MarkPause(Gap gap) {
    if (!pauses_.empty() && pauses_.back().at == held_.size()) {
        if (gap == Gap::Quiet) pauses_.back() = {held_.size(), Gap::Quiet, true};
        return;
    }
    pauses_.push_back({held_.size(), gap, gap == Gap::Quiet});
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
    // What is left came after a quiet window, which ended the bytes of no
    // reply before it.
    if (std::any_of(pauses_.begin(), pauses_.end(),
                    [count](const Pause& p) { return p.at == count && p.gap == Gap::Quiet; }))
        afterNoise_ = false;
    std::erase_if(pauses_, [count](const Pause& p) { return p.at <= count; });
    // A reply of its own begins held_ now: every quiet window after its
    // first pause is judged afresh for it.
    for (Pause& p : pauses_) {
        p.at -= count;
        p.judged = false;
    }
}

void ReplyFramer::DropAll() {
    base_ += held_.size();
    held_.clear();
    pauses_.clear();
    afterNoise_ = false;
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
        const size_t beforePause = pauses_.empty() ? all.size() : pauses_.front().at;
        if (frame.framed == Framed::None) {
            if (!pauses_.empty()) {
                // A carried fragment that the bytes after its pause cannot
                // complete: it is dropped whole, and nothing inside it is
                // read again.
                Drop(beforePause);
                continue;
            }
            afterNoise_ = true;
            Drop(1);
            continue;
        }
        if (frame.framed == Framed::Whole && frame.length <= beforePause) {
            if (OwnChecksHold(all.first(frame.length))) {
                Emit(frame.length);
                continue;
            }
            const Next next =
                TakenOnTrust(all.first(frame.length)) ? AfterFailedChecks(frame.length, ended) : Next::Contradicts;
            if (next == Next::Waits) return;
            if (next == Next::Confirms) {
                Emit(frame.length);
            } else {
                afterNoise_ = true;
                Drop(1);
            }
            continue;
        }
        if (pauses_.empty() || !ResolveCarried(frame, ended)) return;
    }
}

// held_ begins with a reply carried over a pause (`frame`, by the bytes
// there now). True when it is decided; false to wait for more bytes.
bool ReplyFramer::ResolveCarried(const Frame& frame, bool ended) {
    const std::span<const uint8_t> all(held_);
    const bool couldBeWhole = frame.framed == Framed::Whole;
    // Where the bytes after one of its pauses, up to `to`, are replies of
    // their own, they are read so and what went before is dropped. Up to a
    // quiet window: whole replies that hold their checks, perhaps with the
    // head of one the window cut off; up to the carried reply's length:
    // whole replies that hold their checks and end there.
    const auto readAlone = [&](size_t to, bool quietThere) {
        for (const Pause& pause : pauses_) {
            if (pause.at >= to) break;
            const Reading reading = ReadAsReplies(all.subspan(pause.at, to - pause.at), quietThere);
            if (quietThere ? reading.OnTheirOwn() : reading.WholeAndHolding()) {
                Drop(pause.at);
                return true;
            }
        }
        return false;
    };
    // The quiet windows that came before the carried reply could be whole.
    for (size_t i = 1; i < pauses_.size() && (!couldBeWhole || pauses_[i].at < frame.length); ++i) {
        if (pauses_[i].gap != Gap::Quiet || pauses_[i].judged) continue;
        if (readAlone(pauses_[i].at, true)) return true;
        pauses_[i].judged = true;
    }
    if (!couldBeWhole) {
        // Quiet again while it is short of its bytes: what came is carried
        // with it, for the rest still to come.
        return ended && readAlone(all.size(), true);
    }
    // It could be whole: the one decision, from its own bytes and its rest.
    // Bytes after a pause that are whole replies up to its length are read
    // so, even where the joined reply would hold its checks too.
    if (readAlone(frame.length, false)) return true;
    if (OwnChecksHold(all.first(frame.length))) {
        Emit(frame.length);
    } else {
        Drop(pauses_.front().at);
    }
    return true;
}

// held_ begins with a reply of `length` bytes, taken on trust, whose checks
// fail: whether what follows it says it is a reply (the quiet window right
// after it, or a reply that holds its checks) or no reply.
ReplyFramer::Next ReplyFramer::AfterFailedChecks(size_t length, bool ended) const {
    const auto quietAfter = std::find_if(pauses_.begin(), pauses_.end(),
                                         [length](const Pause& p) { return p.at >= length && p.gap == Gap::Quiet; });
    if (quietAfter != pauses_.end() && quietAfter->at == length) return Next::Confirms;
    if (held_.size() == length) return ended ? Next::Confirms : Next::Waits;
    const Frame next = FrameAt(std::span<const uint8_t>(held_).subspan(length), ended);
    // A reply the quiet window cut off, or bytes of no reply, say nothing for it.
    if (next.framed == Framed::None) return Next::Contradicts;
    if (next.framed == Framed::Coming) return ended || quietAfter != pauses_.end() ? Next::Contradicts : Next::Waits;
    if (quietAfter != pauses_.end() && quietAfter->at < length + next.length) return Next::Contradicts;
    return OwnChecksHold(std::span<const uint8_t>(held_).subspan(length, next.length)) ? Next::Confirms
                                                                                       : Next::Contradicts;
}

// held_ follows bytes of no reply. The stream begins again at the first
// byte that starts a whole reply whose own checks hold; bytes before it
// are dropped. A reply still coming there is waited for; the quiet window
// ends the search (a reply it cut off is carried, as any other). Across a
// pause that may have been, the bytes after it that are whole replies by
// themselves up to the candidate's length are read so.
// True when the stream has begun again; false to wait for more bytes.
bool ReplyFramer::ResolveAfterNoise(bool ended) {
    const auto quiet = std::find_if(pauses_.begin(), pauses_.end(), [](const Pause& p) { return p.gap == Gap::Quiet; });
    const size_t end = quiet == pauses_.end() ? held_.size() : quiet->at;
    const bool endedThere = ended || quiet != pauses_.end();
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
        const std::span<const uint8_t> reply = run.subspan(p, candidate.length);
        if (!OwnChecksHold(reply)) continue;
        const auto away = std::find_if(pauses_.begin(), pauses_.end(),
                                       [&](const Pause& a) { return a.at > p && a.at < p + candidate.length; });
        if (away != pauses_.end() && ReadAsReplies(reply.subspan(away->at - p), false).WholeAndHolding()) continue;
        Drop(p);
        afterNoise_ = false;
        Emit(candidate.length);
        return true;
    }
    Drop(end);
    if (!endedThere) return false;
    afterNoise_ = false;
    return true;
}

}  // namespace framing
