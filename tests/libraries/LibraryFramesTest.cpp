// The library senders on a fake line: the bytes of each frame, and that
// nothing built from the step record goes out unless it is a step of the
// editor's library and mode that came while the editor was open.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "libraries/LibraryFrames.h"
#include "link/HeldRecords.h"
#include "tests/libraries/LibraryLine.h"

namespace {

using libraries::Editor;
using libraries::Library;
using libraries::StepPatch;
using librarytest::Bytes;
using librarytest::StepReply;
using records::Held;

// Tells under which kind a reply is held, by its command byte. The step commands belong to one
// library or the other; the rest, such as 0x9E and 0x9F in these tests, count as a learned step,
// which a scene editor of the same mode accepts too.
Held KindOf(uint8_t command) {
    switch (command) {
        case 0x21:
        case 0x22:
            return Held::SceneLibraryStep;
        case 0x25:
        case 0x27:
            return Held::VoiceLibraryStep;
        default:
            return Held::LearnedStep;
    }
}

// A step reply copied over the record as the dispatcher does.
void Arrive(uint8_t command, uint8_t mode, uint8_t step, uint8_t page) {
    // The kind and the mode go in together with the bytes, since a sender needs both to match its
    // editor before it builds from the record.
    records::CopyIn(records::Buffer::LightStep, StepReply(command, mode, step, page), KindOf(command), mode);
}

class LibraryFramesTest : public librarytest::LibraryLine {
protected:
    // Every sender that builds from the record, once each.
    static void SendEveryRecordFrame(const Editor& editor) {
        // One patch, value 1 at byte [7], a place a step write may change. With this call the
        // helper makes ten sends, the number the tests count when the record is accepted.
        const StepPatch run{7, 1};
        libraries::SendStepWrite(editor, {&run, 1});
        libraries::SendConsoleMode(editor, 16, true);
        libraries::SendFillAll(editor, true);
        libraries::SendLearnStep(editor);
        libraries::SendLearnBatch(editor);
        libraries::SendLearnExit(editor);
        libraries::SendLibraryTest(editor);
        libraries::SendStepCopy(editor, {2, 3, 4});
        libraries::SendEarlierStepCopy(editor, 1, true);
        libraries::SendReselect(editor);
    }
};

// Walks the record through each state that must block the senders, then through the ones that let
// them send. Each SentUpToMarker call gives only the frames since the call before it, so every
// check stands for its own round.
TEST_F(LibraryFramesTest, NothingBuiltFromTheRecordGoesOutUntilItIsAStepOfTheEditorsModeSinceItOpened) {
    // The opening is fixed as the number of the next arrival, so any step copied in from here on
    // counts as arrived while the editor was open.
    const Editor editor{Library::Scene, 4, records::NextArrival()};
    struct Row {
        const char* what;
        uint8_t command, mode;
    };
    // The first row differs from the editor in mode only; the other two have mode 4 but belong to
    // the voice library. Matching the mode number alone would let those two through.
    const Row others[] = {
        {"another scene mode's step", 0x22, 5},
        {"a voice-side step of the same number", 0x25, 4},
        {"a voice-side step write answered", 0x27, 4},
    };
    SendEveryRecordFrame(editor);
    EXPECT_TRUE(SentUpToMarker().empty()) << "no step yet";
    for (const Row& row : others) {
        Arrive(row.command, row.mode, 3, 2);
        SendEveryRecordFrame(editor);
        EXPECT_TRUE(SentUpToMarker().empty()) << row.what;
    }
    // Until then the page buttons and the step list still select, in the
    // editor's mode; a page button at step 1.
    libraries::SendSelect(editor, std::nullopt, 2);
    libraries::SendSelect(editor, 7, 3);
    // Bytes [4], [5] and [6] are mode, step and page, and the last byte is the low byte of the sum
    // of those before it. For step 7 on page 3 the sum is 0x1E7, so the frame ends in E7.
    EXPECT_EQ(SentUpToMarker(),
              (std::vector<std::string>{"FA 0A 22 B3 04 01 02 00 00 E0", "FA 0A 22 B3 04 07 03 00 00 E7"}));

    // A step of mode 4 from before the opening is no step of this editor.
    Arrive(0x22, 4, 3, 2);
    // This editor takes its number after the arrival, so the same record that suits the first
    // editor is too old for it.
    const Editor late{Library::Scene, 4, records::NextArrival()};
    SendEveryRecordFrame(late);
    EXPECT_TRUE(SentUpToMarker().empty()) << "a step left from before the editor opened";

    // A fixture entry over the record after the step: nothing again.
    records::CopyIn(records::Buffer::LightStep, Bytes(64, 0x5A), Held::Nothing, 0);
    SendEveryRecordFrame(editor);
    EXPECT_TRUE(SentUpToMarker().empty()) << "another 64-byte frame over the step";

    // Answers to a write, to a select and to two learning commands all make the record usable.
    // Step 3 matters as well: the copy from one step back needs a source of at least step 1, or
    // only nine frames would go out.
    for (uint8_t command : {0x21, 0x22, 0x9E, 0x9F}) {
        Arrive(command, 4, 3, 2);
        SendEveryRecordFrame(editor);
        EXPECT_EQ(SentUpToMarker().size(), 10u) << "a step answered by " << int{command};
    }
}

// Compares whole frames, so a byte changed by accident shows up as well as the patched one. The
// select at the start gives the bytes that are later put back into the shared 10-byte frame.
TEST_F(LibraryFramesTest, EachFramePatchesTheRecordItWasBuiltFrom) {
    const Editor editor{Library::Scene, 4, records::NextArrival()};
    libraries::SendSelect(editor, std::nullopt, 1);
    EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{"FA 0A 22 B3 04 01 01 00 00 DF"});
    const std::string reply = fake::Hex(StepReply(0x22, 4, 1, 1));
    // Pins the reply's own last byte first, so that a change in the helper's reply stops the test
    // here instead of showing up as wrong frames below.
    ASSERT_EQ(reply.substr(reply.size() - 2), "34");

    // Channel k = k, the rest as the reply had it, channel 2's slide flag
    // in [31] included unless the write changes a flag.
    const std::string zeros29 = [] {
        std::string s;
        for (int i = 0; i < 29; ++i) s += " 00";
        return s;
    }();
    // A step write is 64 bytes: ten of head, the channels in [10] to [29], two slide bytes in [30]
    // and [31], 29 zeros, 55, FF and the sum in [63].
    const std::string channels = "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14";
    const std::string third200 = "01 02 C8 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14";
    // Channel 3 lies at [12], where 200 shows as C8. The duration takes two bytes, high one first:
    // 10000 is 0x2710, so [8] and [9] become 27 10 in place of the reply's 01 F4, which is 500.
    const auto channel = libraries::ChannelPatch(3, 200);
    const auto duration = libraries::DurationPatches(10000);
    ASSERT_TRUE(channel && duration);
    struct Row {
        const char* what;
        std::function<void()> send;
        std::string frame;
    };
    // Only the slide row fills [30] and [31], with the box number and 1 for ticked; the other step
    // writes carry FF FF there. The console mode and the step count share command 0x24 and differ
    // in [6]: C8 for the first, the given 2 for the second.
    const Row rows[] = {
        {"channel 3 at 200",
         [&] {
             libraries::SendStepWrite(editor, {&*channel, 1});
         },
         "FA 40 21 B3 04 01 01 00 01 F4 " + third200 + " FF FF" + zeros29 + " 55 FF F2"},
        {"duration 10000", [&] { libraries::SendStepWrite(editor, *duration); },
         "FA 40 21 B3 04 01 01 00 27 10 " + channels + " FF FF" + zeros29 + " 55 FF 6F"},
        {"slide box 3 ticked",
         [&] {
             libraries::SendStepWrite(editor, {}, libraries::SlideChange{3, true});
         },
         "FA 40 21 B3 04 01 01 00 01 F4 " + channels + " 03 01" + zeros29 + " 55 FF 33"},
        {"\"200以上\"", [&] { libraries::SendConsoleMode(editor, 16, true); }, "FA 0A 24 B3 04 10 C8 00 00 B7"},
        {"\"全部满值\"", [&] { libraries::SendFillAll(editor, true); }, "FA 0A 2C B3 04 01 01 02 FF EA"},
        // The batch sets no page: [6] as the opening's select left it.
        {"\"批量学习\"", [&] { libraries::SendLearnBatch(editor); }, "FA 0A 9E B3 04 01 01 04 00 5F"},
        {"number of steps", [&] { libraries::SendStepCount(editor, 16, 2); }, "FA 0A 24 B3 04 10 02 00 00 F1"},
    };
    const std::array<uint8_t, 10> opened{0xFA, 0x0A, 0x22, 0xB3, 0x04, 0x01, 0x01, 0x00, 0x00, 0xDF};
    for (const Row& row : rows) {
        {
            // The 10-byte frame is shared and keeps what the last sender wrote. Putting the
            // opening's select back before each row keeps the batch's [6] independent of the order
            // of the rows. The lock is released at the end of this block, before the row sends.
            const auto lock = LockFrames();
            g_CommandFrame10 = opened;
        }
        // A new reply for each row, so that no row builds on a record an earlier one may have
        // touched.
        Arrive(0x22, 4, 1, 1);
        row.send();
        EXPECT_EQ(SentUpToMarker(), std::vector<std::string>{row.frame}) << row.what;
    }
}

// In a copy, [4] to [6] name the source, and the target stands twice, in [9] to [11] and [13] to
// [15]. The target is the record's step: mode 4, step 5, page 3. Two steps back gives source step
// 3; with the flag set, the source page becomes FF, for all pages.
TEST_F(LibraryFramesTest, CopiesNameTheRecordsStepAndNeverASourceBeforeStepOne) {
    const Editor editor{Library::Scene, 4, records::NextArrival()};
    Arrive(0x22, 4, 5, 3);
    libraries::SendEarlierStepCopy(editor, 2, false);  // "复制前一步 "
    libraries::SendEarlierStepCopy(editor, 1, true);   // "复制上一步"
    libraries::SendStepCopy(editor, {15, libraries::kAll, libraries::kAll});
    EXPECT_EQ(SentUpToMarker(), (std::vector<std::string>{
                                    "FA 14 2B B3 04 03 03 02 FF 04 05 03 FF 04 05 03 FF FF FF 0B",
                                    "FA 14 2B B3 04 04 FF 02 FF 04 05 03 FF 04 05 03 FF FF FF 08",
                                    "FA 14 2B B3 0F FF FF 02 FF 04 05 03 FF 04 05 03 FF FF FF 0E",
                                }));

    struct Row {
        uint8_t step;
        int back;
        bool sends;
    };
    // The source is step minus back and must be at least 1: step 2 back 2 would be step 0 and
    // sends nothing, while step 3 back 2 copies step 1. Each row sends with the flag both ways,
    // hence two frames or none.
    const Row rows[] = {{1, 1, false}, {1, 2, false}, {2, 2, false}, {2, 1, true}, {3, 2, true}};
    for (const Row& row : rows) {
        Arrive(0x22, 4, row.step, 3);
        libraries::SendEarlierStepCopy(editor, row.back, false);
        libraries::SendEarlierStepCopy(editor, row.back, true);
        EXPECT_EQ(SentUpToMarker().size(), row.sends ? 2u : 0u) << "step " << int{row.step} << " back " << row.back;
    }
}

// A valid step of the editor's mode is in the record throughout, so the calls made with this
// editor are refused for their arguments and not for want of a step.
TEST_F(LibraryFramesTest, BadInputSendsNothing) {
    const Editor editor{Library::Scene, 4, records::NextArrival()};
    Arrive(0x22, 4, 5, 3);
    // Channels run from 1 to 20 and a value must fit one byte, so these are the numbers just
    // outside each end. The duration's upper end is 10000, which the frame test above accepts.
    EXPECT_FALSE(libraries::ChannelPatch(0, 1));
    EXPECT_FALSE(libraries::ChannelPatch(21, 1));
    EXPECT_FALSE(libraries::ChannelPatch(1, 256));
    EXPECT_FALSE(libraries::ChannelPatch(1, -1));
    EXPECT_FALSE(libraries::DurationPatches(-1));
    EXPECT_FALSE(libraries::DurationPatches(10001));
    // Places a caller may not patch: among them the command [2], the mode [4], the step [5], the
    // first slide byte [30] and the sum [63]. Index 64 is already past the end of the frame.
    for (size_t index : {size_t{2}, size_t{4}, size_t{5}, size_t{30}, size_t{59}, size_t{63}, size_t{64}}) {
        const StepPatch p{index, 1};
        libraries::SendStepWrite(editor, {&p, 1});
    }
    libraries::SendStepWrite(editor, {}, libraries::SlideChange{0, true});
    libraries::SendStepWrite(editor, {}, libraries::SlideChange{21, true});
    // Pages stop at 30 and steps at 64; zero is refused for both, since they count from 1.
    libraries::SendSelect(editor, std::nullopt, 0);
    libraries::SendSelect(editor, std::nullopt, 31);
    libraries::SendSelect(editor, 0, 1);
    libraries::SendSelect(editor, 65, 1);
    libraries::SendStepCount(editor, 0, 1);
    libraries::SendStepCount(editor, 65, 1);
    libraries::SendStepCount(editor, 16, 0);
    libraries::SendConsoleMode(editor, 65, false);
    // One field is wrong in each copy: mode 16 and -1, step 0, page 31. Mode 15 is the highest
    // source the copy test sends.
    libraries::SendStepCopy(editor, {16, 1, 1});
    libraries::SendStepCopy(editor, {-1, 1, 1});
    libraries::SendStepCopy(editor, {3, 0, 1});
    libraries::SendStepCopy(editor, {3, 1, 31});
    // From step 5, three back would be step 2, a real step, so it is the distance itself that is
    // refused: only 1 and 2 are taken.
    libraries::SendEarlierStepCopy(editor, 3, false);
    libraries::SendEarlierStepCopy(editor, 0, false);
    // Neither editor fits the record, which holds a scene step of mode 4.
    SendEveryRecordFrame({Library::Scene, 16, editor.openedAt});
    SendEveryRecordFrame({Library::Voice, 0, editor.openedAt});
    EXPECT_TRUE(SentUpToMarker().empty());
}

TEST_F(LibraryFramesTest, ACopyNeverTakesItsSourceAndItsTargetFromTwoSteps) {
    // Steps 10 and 20 of page 3 arrive again and again while copies go out.
    const Editor editor{Library::Scene, 4, records::NextArrival()};
    // A first step must be in place before the thread starts. Otherwise the earliest copies could
    // find no step and the count of 50 would fall short.
    Arrive(0x22, 4, 10, 3);
    std::atomic<bool> stop{false};
    std::thread replies([&] {
        for (int i = 0; !stop; ++i) Arrive(0x22, 4, i % 2 == 0 ? 20 : 10, 3);
    });
    for (int i = 0; i < 50; ++i) libraries::SendEarlierStepCopy(editor, 2, false);
    // The thread loops until it sees the flag, so setting it must come before the join. The join
    // in turn must come before the ASSERT lines, which leave the test on failure: destroying a
    // thread not yet joined ends the process.
    stop = true;
    replies.join();
    const auto sent = SentUpToMarker();
    ASSERT_EQ(sent.size(), 50u);
    // Step 10 gives source 08 and target 0A, step 20 gives 12 and 14 in hex. A sender that read
    // the record twice could pair 08 with 14, which matches neither prefix.
    for (const std::string& frame : sent)
        ASSERT_TRUE(frame.starts_with("FA 14 2B B3 04 08 03 02 FF 04 0A 03") ||
                    frame.starts_with("FA 14 2B B3 04 12 03 02 FF 04 14 03"))
            << frame;
}

}  // namespace

// The step copy and the select are one layout whichever page sends them: each
// writes the head, its places and the library byte, and leaves every other
// byte as the buffer holds it.
TEST(LibraryFrameLayouts, TheCopyAndTheSelectWriteTheirPlacesAndKeepTheRest) {
    using libraries::Place;
    struct Case {
        const char* name;
        std::function<void(std::span<uint8_t>)> write;
        const char* expected;  // over a buffer of 5A
    };
    // A Place given without a page leaves the page bytes alone, so 5A stays in [6], [11] and [15]
    // of the first two copies. No case writes a sum: the last byte of each frame is still 5A.
    const Case cases[] = {
        {"the scene programming dialog's scene copy",
         [](std::span<uint8_t> f) {
             libraries::WriteStepCopy(f, 0xC0, 0xB3, Place{0x19, 0xFF}, libraries::kSceneLibraryByte,
                                      Place{0x05, 0xFF});
         },
         "FA 14 C0 B3 19 FF 5A 02 5A 05 FF 5A 5A 05 FF 5A 5A 5A 5A 5A"},
        {"the voice tab's program copy",
         [](std::span<uint8_t> f) {
             libraries::WriteStepCopy(f, 0xC0, 0xB3, Place{0x02, 0xFF}, libraries::kVoiceLibraryByte,
                                      Place{0x05, 0x03});
         },
         "FA 14 C0 B3 02 FF 5A 01 5A 05 03 5A 5A 05 03 5A 5A 5A 5A 5A"},
        {"a library copy with its pages",
         [](std::span<uint8_t> f) {
             libraries::WriteStepCopy(f, 0x9B, 0xB3, Place{0x02, 0x03, 0x04}, libraries::kVoiceLibraryByte,
                                      Place{0x06, 0x07, 0x08});
         },
         "FA 14 9B B3 02 03 04 01 5A 06 07 08 5A 06 07 08 5A 5A 5A 5A"},
        {"the select that opens a library editor",
         [](std::span<uint8_t> f) {
             // The opening place is step 1 on page 1 of the given mode. The length goes into [1]
             // only; the bytes after the page, even those within the ten, are left to the caller.
             libraries::WriteSelect(f, libraries::kControlLength, 0x25, 0xB3, libraries::OpeningPlace(0x08));
         },
         "FA 0A 25 B3 08 01 01 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A"},
        {"an older select in the 8-byte request",
         [](std::span<uint8_t> f) {
             libraries::WriteSelect(f, 8, 0xF2, 0xB3, Place{0x10, 0x01, 0x03});
         },
         "FA 08 F2 B3 10 01 03 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A 5A"},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, libraries::kCopyLength> frame;
        // 5A differs from every byte the cases write, so each 5A in the result marks a place the
        // writer left alone.
        frame.fill(0x5A);
        c.write(frame);
        EXPECT_EQ(fake::Hex(frame), c.expected) << c.name;
    }
}
