// The controller model over the fake line, seen from the tool's side.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/serial/SerialPort.h"
#include "platform/text/Gbk.h"
#include "tests/support/Controller.h"

#include "tests/support/Wait.h"

using Bytes = std::vector<uint8_t>;

namespace {

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(port.Open(line.SlavePath())); }

    void Send(const Bytes& frame) { ASSERT_EQ(port.Write(frame, 1000), frame.size()); }

    Bytes ReadExactly(size_t n) { return fake::ReadExactly(port, n); }

    static bool SumHolds(const Bytes& reply)
    {
        return !reply.empty() &&
               static_cast<uint8_t>(std::accumulate(reply.begin(), reply.end() - 1, 0u)) == reply.back();
    }

    fake::FakeController line;
    platform::SerialPort port;
};

const Bytes kDeviceInfoRequest{0xFA, 0x08, 0xDB, 0xB2, 0xFF, 0xFF, 0xFF, 0x8A};
const Bytes kParameterRead{0xFA, 0x08, 0xD5, 0xB2, 0x20, 0x00, 0x00, 0xA9};

}  // namespace

TEST_F(ControllerTest, AnswersEachRequestWithItsReply)
{
    fake::Controller::Setup setup;
    setup.model = 0xB2;
    setup.deviceInfo = {"主机", "V2", "", "包厢一号", "x"};
    fake::Controller controller(line, setup);

    Send(fake::kConnectRequest);
    EXPECT_EQ(ReadExactly(8), (Bytes{0xFD, 0x08, 0xC9, 0xB2, 0x20, 0x00, 0x00, 0xA0}));

    Send(kDeviceInfoRequest);
    const Bytes burst = ReadExactly(5 * fake::kDeviceInfoReplySize);
    for (size_t item = 1; item <= 5; ++item) {
        SCOPED_TRACE("item " + std::to_string(item));
        const Bytes reply(burst.begin() + static_cast<long>((item - 1) * 90), burst.begin() + static_cast<long>(item * 90));
        EXPECT_EQ((Bytes{reply.begin(), reply.begin() + 5}), (Bytes{0xFD, 0x5A, 0xDB, 0xB2, static_cast<uint8_t>(item)}));
        const std::string gbk = *platform::Utf8ToGbk(setup.deviceInfo[item - 1]);
        ASSERT_EQ(reply[5], gbk.size());
        EXPECT_EQ(std::string(reply.begin() + 6, reply.begin() + 6 + reply[5]), gbk);
        EXPECT_TRUE(SumHolds(reply));
    }

    Send(kParameterRead);
    const Bytes params = ReadExactly(20);
    EXPECT_EQ((Bytes{params.begin(), params.begin() + 6}), (Bytes{0xFD, 0x14, 0xD5, 0xB2, 0x00, 0x96}));
    EXPECT_TRUE(SumHolds(params));
    EXPECT_EQ(controller.ConnectsAnswered(), 1);
    EXPECT_EQ(controller.DeviceInfoAnswered(), 1);
    EXPECT_EQ(controller.ParameterReadsAnswered(), 1);
}

TEST_F(ControllerTest, SetToARateItHearsOnlyThatRate)
{
    fake::Controller controller(line, {.model = 0xB3, .baud = 4800});
    Send(fake::kConnectRequest);  // the port opens at 9600
    ASSERT_TRUE(line.WaitForFrames(1));
    ASSERT_TRUE(port.SetBaudRate(4800));
    Send(fake::kConnectRequest);
    EXPECT_EQ(ReadExactly(8), fake::ConnectReply(0xB3));
    EXPECT_EQ(controller.ConnectsAnswered(), 1);
    std::array<uint8_t, 16> rest{};
    EXPECT_EQ(port.Read(rest), 0u) << "the request at 9600 got no answer";
}

TEST(ControllerReplies, LongTextsAreCutToWholeCharactersThatFit)
{
    const std::string longText(100, 'a');
    const Bytes reply = fake::DeviceInfoReply(0xB3, 1, longText + "中");
    ASSERT_EQ(reply.size(), fake::kDeviceInfoReplySize);
    EXPECT_EQ(reply[5], fake::kDeviceInfoTextMax);
    const Bytes cjk = fake::DeviceInfoReply(0xB3, 2, std::string(81, 'a') + "中");
    EXPECT_EQ(cjk[5], 81) << "the two bytes of 中 do not fit after 81";
}
