// How the controller's replies are told apart on the serial line: where each
// family of replies begins and ends, what each family checks of itself, and
// the framing of the line, which says which replies have come whole.
//
// The line carries no gaps between replies that could be trusted: a busy
// controller pauses inside a reply, a bus that forwards frames may never
// fall quiet, and a stray byte comes now and then. ReplyFramer takes the
// bytes as they come, with the time they came, and returns each reply the
// moment its last byte is there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "link/BlockRecord.h"
#include "link/Protocol.h"

namespace framing {

// --- the families ------------------------------------------------------------------
// An FD reply carries its length in byte [1]; head, length, command and model
// byte are the least it can be. Every other family has a size of its own.
inline constexpr size_t kShortestReply = 4;

inline constexpr uint8_t kSceneStatusHead = 0xFC;  // the scene and level shown in test mode
inline constexpr size_t kSceneStatusSize = 6;
inline constexpr uint8_t kSceneEchoHead = FRAME_SCENE_RECALL;  // with the status frame that follows it
inline constexpr size_t kSceneEchoSize = 33;
inline constexpr uint8_t kAirconStatusHead = 0xCA;
inline constexpr size_t kAirconStatusSize = 9;
inline constexpr uint8_t kBaudProbeHead = 0xBB;  // the air-conditioner bus's baud rate
inline constexpr size_t kBaudProbeSize = 7;
inline constexpr uint8_t kBusMonitorHead = 0x30;  // a frame the bus test forwards, by its form
// The first byte of every family, the block record's marker included.
inline constexpr std::array<uint8_t, 7> kFamilyHeads{FRAME_REPLY,       kSceneStatusHead, kSceneEchoHead,
                                                     kAirconStatusHead, kBaudProbeHead,   kBusMonitorHead,
                                                     block::kMarker[0]};

// The marks the fixed-size families carry.
inline constexpr uint8_t kDeviceReplyMark = 0xB9;  // [4] of a scene status, [8] of an air-conditioner status
inline constexpr size_t kStatusMarkByte = 4;
inline constexpr size_t kAirconMarkByte = 8;
inline constexpr uint8_t kRecallMark = 0xC0;  // [2] of a scene-recall frame and of its echo
inline constexpr size_t kRecallMarkByte = 2;
inline constexpr size_t kEchoStatusByte = 27;  // where the echo's status frame begins
inline constexpr uint8_t kBaudProbeMark = 0xCC;
inline constexpr size_t kBaudProbeMarkByte = 6;

// --- the bus monitor's forms ----------------------------------------------------------
// A bus frame has no length byte: its form says where it ends. Longest first,
// since a frame that fits two forms is one frame of the longer one (a frame of
// form A whose byte [21] is FF is a frame of forms A and B). The bus test's
// log (climate/AirtestLog.h) reads the same table: it logs a frame once by
// every form it fits and pads its line after the bytes that close the form.
enum class BusFormName : uint8_t { A, B, C };
struct ByteIs {
    size_t index;
    std::array<uint8_t, 2> values;
    size_t count;  // of values
};
struct BusForm {
    BusFormName name;
    size_t length;
    std::array<ByteIs, 5> tests;
    size_t testCount;
    std::array<uint8_t, 3> closing;  // the bytes that close a frame of the form
    size_t closingCount;
};
// clang-format off
inline constexpr BusForm kBusForms[] = {
    {BusFormName::C, 23, {{{1, {0x53}, 1}, {2, {0xB0}, 1}, {20, {0xFF}, 1}, {21, {0xDD}, 1}, {22, {0xDD}, 1}}}, 5,
     {0xFF, 0xDD, 0xDD}, 3},
    {BusFormName::B, 22, {{{21, {0xFF}, 1}}}, 1, {0xEE, 0xEE, 0xFF}, 3},
    {BusFormName::A, 21, {{{2, {0xA0, 0xB0}, 2}, {20, {0xEE}, 1}}}, 2, {0xEE, 0xEE}, 2},
};
// clang-format on

// The form of that name.
constexpr const BusForm& BusFormNamed(BusFormName name) {
    for (const BusForm& form : kBusForms) {
        if (form.name == name) return form;
    }
    return kBusForms[0];
}

// Whether byte `b` is one of the values the test allows.
constexpr bool Holds(const ByteIs& test, uint8_t b) {
    for (size_t v = 0; v < test.count; ++v) {
        if (b == test.values[v]) return true;
    }
    return false;
}

// Whether `frame` (from its first byte, 30) has the form's length and every
// byte the form tests holds.
constexpr bool FitsForm(const BusForm& form, std::span<const uint8_t> frame) {
    if (frame.size() < form.length) return false;
    for (size_t t = 0; t < form.testCount; ++t) {
        if (!Holds(form.tests[t], frame[form.tests[t].index])) return false;
    }
    return true;
}

// --- one reply -------------------------------------------------------------------------
enum class Framed : uint8_t {
    Coming,  // a reply starts here; bytes of it are still to come
    Whole,   // a reply of `length` bytes starts here and all of them are there
    None,    // no reply starts here
};
struct Frame {
    Framed framed;
    size_t length = 0;  // of a whole reply
};

// The reply that `bytes` begin with, by its family's length. None for a byte
// that starts no family, an FD reply shorter than its head, a block record
// whose marker breaks off, and bus traffic that no form can fit. `ended`
// says that nothing follows these bytes (the line was quiet, the burst is
// over): a bus frame that a longer form may still fit is whole only then, or
// once a byte has come that the longer form does not have.
Frame FrameAt(std::span<const uint8_t> bytes, bool ended);

// How bytes read as replies one after another from their first byte, by the
// lengths FrameAt gives: `whole` replies, and then the end of the bytes, a
// reply still coming, or a byte that starts none; and whether each whole
// one holds its checks (OwnChecksHold). An FD reply whose sum fails, and a
// block record whose sum or trailer fails, count as holding where a reply
// that holds its checks follows, or the bytes end right after them and
// `ended` says that the line fell quiet there.
struct Reading {
    enum class End : uint8_t { Whole, Coming, Stray };
    End end = End::Coming;
    size_t whole = 0;
    bool checksHold = true;
    // Whole replies by themselves, each holding its checks: to the end, or
    // up to the head of one more (a frame of form A is whole only with the
    // byte after it).
    bool OnTheirOwn() const { return whole > 0 && end != End::Stray && checksHold; }
    // Whole replies holding their checks, and nothing after them.
    bool WholeAndHolding() const { return end == End::Whole && checksHold; }
};
Reading ReadAsReplies(std::span<const uint8_t> bytes, bool ended);

// Whether a whole reply holds the checks of its family: the sum in the last
// byte of an FD reply, the marks of the fixed-size families, the sum and the
// trailer of a block record, the tested bytes of a bus form.
bool OwnChecksHold(std::span<const uint8_t> reply);

// --- the line ----------------------------------------------------------------------------
// The framing of the serial line. Fed the bytes the line delivers with the
// tick they came at, it returns every reply the moment its last byte has come,
// whatever follows it (a frame that form B may still fit: at the next byte
// that is not its FF, or at the quiet window). How it reads:
// - Bytes of one stream are read one reply after another by their lengths,
//   and a reply is taken when its own checks hold. A head byte whose reply
//   fails them is a byte of no reply; so is an FD reply whose sum fails and
//   a block record whose sum or trailer fails, but where the line falls
//   quiet right after it or a reply that holds its checks follows it:
//   nothing then says it is no reply, and its handler answers the failure
//   (a backup asks for the block again).
// - After bytes of no reply, the stream begins again at the next reply whose
//   own checks hold, or after the quiet window.
// - The quiet window (no byte for quietMs) ends what no rule ends: a reply
//   still coming then is carried over the pause. Bytes the feeder finds
//   waiting when it comes back from other work may follow a pause nobody
//   saw: a reply still coming then is carried over that possible pause too.
// - A carried reply is decided once, when it could be whole, or at a quiet
//   window that comes first, from the bytes up to that moment alone: the
//   bytes after the pause are read on their own when they are whole replies
//   by themselves that hold their checks (up to the carried reply's length
//   when it could be whole; at a quiet window, up to the window or to the
//   head of a reply the window cut off); otherwise, once it could be whole,
//   the carried reply joins them when the joined reply holds its checks,
//   and the carried bytes are dropped when it does not. A quiet window that
//   finds no replies of their own after the pause leaves them carried with
//   it. Nothing after that moment takes part in the decision.
// - A fragment left alone for fragmentMs after its last byte is dropped and
//   joins nothing later, however long the quiet (a look at the line after
//   that second drops it); the time the feeder was away counts from the last
//   byte it saw.
// Not thread-safe: one thread feeds it (the serial watch thread).
class ReplyFramer {
public:
    struct Limits {
        uint32_t quietMs = 20;
        uint32_t fragmentMs = 1000;
    };
    struct Reply {
        uint64_t at = 0;  // the bytes fed before its first byte
        std::vector<uint8_t> bytes;
    };

    ReplyFramer() = default;
    explicit ReplyFramer(const Limits& limits) : limits_(limits) {}
    void SetLimits(const Limits& limits) { limits_ = limits; }

    // The bytes the line delivered, at tick `now`; the time since the last
    // byte is a pause of the line (the feeder was looking at it meanwhile).
    void Feed(std::span<const uint8_t> bytes, uint32_t now);
    // Bytes found waiting, read at tick `now`, that go on from the burst
    // under way: the feeder was away at other work, or ran late after a wait
    // on the port that a byte ended. Nobody looked at the line meanwhile, so
    // the quiet window ends nothing before them; but where the time away
    // reaches the quiet window they may follow a pause nobody saw, and what
    // continues across it is read as across a pause (a frame of forms A and
    // B still joins, as its form holds). A second away by the last byte seen
    // ends what was held then as the quiet window ends it, but for a frame
    // of form A that waits for the byte telling whether it is one of forms A
    // and B.
    void FeedContinuing(std::span<const uint8_t> bytes, uint32_t now);
    // The line has brought nothing more by tick `now`: once the quiet window
    // has passed since the last byte it ends what is held (true then, once
    // per quiet window). A fragment still held fragmentMs after its last
    // byte is dropped, at this look or when the next bytes come.
    bool Poll(uint32_t now);
    // Whether the burst the last quiet window ended brought any reply.
    bool LastBurstHadReplies() const { return lastBurstHadReplies_; }
    // Bytes came that the quiet window has not ended yet: the line is worth
    // listening to for QuietLeft more milliseconds.
    bool Listening() const { return listening_; }
    uint32_t QuietLeft(uint32_t now) const;

    bool HasReplies() const { return !replies_.empty(); }
    // The oldest whole reply not yet taken; false when there is none.
    bool TakeReply(Reply& reply);
    // Drops the whole replies not yet taken.
    void ForgetReplies() { replies_.clear(); }
    // Forgets everything held and every reply not yet taken.
    void Clear();

private:
    // What the feeder knows of the time before a byte: the quiet window
    // passed there, or the feeder was away and a pause may have been.
    enum class Gap : uint8_t { Quiet, Away };
    struct Pause {
        size_t at;  // in held_, the first byte after it; > 0
        Gap gap;
        // A quiet window after the carried reply's first pause that found
        // the bytes after that pause no replies of their own.
        bool judged = false;
    };
    enum class Next : uint8_t { Confirms, Contradicts, Waits };

    void EndAtQuiet();
    bool FormAWaitsForItsLastByte() const;
    void Resolve(bool ended);
    bool ResolveCarried(const Frame& frame, bool ended);
    bool ResolveAfterNoise(bool ended);
    Next AfterFailedChecks(size_t length, bool ended) const;
    void Emit(size_t length);
    void Drop(size_t count);
    void DropAll();
    void MarkPause(Gap gap);

    Limits limits_;
    std::vector<uint8_t> held_;
    std::vector<Pause> pauses_;  // ascending
    // held_ begins after bytes of no reply: only a reply whose own checks
    // hold starts the stream again.
    bool afterNoise_ = false;
    bool listening_ = false;
    bool repliesThisBurst_ = false;
    bool lastBurstHadReplies_ = false;
    uint32_t lastByte_ = 0;
    uint64_t base_ = 0;  // the bytes fed before held_[0]
    std::deque<Reply> replies_;
};

}  // namespace framing
