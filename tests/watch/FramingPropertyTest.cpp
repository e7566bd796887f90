// The line's framing against streams as a real line delivers them: replies
// of every routing row with random payloads that hold every family's first
// byte, runs of hundreds of bus frames back to back, stray fragments and
// noise bytes, delivered at once, a byte at a time or in a USB adapter's
// chunks, with pauses inside replies and between them, and the framing
// looked at between any two arrivals.
//
// Every reply the controller sent is routed exactly once, in order, with its
// own bytes and at its own place in the stream; one cut by pauses shorter
// than a second is routed whole; nothing else is routed. A reply that no
// carried fragment precedes is routed at its last byte (a frame that form B
// may still fit at the next byte, or at the quiet window). The generator
// keeps to pauses whose rest the system itself would not read as replies of
// their own, and to strays followed by a reply that is no such rest.
//
// VELMORA_FRAMING_SEEDS=<n> runs seeds 1 to n beside the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "link/ReplyFraming.h"
#include "tests/dispatch/Replies.h"
#include "tests/support/ClimateController.h"

namespace framing_property {
namespace {

using Bytes = std::vector<uint8_t>;
using framing::FrameAt;
using framing::Framed;
using framing::ReadAsReplies;
using framing::Reading;

constexpr framing::ReplyFramer::Limits kLimits{};
constexpr uint32_t kQuiet = kLimits.quietMs;
constexpr uint32_t kFragment = kLimits.fragmentMs;
constexpr uint32_t kStart = 4'000'000'000u;  // the tick counter wraps during the stream

class Rng {
public:
    explicit Rng(uint32_t seed) : rng_(seed) {}
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
    uint32_t Between(uint32_t lo, uint32_t hi) { return lo + Below(hi - lo + 1); }
    bool OneIn(uint32_t n) { return Below(n) == 0; }

private:
    std::mt19937 rng_;
};

// A payload byte: now and then the first byte of a family.
uint8_t PayloadByte(Rng& rng) {
    return rng.OneIn(4) ? framing::kFamilyHeads[rng.Below(framing::kFamilyHeads.size())]
                        : static_cast<uint8_t>(rng.Below(256));
}

uint8_t Sum(const Bytes& b, size_t n) { return static_cast<uint8_t>(std::accumulate(b.begin(), b.begin() + n, 0u)); }

// The reply `shape` with random bytes wherever its family leaves them free.
Bytes Randomized(Bytes b, Rng& rng) {
    const auto fill = [&](size_t from, size_t to, std::initializer_list<size_t> keep) {
        for (size_t i = from; i < to; ++i)
            if (std::find(keep.begin(), keep.end(), i) == keep.end()) b[i] = PayloadByte(rng);
    };
    switch (b[0]) {
        case 0xFD:
            fill(4, b.size() - 1, {});
            b.back() = Sum(b, b.size() - 1);
            break;
        case 0xAA:
            fill(6, 523, {});
            b[523] = Sum(b, 523);
            break;
        case 0x30:
            fill(1, b.size(), {1, 2, 20, 21, 22});  // the bytes the forms test
            break;
        case 0xFC:
            fill(1, b.size(), {4});
            break;
        case 0xFB:
            fill(1, b.size(), {2, 27});
            break;
        case 0xCA:
            fill(1, b.size(), {8});
            break;
        case 0xBB:
            fill(1, b.size(), {6});
            break;
        default:
            break;
    }
    return b;
}

std::vector<Bytes> Shapes() {
    std::vector<Bytes> shapes;
    for (dispatch_test::RowCase& c : dispatch_test::OneReplyPerRow(0xB3, 1)) shapes.push_back(std::move(c.reply));
    return shapes;
}

Bytes BusFrame(Rng& rng) {
    const auto fill = static_cast<uint8_t>(rng.Below(256));
    switch (rng.Below(4)) {
        case 0:
            return Randomized(fake::BusFormA(fill), rng);
        case 1:
            return Randomized(fake::BusFormB(fill), rng);
        case 2:
            return Randomized(fake::BusFormC(fill), rng);
        default:
            return Randomized(fake::BusFormAandB(fill), rng);
    }
}

// A false rest: bytes of no reply that complete the stray before them to a
// frame whose own checks fail.
enum class Kind : uint8_t { Reply, Stray, Noise, Rest };

const char* Called(Kind kind) {
    switch (kind) {
        case Kind::Reply:
            return "";
        case Kind::Stray:
            return " (stray)";
        case Kind::Noise:
            return " (noise)";
        case Kind::Rest:
            return " (false rest)";
    }
    return "";
}

struct Item {
    Kind kind;
    Bytes bytes;
    uint64_t offset = 0;  // in the stream
    bool claimed = false;
    bool afterStray = false;  // a carried fragment may be held when it begins
    uint32_t lastAt = 0;      // when its last byte arrives
    std::optional<uint32_t> dueAt{};
};

struct Piece {
    uint32_t at;
    Bytes bytes;
};

struct Stream {
    std::vector<Item> items;
    std::vector<Piece> pieces;
};

// Where a reply is cut by pauses: at `at`, `pause` ms of quiet.
struct Cut {
    size_t at;
    uint32_t pause;
};

// Whether the system reads the bytes after each pause of `bytes` as the
// rest of the reply: the bytes before the pause are a reply still coming,
// and at each later pause and at the reply's last byte they
// are not whole replies of their own, and at its last byte they frame as no
// reply still coming either, so the choice is made then.
bool RestsJoin(const Bytes& bytes, const std::vector<Cut>& cuts) {
    const std::span<const uint8_t> all(bytes);
    for (size_t i = 0; i < cuts.size(); ++i) {
        if (cuts[i].pause < kQuiet) continue;
        // A frame of forms A and B cut before its FF is a frame of form A
        // when the line falls quiet there.
        if (FrameAt(all.first(cuts[i].at), true).framed != Framed::Coming) return false;
        for (size_t j = i + 1; j < cuts.size(); ++j) {
            if (cuts[j].pause < kQuiet) continue;
            if (ReadAsReplies(all.subspan(cuts[i].at, cuts[j].at - cuts[i].at), true).OnTheirOwn()) return false;
        }
        if (ReadAsReplies(all.subspan(cuts[i].at), false).end != Reading::End::Stray) return false;
    }
    return true;
}

// Bytes that start no reply anywhere, nor one still coming: read on their
// own they are noise, all of them, and bring nothing.
bool DeadNoise(std::span<const uint8_t> bytes) {
    if (bytes.empty() || FrameAt(bytes, false).framed != Framed::None) return false;
    for (size_t p = 1; p < bytes.size(); ++p) {
        const framing::Frame f = FrameAt(bytes.subspan(p), true);
        if (f.framed == Framed::Coming) return false;
        if (f.framed == Framed::Whole && framing::OwnChecksHold(bytes.subspan(p, f.length))) return false;
    }
    return true;
}

Bytes Noise(Rng& rng) {
    Bytes b;
    for (uint32_t n = rng.Between(1, 3); b.size() < n;) {
        const auto v = static_cast<uint8_t>(rng.Below(256));
        if (v != 0xFF && FrameAt(Bytes{v}, true).framed == Framed::None) b.push_back(v);
    }
    return b;
}

class Builder {
public:
    explicit Builder(uint32_t seed) : rng_(seed), shapes_(Shapes()) {}

    Stream Build() {
        for (int n = 0; n < 40; ++n) {
            if (rng_.OneIn(12)) {
                BusRun();
                continue;
            }
            switch (rng_.Below(8)) {
                case 0:
                    Add(Kind::Noise, Noise(rng_));
                    break;
                case 1: {
                    const Bytes stray = StrayFragment();
                    Add(Kind::Stray, stray);
                    if (std::optional<Bytes> rest = FalseRest(stray); rest && rng_.OneIn(2)) Add(Kind::Rest, *rest);
                    break;
                }
                default:
                    Add(Kind::Reply, Randomized(shapes_[rng_.Below(static_cast<uint32_t>(shapes_.size()))], rng_));
                    break;
            }
        }
        return std::move(stream_);
    }

private:
    Bytes StrayFragment() {
        for (;;) {
            const Bytes whole = Randomized(shapes_[rng_.Below(static_cast<uint32_t>(shapes_.size()))], rng_);
            const Bytes head(whole.begin(), whole.begin() + rng_.Between(1, static_cast<uint32_t>(whole.size() - 1)));
            if (FrameAt(head, true).framed == Framed::Coming) return head;
        }
    }

    // Noise that makes the fragment a whole frame of a wrong sum or mark.
    std::optional<Bytes> FalseRest(const Bytes& stray) {
        Bytes joined = stray;
        for (;;) {
            const Bytes more = Noise(rng_);
            joined.insert(joined.end(), more.begin(), more.end());
            const framing::Frame frame = FrameAt(joined, true);
            if (frame.framed == Framed::Coming) continue;
            if (frame.framed == Framed::None || frame.length <= stray.size()) return std::nullopt;
            joined.resize(frame.length);
            if (framing::OwnChecksHold(joined)) return std::nullopt;
            return Bytes(joined.begin() + static_cast<std::ptrdiff_t>(stray.size()), joined.end());
        }
    }

    void BusRun() {
        const uint32_t frames = rng_.Between(100, 400);
        for (uint32_t i = 0; i < frames; ++i) Add(Kind::Reply, BusFrame(rng_), i > 0);
    }

    uint32_t Gap(bool backToBack) {
        const Kind previous = stream_.items.empty() ? Kind::Reply : stream_.items.back().kind;
        // A fragment is what the line left when it fell quiet.
        if (previous == Kind::Stray)
            return rng_.OneIn(4) ? rng_.Between(kFragment, 2 * kFragment) : rng_.Between(kQuiet, kFragment - 1);
        // The reply after a fragment ends at the quiet window, where the
        // fragment is dropped.
        if (!stream_.items.empty() && stream_.items.back().afterStray) return rng_.Between(kQuiet, 2000);
        if (backToBack) return 0;
        switch (rng_.Below(3)) {
            case 0:
                return 0;
            case 1:
                return rng_.Between(1, kQuiet - 1);
            default:
                return rng_.Between(kQuiet, 2000);
        }
    }

    void Add(Kind kind, Bytes bytes, bool backToBack = false) {
        uint32_t gap = Gap(backToBack);
        const bool afterStray = !stream_.items.empty() && stream_.items.back().kind == Kind::Stray && gap < kFragment;
        // After a fragment only a reply or a false rest comes within the
        // second, whole and in one run.
        if (afterStray && kind != Kind::Reply && kind != Kind::Rest) {
            gap = kFragment;
        }
        at_ += gap;
        Item item{.kind = kind, .bytes = std::move(bytes), .offset = offset_};
        item.afterStray = afterStray && (kind == Kind::Reply || kind == Kind::Rest);
        offset_ += item.bytes.size();

        std::vector<Cut> cuts = kind == Kind::Reply && !item.afterStray ? Cuts(item.bytes) : std::vector<Cut>{};
        const bool aged = std::any_of(cuts.begin(), cuts.end(), [](const Cut& c) { return c.pause >= kFragment; });
        item.claimed = kind == Kind::Reply && !aged;
        Deliver(item, cuts);
        stream_.items.push_back(std::move(item));
        if (aged) at_ += kQuiet;  // its rest, noise, ends at the quiet window
    }

    // Up to two pauses inside a reply; now and then one longer than the
    // fragment limit, whose rest is then noise and nothing of the reply.
    std::vector<Cut> Cuts(const Bytes& bytes) {
        std::vector<Cut> cuts;
        if (bytes.size() < 2 || !rng_.OneIn(3)) return cuts;
        for (uint32_t n = rng_.Between(1, 2); n > 0; --n)
            cuts.push_back({rng_.Between(1, static_cast<uint32_t>(bytes.size() - 1)), rng_.Below(101)});
        std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at < b.at; });
        cuts.erase(std::unique(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at == b.at; }),
                   cuts.end());
        if (rng_.OneIn(8)) {
            Cut& cut = cuts.back();
            const std::span<const uint8_t> all(bytes);
            if (FrameAt(all.first(cut.at), true).framed == Framed::Coming && DeadNoise(all.subspan(cut.at))) {
                cuts = {{cut.at, kFragment + rng_.Below(1000)}};
                return cuts;
            }
        }
        if (!RestsJoin(bytes, cuts)) {
            for (Cut& c : cuts) c.pause = std::min(c.pause, kQuiet - 1);
        }
        return cuts;
    }

    // At once, a byte a millisecond, or in chunks every 16 ms; a pause at
    // each cut.
    void Deliver(Item& item, const std::vector<Cut>& cuts) {
        const uint32_t mode = rng_.Below(3);
        size_t next = 0;
        size_t cut = 0;
        const size_t n = item.bytes.size();
        while (next < n) {
            size_t end = n;
            if (mode == 1) end = next + 1;
            if (mode == 2) end = std::min(n, next + rng_.Between(1, 24));
            if (cut < cuts.size() && cuts[cut].at < end) end = cuts[cut].at;
            stream_.pieces.push_back({at_, Bytes(item.bytes.begin() + static_cast<std::ptrdiff_t>(next),
                                                 item.bytes.begin() + static_cast<std::ptrdiff_t>(end))});
            item.lastAt = at_;
            next = end;
            if (next == n) break;
            if (cut < cuts.size() && cuts[cut].at == next) {
                at_ += cuts[cut++].pause;
            } else if (mode == 1) {
                at_ += 1;
            } else if (mode == 2) {
                at_ += 16;
            }
        }
    }

    Rng rng_;
    std::vector<Bytes> shapes_;
    Stream stream_;
    uint32_t at_ = 0;
    uint64_t offset_ = 0;
};

// When a reply no carried fragment precedes is routed: at its last byte, or
// a frame that form B may still fit at the next byte or at the quiet window.
void SetDueTimes(Stream& stream) {
    std::vector<uint32_t> pieceEnd;  // stream offset after each piece
    uint64_t offset = 0;
    for (const Piece& p : stream.pieces) pieceEnd.push_back(static_cast<uint32_t>(offset += p.bytes.size()));
    for (Item& item : stream.items) {
        if (!item.claimed || item.afterStray) continue;
        item.dueAt = item.lastAt;
        if (FrameAt(item.bytes, false).framed != Framed::Coming) continue;
        // The arrival of the byte after it.
        const uint64_t after = item.offset + item.bytes.size();
        item.dueAt = item.lastAt + kQuiet;
        for (size_t p = 0; p < stream.pieces.size(); ++p) {
            if (pieceEnd[p] > after) {
                if (stream.pieces[p].at < item.lastAt + kQuiet) item.dueAt = stream.pieces[p].at;
                break;
            }
        }
    }
}

struct Out {
    uint32_t at;
    framing::ReplyFramer::Reply reply;
};

// The pieces at their times, the framing polled every millisecond before
// or after the pieces of that millisecond.
std::vector<Out> Run(const Stream& stream, uint32_t seed) {
    Rng rng(seed ^ 0x5EED);
    framing::ReplyFramer framer(kLimits);
    std::vector<Out> out;
    const auto take = [&](uint32_t at) {
        framing::ReplyFramer::Reply reply;
        while (framer.TakeReply(reply)) out.push_back({at, std::move(reply)});
    };
    const uint32_t end = stream.pieces.back().at + 2 * kFragment;
    size_t next = 0;
    for (uint32_t t = 0; t <= end; ++t) {
        const bool pollFirst = rng.OneIn(2);
        if (pollFirst) framer.Poll(kStart + t);
        take(t);
        for (; next < stream.pieces.size() && stream.pieces[next].at == t; ++next) {
            framer.Feed(stream.pieces[next].bytes, kStart + t);
            take(t);
        }
        if (!pollFirst) framer.Poll(kStart + t);
        take(t);
    }
    return out;
}

std::string Describe(const Stream& stream, size_t item) {
    std::ostringstream s;
    const size_t from = item >= 3 ? item - 3 : 0;
    for (size_t i = from; i <= item + 1 && i < stream.items.size(); ++i) {
        const Item& it = stream.items[i];
        s << "\n  item " << i << (it.kind == Kind::Reply && !it.claimed ? " (aged)" : Called(it.kind)) << " at offset "
          << it.offset << ", last byte at " << it.lastAt << " ms: " << fake::Hex(it.bytes);
    }
    return s.str();
}

void CheckSeed(uint32_t seed) {
    Stream stream = Builder(seed).Build();
    SetDueTimes(stream);
    const std::vector<Out> out = Run(stream, seed);

    std::vector<const Item*> claimed;
    for (const Item& item : stream.items)
        if (item.claimed) claimed.push_back(&item);
    size_t o = 0;
    for (size_t c = 0; c < claimed.size(); ++c) {
        const Item& item = *claimed[c];
        const size_t index = static_cast<size_t>(&item - stream.items.data());
        ASSERT_LT(o, out.size()) << "seed " << seed << ": item " << index << " never routed" << Describe(stream, index);
        const Out& got = out[o];
        ASSERT_EQ(got.reply.at, item.offset) << "seed " << seed << ": item " << index << " routed as "
                                             << fake::Hex(got.reply.bytes) << Describe(stream, index);
        ASSERT_EQ(fake::Hex(got.reply.bytes), fake::Hex(item.bytes)) << "seed " << seed << Describe(stream, index);
        ASSERT_GE(got.at, item.lastAt) << "seed " << seed << ": before its last byte" << Describe(stream, index);
        if (item.dueAt) {
            ASSERT_EQ(got.at, *item.dueAt)
                << "seed " << seed << ": item " << index << " late" << Describe(stream, index);
        }
        ++o;
    }
    ASSERT_EQ(o, out.size()) << "seed " << seed << ": routed beyond the replies sent: " << fake::Hex(out[o].reply.bytes)
                             << " at offset " << out[o].reply.at;
}

class FramingPropertyTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FramingPropertyTest, EveryReplyIsRoutedOnceWholeAtItsLastByteAndNothingElse) {
    for (uint32_t seed = GetParam(); seed < GetParam() + 10; ++seed) CheckSeed(seed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Framing, FramingPropertyTest,
                         ::testing::Values(1, 11, 21, 31, 41, 51, 61, 71, 81, 91, 1321, 21621, 20240611, 2718281828u),
                         [](const auto& info) { return "Seeds" + std::to_string(info.param); });
// clang-format on

TEST(FramingPropertyLongRun, SeedsFromTheEnvironment) {
    const char* n = std::getenv("VELMORA_FRAMING_SEEDS");
    if (n == nullptr) GTEST_SKIP() << "VELMORA_FRAMING_SEEDS=<n> runs seeds 1 to n";
    const uint32_t last = static_cast<uint32_t>(std::strtoul(n, nullptr, 10));
    for (uint32_t seed = 1; seed <= last; ++seed) {
        CheckSeed(seed);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace framing_property
