// The line's framing against streams as a real line delivers them, judged by
// what the controller sent: every routing row's replies with random payloads
// that hold every family's first byte, runs of hundreds of bus frames back
// to back, noise bytes of every value, strays, replies cut by pauses, and a
// watch thread that is now and then away from the line for up to two
// seconds (a handler at work) and then reads what came meanwhile as the
// thread reads it.
//
// The test knows the families by a table of its own (their first bytes,
// lengths and checks, below) and asks the framing nothing to decide what to
// send or what to expect. Every reply the controller sent whole is routed
// exactly once, in order, with its bytes and at its place in the stream;
// one cut by pauses shorter than a second is routed whole; nothing else is
// routed. A reply that nothing before it holds back is routed at its last
// byte (a frame that form B may still fit at the next byte, or at the quiet
// window); every other one by the next quiet window.
//
// Some streams the table itself leaves open to two readings; the generator
// does not send them (`OpenReadings` names each rule) and sends another
// in their place: fresh noise, another stray, a pause inside a reply made
// shorter than the quiet window, or no time away there.
//
// VELMORA_FRAMING_SEEDS=<n> runs seeds 1 to n beside the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "link/ComLink.h"
#include "link/ReplyFraming.h"
#include "tests/dispatch/Replies.h"
#include "tests/support/ClimateController.h"

namespace framing_property {
namespace {

using Bytes = std::vector<uint8_t>;
using View = std::span<const uint8_t>;

constexpr uint32_t kQuiet = 20;                 // ms without a byte that end a burst
constexpr uint32_t kFragment = 1000;            // ms a fragment waits for its rest
constexpr size_t kMaxRead = ComLink::kMaxRead;  // what the watch thread reads at once
constexpr uint32_t kStart = 4'000'000'000u;     // the tick counter wraps during the stream

// --- the families, as this test knows them ---------------------------------------------
// An FD reply carries its length in [1] (head, length, command and model at
// the least) and in its last byte the sum of the bytes before it, kept to its
// low eight bits. The other families have a size and marks of their own; a
// block record a marker, a sum of [0..522] in [523] and a trailer; a bus
// frame no length but a form, which tests some of its bytes.
constexpr uint8_t kFd = 0xFD;
constexpr uint8_t kStatus = 0xFC;
constexpr uint8_t kEcho = 0xFB;
constexpr uint8_t kAircon = 0xCA;
constexpr uint8_t kProbe = 0xBB;
constexpr uint8_t kBus = 0x30;
constexpr uint8_t kRecord = 0xAA;
constexpr std::array<uint8_t, 7> kHeads{kFd, kStatus, kEcho, kAircon, kProbe, kBus, kRecord};
constexpr size_t kFdLeast = 4;

// A byte a family tests: at `at`, one of `count` values.
struct Tested {
    size_t at;
    std::array<uint8_t, 2> values;
    size_t count;
};

struct FixedFamily {
    uint8_t head;
    size_t length;
    std::array<Tested, 2> marks;
    size_t markCount;
};
constexpr FixedFamily kFixed[] = {
    {kStatus, 6, {{{4, {0xB9}, 1}}}, 1},
    {kEcho, 33, {{{2, {0xC0}, 1}, {27, {0xFC}, 1}}}, 2},  // its echo status begins at [27]
    {kAircon, 9, {{{8, {0xB9}, 1}}}, 1},
    {kProbe, 7, {{{6, {0xCC}, 1}}}, 1},
};

constexpr std::array<uint8_t, 6> kRecordMarker{0xAA, 0xFF, 0x55, 0xAA, 0x02, 0x0F};
constexpr size_t kRecordSize = 527;
constexpr size_t kRecordSum = 523;
constexpr std::array<uint8_t, 3> kRecordTrailer{0xFF, 0x88, 0x89};

struct Form {
    size_t length;
    std::array<Tested, 5> tests;
    size_t testCount;
};
// C, B and A, longest first: a frame that fits two forms is one frame of the
// longer.
// clang-format off
constexpr Form kForms[] = {
    {23, {{{1, {0x53}, 1}, {2, {0xB0}, 1}, {20, {0xFF}, 1}, {21, {0xDD}, 1}, {22, {0xDD}, 1}}}, 5},
    {22, {{{21, {0xFF}, 1}}}, 1},
    {21, {{{2, {0xA0, 0xB0}, 2}, {20, {0xEE}, 1}}}, 2},
};
// clang-format on

bool IsHead(uint8_t b) { return std::find(kHeads.begin(), kHeads.end(), b) != kHeads.end(); }

uint8_t ProtocolSum(View b, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i) sum += b[i];
    return static_cast<uint8_t>(sum);
}

// Every tested byte that is there holds.
template <size_t N>
bool TestsHold(const std::array<Tested, N>& tests, size_t count, View b) {
    for (size_t t = 0; t < count; ++t) {
        const Tested& test = tests[t];
        if (test.at >= b.size()) continue;
        const uint8_t* end = test.values.data() + test.count;
        if (std::find(test.values.data(), end, b[test.at]) == end) return false;
    }
    return true;
}

enum class Is : uint8_t { NoReply, Coming, Whole };
struct Read {
    Is is;
    size_t length = 0;
};

Read BusFrameAt(View b, bool ended) {
    bool longerMayFit = false;
    for (const Form& form : kForms) {
        const bool tested = TestsHold(form.tests, form.testCount, b);
        if (tested && b.size() >= form.length) {
            if (longerMayFit && !ended) return {Is::Coming};
            return {Is::Whole, form.length};
        }
        longerMayFit = longerMayFit || (tested && b.size() < form.length);
    }
    return {longerMayFit ? Is::Coming : Is::NoReply};
}

// The reply `b` begins with. `ended`: nothing follows `b` (the line paused):
// a frame of form A that form B may still fit is then whole.
Read ReadAt(View b, bool ended) {
    if (b.empty()) return {Is::Coming};
    if (b[0] == kFd) {
        if (b.size() < 2) return {Is::Coming};
        if (b[1] < kFdLeast) return {Is::NoReply};
        return b.size() < b[1] ? Read{Is::Coming} : Read{Is::Whole, b[1]};
    }
    if (b[0] == kRecord) {
        const size_t seen = std::min(b.size(), kRecordMarker.size());
        if (!std::equal(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(seen), kRecordMarker.begin()))
            return {Is::NoReply};
        return b.size() < kRecordSize ? Read{Is::Coming} : Read{Is::Whole, kRecordSize};
    }
    if (b[0] == kBus) return BusFrameAt(b, ended);
    for (const FixedFamily& family : kFixed) {
        if (b[0] == family.head) return b.size() < family.length ? Read{Is::Coming} : Read{Is::Whole, family.length};
    }
    return {Is::NoReply};
}

// Whether a whole reply (as ReadAt reads it) holds its family's checks.
bool Holds(View r) {
    switch (r[0]) {
        case kFd:
            return r.back() == ProtocolSum(r, r.size() - 1);
        case kRecord:
            return r[kRecordSum] == ProtocolSum(r, kRecordSum) &&
                   std::equal(kRecordTrailer.begin(), kRecordTrailer.end(), r.begin() + kRecordSum + 1);
        case kBus:
            return true;  // its form's bytes, or it would not read as whole
        default:
            break;
    }
    for (const FixedFamily& family : kFixed)
        if (r[0] == family.head) return TestsHold(family.marks, family.markCount, r);
    return true;
}

// The families whose sum may be taken on trust: the system routes an FD
// reply or a block record whose sum fails where nothing contradicts it (the
// line falls quiet right after it, or a reply whose checks hold follows),
// and its handler judges the sum. The test sends no stream that such a
// reading would change.
bool MayBeTakenOnTrust(View reply) { return reply[0] == kFd || reply[0] == kRecord; }

// A frame of form A that form B may still fit: whole only with the byte
// after it, or at a pause.
bool WaitsForTheNextByte(View reply) {
    return reply[0] == kBus && ReadAt(reply, false).is == Is::Coming && ReadAt(reply, true).is == Is::Whole;
}

// --- what the controller sends -----------------------------------------------------------
class Rng {
public:
    explicit Rng(uint32_t seed) : rng_(seed) {}
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
    uint32_t Between(uint32_t lo, uint32_t hi) { return lo + Below(hi - lo + 1); }
    bool OneIn(uint32_t n) { return Below(n) == 0; }
    uint8_t Byte() { return static_cast<uint8_t>(Below(256)); }
    uint8_t Head() { return kHeads[Below(kHeads.size())]; }
    uint8_t NoHead() {
        for (;;) {
            const uint8_t b = Byte();
            if (!IsHead(b)) return b;
        }
    }

private:
    std::mt19937 rng_;
};

// A payload byte: now and then the first byte of a family.
uint8_t PayloadByte(Rng& rng) { return rng.OneIn(4) ? rng.Head() : rng.Byte(); }

// The reply `shape` with random bytes wherever its family leaves them free;
// now and then a sum that is the first byte of a family too.
Bytes Randomized(Bytes b, Rng& rng) {
    const auto fill = [&](size_t from, size_t to, std::initializer_list<size_t> keep) {
        for (size_t i = from; i < to; ++i)
            if (std::find(keep.begin(), keep.end(), i) == keep.end()) b[i] = PayloadByte(rng);
    };
    const auto seal = [&](size_t sumAt) {
        if (rng.OneIn(4)) b[sumAt - 1] = static_cast<uint8_t>(b[sumAt - 1] + rng.Head() - ProtocolSum(b, sumAt));
        b[sumAt] = ProtocolSum(b, sumAt);
    };
    switch (b[0]) {
        case kFd:
            fill(kFdLeast, b.size() - 1, {});
            seal(b.size() - 1);
            break;
        case kRecord:
            fill(kRecordMarker.size(), kRecordSum, {});
            seal(kRecordSum);
            break;
        case kBus:
            fill(1, b.size(), {1, 2, 20, 21, 22});  // the bytes the forms test
            break;
        case kStatus:
            fill(1, b.size(), {4});
            break;
        case kEcho:
            fill(1, b.size(), {2, 27});
            break;
        case kAircon:
            fill(1, b.size(), {8});
            break;
        case kProbe:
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
    const uint8_t fill = rng.Byte();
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

// What the controller put on the line. A reply (routed), an FD reply whose
// sum is wrong (routed on a quiet line, as the system takes such replies), a
// stray (the head of a reply that never came whole), noise bytes, and a
// false rest: noise that completes the stray before it to a reply whose
// checks fail.
enum class Kind : uint8_t { Reply, WrongSum, Stray, Noise, FalseRest };

const char* Called(Kind kind) {
    switch (kind) {
        case Kind::Reply:
            return "reply";
        case Kind::WrongSum:
            return "FD reply of a wrong sum";
        case Kind::Stray:
            return "stray";
        case Kind::Noise:
            return "noise";
        case Kind::FalseRest:
            return "false rest";
    }
    return "";
}

// A pause of `pause` ms before byte `at` of a reply.
struct Cut {
    size_t at;
    uint32_t pause;
};

struct Item {
    Kind kind;
    Bytes bytes;
    uint32_t gapBefore = 0;  // ms between the last byte before it and its first
    std::vector<Cut> cuts{};
    uint32_t delivery = 0;  // at once, a byte a millisecond, or in chunks every 16 ms
    uint32_t chunkSeed = 0;
    int redrawn = 0;
    // Where it lies, once laid on the line.
    size_t start = 0;
    size_t end = 0;
};

struct Piece {
    uint32_t at;  // ms after the stream's start
    Bytes bytes;
};

// The items on the line, one after another.
std::vector<Piece> Lay(std::vector<Item>& items) {
    std::vector<Piece> pieces;
    uint32_t at = 0;
    size_t offset = 0;
    for (Item& item : items) {
        at += item.gapBefore;
        item.start = offset;
        offset += item.bytes.size();
        item.end = offset;
        uint32_t chunks = item.chunkSeed | 1;  // the chunk sizes, by a generator of their own
        const auto chunk = [&chunks] {
            chunks ^= chunks << 13;
            chunks ^= chunks >> 17;
            chunks ^= chunks << 5;
            return 1 + chunks % 24;
        };
        size_t next = 0;
        size_t cut = 0;
        const size_t n = item.bytes.size();
        while (next < n) {
            size_t end = n;
            if (item.delivery == 1) end = next + 1;
            if (item.delivery == 2) end = std::min<size_t>(n, next + chunk());
            if (cut < item.cuts.size() && item.cuts[cut].at < end) end = item.cuts[cut].at;
            pieces.push_back({at, Bytes(item.bytes.begin() + static_cast<std::ptrdiff_t>(next),
                                        item.bytes.begin() + static_cast<std::ptrdiff_t>(end))});
            next = end;
            if (next == n) break;
            if (cut < item.cuts.size() && item.cuts[cut].at == next) {
                at += item.cuts[cut++].pause;
            } else if (item.delivery == 1) {
                at += 1;
            } else if (item.delivery == 2) {
                at += 16;
            }
        }
    }
    return pieces;
}

// --- what the watch thread sees ------------------------------------------------------------
// The thread looks at the line every millisecond, but now and then it is
// away (a handler at work) after tick `from` until tick `to`. Back, it reads
// what came meanwhile in reads of at most kMaxRead: the first as bytes that
// continue the burst under way (FeedContinuing) when the quiet window had
// not ended it when the thread went away, else as bytes after a pause; the
// reads after it at once, as the thread does.
struct Away {
    uint32_t from;
    uint32_t to;
};

struct Feed {
    uint32_t at;
    Bytes bytes;
    bool back = false;        // the first read after time away
    bool continuing = false;  // ... while the burst was under way
};

std::vector<Feed> Looks(const std::vector<Piece>& pieces, const std::vector<Away>& aways) {
    std::vector<Feed> feeds;
    std::optional<uint32_t> lastFeed;
    size_t a = 0;
    Bytes waiting;
    const auto comeBack = [&](const Away& away) {
        const bool continuing = lastFeed && away.from - *lastFeed < kQuiet;
        for (size_t at = 0; at < waiting.size(); at += kMaxRead) {
            const size_t n = std::min(kMaxRead, waiting.size() - at);
            feeds.push_back({away.to,
                             Bytes(waiting.begin() + static_cast<std::ptrdiff_t>(at),
                                   waiting.begin() + static_cast<std::ptrdiff_t>(at + n)),
                             at == 0, at == 0 && continuing});
        }
        if (!waiting.empty()) lastFeed = away.to;
        waiting.clear();
    };
    for (const Piece& piece : pieces) {
        while (a < aways.size() && piece.at > aways[a].to) comeBack(aways[a++]);
        if (a < aways.size() && piece.at > aways[a].from) {
            waiting.insert(waiting.end(), piece.bytes.begin(), piece.bytes.end());
            continue;
        }
        feeds.push_back({piece.at, piece.bytes});
        lastFeed = piece.at;
    }
    while (a < aways.size()) comeBack(aways[a++]);
    return feeds;
}

// What the framing can tell between two bytes: nothing, a pause the thread
// saw (the quiet window passed), a pause the thread saw that lasted a second
// and more, bytes found waiting after time away (a pause that may be), and
// such bytes found a second and more after the last one.
enum class Gap : uint8_t { None, Quiet, Aged, Possible, AgedAway, End };

bool Paused(Gap g) { return g != Gap::None; }
bool Aged(Gap g) { return g == Gap::Aged || g == Gap::AgedAway; }
// Nothing more can join what came before: a frame of form A is whole.
bool Ended(Gap g) { return g != Gap::None && g != Gap::Possible; }

// The stream as the framing is given it: every byte with the tick it was
// fed at, and what lies before each byte (gap[size] is the end).
struct Seen {
    Bytes bytes;
    std::vector<uint32_t> tick;
    std::vector<Gap> gap;
    std::vector<bool> shortAway;  // bytes found waiting after less than the quiet window away

    std::vector<size_t> nextPause;  // by byte: the first pause after it

    size_t size() const { return bytes.size(); }
    size_t NextPause(size_t at) const { return nextPause[at]; }
    void FindPauses() {
        nextPause.assign(size() + 1, size());
        for (size_t k = size(); k-- > 1;) nextPause[k - 1] = Paused(gap[k]) ? k : nextPause[k];
    }
    // The reply that begins at `at`, by what the framing has up to the next pause.
    Read ReadFrom(size_t at) const {
        const size_t pause = NextPause(at);
        return ReadAt(View(bytes).subspan(at, pause - at), Ended(gap[pause]));
    }
};

Seen See(const std::vector<Feed>& feeds) {
    Seen seen;
    std::optional<uint32_t> last;
    for (const Feed& feed : feeds) {
        Gap g = Gap::Quiet;
        bool shortAway = false;
        if (last) {
            const uint32_t since = feed.at - *last;
            if (feed.continuing) {
                g = since >= kFragment ? Gap::AgedAway : Gap::Possible;
                shortAway = since < kQuiet;
            } else {
                g = since >= kFragment ? Gap::Aged : since >= kQuiet ? Gap::Quiet : Gap::None;
            }
        }
        for (size_t i = 0; i < feed.bytes.size(); ++i) {
            seen.bytes.push_back(feed.bytes[i]);
            seen.tick.push_back(feed.at);
            seen.gap.push_back(i == 0 ? g : Gap::None);
            seen.shortAway.push_back(i == 0 && shortAway);
        }
        last = feed.at;
    }
    seen.gap.push_back(Gap::End);
    seen.shortAway.push_back(false);
    seen.FindPauses();
    return seen;
}

// Bytes found waiting after less than the quiet window away hide no pause:
// the framing may read them either way.
Seen WithoutShortAways(Seen seen) {
    for (size_t i = 0; i < seen.gap.size(); ++i)
        if (seen.shortAway[i]) seen.gap[i] = Gap::None;
    seen.FindPauses();
    return seen;
}

// The replies the controller sent whole, as the framing is given them.
struct Truth {
    std::vector<size_t> owner;  // the item each byte belongs to
    std::vector<bool> claimed;  // by item: routed, whole
};

Truth Claims(const std::vector<Item>& items, const Seen& seen) {
    Truth truth;
    truth.owner.resize(seen.size());
    truth.claimed.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        for (size_t b = item.start; b < item.end; ++b) truth.owner[b] = i;
        bool aged = false;
        for (size_t b = item.start + 1; b < item.end; ++b) aged = aged || Aged(seen.gap[b]);
        truth.claimed[i] = (item.kind == Kind::Reply || item.kind == Kind::WrongSum) && !aged;
    }
    return truth;
}

// Whether bytes [from, to) are whole replies one after another, each
// holding its checks or one the system may take on trust.
bool WholeReplies(const Seen& seen, size_t from, size_t to) {
    const size_t pause = seen.NextPause(from);
    const View upTo = View(seen.bytes).first(pause);
    while (from < to) {
        const Read r = ReadAt(upTo.subspan(from), Ended(seen.gap[pause]));
        if (r.is != Is::Whole) return false;
        const View reply = upTo.subspan(from, r.length);
        if (!Holds(reply) && !MayBeTakenOnTrust(reply)) return false;
        from += r.length;
    }
    return from == to;
}

// Where the table leaves a stream open to two readings, and the item at
// fault. The rules:
// - A reply cut by a pause (one the thread saw, or time away) is a reply
//   still coming there, and the bytes after it are not whole replies of their
//   own up to its end (else both readings would hold); where a second pause
//   follows inside it, the bytes between do not begin with a family's first
//   byte.
// - A frame of form A is not followed by a byte FF that is none of it, nor
//   held over time away of a second.
// - Every byte between the replies sent (noise, strays, false rests, a
//   fragment's aged rest) starts no reply, or one whose checks fail once its
//   bytes up to the next pause are there; one the system may take on trust
//   is not followed by a pause or by a reply whose checks hold, and what
//   follows it is decided before the pause. One still coming at a
//   pause covers no reply sent, and with the bytes after the pause makes a
//   reply whose checks fail, or none, by the next pause (or that is a quiet
//   window after one or more whole replies sent, which are read on their
//   own there).
// - An FD reply of a wrong sum is not cut, follows a reply or a quiet window
//   the thread saw, and a quiet window the thread saw follows it; nothing
//   still coming is carried into it.
struct Open {
    size_t item;
    std::string why;
};

class OpenReadings {
public:
    OpenReadings(const std::vector<Item>& items, const Seen& seen)
        : items_(items), seen_(seen), all_(seen.bytes), truth_(Claims(items, seen)) {}

    std::vector<Open> Find() {
        size_t claimedEnd = 0;  // where the last reply sent ends
        for (size_t i = 0; i < items_.size(); ++i) {
            if (!truth_.claimed[i]) continue;
            Between(claimedEnd, items_[i].start, &items_[i]);
            Reply(i, claimedEnd);
            claimedEnd = items_[i].end;
        }
        Between(claimedEnd, seen_.size(), nullptr);
        return std::move(open_);
    }

private:
    void Add(size_t item, const char* why) { open_.push_back({item, why}); }

    // The bytes [from, to) between two replies sent (`next`, the one at `to`).
    void Between(size_t from, size_t to, const Item* next) {
        for (size_t y = from; y < to; ++y) {
            const size_t owner = truth_.owner[y];
            const size_t pause = seen_.NextPause(y);
            const Read r = seen_.ReadFrom(y);
            if (r.is == Is::NoReply) continue;
            if (r.is == Is::Whole) {
                if (Holds(all_.subspan(y, r.length))) {
                    Add(owner, "noise makes a reply whose checks hold");
                } else if (MayBeTakenOnTrust(all_.subspan(y))) {
                    const size_t q = y + r.length;
                    const Read after = q < pause ? seen_.ReadFrom(q) : Read{Is::Coming};
                    if (q == pause) {
                        Add(owner, "noise makes a reply taken on trust that a pause follows");
                    } else if (after.is == Is::Coming) {
                        Add(owner, "noise makes a reply taken on trust, what follows undecided");
                    } else if (after.is == Is::Whole && Holds(all_.subspan(q, after.length))) {
                        Add(owner, "noise makes a reply taken on trust that a good reply follows");
                    }
                }
                continue;
            }
            // Still coming at the pause: carried over it.
            if (pause > to) {
                Add(owner, "noise still coming at a pause inside a reply sent");
                continue;
            }
            if (Aged(seen_.gap[pause]) || seen_.gap[pause] == Gap::End) continue;
            if (pause == to && next->kind == Kind::WrongSum) {
                Add(owner, "a fragment carried into an FD reply of a wrong sum");
                continue;
            }
            const size_t after = seen_.NextPause(pause);
            const Read joined = ReadAt(all_.subspan(y, after - y), Ended(seen_.gap[after]));
            if (joined.is == Is::Whole && Holds(all_.subspan(y, joined.length))) {
                Add(owner, "a fragment and what follows its pause make a reply whose checks hold");
            } else if (joined.is == Is::Coming && !WholeRepliesSent(pause, after)) {
                Add(owner, "a fragment still coming over two pauses");
            }
        }
    }

    // A quiet window at `to` after one or more whole replies sent from
    // `from`, and at most the head of one more that the window cuts.
    bool WholeRepliesSent(size_t from, size_t to) const {
        const Gap g = seen_.gap[to];
        if (g != Gap::Quiet && g != Gap::End && !Aged(g)) return false;
        size_t whole = 0;
        for (size_t b = from; b < to; b = items_[truth_.owner[b]].end) {
            const size_t i = truth_.owner[b];
            const Item& item = items_[i];
            if (!truth_.claimed[i] || item.kind != Kind::Reply || item.start != b) return false;
            if (item.end > to) return whole > 0;
            if (seen_.NextPause(b) < item.end) return false;
            ++whole;
        }
        return whole > 0;
    }

    void Reply(size_t i, size_t claimedEnd) {
        const Item& item = items_[i];
        const size_t s = item.start;
        const size_t e = item.end;
        if (item.kind == Kind::WrongSum) {
            const Gap after = seen_.gap[e];
            if (seen_.NextPause(s) < e) {
                Add(i, "an FD reply of a wrong sum cut");
            } else if (after != Gap::Quiet && after != Gap::Aged && after != Gap::End) {
                Add(i, "an FD reply of a wrong sum that no quiet window follows");
            } else if (claimedEnd != s && seen_.gap[s] != Gap::Quiet && seen_.gap[s] != Gap::Aged) {
                // Time away may or may not have held the quiet window that
                // ends the search for a reply after noise.
                Add(i, "an FD reply of a wrong sum after noise and no quiet window");
            }
            return;
        }
        for (size_t k = seen_.NextPause(s); k < e; k = seen_.NextPause(k)) {
            if (ReadAt(all_.subspan(s, k - s), Ended(seen_.gap[k])).is != Is::Coming) {
                Add(i, "a reply cut where it reads whole");
            } else if (seen_.NextPause(k) < e) {
                if (IsHead(all_[k])) Add(i, "a rest between two pauses begins with a first byte");
            } else if (WholeReplies(seen_, k, e)) {
                Add(i, "a rest that is whole replies by itself");
            }
        }
        if (WaitsForTheNextByte(all_.subspan(s, e - s)) && e < seen_.size()) {
            if (seen_.gap[e] == Gap::AgedAway) {
                Add(i, "a frame of form A held over an aged time away");
            } else if (!Ended(seen_.gap[e]) && all_[e] == 0xFF) {
                Add(truth_.owner[e], "a byte FF after a frame of form A");
            }
        }
    }

    const std::vector<Item>& items_;
    const Seen& seen_;
    const View all_;
    const Truth truth_;
    std::vector<Open> open_;
};

// Bytes found waiting after less than the quiet window away may hide no
// pause: the stream holds either way.
std::vector<Open> OpenIn(const std::vector<Item>& items, const Seen& seen) {
    std::vector<Open> open = OpenReadings(items, seen).Find();
    if (open.empty()) open = OpenReadings(items, WithoutShortAways(seen)).Find();
    return open;
}

// --- the stream -----------------------------------------------------------------------------
struct Stream {
    std::vector<Item> items;
    std::vector<Piece> pieces;
    std::vector<Away> aways;
    std::vector<Feed> feeds;
    Seen seen;
    Truth truth;
    bool unsettled = false;  // the generator found no stream the table settles
};

// Bytes that start no reply anywhere, nor one still coming at the pause after
// them: read on their own they bring nothing.
bool Dead(View bytes) {
    for (size_t p = 0; p < bytes.size(); ++p) {
        const Read r = ReadAt(bytes.subspan(p), true);
        if (r.is == Is::Coming) return false;
        if (r.is == Is::Whole && (MayBeTakenOnTrust(bytes.subspan(p)) || Holds(bytes.subspan(p, r.length))))
            return false;
    }
    return true;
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
            switch (rng_.Below(10)) {
                case 0:
                    Add(Kind::Noise, {});
                    break;
                case 1:
                case 2:
                    Add(Kind::Stray, StrayFragment());
                    if (rng_.OneIn(2)) AddFalseRest();
                    break;
                case 3:
                    Add(Kind::WrongSum, WrongSum());
                    break;
                default:
                    Add(Kind::Reply, RowReply());
                    break;
            }
        }
        Settle();
        AddTimeAway();
        return std::move(stream_);
    }

private:
    Bytes RowReply() { return Randomized(shapes_[rng_.Below(static_cast<uint32_t>(shapes_.size()))], rng_); }

    Bytes WrongSum() {
        for (;;) {
            Bytes b = RowReply();
            if (b[0] != kFd) continue;
            b.back() = static_cast<uint8_t>(b.back() + rng_.Between(1, 255));
            return b;
        }
    }

    Bytes StrayFragment() {
        for (;;) {
            const Bytes whole = rng_.OneIn(4) ? BusFrame(rng_) : RowReply();
            const Bytes head(whole.begin(), whole.begin() + rng_.Between(1, static_cast<uint32_t>(whole.size() - 1)));
            if (ReadAt(head, true).is == Is::Coming) return head;
        }
    }

    // 1 to 3 bytes; between replies on a busy line of every value, the first
    // bytes of the families often, after a quiet window of none of them.
    Bytes NoiseBytes(bool busy) {
        Bytes b(rng_.Between(1, 3));
        for (uint8_t& v : b) v = !busy ? rng_.NoHead() : rng_.OneIn(2) ? rng_.Head() : rng_.Byte();
        return b;
    }

    // Noise after the stray and its pause that completes it to a reply
    // whose checks fail.
    void AddFalseRest() {
        const Item& stray = stream_.items.back();
        Bytes joined = stray.bytes;
        for (;;) {
            joined.push_back(rng_.NoHead());
            const Read r = ReadAt(joined, true);
            if (r.is == Is::Coming) continue;
            if (r.is == Is::NoReply || r.length <= stray.bytes.size()) return;
            joined.resize(r.length);
            if (Holds(joined)) return;
            break;
        }
        Item rest{.kind = Kind::FalseRest,
                  .bytes = Bytes(joined.begin() + static_cast<std::ptrdiff_t>(stray.bytes.size()), joined.end()),
                  .gapBefore = rng_.Between(kQuiet, kFragment - 1)};
        Deliver(rest);
        stream_.items.push_back(std::move(rest));
    }

    void BusRun() {
        const uint32_t frames = rng_.Between(100, 400);
        for (uint32_t i = 0; i < frames; ++i) {
            if (i > 0 && rng_.OneIn(10)) {
                // On a busy bus, a byte that is none of the frames, or the head
                // of one that never came whole, between two of them.
                Add(rng_.OneIn(3) ? Kind::Stray : Kind::Noise, {}, true);
            }
            Add(Kind::Reply, BusFrame(rng_), i > 0);
        }
    }

    uint32_t Gap(Kind kind, bool backToBack) {
        if (stream_.items.empty()) return 0;
        const Item& previous = stream_.items.back();
        const bool quietAfter =
            previous.kind == Kind::WrongSum || previous.kind == Kind::FalseRest ||
            std::any_of(previous.cuts.begin(), previous.cuts.end(), [](const Cut& c) { return c.pause >= kFragment; });
        if (quietAfter) return rng_.Between(kQuiet, 2000);
        if (previous.kind == Kind::Stray) {
            // What the line left when it paused, or a head that traffic
            // follows at once.
            if (kind == Kind::WrongSum) return rng_.Between(kFragment, 2 * kFragment);
            switch (rng_.Below(6)) {
                case 0:
                case 1:
                    return rng_.Below(kQuiet);
                case 5:
                    return rng_.Between(kFragment, 2 * kFragment);
                default:
                    return rng_.Between(kQuiet, kFragment - 1);
            }
        }
        if (kind == Kind::WrongSum) return rng_.Between(kQuiet, 2000);
        const bool busyNoise =
            previous.kind == Kind::Noise && std::any_of(previous.bytes.begin(), previous.bytes.end(), IsHead);
        if (busyNoise || backToBack) return rng_.OneIn(4) ? rng_.Below(kQuiet) : 0;
        // The rest of a reply that a pause cut, and traffic right behind it.
        if (!previous.cuts.empty() && rng_.OneIn(2)) return 0;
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
        Item item{.kind = kind, .bytes = std::move(bytes), .gapBefore = Gap(kind, backToBack)};
        if (kind == Kind::Noise) item.bytes = NoiseBytes(item.gapBefore < kQuiet);
        if (kind == Kind::Stray && item.bytes.empty()) item.bytes = StrayFragment();
        if (kind == Kind::Reply) item.cuts = Cuts(item.bytes);
        Deliver(item);
        stream_.items.push_back(std::move(item));
    }

    void Deliver(Item& item) {
        item.delivery = rng_.Below(3);
        item.chunkSeed = rng_.Byte() * 65'537u + rng_.Byte();
    }

    // A cut position: anywhere, or often at a family's first byte, so that
    // the rest begins with it (in a block record often near its end).
    size_t CutAt(const Bytes& bytes) {
        const auto last = static_cast<uint32_t>(bytes.size() - 1);
        if (rng_.OneIn(2)) return rng_.Between(1, last);
        const uint32_t from = bytes.size() == kRecordSize && rng_.OneIn(2) ? last - 12 : 1;
        std::vector<size_t> heads;
        for (size_t i = from; i <= last; ++i)
            if (IsHead(bytes[i])) heads.push_back(i);
        return heads.empty() ? rng_.Between(1, last) : heads[rng_.Below(static_cast<uint32_t>(heads.size()))];
    }

    // Up to two pauses inside a reply, below and above the quiet window; now
    // and then one longer than a fragment waits, whose rest then brings
    // nothing and the reply is not routed.
    std::vector<Cut> Cuts(const Bytes& bytes) {
        std::vector<Cut> cuts;
        if (bytes.size() < 2 || !rng_.OneIn(3)) return cuts;
        for (uint32_t n = rng_.Between(1, 2); n > 0; --n) cuts.push_back({CutAt(bytes), rng_.Below(101)});
        std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at < b.at; });
        cuts.erase(std::unique(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.at == b.at; }),
                   cuts.end());
        const View all(bytes);
        if (rng_.OneIn(8)) {
            const Cut cut = cuts.back();
            if (ReadAt(all.first(cut.at), true).is == Is::Coming && Dead(all.subspan(cut.at)))
                return {{cut.at, kFragment + rng_.Below(1000)}};
        }
        // A quiet window where the reply reads whole, or before a rest that
        // another pause ends and that begins with a family's first byte,
        // would leave it open to two readings.
        for (size_t c = 0; c < cuts.size(); ++c) {
            const bool whole = ReadAt(all.first(cuts[c].at), true).is != Is::Coming;
            if (whole || (c + 1 < cuts.size() && IsHead(bytes[cuts[c].at])))
                cuts[c].pause = std::min(cuts[c].pause, kQuiet - 1);
        }
        return cuts;
    }

    // Sends another stream in place of one the table leaves open: the item
    // at fault gets fresh noise, another stray, pauses shorter than the quiet
    // window, or (after a few tries) becomes a byte of no family.
    void Settle() {
        for (int round = 0; round < 100; ++round) {
            stream_.pieces = Lay(stream_.items);
            stream_.feeds = Looks(stream_.pieces, {});
            stream_.seen = See(stream_.feeds);
            std::vector<size_t> faulty;
            for (const Open& open : OpenIn(stream_.items, stream_.seen)) faulty.push_back(open.item);
            if (faulty.empty()) return;
            std::sort(faulty.begin(), faulty.end());
            faulty.erase(std::unique(faulty.begin(), faulty.end()), faulty.end());
            for (const size_t i : faulty) Redraw(stream_.items[i]);
        }
        stream_.unsettled = true;
    }

    void Redraw(Item& item) {
        const bool again = ++item.redrawn < 4;
        switch (item.kind) {
            case Kind::Noise:
                item.bytes = again ? NoiseBytes(item.gapBefore < kQuiet) : Bytes{rng_.NoHead()};
                break;
            case Kind::Stray:
                if (again) {
                    item.bytes = StrayFragment();
                } else {
                    item.kind = Kind::Noise;
                    item.bytes = {rng_.NoHead()};
                }
                break;
            case Kind::FalseRest:
                item.kind = Kind::Noise;
                item.bytes = {rng_.NoHead()};
                break;
            case Kind::WrongSum:
                item.kind = Kind::Reply;
                item.bytes.back() = ProtocolSum(item.bytes, item.bytes.size() - 1);
                break;
            case Kind::Reply:
                for (Cut& cut : item.cuts) cut.pause = std::min(cut.pause, kQuiet - 1);
                break;
        }
    }

    // The thread away from the line up to four times, often right after a
    // reply it hands over (its handler works), most often one a stray
    // follows; for a few milliseconds to two seconds. A time away that the
    // table would leave open is not taken.
    void AddTimeAway() {
        std::vector<uint32_t> handed;
        std::vector<uint32_t> beforeStray;
        const std::vector<Item>& items = stream_.items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind != Kind::Reply) continue;
            const uint32_t at = stream_.seen.tick[items[i].end - 1];
            handed.push_back(at);
            if (i + 1 < items.size() && items[i + 1].kind == Kind::Stray) beforeStray.push_back(at);
        }
        const uint32_t last = stream_.pieces.back().at;
        for (uint32_t n = rng_.Below(5); n > 0; --n) {
            uint32_t from = rng_.Below(last + 1);
            if (!beforeStray.empty() && rng_.OneIn(2)) {
                from = beforeStray[rng_.Below(static_cast<uint32_t>(beforeStray.size()))];
            } else if (!handed.empty() && rng_.OneIn(2)) {
                from = handed[rng_.Below(static_cast<uint32_t>(handed.size()))];
            }
            uint32_t length = 0;
            switch (rng_.Below(4)) {
                case 0:
                    length = rng_.Between(1, 30);
                    break;
                case 1:
                    length = rng_.Between(40, 300);
                    break;
                case 2:
                    length = rng_.Between(300, kFragment - 1);
                    break;
                default:
                    length = rng_.Between(kFragment, 2 * kFragment);
                    break;
            }
            const Away away{from, from + length};
            std::vector<Away> aways = stream_.aways;
            const bool overlaps = std::any_of(aways.begin(), aways.end(),
                                              [&](const Away& a) { return away.from <= a.to && a.from <= away.to; });
            if (overlaps) continue;
            aways.push_back(away);
            std::sort(aways.begin(), aways.end(), [](const Away& a, const Away& b) { return a.from < b.from; });
            std::vector<Feed> feeds = Looks(stream_.pieces, aways);
            Seen seen = See(feeds);
            if (!OpenIn(stream_.items, seen).empty()) continue;
            stream_.aways = std::move(aways);
            stream_.feeds = std::move(feeds);
            stream_.seen = std::move(seen);
        }
        stream_.truth = Claims(stream_.items, stream_.seen);
    }

    Rng rng_;
    std::vector<Bytes> shapes_;
    Stream stream_;
};

// --- when each reply is due ---------------------------------------------------------------
// The first tick at or after `t` at which the thread looks at the line.
uint32_t LooksAt(const Stream& stream, uint32_t t) {
    for (const Away& away : stream.aways)
        if (t > away.from && t < away.to) return away.to;
    return t;
}

struct Due {
    uint32_t earliest;  // its last byte
    uint32_t latest;
    bool exact;
};

// A reply that nothing before it holds back (it follows a reply that was
// itself so, or a pause after a reply) is due at its last byte; a frame of
// form A that form B may still fit at the next byte, or when the quiet window
// has passed. Any other reply is due by the next pause: the quiet window
// after its burst, or the next time the thread comes back to the line.
std::vector<Due> DueTimes(const Stream& stream) {
    const Seen& seen = stream.seen;
    std::vector<Due> due(stream.items.size());
    size_t claimedEnd = 0;
    bool onTime = true;
    for (size_t i = 0; i < stream.items.size(); ++i) {
        if (!stream.truth.claimed[i]) continue;
        const Item& item = stream.items[i];
        const size_t e = item.end;
        const uint32_t last = seen.tick[e - 1];
        const bool afterReply = claimedEnd == item.start;
        onTime = item.kind == Kind::Reply && afterReply && (onTime || Paused(seen.gap[item.start]));
        claimedEnd = e;
        const size_t g = seen.NextPause(e - 1);
        const uint32_t byPause = seen.gap[g] == Gap::Possible || seen.gap[g] == Gap::AgedAway
                                     ? seen.tick[g]
                                     : LooksAt(stream, seen.tick[g - 1] + kQuiet);
        if (!onTime) {
            due[i] = {last, byPause, false};
            continue;
        }
        uint32_t at = last;
        if (WaitsForTheNextByte(View(seen.bytes).subspan(item.start, e - item.start)))
            at = Ended(seen.gap[e]) ? LooksAt(stream, last + kQuiet) : seen.tick[e];
        due[i] = {at, at, true};
    }
    return due;
}

// --- the framing, fed as the watch thread feeds it -----------------------------------------
struct Out {
    uint32_t at;
    framing::ReplyFramer::Reply reply;
};

// Every millisecond the thread is at the line it polls the framing before
// or after the bytes of that millisecond; back from time away it reads what
// waits, then polls.
std::vector<Out> Run(const Stream& stream, uint32_t seed, std::string& wrong) {
    Rng rng(seed ^ 0x5EED);
    framing::ReplyFramer framer({.quietMs = kQuiet, .fragmentMs = kFragment});
    std::vector<Out> out;
    const auto take = [&](uint32_t at) {
        framing::ReplyFramer::Reply reply;
        while (framer.TakeReply(reply)) out.push_back({at, std::move(reply)});
    };
    uint32_t end = stream.feeds.back().at + 2 * kFragment;
    for (const Away& away : stream.aways) end = std::max(end, away.to + 2 * kFragment);
    size_t next = 0;
    for (uint32_t t = 0; t <= end; ++t) {
        if (LooksAt(stream, t) != t) continue;
        const bool back = next < stream.feeds.size() && stream.feeds[next].at == t && stream.feeds[next].back;
        const bool pollFirst = !back && rng.OneIn(2);
        if (pollFirst) framer.Poll(kStart + t);
        take(t);
        for (; next < stream.feeds.size() && stream.feeds[next].at == t; ++next) {
            const Feed& feed = stream.feeds[next];
            if (feed.back && framer.Listening() != feed.continuing && wrong.empty())
                wrong = "at " + std::to_string(t) + " ms the framing is " + (feed.continuing ? "not " : "") +
                        "listening as the thread comes back";
            if (feed.back && framer.Listening()) {
                framer.FeedContinuing(feed.bytes, kStart + t);
            } else {
                framer.Feed(feed.bytes, kStart + t);
            }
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
    for (size_t i = from; i <= item + 2 && i < stream.items.size(); ++i) {
        const Item& it = stream.items[i];
        s << "\n  item " << i << ", " << Called(it.kind) << (stream.truth.claimed[i] ? "" : " (not routed)") << ", "
          << it.gapBefore << " ms after the one before, offset " << it.start << ", fed at "
          << stream.seen.tick[it.start] << " to " << stream.seen.tick[it.end - 1] << " ms:";
        for (size_t b = it.start; b < it.end; ++b) {
            switch (b == 0 ? Gap::None : stream.seen.gap[b]) {
                case Gap::Quiet:
                    s << " |" << stream.seen.tick[b] - stream.seen.tick[b - 1] << " ms|";
                    break;
                case Gap::Aged:
                    s << " |aged " << stream.seen.tick[b] - stream.seen.tick[b - 1] << " ms|";
                    break;
                case Gap::Possible:
                case Gap::AgedAway:
                    s << " |away, back " << stream.seen.tick[b] - stream.seen.tick[b - 1] << " ms later|";
                    break;
                default:
                    break;
            }
            s << ' ' << fake::Hex(View(stream.seen.bytes).subspan(b, 1));
        }
    }
    for (const Away& away : stream.aways) s << "\n  away from " << away.from << " to " << away.to << " ms";
    return s.str();
}

void CheckSeed(uint32_t seed) {
    const Stream stream = Builder(seed).Build();
    ASSERT_FALSE(stream.unsettled) << "seed " << seed << ": the generator found no stream its table settles";
    std::string wrong;
    const std::vector<Out> out = Run(stream, seed, wrong);
    ASSERT_EQ(wrong, "") << "seed " << seed;
    const std::vector<Due> due = DueTimes(stream);

    size_t o = 0;
    for (size_t i = 0; i < stream.items.size(); ++i) {
        if (!stream.truth.claimed[i]) continue;
        const Item& item = stream.items[i];
        ASSERT_LT(o, out.size()) << "seed " << seed << ": item " << i << " never routed" << Describe(stream, i);
        const Out& got = out[o];
        ASSERT_EQ(got.reply.at, item.start)
            << "seed " << seed << ": item " << i << " routed as " << fake::Hex(got.reply.bytes) << Describe(stream, i);
        ASSERT_EQ(fake::Hex(got.reply.bytes), fake::Hex(item.bytes)) << "seed " << seed << Describe(stream, i);
        ASSERT_GE(got.at, due[i].earliest)
            << "seed " << seed << ": item " << i << " before its last byte" << Describe(stream, i);
        ASSERT_LE(got.at, due[i].latest) << "seed " << seed << ": item " << i << " routed at " << got.at << " ms, due "
                                         << (due[i].exact ? "at " : "by ") << due[i].latest << " ms"
                                         << Describe(stream, i);
        ++o;
    }
    if (o < out.size()) {
        const size_t at = static_cast<size_t>(out[o].reply.at);
        FAIL() << "seed " << seed << ": routed beyond the replies sent: " << fake::Hex(out[o].reply.bytes)
               << " at offset " << at << ", " << out[o].at << " ms"
               << (at < stream.truth.owner.size() ? Describe(stream, stream.truth.owner[at]) : "");
    }
}

class FramingPropertyTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FramingPropertyTest, EveryReplySentIsRoutedOnceWholeInOrderAndNothingElse) {
    for (uint32_t seed = GetParam(); seed < GetParam() + 10; ++seed) {
        CheckSeed(seed);
        if (HasFatalFailure()) return;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Framing, FramingPropertyTest,
                         ::testing::Values(1, 11, 21, 31, 41, 51, 61, 71, 81, 91, 1321, 2368, 21621, 99933, 20240611,
                                           2718281828u),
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
