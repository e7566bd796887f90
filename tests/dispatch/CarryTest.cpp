// A reply cut off at the end of a burst is carried into the next one and
// completed there; what is carried never costs the replies of the next
// burst, and the next burst is still read from its own first byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "link/HeldRecords.h"
#include "link/Protocol.h"
#include "replies/ReplyDispatcher.h"
#include "scenes/Dialog1.h"
#include "tests/dispatch/DispatchFixture.h"
#include "tests/dispatch/Replies.h"

namespace dispatch_test {
namespace {

using CarryTest = DispatchTest;

Bytes First(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }
Bytes From(const Bytes& b, size_t n) { return Bytes(b.begin() + static_cast<std::ptrdiff_t>(n), b.end()); }

const Bytes kStrayEcho{0xFB, 0x05, 0xC0};
const Bytes kStatus{0xFC, 0xA5, 0x00, 0x00, 0xB9, 0x32};
const Bytes kCount = Fd(0x0A, 0x23);
const Bytes kBlock = BlockRecord(0x81);
// The first 12 of the 64 bytes of a scene library step.
const Bytes kCutStep = First(Fd(0x40, 0x21), 12);

struct CarryCase {
    const char* what;
    std::vector<Bytes> bursts;  // each one serial read, one dispatch
    std::vector<Hit> lastHits;  // what the last burst routed, from the buffer's start
    std::function<bool()> shown = [] { return true; };
};

TEST_F(CarryTest, ACutOffReplyIsCompletedAndAStrayFragmentCostsNothing) {
    const Bytes scene5 = Fd(0x5F, 0x31, {{4, 5}, {19, 40}});
    const auto statusShown = [] {
        return g_SceneTabDlg.Item(Dialog1::kStatusNumberStatic).Text() == "50" &&
               g_SceneTabDlg.Item(Dialog1::kCurrentSceneStatic).Text() == "当前场景：5";
    };
    const auto scene5Held = [] {
        const records::HeldRecord held = records::HeldIn(records::Buffer::Program);
        return held.kind == records::Held::SceneRecord && held.key == 5;
    };
    const int statusRow = Row("scene status");
    const int recordRow = Row("scene record");
    const int stepRow = Row("program step record");
    const int countRow = Row("scene library step count");
    const int blockRow = Row("block record");
    // clang-format off
    const CarryCase cases[] = {
        {"a stray echo, then a scene status", {kStrayEcho, kStatus}, {{statusRow, false, 0, 6}}, statusShown},
        {"a stray echo, then a scene record", {kStrayEcho, scene5}, {{recordRow, false, 0, 95}, {stepRow, true, 0, 95}},
         scene5Held},
        {"a cut step, then a scene status and a count", {kCutStep, Concat({kStatus, kCount})},
         {{statusRow, false, 0, 6}, {countRow, false, 6, 10}}, statusShown},
        {"a stray echo, then a scene record cut by a pause", {kStrayEcho, First(scene5, 40), From(scene5, 40)},
         {{recordRow, false, 0, 95}, {stepRow, true, 0, 95}}, scene5Held},
        {"a record cut by a pause", {First(kBlock, 300), From(kBlock, 300)}, {{blockRow, false, 0, 527}}},
        {"a status cut by a pause, then a count", {First(kStatus, 2), Concat({From(kStatus, 2), kCount})},
         {{statusRow, false, 0, 6}, {countRow, false, 6, 10}}, statusShown},
        {"a record cut twice", {First(kBlock, 100), First(From(kBlock, 100), 200), From(kBlock, 300)}, {}},
        {"a stray echo, then a stray byte before a status", {kStrayEcho, Concat({Bytes{0x00}, kStatus})}, {}},
        {"a stray echo, then the rest of a status", {kStrayEcho, From(kStatus, 1)}, {}},
    };
    // clang-format on
    WithWindows([&] {
        for (const CarryCase& c : cases) {
            replies::ForgetCutOffReply();
            g_SceneTabDlg.Item(Dialog1::kStatusNumberStatic).SetText("");
            g_SceneTabDlg.Item(Dialog1::kCurrentSceneStatic).SetText("");
            {
                const auto lock = LockFrames();
                records::ForgetHeldLocked(records::Buffer::Program);
            }
            for (size_t i = 0; i < c.bursts.size(); ++i) {
                const Bytes& burst = c.bursts[i];
                if (i + 1 == c.bursts.size()) StartTrace(g_RxBuffer.data());
                replies::DispatchSerialBurst([&](std::span<uint8_t> buffer) {
                    const size_t n = std::min(buffer.size(), burst.size());
                    std::copy_n(burst.begin(), n, buffer.begin());
                    return static_cast<int>(n);
                });
            }
            EXPECT_EQ(TakeTrace(), c.lastHits) << c.what;
            EXPECT_TRUE(c.shown()) << c.what;
        }
    });
}

// What the watch thread hands over without waiting for the line to fall
// quiet, once a fragment has been carried: the rest of the carried reply,
// or new replies whole on their own. New bytes that start a reply are not
// taken for the rest of the fragment, whatever their length.
TEST_F(CarryTest, AfterACarriedFragmentABurstIsWholeOnItsOwnOrAsItsRest) {
    struct Case {
        const char* what;
        Bytes carried;
        Bytes received;
        bool whole;
    };
    const Case cases[] = {
        {"the rest of a record", First(kBlock, 300), From(kBlock, 300), true},
        {"part of the rest of a record", First(kBlock, 300), First(From(kBlock, 300), 100), false},
        {"a status after a stray echo", kStrayEcho, kStatus, true},
        {"the head of a status after a stray echo", kStrayEcho, First(kStatus, 4), false},
        // 12 + 52 bytes make the step's 64, but the 52 start with a count.
        {"a count and more after a cut step", kCutStep, Concat({kCount, First(Fd(0x40, 0x22), 42)}), false},
        {"a count after a cut step", kCutStep, kCount, true},
    };
    for (const Case& c : cases) {
        replies::ForgetCutOffReply();
        replies::DispatchSerialBurst([&](std::span<uint8_t> buffer) {
            std::copy(c.carried.begin(), c.carried.end(), buffer.begin());
            return static_cast<int>(c.carried.size());
        });
        EXPECT_EQ(replies::WholeReplies(c.received), c.whole) << c.what;
    }
    replies::ForgetCutOffReply();
}

}  // namespace
}  // namespace dispatch_test
