// The step libraries of the fake controller seen from the tool's side: the
// answers byte for byte, what writes, fills and copies leave in the steps,
// batch learning until its end or its exit, and the withholding.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "platform/serial/SerialPort.h"
#include "tests/support/Frames.h"
#include "tests/support/LibraryController.h"
#include "tests/support/ProgramController.h"
#include "tests/support/SceneController.h"
#include "tests/support/Wait.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fake::Library;

constexpr uint8_t kModel = 0xB3;

using fake::Sealed;

// The last byte is a placeholder that Sealed replaces with the low byte of the sum of the bytes
// before it; the length byte 0A counts all ten bytes, sum included. `option` lands in [7], `fill`
// in [8].
Bytes Control(uint8_t cmd, uint8_t mode, uint8_t step, uint8_t page, uint8_t option = 0, uint8_t fill = 0) {
    return Sealed({0xFA, 0x0A, cmd, kModel, mode, step, page, option, fill, 0});
}

Bytes Read(uint8_t cmd, uint8_t mode) { return Sealed({0xFA, 0x08, cmd, kModel, mode, 0, 0, 0}); }

// FD 40 cmd B3 mode 01 01 run 01 F4, channels 1 to 20, then `tail` up to
// [60], 55 FF and the sum: step 1 of page 1 as the controller starts.
Bytes FirstStep(uint8_t cmd, uint8_t mode, uint8_t run, const Bytes& tail) {
    // These ten bytes and the 20 channels fill [0..29], so tail[0] lands on [30]. The resize pads
    // a short tail to [60] and would cut one longer than 31 bytes; the three closing bytes then
    // make 64.
    Bytes b{0xFD, 0x40, cmd, kModel, mode, 1, 1, run, 0x01, 0xF4};
    for (uint8_t k = 1; k <= 20; ++k) b.push_back(k);
    b.insert(b.end(), tail.begin(), tail.end());
    b.resize(61, 0);
    b.insert(b.end(), {0x55, 0xFF, 0});
    return Sealed(b);
}

Bytes Zeros(size_t n) { return Bytes(n, 0); }

// Each test builds its own fakes on `line`, and they hold a reference to it. Being locals of the
// test body, they are gone before the fixture's members are destroyed.
class LibraryControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(port.Open(line.SlavePath())); }
    void Send(const Bytes& frame) {
        ASSERT_EQ(port.Write(frame, 1000), frame.size());
        // The count runs over the whole test because BytesReceived is compared with everything
        // sent so far. A frame written to the port past this method would let the wait end too
        // early.
        sent += frame.size();
        ASSERT_TRUE(fake::WaitFor([&] { return line.BytesReceived() >= sent; }));
    }
    // The next reply the controller sends, by its length byte.
    Bytes Reply() {
        Bytes head = fake::ReadExactly(port, 2);
        // The length byte counts the two bytes already read, so a step reply (0x40) leaves 62 to
        // read. A short head or a length below 2 is returned as it is, since the subtraction would
        // wrap around.
        if (head.size() < 2 || head[1] < 2) return head;
        const Bytes rest = fake::ReadExactly(port, head[1] - 2u);
        head.insert(head.end(), rest.begin(), rest.end());
        return head;
    }
    // Takes just the next reply. A request answered by several frames needs a further Reply for
    // each, or the next Ask would read a leftover; a withheld or unanswered request goes through
    // Send.
    Bytes Ask(const Bytes& request) {
        Send(request);
        return Reply();
    }

    fake::FakeController line;
    platform::SerialPort port;
    uint64_t sent = 0;
};

TEST_F(LibraryControllerTest, SelectsAndReadsAnswerWithTheStepsOfTheirModeAndPage) {
    fake::LibraryController libraries(line, {.model = kModel});
    struct Case {
        const char* what;
        Bytes request;
        Bytes reply;
    };
    // The tail starts at [30], so index 1 is byte 31, the slide flag of channel 2. In the voice
    // tail, index 29 is byte 59, the loop count, and index 30 is byte 60, the run mode.
    Bytes slideOfChannel2 = Zeros(21);
    slideOfChannel2[1] = 1;
    Bytes voiceTail = Zeros(31);
    voiceTail[29] = 2;
    voiceTail[30] = 1;
    Bytes allEnabled{0xFD, 0x23, 0x71, kModel, 3, 1, 0xFF, 1, 0};
    // Nine bytes of head, then 20 flags in [9..28], then zeros up to the 35 bytes that 0x23
    // announces, the last of them for the sum.
    allEnabled.resize(29, 1);
    allEnabled.resize(35, 0);
    const Case cases[] = {
        {"scene select", Control(0x22, 4, 1, 1), FirstStep(0x22, 4, 0, slideOfChannel2)},
        {"its step read", Read(0x23, 4), Sealed({0xFD, 0x08, 0x23, kModel, 4, 0x10, 0xC0, 0})},
        {"voice select", Control(0x25, 3, 1, 1, 1), FirstStep(0x25, 3, 1, voiceTail)},
        {"its step read", Read(0x28, 3), Sealed({0xFD, 0x08, 0x28, kModel, 3, 0x10, 0xC0, 0})},
        {"its channel enables", Control(0x71, 3, 1, 0xFF, 1), Sealed(allEnabled)},
    };
    // The order matters: a step read names no page and reports the mode's current one, so it
    // follows the select that sets page 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fake::Hex(Ask(c.request)), fake::Hex(c.reply));
    }
    // The expected frames get their sum from Sealed, so two sums are also held as plain numbers.
    // The scene select adds up to 0x534, which leaves 0x34.
    EXPECT_EQ(cases[0].reply.back(), 0x34);
    EXPECT_EQ(cases[2].reply.back(), 0x39);

    // A step other than the first differs from mode to mode.
    const fake::LightStepBytes scene = libraries.Step(Library::Scene, 4, 5, 3);
    // Step 1 of page 1 is alike in every mode because s + p - 2 is 0 there. Here it is 6, and
    // channel 1 is 1 + 12 + 14 + 11 L 6 mod 256: 35 for scene 4, 101 for scene 5, 1 for voice 4 (L
    // = 19).
    EXPECT_NE(scene[10], libraries.Step(Library::Scene, 5, 5, 3)[10]);
    EXPECT_NE(scene[10], libraries.Step(Library::Voice, 4, 5, 3)[10]);
    EXPECT_EQ(fake::Hex(Ask(Control(0x22, 4, 5, 3))), fake::Hex(Bytes(scene.begin(), scene.end())));

    // A bad sum is not heard: the next reply is the next good request's.
    Bytes bad = Control(0x22, 4, 2, 1);
    ++bad.back();
    Send(bad);
    Send(Control(0x9E, 4, 2, 2, 2));
    EXPECT_EQ(Reply()[2], 0x9E);
    // The two are the select in the table and the one for step 5 of page 3; the frame with the bad
    // sum is not recorded.
    EXPECT_EQ(libraries.Heard(0x22).size(), 2u);
    // Tests go unanswered.
    Send(Control(0xF0, 4, 1, 1));
    Send(Control(0xF6, 3, 1, 1));
    // Had either test been answered, that frame would be read here first. In the hex text n bytes
    // take 3n - 1 characters, so 8 characters are the first three bytes.
    EXPECT_EQ(fake::Hex(Ask(Control(0x9F, 4, 1, 1, 2))).substr(0, 8), "FD 40 9F");
    EXPECT_EQ(libraries.Heard(0xF0).size(), 1u);
    EXPECT_EQ(libraries.Heard(0xF6).size(), 1u);
}

TEST_F(LibraryControllerTest, BesideTheSceneAndProgramSidesItAnswersTheirSelectionsOnce) {
    fake::SceneController scenes(line, {.model = kModel});
    fake::ProgramController programs(line, {.model = kModel});
    fake::LibraryController libraries(line, {.model = kModel});
    EXPECT_EQ(Ask(Control(0x25, 7, 1, 1, 1))[2], 0x25);
    EXPECT_EQ(Ask(Control(0x22, 0, 1, 1))[2], 0x22);
    // A second answer from one of the other fakes could still be on its way after both replies are
    // read, so the byte count waits for it. Two step replies of 64 bytes make 128.
    ASSERT_TRUE(line.WaitForRepliesSent());
    EXPECT_EQ(line.BytesSent(), 128u) << "one answer each";
    EXPECT_EQ(programs.Heard(0x25).size(), 1u);
    EXPECT_EQ(scenes.FramesOf(0x22), 1);
}

TEST_F(LibraryControllerTest, WritesStepCountsFillsAndCopiesChangeTheStepsTheyName) {
    fake::LibraryController libraries(line, {.model = kModel});

    // A scene write keeps its fields and changes only the slide flag it names.
    const fake::LightStepBytes before = libraries.Step(Library::Scene, 4, 2, 3);
    Bytes write(before.begin(), before.end());
    write[0] = 0xFA;
    write[2] = 0x21;
    write[7] = 1;
    write[12] = 0xC8;
    // In a scene write [30] is a channel number and [31] its flag, not the flags of channels 1 and
    // 2. Channel 3 is kept at 29 + 3 = 32, which is why the loop below expects 1 there and the old
    // values in [30] and [31].
    write[30] = 3;
    write[31] = 1;
    const Bytes echo = Ask(Sealed(write));
    const fake::LightStepBytes after = libraries.Step(Library::Scene, 4, 2, 3);
    EXPECT_EQ(fake::Hex(echo).substr(0, 8), "FD 40 21");
    // The first three bytes and the sum are left out, as the command in the echo is that of the
    // write and the sum follows from it.
    EXPECT_TRUE(std::equal(echo.begin() + 3, echo.end() - 1, after.begin() + 3));
    for (size_t i = 4; i < 61; ++i) {
        const uint8_t expected = i == 7 ? 1 : i == 12 ? 0xC8 : i == 32 ? 1 : before[i];
        EXPECT_EQ(after[i], expected) << "byte " << i;
    }
    // A voice write keeps [30..60] as it came.
    Bytes voice = write;
    voice[2] = 0x27;
    voice[4] = 7;
    voice[59] = 9;
    voice[60] = 0;
    EXPECT_EQ(Ask(Sealed(voice))[2], 0x27);
    EXPECT_EQ(libraries.Step(Library::Voice, 7, 2, 3)[30], 3);
    EXPECT_EQ(libraries.Step(Library::Voice, 7, 2, 3)[59], 9);

    // Step counts per page; the console form counts for the page last named.
    EXPECT_EQ(fake::Hex(Ask(Control(0x24, 4, 20, 3))), "FD 0A 24 B3 04 14 03 00 00 F9");
    EXPECT_EQ(libraries.StepsOf(Library::Scene, 4, 3), 20);
    EXPECT_EQ(libraries.StepsOf(Library::Scene, 4, 1), 16);
    // C8 is no page here but the console mode, and 0x10 the step count. Both go to page 3, the
    // current page of scene mode 4, so its count falls from 20 back to 16.
    EXPECT_EQ(fake::Hex(Ask(Control(0x24, 4, 0x10, 0xC8))), "FD 0A 24 B3 04 10 C8 00 00 BA");
    EXPECT_EQ(libraries.ConsoleModeOf(Library::Scene, 4, 3), 0xC8);
    EXPECT_EQ(libraries.StepsOf(Library::Scene, 4, 3), 16);
    EXPECT_EQ(fake::Hex(Ask(Read(0x23, 4))), "FD 08 23 B3 04 10 C8 B7");
    EXPECT_EQ(fake::Hex(Ask(Read(0x28, 7))), "FD 08 28 B3 07 10 C0 B7") << "the voice side has its own";

    // Fill-all: every step of the page, and of that library only.
    EXPECT_EQ(fake::Hex(Ask(Control(0x2C, 4, 1, 3, 2, 0xFF))), "FD 0A 2C B3 04 01 03 02 FF EF");
    // Byte 29 is channel 20, the last one, so the check also shows that the fill reaches the end
    // of the channels.
    for (int s : {1, 2, 64}) EXPECT_EQ(libraries.Step(Library::Scene, 4, s, 3)[29], 0xFF) << s;
    EXPECT_NE(libraries.Step(Library::Scene, 4, 1, 2)[29], 0xFF);
    EXPECT_NE(libraries.Step(Library::Voice, 4, 1, 3)[29], 0xFF);

    // Copies: one step of one page, then one step of every page (voice).
    const fake::LightStepBytes source = libraries.Step(Library::Scene, 4, 3, 2);
    // [4..6] name the source as mode 4, step 3, page 2, and [9..11] the target as mode 4, step 5,
    // page 3. Ask takes the first report and the Reply after it the second, before the target is
    // looked at.
    EXPECT_EQ(fake::Hex(Ask(
                  Sealed({0xFA, 0x14, 0x2B, kModel, 4, 3, 2, 2, 0xFF, 4, 5, 3, 0xFF, 4, 5, 3, 0xFF, 0xFF, 0xFF, 0}))),
              "FD 08 2B B3 63 00 00 46");
    EXPECT_EQ(fake::Hex(Reply()), "FD 08 2B B3 64 00 00 47");
    const fake::LightStepBytes copied = libraries.Step(Library::Scene, 4, 5, 3);
    // The comparison starts at [7] because [4..6] hold the step's own mode, step and page, which
    // stay those of the target.
    EXPECT_TRUE(std::equal(copied.begin() + 7, copied.begin() + 61, source.begin() + 7));
    EXPECT_EQ(copied[5], 5);
    EXPECT_EQ(copied[6], 3);
    // Page FF makes step 4 of each page go to step 5 of that same page, so the 3 in the target's
    // page byte does not narrow it. Pages 1 and 30 show this.
    Send(Sealed({0xFA, 0x14, 0x2B, kModel, 7, 4, 0xFF, 1, 0xFF, 7, 5, 3, 0xFF, 7, 5, 3, 0xFF, 0xFF, 0xFF, 0}));
    EXPECT_EQ(Reply()[4], 0x63);
    EXPECT_EQ(Reply()[4], 0x64);
    for (int p : {1, 3, 30})
        EXPECT_EQ(libraries.Step(Library::Voice, 7, 5, p)[10], libraries.Step(Library::Voice, 7, 4, p)[10]) << p;
    EXPECT_NE(libraries.Step(Library::Scene, 7, 5, 1)[10], libraries.Step(Library::Scene, 7, 4, 1)[10]);

    // Channel enables per mode and page.
    Bytes enables{0xFA, 0x23, 0x70, kModel, 3, 2, 0xFF, 0, 7};
    enables.resize(29, 1);
    // Flags start at [9], so [11] belongs to channel 3, index 2 in EnablesOf.
    enables[11] = 0;
    enables.resize(35, 0);
    const Bytes stored = Ask(Sealed(enables));
    EXPECT_EQ(fake::Hex(stored).substr(0, 26), "FD 23 70 B3 03 02 FF 00 07");
    EXPECT_EQ(stored[11], 0);
    EXPECT_EQ(libraries.EnablesOf(3, 2)[2], 0);
    EXPECT_EQ(Ask(Control(0x71, 3, 1, 0xFF))[11], 1) << "page 1 keeps its own";
}

TEST_F(LibraryControllerTest, BatchLearningReportsEveryStepUntilItsEndOrItsExit) {
    {
        // The block ends this controller before the second one is set up on the same line;
        // otherwise both would answer.
        fake::LibraryController libraries(line, {.model = kModel, .learnGapMs = 1});
        Send(Control(0x9E, 4, 1, 1, 4));
        for (int n = 1; n <= 64; ++n) {
            const Bytes progress = Reply();
            ASSERT_EQ(fake::Hex(progress).substr(0, 11), "FD 0A 9D B3") << n;
            EXPECT_EQ(progress[4], 4);
            ASSERT_EQ(progress[5], n);
            EXPECT_EQ(progress[7], 4);
            // Sealing a frame anew leaves it unchanged only if its sum was already right.
            EXPECT_EQ(Sealed(progress), progress);
        }
        EXPECT_TRUE(fake::WaitFor([&] { return !libraries.Learning(); }));
    }
    // With 500 ms between reports all 64 would take about half a minute, so the exit arrives long
    // before the end.
    fake::LibraryController libraries(line, {.model = kModel, .learnGapMs = 500});
    Send(Control(0x9E, 4, 1, 1, 4));
    EXPECT_EQ(Reply()[5], 1);
    Send(Control(0x9F, 4, 1, 1, 2));
    int last = 1;
    // Progress sent before the exit was heard may come first and is skipped. The size test ends
    // the loop when a read brings too little, before r[2] is looked at.
    for (Bytes r = Reply(); r.size() > 2 && r[2] != 0x9F; r = Reply()) last = r[5];
    EXPECT_LT(last, 64);
    ASSERT_TRUE(fake::WaitFor([&] { return !libraries.Learning(); }));
    ASSERT_TRUE(line.WaitForRepliesSent());
    // Whatever was on its way is read; then the next answer is a select's.
    while (true) {
        std::array<uint8_t, 256> rx{};
        if (port.Read(rx) == 0) break;
    }
    EXPECT_EQ(Ask(Control(0x22, 4, 1, 1))[2], 0x22);
}

TEST_F(LibraryControllerTest, AnswersAreWithheldByCommandModeAndPageAndTheRequestStillCarriedOut) {
    fake::LibraryController libraries(line, {.model = kModel});
    libraries.Withhold({.cmd = 0x22, .mode = 4, .page = 2});
    libraries.Withhold({.cmd = 0x2C});
    // Neither request gets an answer, so both are only sent. The next reply read has to be that of
    // mode 5, which shows that nothing came for them.
    Send(Control(0x22, 4, 1, 2));
    Send(Control(0x2C, 5, 1, 2, 2, 0x00));
    EXPECT_EQ(fake::Hex(Ask(Control(0x22, 5, 1, 2))).substr(0, 14), "FD 40 22 B3 05");
    EXPECT_EQ(libraries.Step(Library::Scene, 5, 1, 2)[10], 0) << "the fill was carried out";
    EXPECT_EQ(fake::Hex(Ask(Control(0x22, 4, 1, 1))).substr(0, 17), "FD 40 22 B3 04 01");
    libraries.Release({.cmd = 0x22, .mode = 4, .page = 2});
    EXPECT_EQ(fake::Hex(Ask(Control(0x22, 4, 1, 2))).substr(0, 20), "FD 40 22 B3 04 01 02");
    // Withheld selects are recorded too: mode 4 page 2, mode 5 page 2, mode 4 page 1 and mode 4
    // page 2 again.
    EXPECT_EQ(libraries.Heard(0x22).size(), 4u);
}

}  // namespace
