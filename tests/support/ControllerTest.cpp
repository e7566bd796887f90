// The controller model over the fake line, seen from the tool's side.
//
// A request that gets no answer is shown by the next one that does: the
// controller answers in order, so the bytes read are exactly that answer.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/serial/SerialPort.h"
#include "platform/text/Gbk.h"
#include "tests/support/Controller.h"

#include "tests/support/Frames.h"
#include "tests/support/Wait.h"

using Bytes = std::vector<uint8_t>;

namespace {

using fake::Sealed;

bool SumHolds(const Bytes& reply) {
    return !reply.empty() && static_cast<uint8_t>(std::accumulate(reply.begin(), reply.end() - 1, 0u)) == reply.back();
}

// FA 14 D0 model ... with the speed code in [5] and the given parameter bytes.
Bytes ParameterWrite(uint8_t model, uint8_t speedCode, uint8_t fill = 0x00) {
    Bytes frame(20, fill);
    frame[0] = 0xFA;
    frame[1] = 0x14;
    frame[2] = 0xD0;
    frame[3] = model;
    frame[5] = speedCode;
    return Sealed(frame);
}

Bytes LibraryRead(uint8_t model, int page) {
    return Sealed({0xFA, 0x0A, 0x2F, model, 0x00, static_cast<uint8_t>(page), 0x01, 0x00, 0x00, 0x00});
}

// FA 40 2F model kind page flag start count length name..., the rest zero.
Bytes FixtureWrite(uint8_t model, uint8_t kind, int page, const fake::FixturePage& entry) {
    Bytes frame = fake::FixtureReply(model, kind, page, entry);
    frame[0] = 0xFA;
    return Sealed(frame);
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(port.Open(line.SlavePath())); }

    void Send(const Bytes& frame) {
        ASSERT_EQ(port.Write(frame, 1000), frame.size());
        sentBytes += frame.size();
    }
    // Sends and waits until the controller has taken in everything sent so
    // far, this frame and any still on its way before it, so that a rate
    // change after it reaches none of them.
    void SendAndWaitTaken(const Bytes& frame) {
        Send(frame);
        ASSERT_TRUE(fake::WaitFor([&] { return line.BytesReceived() >= sentBytes; }));
    }

    Bytes ReadExactly(size_t n) { return fake::ReadExactly(port, n); }

    // Sends the connect frame, which the controller answers while it hears
    // the tool: true when exactly its answer comes, nothing before it.
    bool NothingBeforeConnectReply(uint8_t model) {
        Send(fake::kConnectRequest);
        return ReadExactly(8) == fake::ConnectReply(model);
    }

    fake::FakeController line;
    platform::SerialPort port;
    uint64_t sentBytes = 0;
};

const Bytes kDeviceInfoRequest{0xFA, 0x08, 0xDB, 0xB2, 0xFF, 0xFF, 0xFF, 0x8A};
const Bytes kParameterRead{0xFA, 0x08, 0xD5, 0xB2, 0x20, 0x00, 0x00, 0xA9};
const Bytes kParameterReadB3{0xFA, 0x08, 0xD5, 0xB3, 0x20, 0x00, 0x00, 0xAA};

}  // namespace

TEST_F(ControllerTest, AnswersEachRequestWithItsReply) {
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
        const Bytes reply(burst.begin() + static_cast<long>((item - 1) * 90),
                          burst.begin() + static_cast<long>(item * 90));
        EXPECT_EQ((Bytes{reply.begin(), reply.begin() + 5}),
                  (Bytes{0xFD, 0x5A, 0xDB, 0xB2, static_cast<uint8_t>(item)}));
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

TEST_F(ControllerTest, SetToARateItHearsOnlyThatRate) {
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

TEST_F(ControllerTest, ARequestWithAWrongSumIsIgnored) {
    fake::Controller controller(line, {.model = 0xB3});
    Bytes bad = kParameterReadB3;
    bad.back() ^= 0x01;
    Send(bad);
    Bytes badWrite = ParameterWrite(0xB3, 0xA6);
    badWrite.back() ^= 0x01;
    Send(badWrite);
    Bytes badRead = LibraryRead(0xB3, 1);
    badRead.back() ^= 0x01;
    Send(badRead);
    EXPECT_TRUE(NothingBeforeConnectReply(0xB3));
    EXPECT_EQ(controller.ParameterReadsAnswered(), 0);
    EXPECT_EQ(controller.ParameterWritesAnswered(), 0);
    EXPECT_EQ(controller.LibraryReadsOf(1), 0);
    EXPECT_EQ(controller.CurrentBaud(), std::nullopt);
}

// --- speed -------------------------------------------------------------------------

TEST_F(ControllerTest, AParameterWriteIsAnsweredAtTheOldRateThenTheCodeMovesIt) {
    struct Case {
        uint8_t code;
        std::optional<unsigned> baud;  // nothing: the controller stays at 9600
    };
    const Case cases[] = {
        {0x48, 4800u},  {0x96, 9600u},  {0xA1, 14400u},  {0xA2, 19200u},       {0xA3, 38400u},
        {0xA4, 56000u}, {0xA5, 38400u}, {0xA6, 115200u}, {0x50, std::nullopt}, {0x00, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fake::Hex(std::vector<uint8_t>{c.code}));
        fake::FakeController caseLine;
        platform::SerialPort casePort;
        ASSERT_TRUE(casePort.Open(caseLine.SlavePath()));
        fake::Controller controller(caseLine, {.model = 0xB3, .baud = 9600});

        const Bytes write = ParameterWrite(0xB3, c.code, 0x02);
        ASSERT_EQ(casePort.Write(write, 1000), write.size());
        Bytes answer = write;
        answer[0] = 0xFD;
        EXPECT_EQ(fake::ReadExactly(casePort, 20), Sealed(answer)) << "the write's bytes under the FD head";
        EXPECT_EQ(controller.CurrentBaud(), c.baud.value_or(9600));
        EXPECT_EQ(controller.Parameters().speedCode, c.baud ? c.code : 0x96) << "the code of its speed";
        EXPECT_EQ(controller.Parameters().protocolType, 0x02) << "the written bytes are kept";

        // A read at the new rate reports the new code.
        ASSERT_TRUE(casePort.SetBaudRate(c.baud.value_or(9600)));
        ASSERT_EQ(casePort.Write(kParameterReadB3, 1000), kParameterReadB3.size());
        const Bytes params = fake::ReadExactly(casePort, 20);
        ASSERT_EQ(params.size(), 20u);
        EXPECT_EQ(params[2], 0xD5);
        EXPECT_EQ(params[5], c.baud ? c.code : 0x96);
    }
}

TEST_F(ControllerTest, AtTheNewRateItNoLongerHearsTheOld) {
    fake::Controller controller(line, {.model = 0xB3});
    EXPECT_TRUE(controller.Hears(9600)) << "set to no rate, it hears any";
    EXPECT_TRUE(controller.Hears(4800));
    Send(ParameterWrite(0xB3, 0xA6));
    ASSERT_EQ(ReadExactly(20).size(), 20u);
    EXPECT_EQ(controller.CurrentBaud(), 115200u);
    EXPECT_FALSE(controller.Hears(9600));
    EXPECT_TRUE(controller.Hears(115200));

    Send(kParameterReadB3);  // still at 9600: lost
    Send(LibraryRead(0xB3, 1));
    SendAndWaitTaken(ParameterWrite(0xB3, 0xA5));  // a transfer code at the wrong rate: lost too
    ASSERT_TRUE(port.SetBaudRate(115200));
    EXPECT_TRUE(NothingBeforeConnectReply(0xB3));
    EXPECT_EQ(controller.ParameterReadsAnswered(), 0);
    EXPECT_EQ(controller.LibraryReadsOf(1), 0);
    EXPECT_EQ(controller.CurrentBaud(), 115200u);

    Send(kParameterReadB3);
    const Bytes params = ReadExactly(20);
    ASSERT_EQ(params.size(), 20u);
    EXPECT_EQ(params[5], 0xA6);
}

// The tool sends the return-speed frame at the transfer rate and may set its
// own port to the normal rate right after; the line may show the new rate by
// the time the frame has been read. Here the port is set first, the frame
// read at the normal rate: the controller takes it all the same.
TEST_F(ControllerTest, AReturnToTheNormalSpeedIsHeardWhateverTheToolsRate) {
    for (const uint8_t code : {uint8_t{0x96}, uint8_t{0x48}}) {
        SCOPED_TRACE(fake::Hex(std::vector<uint8_t>{code}));
        fake::FakeController caseLine;
        platform::SerialPort casePort;
        ASSERT_TRUE(casePort.Open(caseLine.SlavePath()));
        fake::Controller controller(caseLine, {.model = 0xB3, .baud = 115200});
        const unsigned normal = code == 0x96 ? 9600u : 4800u;
        ASSERT_TRUE(casePort.SetBaudRate(normal));
        const Bytes write = ParameterWrite(0xB3, code);
        ASSERT_EQ(casePort.Write(write, 1000), write.size());
        EXPECT_EQ(fake::ReadExactly(casePort, 20).size(), 20u);
        EXPECT_EQ(controller.CurrentBaud(), normal);
        EXPECT_EQ(controller.ParameterWritesAnswered(), 1);
    }
    // At a normal rate it does not: 4800 does not hear a 9600 write.
    fake::Controller controller(line, {.model = 0xB3, .baud = 4800});
    SendAndWaitTaken(ParameterWrite(0xB3, 0x96));
    ASSERT_TRUE(port.SetBaudRate(4800));
    EXPECT_TRUE(NothingBeforeConnectReply(0xB3));
    EXPECT_EQ(controller.CurrentBaud(), 4800u);
}

// --- the fixture library -----------------------------------------------------------------

TEST(FixturePages, NamesAreGbkWithinTheirSixteenBytes) {
    const fake::FixturePage page = fake::UsedPage(1, 20, "灯具01");
    EXPECT_EQ(fake::Hex(page.name), "B5 C6 BE DF 30 31 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(page.nameLength, 6);
    EXPECT_EQ(page.NameText(), "灯具01");

    const fake::FixturePage full = fake::UsedPage(1, 20, "七彩摇头电脑光束");
    EXPECT_EQ(full.nameLength, 16);
    EXPECT_NE(full.name.back(), 0) << "no zero inside the field";
    EXPECT_EQ(full.NameText(), "七彩摇头电脑光束");

    EXPECT_EQ(fake::UsedPage(1, 20, "七彩摇头电脑光束灯").NameText(), "七彩摇头电脑光束") << "cut to what fits";
}

TEST(FixturePages, TheDefaultLibraryHasPagesInUseDeletedAndNeverWritten) {
    const fake::FixtureLibrary library = fake::DefaultFixtureLibrary();
    EXPECT_EQ(library[0].NameText(), "摇头灯");
    EXPECT_EQ(library[3].nameLength, 16);
    EXPECT_EQ(library[5], fake::FixturePage{});
    EXPECT_EQ(library[29], fake::ErasedPage());
    int used = 0;
    for (const auto& page : library) used += page.flag == 0x01;
    EXPECT_GE(used, 3);
}

TEST_F(ControllerTest, AnswersAReadOfEveryPageWithThePageItHolds) {
    fake::Controller controller(line, {.model = 0xB3});
    const fake::FixtureLibrary library = fake::DefaultFixtureLibrary();
    for (int page = 1; page <= fake::kFixturePages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        Send(LibraryRead(0xB3, page));
        const Bytes reply = ReadExactly(64);
        EXPECT_EQ(reply, fake::FixtureReply(0xB3, 0x00, page, library[static_cast<size_t>(page - 1)]));
        ASSERT_EQ(reply.size(), 64u);
        EXPECT_EQ((Bytes{reply.begin(), reply.begin() + 6}),
                  (Bytes{0xFD, 0x40, 0x2F, 0xB3, 0x00, static_cast<uint8_t>(page)}));
        EXPECT_TRUE(SumHolds(reply));
        EXPECT_EQ(controller.LibraryReadsOf(page), 1);
    }
    // Page 1 in full: in use, start 1, 16 channels, "摇头灯".
    Send(LibraryRead(0xB3, 1));
    const Bytes first = ReadExactly(64);
    EXPECT_EQ(fake::Hex(Bytes(first.begin(), first.begin() + 26)),
              "FD 40 2F B3 00 01 01 01 10 06 D2 A1 CD B7 B5 C6 00 00 00 00 00 00 00 00 00 00");

    // Pages outside the library get nothing.
    Send(LibraryRead(0xB3, 0));
    Send(LibraryRead(0xB3, 31));
    EXPECT_TRUE(NothingBeforeConnectReply(0xB3));
}

TEST_F(ControllerTest, StoresASetAndEmptiesADeletedPageAndAcknowledgesBoth) {
    fake::Controller controller(line, {.model = 0xB3});
    const fake::FixturePage entry = fake::UsedPage(101, 20, "灯具07");
    Bytes set = FixtureWrite(0xB3, 0x01, 7, entry);
    set[40] = 0x5A;  // what the shared buffer held there before
    Send(Sealed(set));
    EXPECT_EQ(ReadExactly(64), fake::FixtureReply(0xB3, 0x01, 7, entry));
    EXPECT_EQ(controller.Page(7), entry);
    Send(LibraryRead(0xB3, 7));
    EXPECT_EQ(ReadExactly(64), fake::FixtureReply(0xB3, 0x00, 7, entry));

    Send(FixtureWrite(0xB3, 0xFF, 1, {}));
    EXPECT_EQ(fake::Hex(ReadExactly(64)), fake::Hex(fake::FixtureReply(0xB3, 0xFF, 1, {})));
    EXPECT_EQ(controller.Page(1), fake::FixturePage{});
    EXPECT_EQ(controller.LibrarySetsOf(7), 1);
    EXPECT_EQ(controller.LibraryDeletesOf(1), 1);
    EXPECT_EQ(controller.Page(2), fake::DefaultFixtureLibrary()[1]) << "other pages as they were";
}

TEST_F(ControllerTest, DroppedAndSilencedLibraryAnswers) {
    fake::Controller controller(line, {.model = 0xB3});
    const fake::FixtureLibrary library = fake::DefaultFixtureLibrary();

    // A read dropped once: the request is heard, the second one answered.
    controller.DropLibraryRead(3);
    Send(LibraryRead(0xB3, 3));
    EXPECT_TRUE(NothingBeforeConnectReply(0xB3));
    Send(LibraryRead(0xB3, 3));
    EXPECT_EQ(ReadExactly(64), fake::FixtureReply(0xB3, 0x00, 3, library[2]));
    EXPECT_EQ(controller.LibraryReadsOf(3), 2);

    // An acknowledgement dropped once: the entry is stored all the same.
    const fake::FixturePage entry = fake::UsedPage(1, 20, "灯具02");
    controller.DropAcknowledgement(2);
    Send(FixtureWrite(0xB3, 0x01, 2, entry));
    EXPECT_TRUE(NothingBeforeConnectReply(0xB3));
    EXPECT_EQ(controller.Page(2), entry);
    Send(FixtureWrite(0xB3, 0x01, 2, entry));
    EXPECT_EQ(ReadExactly(64), fake::FixtureReply(0xB3, 0x01, 2, entry));
    EXPECT_EQ(controller.LibrarySetsOf(2), 2);

    // Silenced: reads get nothing; sets and deletes are not carried out.
    controller.AnswerLibraryReads(false);
    controller.Acknowledge(false);
    Send(LibraryRead(0xB3, 1));
    Send(FixtureWrite(0xB3, 0x01, 5, entry));
    Send(FixtureWrite(0xB3, 0xFF, 1, {}));
    EXPECT_TRUE(NothingBeforeConnectReply(0xB3));
    EXPECT_EQ(controller.Page(5), library[4]);
    EXPECT_EQ(controller.Page(1), library[0]);
    EXPECT_EQ(controller.LibraryReadsOf(1), 1);
    EXPECT_EQ(controller.LibrarySetsOf(5), 1);

    controller.AnswerLibraryReads(true);
    Send(LibraryRead(0xB3, 1));
    EXPECT_EQ(ReadExactly(64), fake::FixtureReply(0xB3, 0x00, 1, library[0]));
}

TEST_F(ControllerTest, TheLibraryAnswersOnlyAtTheControllersRate) {
    fake::Controller controller(line, {.model = 0xB3, .baud = 4800});
    SendAndWaitTaken(LibraryRead(0xB3, 1));  // at 9600
    ASSERT_TRUE(port.SetBaudRate(4800));
    EXPECT_TRUE(NothingBeforeConnectReply(0xB3));
    EXPECT_EQ(controller.LibraryReadsOf(1), 0);
    Send(LibraryRead(0xB3, 1));
    EXPECT_EQ(ReadExactly(64), fake::FixtureReply(0xB3, 0x00, 1, fake::DefaultFixtureLibrary()[0]));
}

TEST(ControllerReplies, LongTextsAreCutToWholeCharactersThatFit) {
    const std::string longText(100, 'a');
    const Bytes reply = fake::DeviceInfoReply(0xB3, 1, longText + "中");
    ASSERT_EQ(reply.size(), fake::kDeviceInfoReplySize);
    EXPECT_EQ(reply[5], fake::kDeviceInfoTextMax);
    const Bytes cjk = fake::DeviceInfoReply(0xB3, 2, std::string(81, 'a') + "中");
    EXPECT_EQ(cjk[5], 81) << "the two bytes of 中 do not fit after 81";
}
