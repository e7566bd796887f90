// A reply cut by a pause reaches the handlers whole once its rest has come;
// a fragment carried over a pause never costs the replies after it. Each
// burst is fed to the line's framing, then the line falls quiet, and the
// dispatcher routes what is whole.
#include <gtest/gtest.h>

#include <functional>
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

// n may be at most b.size(), as the range is not checked. First(b, n) and From(b, n) with the same
// n split a reply into two bursts that join to the whole.
Bytes First(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }
Bytes From(const Bytes& b, size_t n) { return Bytes(b.begin() + static_cast<std::ptrdiff_t>(n), b.end()); }

const Bytes kStrayEcho{0xFB, 0x05, 0xC0};
// The last byte, 0x32, is the 50 that statusShown looks for.
const Bytes kStatus{0xFC, 0xA5, 0x00, 0x00, 0xB9, 0x32};
const Bytes kCount = Fd(0x0A, 0x23);
// 527 bytes: cut twice, it comes as 100, 200 and 227 bytes, the middle burst being bytes 100 to
// 299.
const Bytes kBlock = BlockRecord(0x81);
// The first 12 of the 64 bytes of a scene library step.
const Bytes kCutStep = First(Fd(0x40, 0x21), 12);

struct CarryCase {
    const char* what;
    std::vector<Bytes> bursts;  // each followed by a quiet line
    std::vector<Hit> hits;      // the rows that took replies, in order
    // Where a case gives no check of its own, its hits decide alone.
    std::function<bool()> shown = [] { return true; };
};

TEST_F(CarryTest, ACutOffReplyIsCompletedAndAStrayFragmentCostsNothing) {
    // 95 bytes with 5 at [4], the key that scene5Held expects. Two rows take this reply, so its
    // cases list two hits at the same place.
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
         {{statusRow, false, 0, 6}, {countRow, false, 0, 10}}, statusShown},
        {"a stray echo, then a scene record cut by a pause", {kStrayEcho, First(scene5, 40), From(scene5, 40)},
         {{recordRow, false, 0, 95}, {stepRow, true, 0, 95}}, scene5Held},
        {"a record cut by a pause", {First(kBlock, 300), From(kBlock, 300)}, {{blockRow, false, 0, 527}}},
        {"a status cut by a pause, then a count", {First(kStatus, 2), Concat({From(kStatus, 2), kCount})},
         {{statusRow, false, 0, 6}, {countRow, false, 0, 10}}, statusShown},
        {"a record cut twice", {First(kBlock, 100), First(From(kBlock, 100), 200), From(kBlock, 300)},
         {{blockRow, false, 0, 527}}},
        {"a stray echo, then a stray byte before a status", {kStrayEcho, Concat({Bytes{0x00}, kStatus})}, {}},
        {"a stray echo, then the rest of a status", {kStrayEcho, From(kStatus, 1)}, {}},
    };
    // clang-format on
    WithWindows([&] {
        uint32_t now = 1'000'000;
        for (const CarryCase& c : cases) {
            // The cases share one framing: a fragment left by the case before would otherwise join
            // the first burst here.
            replies::ForgetCutOffReply();
            // The texts and the held record are emptied so that a check passes through this case's
            // replies, not an earlier one's.
            g_SceneTabDlg.Item(Dialog1::kStatusNumberStatic).SetText("");
            g_SceneTabDlg.Item(Dialog1::kCurrentSceneStatic).SetText("");
            {
                const auto lock = LockFrames();
                records::ForgetHeldLocked(records::Buffer::Program);
            }
            // Offsets count from the receive buffer. A status and a count fed as one burst are
            // both expected at 0, so each whole reply is routed from the buffer's start.
            StartTrace(g_RxBuffer.data());
            for (const Bytes& burst : c.bursts) {
                replies::LineFraming().Feed(burst, now);
                // Takes what the burst made whole; the dispatch after Poll takes what the quiet
                // line releases. A scene record cut at 40 gives no hit until its other 55 bytes
                // come.
                replies::Dispatch();
                now += 100;
                replies::LineFraming().Poll(now);
                replies::Dispatch();
            }
            EXPECT_EQ(TakeTrace(), c.hits) << c.what;
            EXPECT_TRUE(c.shown()) << c.what;
        }
        // Leaves no fragment for a later test, as SetUp does not clear the framing.
        replies::ForgetCutOffReply();
    });
}

}  // namespace
}  // namespace dispatch_test
