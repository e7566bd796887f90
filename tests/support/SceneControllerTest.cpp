// The scene side of the fake controller seen from the tool's side: the copy
// of one scene's records over another's, and the frames it only counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <span>

#include "platform/serial/SerialPort.h"
#include "tests/support/Frames.h"
#include "tests/support/SceneController.h"
#include "tests/support/Wait.h"

namespace {

using Bytes = std::vector<uint8_t>;

using fake::Sealed;

// FA 14 C0 B3 source FF 00 02 00 target FF 00 00 target FF 00 00 00 00 sum.
Bytes Copy(uint8_t source, uint8_t target) {
    // The target stands at bytes 9 and 13; the fake reads the source from byte 4 and the target
    // from byte 9 alone.
    return Sealed({0xFA, 0x14, 0xC0, 0xB3,   source, 0xFF, 0x00, 0x02, 0x00, target,
                   0xFF, 0x00, 0x00, target, 0xFF,   0x00, 0x00, 0x00, 0x00, 0x00});
}

// line is declared before port, so the port is destroyed first when a test ends. Each test makes
// its own SceneController before sending, which puts the rules in place in time.
class SceneControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(port.Open(line.SlavePath())); }
    void Send(const Bytes& frame) {
        ASSERT_EQ(port.Write(frame, 1000), frame.size());
        sent += frame.size();
        // Compares with the running total of all frames sent so far. Arrival of the bytes does not
        // say that a handler has run, so the tests also wait for a count or a reply.
        ASSERT_TRUE(fake::WaitFor([&] { return line.BytesReceived() >= sent; }));
    }

    fake::FakeController line;
    platform::SerialPort port;
    uint64_t sent = 0;
};

TEST_F(SceneControllerTest, ACopyWritesTheSourcesTwoRecordsOverTheTargetsAndIsNotAnswered) {
    fake::SceneController scenes(line, {.model = 0xB3});
    const fake::SceneRecordBytes source = scenes.Record(25);
    const fake::EffectRecordBytes sourceEffect = scenes.Effect(25);
    const fake::SceneRecordBytes other = scenes.Record(6);

    Bytes bad = Copy(25, 5);
    bad.back() ^= 1;
    Send(bad);
    Send(Copy(25, 5));
    Send(Copy(40, 6));  // no such source: nothing changes
    // Two frames count: the good copy and the one from scene 40, which is refused only after
    // counting. As that one is sent last, the earlier copy is finished when the count reaches 2.
    ASSERT_TRUE(fake::WaitFor([&] { return scenes.FramesOf(0xC0) == 2; })) << "the bad sum is not heard";
    const fake::SceneRecordBytes copied = scenes.Record(5);
    const fake::EffectRecordBytes copiedEffect = scenes.Effect(5);
    EXPECT_EQ(copied[4], 5);
    EXPECT_EQ(copiedEffect[4], 5);
    // Byte 4, and with it the sum, differs between the two scenes, so only the data bytes 5 to 93
    // are compared.
    EXPECT_TRUE(std::equal(source.begin() + 5, source.end() - 1, copied.begin() + 5));
    EXPECT_TRUE(std::equal(sourceEffect.begin() + 5, sourceEffect.end() - 1, copiedEffect.begin() + 5));
    EXPECT_EQ(scenes.Record(6), other);
    EXPECT_EQ(line.BytesSent(), 0u);
}

TEST_F(SceneControllerTest, TheLibrarySelectionGradientTestAndRestartAreCountedWithAGoodSum) {
    fake::SceneController scenes(line, {.model = 0xB3});
    Send(Sealed({0xFA, 0x0A, 0x22, 0xB3, 0x0F, 0x01, 0x01, 0x00, 0x00, 0x00}));
    Send(Sealed({0xFA, 0x08, 0xED, 0xB3, 0x05, 0x00, 0x00, 0x00}));
    Send(Sealed({0xFA, 0x08, 0xED, 0xB3, 0x06, 0x00, 0x00, 0x00}));
    Send({0xFA, 0x08, 0xD9, 0xB3, 0x1A, 0x00, 0x00, 0x00});  // a bad sum
    Send(Sealed({0xFA, 0x08, 0xD9, 0xB3, 0x1A, 0x00, 0x00, 0x00}));
    // The good D9 is sent last, so its count shows that the earlier frames have been handled.
    ASSERT_TRUE(fake::WaitFor([&] { return scenes.FramesOf(0xD9) == 1; }));
    EXPECT_EQ(scenes.FramesOf(0x22), 1);
    EXPECT_EQ(scenes.FramesOf(0xED), 2);
    EXPECT_EQ(scenes.FramesOf(0xD9), 1);
    EXPECT_EQ(scenes.FramesOf(0x31), 0);
    EXPECT_EQ(line.BytesSent(), 0u);
}

TEST_F(SceneControllerTest, OlderBlocksAndSwitchMasksAreReadWrittenEchoedAndCopied) {
    fake::SceneController scenes(line, {.model = 0xB3});
    const Bytes block5 = scenes.OldBlockReply(0xC1, 5);
    EXPECT_EQ(fake::Hex(Bytes(block5.begin(), block5.begin() + 8)), "FD 40 C1 B3 05 0B 0B 0B");
    EXPECT_NE(scenes.SwitchesReply(0xCA, 5), scenes.SwitchesReply(0xCA, 6)) << "the masks differ by scene";

    // The reply form of scene 7's block becomes a write by changing its head to FA and sealing it
    // again after the edits.
    Bytes write = scenes.OldBlockReply(0xC2, 7);
    write[0] = 0xFA;
    write[40] = 0x22;
    write = Sealed(write);
    Bytes bad = write;
    bad[41] = 0x33;  // the sum no longer holds: not heard
    Send(bad);
    Send(write);
    Bytes masks = scenes.SwitchesReply(0xC8, 8);
    masks[0] = 0xFA;
    masks[9] = 0x05;
    masks = Sealed(masks);
    Send(masks);
    Send(Sealed({0xFA, 0x08, 0xC1, 0xB3, 0x05, 0x00, 0x00, 0x00}));
    Send(Sealed({0xFA, 0x08, 0xCA, 0xB3, 0x08, 0x00, 0x00, 0x00}));
    Send(Sealed({0xFA, 0x08, 0xC4, 0xB3, 0x07, 0x00, 0x00, 0x00}));

    Bytes echo = write;
    echo[0] = 0xFD;
    echo = Sealed(echo);
    Bytes masksEcho = masks;
    masksEcho[0] = 0xFD;
    masksEcho = Sealed(masksEcho);
    Bytes copy = echo;
    copy[2] = 0xC4;
    copy = Sealed(copy);
    Bytes masksRead = masksEcho;
    masksRead[2] = 0xCA;
    masksRead = Sealed(masksRead);
    // One answer for each good request, in sending order; the damaged write adds none. The lengths
    // are 64 + 20 + 64 + 20 + 64 = 232 bytes.
    const Bytes expected = [&] {
        Bytes all;
        for (const Bytes& b : {echo, masksEcho, block5, masksRead, copy}) all.insert(all.end(), b.begin(), b.end());
        return all;
    }();
    Bytes got(expected.size());
    size_t have = 0;
    ASSERT_TRUE(fake::WaitFor([&] {
        // Replies may arrive in pieces, so each poll reads into what is still unfilled; got has
        // the expected size, which stops the reading at 232.
        have += port.Read(std::span(got).subspan(have));
        return have == got.size();
    }));
    EXPECT_EQ(fake::Hex(got), fake::Hex(expected));
    EXPECT_EQ(scenes.OldBlockReply(0xC2, 7), echo);
}

}  // namespace
