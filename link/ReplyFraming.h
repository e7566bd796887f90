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
// reply still coming, or a byte that starts none.
struct Reading {
    enum class End : uint8_t { Whole, Coming, Stray };
    End end = End::Coming;
    size_t whole = 0;
    // Whole replies by themselves: to the end, or up to the head of one more
    // (a frame of form A is whole only with the byte after it).
    bool OnTheirOwn() const { return whole > 0 && end != End::Stray; }
};
Reading ReadAsReplies(std::span<const uint8_t> bytes, bool ended);

// Whether a whole reply holds the checks of its family: the sum in the last
// byte of an FD reply, the marks of the fixed-size families, the sum and the
// trailer of a block record, the tested bytes of a bus form. The framing
// asks them only where the bytes alone leave the reading open: joining the
// rest of a reply that a pause cut off, and finding the stream again after
// bytes of no reply.
bool OwnChecksHold(std::span<const uint8_t> reply);

// --- the line ----------------------------------------------------------------------------
// The framing of the serial line. Fed the bytes the line delivers with the
// tick they came at, it returns every reply the moment its last byte has come,
// whatever follows it (a frame that form B may still fit: at the next byte
// that is not its FF, or at the quiet window). How it reads:
// - Bytes of one stream are read one reply after another by their lengths,
//   as the dispatcher cuts a burst.
// - The quiet window (no byte for quietMs) ends what no rule ends: a reply
//   still coming then is carried, and the bytes after the pause may be its
//   rest. That is decided once the carried reply could be whole, or at the
//   next quiet window: the new bytes are read on their own when they are
//   whole replies by themselves from their first byte; otherwise they are
//   the carried reply's rest when that makes a whole reply whose own checks
//   hold; otherwise the carried bytes are dropped. Until then nothing after
//   the carry is judged, however it frames on its own.
// - After bytes that start no reply, the stream begins again at the next byte
//   that starts a whole reply whose own checks hold, or after the quiet window.
// - A fragment left alone for fragmentMs is dropped and joins nothing later.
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
    // Bytes that continue the burst under way, whenever they were read:
    // they came while the quiet window was open (a wait on the port ended
    // by them, however late the feeder ran), or while the feeder was away
    // at other work, when nobody saw a pause. The time until they were read
    // is no pause of the line.
    void FeedContinuing(std::span<const uint8_t> bytes, uint32_t now);
    // The line has brought nothing more by tick `now`: once the quiet window
    // has passed since the last byte it ends what is held (true then, once
    // per quiet window). A fragment still held fragmentMs after its last
    // byte is dropped when the next bytes come.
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
    void EndAtQuiet();
    void Resolve(bool ended);
    bool ResolveAfterNoise(bool ended);
    void Emit(size_t length);
    void Drop(size_t count);
    void MarkPause();

    Limits limits_;
    std::vector<uint8_t> held_;
    // Where in held_ bytes came after a quiet window, ascending; each > 0.
    std::vector<size_t> pauses_;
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
