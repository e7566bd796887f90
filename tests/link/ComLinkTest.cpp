#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "link/ComLink.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FakeController.h"
#include "tests/support/PortDirectory.h"
#include "tests/support/PortHolder.h"
#include "tests/support/Wait.h"
#include <chrono>
#include <thread>

namespace {

constexpr const char* kTitle = "Zentra智能控制器管理系统V1.30";
const std::vector<uint8_t> kMarker{0xFA, 0x08, 0xDB, 0x00, 0xFF, 0xFF, 0xFF, 0xD8};

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    return bytes;
}

// The link pointed at a folder holding one port, ttyUSB0, that leads to the
// fake controller.
class ComLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetApplicationTitle(kTitle);
        ASSERT_TRUE(ports.Link("ttyUSB0", fake.SlavePath()));
        g_ComLink.SetPortDirectory(ports.Path());
    }
    void TearDown() override
    {
        g_ComLink.ClosePort();
        g_SerialWatchThread.Stop();
        g_PortOpen = 0;
        g_ComLink.SetPortDirectory("/dev");
    }

    void ExpectOpenFailedBox()
    {
        const auto boxes = driver.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].request.text, "串口打开失败！");
        EXPECT_EQ(boxes[0].request.caption, kTitle);
        EXPECT_EQ(boxes[0].request.flags, ui::MB_OK);
    }

    ui::test::Driver driver;
    fake::FakeController fake;
    fake::PortDirectory ports;
};

}  // namespace

TEST(ComLinkPortPath, BareNamesAreLookedUpInThePortDirectoryPathsAreKept)
{
    ComLink link;
    link.SetPortDirectory("/srv/ports");
    struct Case {
        const char* name;
        const char* path;
    } const cases[] = {
        {"ttyS3", "/srv/ports/ttyS3"},       // five characters, as COM12 was
        {"ttyUSB0", "/srv/ports/ttyUSB0"},
        {"ttyUSB123", "/srv/ports/ttyUSB123"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"serial/by-id/usb-ctl", "serial/by-id/usb-ctl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(link.PortPath(c.name), c.path) << c.name;
    EXPECT_EQ(ComLink().PortPath("ttyACM0"), "/dev/ttyACM0");
}

TEST_F(ComLinkTest, ListSerialPortsAppendsTheNamesOfThePortDirectory)
{
    fake::FakeController second;
    ASSERT_TRUE(ports.Link("ttyUSB10", second.SlavePath()));
    ASSERT_TRUE(ports.Link("ttyUSB2", second.SlavePath()));
    std::vector<std::string> list{"kept"};
    EXPECT_EQ(g_ComLink.ListSerialPorts(list), 4);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "ttyUSB0", "ttyUSB2", "ttyUSB10"}));
}

TEST_F(ComLinkTest, OpenPortByListedNameOrByPathAt9600)
{
    EXPECT_EQ(g_ComLink.OpenPort("ttyUSB0"), 1);
    EXPECT_EQ(g_PortOpen.load(), 1);
    EXPECT_EQ(fake.BaudRate(), 9600u);
    EXPECT_TRUE(driver.Boxes().empty());
    EXPECT_EQ(g_ComLink.WritePort(kMarker), 8);
    ASSERT_TRUE(fake.WaitForFrames(1));
    EXPECT_EQ(fake.Frames()[0].bytes, kMarker) << fake::Hex(fake.Frames()[0].bytes);
    g_ComLink.ClosePort();
    EXPECT_EQ(g_ComLink.WritePort(kMarker), 0);  // closed: nothing written

    EXPECT_EQ(g_ComLink.OpenPort(fake.SlavePath()), 1);
    EXPECT_EQ(g_ComLink.WritePort(kMarker), 8);
    ASSERT_TRUE(fake.WaitForFrames(2));
}

TEST_F(ComLinkTest, APortThatCannotBeOpenedShowsTheBoxAndSendsNothing)
{
    for (const char* name : {"ttyUSB9", ""}) {
        driver.ClearBoxes();
        EXPECT_EQ(g_ComLink.OpenPort(name), 0) << name;
        ExpectOpenFailedBox();
        EXPECT_FALSE(g_SerialPort.IsOpen());
        EXPECT_EQ(g_PortOpen.load(), 0);
        EXPECT_EQ(g_ComLink.WritePort(kMarker), 0);
    }
}

TEST_F(ComLinkTest, APortHeldByAnotherProcessFailsWithTheBoxAndNothingIsSent)
{
    {
        fake::PortHolder holder(fake.SlavePath());
        ASSERT_TRUE(holder.Holding());
        EXPECT_EQ(g_ComLink.OpenPort("ttyUSB0"), 0);
        ExpectOpenFailedBox();
        EXPECT_EQ(g_PortOpen.load(), 0);
        EXPECT_EQ(g_ComLink.WritePort(kMarker), 0);
    }
    // Once the port is free, a frame sent now is the first the controller sees.
    ASSERT_EQ(g_ComLink.OpenPort("ttyUSB0"), 1);
    const std::vector<uint8_t> after{0xFA, 0x08, 0xC9, 0x00, 0x20, 0x00, 0x00, 0xEB};
    ASSERT_EQ(g_ComLink.WritePort(after), 8);
    ASSERT_TRUE(fake.WaitForFrames(1));
    EXPECT_EQ(fake.Frames(), (std::vector<fake::Frame>{{after, false}}));
}

TEST_F(ComLinkTest, ReadPortTakesAtMost1024BytesAndNeverWaits)
{
    std::vector<uint8_t> rx(4096);
    EXPECT_EQ(g_ComLink.ReadPort(rx), 0);  // no port open
    ASSERT_EQ(g_ComLink.OpenPort("ttyUSB0"), 1);
    EXPECT_EQ(g_ComLink.ReadPort(rx), 0);  // nothing arrived: back at once

    const auto sent = Pattern(1500);
    fake.Send(sent);
    ASSERT_TRUE(fake::WaitFor([] { return g_SerialPort.Available() == 1500; }));
    std::vector<uint8_t> got;
    int n = g_ComLink.ReadPort(rx);
    EXPECT_EQ(n, 1024);
    got.insert(got.end(), rx.begin(), rx.begin() + n);
    n = g_ComLink.ReadPort(rx);
    EXPECT_EQ(n, 476);
    got.insert(got.end(), rx.begin(), rx.begin() + n);
    EXPECT_EQ(got, sent);
    EXPECT_EQ(g_ComLink.ReadPort(rx), 0);

    // A small buffer is never overrun.
    fake.Send(Pattern(100));
    ASSERT_TRUE(fake::WaitFor([] { return g_SerialPort.Available() == 100; }));
    std::array<uint8_t, 10> small{};
    EXPECT_EQ(g_ComLink.ReadPort(small), 10);
}

TEST_F(ComLinkTest, SetBaudRateAppliesEveryTransferRateAndReportsFailure)
{
    EXPECT_EQ(g_ComLink.SetBaudRate(9600), 0);  // no port open
    ASSERT_EQ(g_ComLink.OpenPort("ttyUSB0"), 1);
    for (unsigned rate : {4800u, 14400u, 19200u, 38400u, 56000u, 115200u, 9600u}) {
        EXPECT_EQ(g_ComLink.SetBaudRate(rate), 1) << rate;
        EXPECT_EQ(fake.BaudRate(), rate);
    }
    EXPECT_EQ(g_ComLink.SetBaudRate(250000), 0);
    EXPECT_EQ(fake.BaudRate(), 9600u);

    // Every open starts at 9600 again.
    g_ComLink.SetBaudRate(56000);
    g_ComLink.ClosePort();
    ASSERT_EQ(g_ComLink.OpenPort("ttyUSB0"), 1);
    EXPECT_EQ(fake.BaudRate(), 9600u);
}

TEST_F(ComLinkTest, OpenResumesTheWatchThreadAndCloseParksItFirst)
{
    std::atomic<size_t> received{0};
    std::atomic<int> linesLost{0};
    std::atomic<int> passes{0};
    g_SerialWatchThread.Create([&] {
        ++passes;
        switch (g_ComLink.WaitForReceived(-1)) {
        case platform::InputWait::Received: {
            std::array<uint8_t, 1024> rx;
            received += static_cast<size_t>(g_ComLink.ReadPort(rx));
            break;
        }
        case platform::InputWait::LineLost:
            ++linesLost;
            break;
        default:
            break;
        }
    });
    ASSERT_TRUE(fake::WaitFor([] { return g_SerialWatchThread.Parked(); }));
    EXPECT_EQ(passes.load(), 0);  // suspended until a port opens

    ASSERT_EQ(g_ComLink.OpenPort("ttyUSB0"), 1);
    fake.Send(Pattern(95));
    ASSERT_TRUE(fake::WaitFor([&] { return received.load() == 95; }));

    g_ComLink.ClosePort();  // returns only once the thread is parked
    EXPECT_TRUE(g_SerialWatchThread.Parked());
    EXPECT_FALSE(g_SerialPort.IsOpen());

    ASSERT_EQ(g_ComLink.OpenPort("ttyUSB0"), 1);
    fake.Send(Pattern(54));
    ASSERT_TRUE(fake::WaitFor([&] { return received.load() == 95 + 54; }));

    // An unplugged adapter is one event, and the thread then waits quietly
    // (a close still reaches it).
    fake.HangUp();
    ASSERT_TRUE(fake::WaitFor([&] { return linesLost.load() == 1; }));
    const int passesAfterLoss = passes.load();
    g_ComLink.ClosePort();
    EXPECT_EQ(linesLost.load(), 1);
    EXPECT_LE(passes.load(), passesAfterLoss + 1);
}

// A box raised by the watch thread waits for the GUI thread; a disconnect on
// the GUI thread at that moment must keep serving it, or neither moves.
TEST_F(ComLinkTest, CloseWhileTheWatchThreadWaitsForABoxDoesNotHang)
{
    std::atomic<bool> boxShown{false};
    // Answered on the GUI thread only, as the Qt view does.
    driver.SetBoxAnswerer([](const ui::MessageBoxRequest&) { return ui::IDOK; });
    ASSERT_TRUE(g_SerialWatchThread.Create([&] {
        if (!boxShown.exchange(true)) {
            int answer = 0;
            ui::RunOnGui([&] { answer = ui::MessageBox("备份配置失败！"); });
            EXPECT_EQ(answer, ui::IDOK);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    ASSERT_EQ(g_ComLink.OpenPort("ttyUSB0"), 1);
    ASSERT_TRUE(fake::WaitFor([&] { return boxShown.load(); }));
    g_ComLink.ClosePort();  // returns only once the watch thread has parked
    EXPECT_TRUE(g_SerialWatchThread.Parked());
    EXPECT_EQ(driver.Boxes().size(), 1u);
}
