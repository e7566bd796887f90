// The program side of the fake controller seen from the tool's side: the
// read in its three answers, the write that keeps the total, and the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "platform/serial/SerialPort.h"
#include "tests/support/Frames.h"
#include "tests/support/ProgramController.h"
#include "tests/support/Wait.h"

namespace {

using Bytes = std::vector<uint8_t>;

using fake::Sealed;

// The last zero is the place of the sum. For mode 2, step 3 the bytes before it add up to 495, so
// the sum is 495 - 256 = 239, or 0xEF.
Bytes Read(uint8_t mode, uint8_t step) { return Sealed({0xFA, 0x08, 0x35, 0xB3, mode, step, 0x00, 0x00}); }

// The tool's end is a real serial port opened on the fake line's slave path. `line` is declared
// before `port`, so the port is destroyed first.
class ProgramControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(port.Open(line.SlavePath())); }
    void Send(const Bytes& frame) {
        ASSERT_EQ(port.Write(frame, 1000), frame.size());
        // The line's count runs over the whole test, so the target is cumulative: 8 after the
        // first read, 16 after the second.
        sent += frame.size();
        ASSERT_TRUE(fake::WaitFor([&] { return line.BytesReceived() >= sent; }));
    }
    // The next `n` bytes the controller sends.
    Bytes Receive(size_t n) {
        Bytes got;
        // One read may return only part of a frame, so the pieces are gathered. The result can be
        // longer than `n`, which is why the callers check its size.
        EXPECT_TRUE(fake::WaitFor([&] {
            std::array<uint8_t, 256> buffer{};
            const size_t k = port.Read(buffer);
            got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<long>(k));
            return got.size() >= n;
        }));
        return got;
    }

    fake::FakeController line;
    platform::SerialPort port;
    uint64_t sent = 0;
};

TEST_F(ProgramControllerTest, AReadIsAnsweredInFullShortOrNotAtAll) {
    fake::ProgramController programs(line, {.model = 0xB3});
    Send(Read(2, 3));
    const Bytes full = Receive(95);
    ASSERT_EQ(full.size(), 95u);
    EXPECT_EQ(full[2], 0x35);
    EXPECT_EQ(full[4], 2);
    EXPECT_EQ(full[5], 3);
    EXPECT_EQ(full[16], 6);
    // Sealing again changes nothing only when the sum was already right.
    EXPECT_EQ(Sealed(full), full);

    programs.Answer(fake::ProgramController::ReadAnswer::Short);
    Send(Read(2, 3));
    const Bytes shortRecord = Receive(48);
    ASSERT_EQ(shortRecord.size(), 48u);
    EXPECT_EQ(shortRecord[2], 0xE2);
    // The short record carries byte 31 of the full one at 18, and the total at 43 instead of 16.
    EXPECT_EQ(shortRecord[18], full[31]);
    EXPECT_EQ(shortRecord[43], 6);
    EXPECT_EQ(Sealed(shortRecord), shortRecord);

    programs.Answer(fake::ProgramController::ReadAnswer::ShortBadSum);
    Send(Read(2, 3));
    const Bytes bad = Receive(48);
    EXPECT_NE(Sealed(bad), bad);

    programs.Answer(fake::ProgramController::ReadAnswer::Silence);
    // Compared with a count taken before, since the earlier answers are already in it. The second
    // read is silent for another reason: mode 9 does not exist.
    const uint64_t before = line.BytesSent();
    Send(Read(2, 3));
    Send(Read(9, 1));
    EXPECT_EQ(line.BytesSent(), before);
}

TEST_F(ProgramControllerTest, AWriteIsKeptWithItsTotalAndACopyCopiesOneStepOrAll) {
    fake::ProgramController programs(line, {.model = 0xB3});
    Bytes write(95, 0);
    write[0] = 0xFA;
    write[1] = 0x5F;
    write[2] = 0x36;
    write[3] = 0xB3;
    write[4] = 7;
    write[5] = 2;
    write[16] = 0xFF;
    write[20] = 62;
    Send(Sealed(write));
    // A write gets no answer here, so the kept record is polled instead.
    ASSERT_TRUE(fake::WaitFor([&] { return programs.Step(7, 2)[20] == 62; }));
    EXPECT_EQ(programs.TotalOf(7), 6) << "0xFF leaves the total";
    write[16] = 12;
    Send(Sealed(write));
    ASSERT_TRUE(fake::WaitFor([&] { return programs.TotalOf(7) == 12; }));

    const fake::ProgramStepBytes source = programs.Step(2, 4);
    // Bytes 4 and 5 name the source, mode 2 step 4; bytes 9 and 10 the target, mode 5 step 3.
    Send(Sealed({0xFA, 0x14, 0xC0, 0xB3, 2, 4, 0, 1, 0, 5, 3, 0, 0, 5, 3, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(fake::WaitFor([&] { return programs.Step(5, 3) == source; }));
    // With 0xFF as source step all 20 steps go to mode 6; comparing the last one shows that the
    // copy went beyond the step named in the frame.
    Send(Sealed({0xFA, 0x14, 0xC0, 0xB3, 2, 0xFF, 0, 1, 0, 6, 1, 0, 0, 6, 1, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(fake::WaitFor([&] { return programs.Step(6, 20) == programs.Step(2, 20); }));

    Send(Sealed({0xFA, 0x08, 0xE0, 0xB3, 1, 1, 0, 0}));
    ASSERT_TRUE(fake::WaitFor([&] { return programs.Heard(0xE0).size() == 1; }));
    EXPECT_EQ(line.BytesSent(), 0u) << "writes, copies and tests go unanswered";
}

}  // namespace
