// The receive side against a stream of real replies of every family, as a
// real line delivers it: cut at random points, with pauses below and above
// the quiet window between the pieces, and stray fragments (a short scene
// echo, a lone FF, a cut FD reply) between some of the replies. Every burst
// of whole replies with the line quiet before and after it has each of its
// replies routed once, in order, with its own bytes, and the bus log holds,
// in order, what each of its bus frames logs when it comes alone.
//
// The pieces go through the pseudo-terminal on virtual time: a sleep of the
// pass lasts until the next piece is due and lets it arrive, so the pass
// sees exactly the pauses the stream gives, however busy the machine is.
#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "climate/AirtestLog.h"
#include "link/TransferState.h"
#include "replies/ReplyDispatcher.h"
#include "tests/dispatch/Replies.h"
#include "tests/support/ClimateController.h"
#include "tests/watch/WatchFixture.h"

namespace watch_test {
namespace {

constexpr uint32_t kQuietMs = SerialWatchLimits{}.quietMs;
// A pause well inside the quiet window keeps a burst together; a silence
// of three quiet windows or more ends it.
constexpr uint32_t kLongestShortPauseMs = kQuietMs * 3 / 4;
constexpr uint32_t kShortestSilenceMs = 3 * kQuietMs;
constexpr uint32_t kLongestSilenceMs = 10 * kQuietMs;
constexpr uint32_t kByteMs = 1;  // a byte at 9600 baud
// A burst stays within what one read of the link takes: a bus frame that a
// read cut in two fits no form, and the read after it begins inside it.
constexpr size_t kMostBurstBytes = ComLink::kMaxRead;
constexpr uint8_t kTypeInFlight = 1;

// Deterministic: the raw engine output only, no library distributions.
class Rng {
public:
    explicit Rng(uint32_t seed) : rng_(seed) {}
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
    bool OneIn(uint32_t n) { return Below(n) == 0; }

private:
    std::mt19937 rng_;
};

struct Item {
    Bytes bytes;
    bool reply;  // a reply of the controller, not a stray fragment
};

struct Piece {
    uint32_t at;  // stream time it arrives, in ms
    size_t item;
    Bytes bytes;
};

struct Stream {
    std::vector<Item> items;
    std::vector<Piece> pieces;
    // The replies of the bursts that are whole replies with silence around
    // them, in stream order.
    std::vector<size_t> claimed;
};

// One reply of each row of the routing table, with the bus monitor's forms
// beside them, each frame with bytes of its own.
std::vector<Bytes> Replies() {
    std::vector<Bytes> replies;
    for (dispatch_test::RowCase& c : dispatch_test::OneReplyPerRow(kModel, kTypeInFlight))
        replies.push_back(std::move(c.reply));
    for (const Bytes& frame : {fake::BusFormA(0x41), fake::BusFormB(0x42), fake::BusFormAandB(0x43),
                               fake::BusFormC(0x44), fake::BusFormAandB(0x45)})
        replies.push_back(frame);
    return replies;
}

Bytes Stray(Rng& rng, const std::vector<Bytes>& replies) {
    switch (rng.Below(3)) {
        case 0:
            return {0xFB, static_cast<uint8_t>(rng.Below(37)), 0xC0};
        case 1:
            return {0xFF};
        default: {
            std::vector<const Bytes*> fd;
            for (const Bytes& r : replies) {
                if (r[0] == 0xFD) fd.push_back(&r);
            }
            const Bytes& whole = *fd[rng.Below(static_cast<uint32_t>(fd.size()))];
            return Bytes(whole.begin(), whole.begin() + 1 + rng.Below(static_cast<uint32_t>(whole.size() - 1)));
        }
    }
}

uint32_t ShortPause(Rng& rng) { return rng.Below(kLongestShortPauseMs + 1); }
uint32_t Silence(Rng& rng) { return kShortestSilenceMs + rng.Below(kLongestSilenceMs - kShortestSilenceMs + 1); }

// The bursts as the stream's pauses make them: pieces less than the quiet
// window apart.
class Bursts {
public:
    explicit Bursts(Stream& stream) : stream_(stream) {}
    void Start(size_t item, bool whole) {
        Close();
        items_ = {item};
        whole_ = whole;
        bytes_ = 0;
    }
    void Join(size_t item) {
        items_.push_back(item);
        whole_ = whole_ && stream_.items[item].reply;
    }
    void Add(size_t bytes) { bytes_ += bytes; }
    bool Holds(size_t more) const { return bytes_ + more <= kMostBurstBytes; }
    // A reply cut by a silence: neither burst is whole replies.
    void Cut(size_t item) {
        whole_ = false;
        Start(item, false);
    }
    void Close() {
        if (whole_) stream_.claimed.insert(stream_.claimed.end(), items_.begin(), items_.end());
        items_.clear();
        whole_ = false;
    }

private:
    Stream& stream_;
    std::vector<size_t> items_;
    bool whole_ = false;
    size_t bytes_ = 0;
};

Stream MakeStream(uint32_t seed) {
    Rng rng(seed);
    std::vector<Bytes> replies = Replies();
    for (size_t i = replies.size() - 1; i > 0; --i)
        std::swap(replies[i], replies[rng.Below(static_cast<uint32_t>(i + 1))]);

    Stream stream;
    for (const Bytes& reply : replies) {
        if (rng.OneIn(4)) stream.items.push_back({Stray(rng, replies), false});
        stream.items.push_back({reply, true});
    }

    Bursts bursts(stream);
    uint32_t at = 0;
    for (size_t i = 0; i < stream.items.size(); ++i) {
        const Item& item = stream.items[i];
        if (i > 0 && rng.OneIn(2) && bursts.Holds(item.bytes.size())) {
            at += ShortPause(rng);
            bursts.Join(i);
        } else {
            at += i > 0 ? Silence(rng) : 0;
            bursts.Start(i, item.reply);
        }
        // A byte at a time, as a line at 9600 baud carries it, or cut in up
        // to three places; now and then a pause at a cut outlasts the quiet
        // window.
        const bool byteAtATime = rng.OneIn(4);
        std::vector<size_t> cuts{0, item.bytes.size()};
        if (byteAtATime) {
            for (size_t c = 1; c < item.bytes.size(); ++c) cuts.push_back(c);
        } else {
            for (uint32_t n = rng.Below(4); n > 0 && item.bytes.size() > 1; --n)
                cuts.push_back(1 + rng.Below(static_cast<uint32_t>(item.bytes.size() - 1)));
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (size_t c = 0; c + 1 < cuts.size(); ++c) {
            if (c > 0) {
                if (rng.OneIn(byteAtATime ? 64 : 8)) {
                    at += Silence(rng);
                    bursts.Cut(i);
                } else {
                    at += byteAtATime ? kByteMs : ShortPause(rng);
                }
            }
            const auto from = item.bytes.begin() + static_cast<std::ptrdiff_t>(cuts[c]);
            const auto to = item.bytes.begin() + static_cast<std::ptrdiff_t>(cuts[c + 1]);
            stream.pieces.push_back({at, i, Bytes(from, to)});
            bursts.Add(cuts[c + 1] - cuts[c]);
        }
    }
    bursts.Close();
    return stream;
}

// Virtual time on which the stream reaches the port. The stream's time runs
// while the pass listens: from the start of a pass until the dispatcher
// routes a reply. A handler's pauses do not count, as the line of a
// controller that waits for its answer is quiet meanwhile. A sleep while the
// pass listens ends when the next piece arrives, as the watch thread's wait
// on the port does: the pass sees each piece when it comes.
class StreamClock final : public platform::Clock {
public:
    StreamClock(fake::FakeController& fake, const std::vector<Piece>& pieces) : fake_(fake), pieces_(pieces) {}

    uint32_t TickCount() override { return now_; }
    void Sleep(uint32_t ms) override {
        if (!listening_ || next_ == pieces_.size() || pieces_[next_].at > heard_ + ms) {
            now_ += ms;
            if (listening_) heard_ += ms;
            return;
        }
        const uint32_t at = std::max(heard_, pieces_[next_].at);
        now_ += at - heard_;
        heard_ = at;
        size_t expected = g_SerialPort.Available();
        for (; next_ < pieces_.size() && pieces_[next_].at <= heard_; ++next_) {
            expected += pieces_[next_].bytes.size();
            fake_.Send(pieces_[next_].bytes);
        }
        EXPECT_TRUE(fake::WaitFor([&] { return g_SerialPort.Available() == expected; }));
    }

    void Listen(bool on) { listening_ = on; }
    // Every piece has arrived and the line has been quiet for `ms` since.
    bool QuietFor(uint32_t ms) const { return next_ == pieces_.size() && heard_ >= pieces_.back().at + ms; }

private:
    fake::FakeController& fake_;
    const std::vector<Piece>& pieces_;
    std::atomic<uint32_t> now_{kStart};
    uint32_t heard_ = 0;
    bool listening_ = true;
    size_t next_ = 0;
};

// The bytes the log shows, in order, without its line heads. A frame that
// lacks its form's end marker leaves its line open and the next frame
// continues it, so the log is read as bytes, not as lines.
Bytes LoggedBytes() {
    std::istringstream log(airtest::LogText());
    Bytes bytes;
    for (std::string token; log >> token;) {
        if (token.size() == 2) bytes.push_back(static_cast<uint8_t>(std::stoi(token, nullptr, 16)));
    }
    return bytes;
}

std::string Describe(const Stream& stream, size_t item) {
    // The pieces from the silence before the item's burst to its end.
    size_t first = stream.pieces.size();
    size_t last = 0;
    for (size_t p = 0; p < stream.pieces.size(); ++p) {
        if (stream.pieces[p].item != item) continue;
        first = std::min(first, p);
        last = p;
    }
    // Back to the start of the item's burst, then of the burst before it.
    for (int silences = 0; first > 0 && silences < 2; --first) {
        if (stream.pieces[first].at - stream.pieces[first - 1].at >= kShortestSilenceMs) ++silences;
        if (silences == 2) break;
    }
    std::ostringstream out;
    for (size_t p = first; p <= last && p < stream.pieces.size(); ++p) {
        const Piece& piece = stream.pieces[p];
        out << "\n  at " << piece.at << " ms, item " << piece.item << (stream.items[piece.item].reply ? "" : " (stray)")
            << ": " << fake::Hex(piece.bytes);
    }
    return out.str();
}

class ReplyStreamTest : public WatchTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The time-outs stay out of the stream: a reply that starts a transfer
    // would otherwise have the passes sleep through its resends.
    static void QuietTimeOuts() {
        g_LoadActive = 0;
        g_LibraryReadActive = 0;
        g_FixtureRestoreActive = 0;
        g_BackupRequestTick = platform::TickStamp{};
        g_LoadResendTick = platform::TickStamp{};
        g_RequestResendTick = platform::TickStamp{};
        g_PendingRequest = PENDING_NONE;
        const auto lock = LockFrames();
        g_RequestFrame[3] = kModel;
        g_BlockRecord[8] = kTypeInFlight;
    }
};

TEST_P(ReplyStreamTest, EveryBurstOfWholeRepliesIsRoutedOnceInOrder) {
    const uint32_t seed = GetParam();
    const Stream stream = MakeStream(seed);
    ASSERT_FALSE(stream.claimed.empty());

    InMainWindow([&] {
        // What each bus frame logs when it comes alone.
        std::map<size_t, Bytes> alone;
        for (size_t item : stream.claimed) {
            if (stream.items[item].bytes[0] != 0x30) continue;
            airtest::ClearLog();
            replies::RouteBurst(stream.items[item].bytes);
            alone[item] = LoggedBytes();
        }
        airtest::ClearLog();

        std::vector<Bytes> routed;
        int pass = 0;
        int lastRow = 0;
        StreamClock feed(fake, stream.pieces);
        // The rows after the first that take a reply see it again.
        replies::SetRouteTrace([&](const replies::RouteEvent& e) {
            feed.Listen(false);
            const bool again = e.row > lastRow && !routed.empty() &&
                               std::equal(e.reply.begin(), e.reply.end(), routed.back().begin(), routed.back().end());
            lastRow = e.row;
            if (!again) routed.emplace_back(e.reply.begin(), e.reply.end());
        });
        platform::SetClock(&feed);
        for (; !feed.QuietFor(kLongestSilenceMs); ++pass) {
            ASSERT_LT(pass, 100000) << "seed " << seed;
            feed.Listen(true);
            QuietTimeOuts();
            SerialWatchPass();
            if (pass % 64 == 0) {
                driver.Pump();
                driver.ClearBoxes();
            }
        }
        platform::SetClock(&clock);
        replies::SetRouteTrace({});
        driver.Pump();

        size_t next = 0;
        for (size_t item : stream.claimed) {
            const Bytes& bytes = stream.items[item].bytes;
            const auto count = std::count(routed.begin(), routed.end(), bytes);
            EXPECT_EQ(count, 1) << "seed " << seed << ", item " << item << " " << fake::Hex(bytes)
                                << Describe(stream, item);
            const auto at = std::find(routed.begin() + static_cast<std::ptrdiff_t>(std::min(next, routed.size())),
                                      routed.end(), bytes);
            if (count == 1) {
                EXPECT_NE(at, routed.end())
                    << "seed " << seed << ", item " << item << " routed out of order" << Describe(stream, item);
            }
            if (at != routed.end()) next = static_cast<size_t>(at - routed.begin()) + 1;
        }

        const Bytes logged = LoggedBytes();
        size_t from = 0;
        for (size_t item : stream.claimed) {
            const auto found = alone.find(item);
            if (found == alone.end()) continue;
            const Bytes& own = found->second;
            ASSERT_FALSE(own.empty());
            const auto start = logged.begin() + static_cast<std::ptrdiff_t>(std::min(from, logged.size()));
            const auto at = std::search(start, logged.end(), own.begin(), own.end());
            EXPECT_NE(at, logged.end()) << "seed " << seed << ", bus frame " << item << " "
                                        << fake::Hex(stream.items[item].bytes) << " not logged as alone"
                                        << Describe(stream, item);
            if (at != logged.end()) from = static_cast<size_t>(at - logged.begin()) + own.size();
        }
    });
}

// clang-format off
const uint32_t kSeeds[] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
    20240611, 27, 1717, 4242, 65537, 99991, 123456789, 2718281828, 1321,
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Watch, ReplyStreamTest, ::testing::ValuesIn(kSeeds),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace watch_test
