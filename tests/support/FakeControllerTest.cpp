/*
 * Checks a scripted controller from the tool's end of a serial line. Each test first lists the
 * requests it expects with their replies, then writes frames to the port and compares the bytes
 * read back. A rule has to stand before the frame that needs it is sent. Silence is shown by a
 * later request whose answer comes next, not by waiting for a timeout.
 */
#include <gtest/gtest.h>

#include "platform/serial/SerialPort.h"
#include "tests/support/FakeController.h"

#include "tests/support/Wait.h"

using Bytes = std::vector<uint8_t>;

namespace {

// The tool's side of the line, opened the way the link opens it.
class FakeControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(port.Open(fake.SlavePath())); }

    void Send(const Bytes& frame) { ASSERT_EQ(port.Write(frame, 1000), frame.size()); }

    Bytes ReadExactly(size_t n) { return fake::ReadExactly(port, n); }

    // Declared before the port, so the port is destroyed first when a test ends.
    fake::FakeController fake;
    platform::SerialPort port;
};

const Bytes kConnect{0xFA, 0x08, 0xC9, 0x00, 0x20, 0x00, 0x00, 0xEB};
const Bytes kConnectReply{0xFD, 0x08, 0xC9, 0xB3, 0x00, 0x00, 0x00, 0x89};
const Bytes kDeviceInfo{0xFA, 0x08, 0xDB, 0xB3, 0xFF, 0xFF, 0xFF, 0x8B};

}  // namespace

TEST_F(FakeControllerTest, AnswersARequestByItsBytesAndRecordsIt) {
    fake.Expect(kConnect).Reply(kConnectReply);
    Send(kConnect);
    EXPECT_EQ(ReadExactly(8), kConnectReply);
    ASSERT_TRUE(fake.WaitForFrames(1));
    EXPECT_EQ(fake.Frames()[0].bytes, kConnect);
}

TEST_F(FakeControllerTest, SplitLateAndCorruptedReplies) {
    const Bytes reply(95, 0x5F);
    // The reply leaves as 40 and then 55 bytes, and one read of 95 has to join them.
    fake.Expect(fake::Command(0x31))
        .ReplyInParts({Bytes(reply.begin(), reply.begin() + 40), Bytes(reply.begin() + 40, reply.end())}, 30);
    fake.Expect(fake::Command(0x33)).ReplyAfter(50, kConnectReply);
    fake.Expect(fake::Command(0xDB)).ReplyCorrupted(kConnectReply);

    Send({0xFA, 0x08, 0x31, 0xB3, 0x00, 0x00, 0x00, 0xDF});
    EXPECT_EQ(ReadExactly(95), reply);
    Send({0xFA, 0x08, 0x33, 0xB3, 0x00, 0x00, 0x00, 0xE1});
    EXPECT_EQ(ReadExactly(8), kConnectReply);
    Send(kDeviceInfo);
    // Only the last byte differs: 0x89 ^ 0xFF = 0x76.
    Bytes corrupted = kConnectReply;
    corrupted.back() ^= 0xFF;
    EXPECT_EQ(ReadExactly(8), corrupted);
}

TEST_F(FakeControllerTest, RulesRunOutAndFallThroughInOrder) {
    fake.Expect(kConnect).Times(1).Reply({0x01});
    fake.Expect(kConnect).NoReply();
    fake.Expect(kDeviceInfo).Reply({0x03});
    Send(kConnect);
    Send(kConnect);  // taken by the silent rule
    Send(kDeviceInfo);
    // An answer to the second connect would stand between these two bytes.
    EXPECT_EQ(ReadExactly(2), (Bytes{0x01, 0x03}));
    ASSERT_TRUE(fake.WaitForFrames(3));
    EXPECT_EQ(fake.Frames()[1].bytes, kConnect);
}

TEST_F(FakeControllerTest, AnswersOnlyAtTheChosenRate) {
    fake.Expect(kConnect).OnlyAtBaud(4800).Reply(kConnectReply);
    fake.Expect(kDeviceInfo).Reply({0x0D});
    Send(kConnect);     // at 9600: no answer
    Send(kDeviceInfo);  // answered, so the connect above has been seen
    EXPECT_EQ(ReadExactly(1), (Bytes{0x0D}));
    ASSERT_TRUE(port.SetBaudRate(4800));
    EXPECT_EQ(fake.BaudRate(), 4800u);
    // The same request is answered now that the line runs at the rule's rate.
    Send(kConnect);
    EXPECT_EQ(ReadExactly(8), kConnectReply);
}
