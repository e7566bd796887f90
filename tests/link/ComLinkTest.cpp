#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <atomic>
#include <fstream>
#include <stdexcept>

#include <chrono>
#include <thread>
#include "link/ComLink.h"
#include "platform/ui/TestDriver.h"
#include "tests/support/FakeController.h"
#include "tests/support/PortDirectory.h"
#include "tests/support/PortHolder.h"
#include "tests/support/Wait.h"

namespace {

constexpr const char* kTitle = "Zentra智能控制器管理系统V1.30";
const std::vector<uint8_t> kMarker{0xFA, 0x08, 0xDB, 0x00, 0xFF, 0xFF, 0xFF, 0xD8};

std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    return bytes;
}

// The link pointed at a folder holding one port, ttyUSB0, that leads to the
// fake controller.
class ComLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::SetApplicationTitle(kTitle);
        ASSERT_TRUE(ports.Link("ttyUSB0", fake.SlavePath()));
        g_ComLink.SetPortDirectory(ports.Path());
    }
    void TearDown() override {
        g_ComLink.ClosePort();
        g_SerialWatchThread.Stop();
        g_PortOpen = 0;
        g_ComLink.SetPortDirectory("/dev");
    }

    void ExpectOpenFailedBox() {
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

// The link on a line whose far end reads only when the test does: ttyUSB0
// leads to the slave of a pseudo-terminal whose master nobody else reads.
class ComLinkStalledLineTest : public ::testing::Test {
protected:
    static constexpr int kWriteTimeoutMs = 100;

    void SetUp() override {
        ui::SetApplicationTitle(kTitle);
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
        char name[64];
        ASSERT_EQ(::ptsname_r(master, name, sizeof name), 0);
        ASSERT_TRUE(ports.Link("ttyUSB0", name));
        g_ComLink.SetPortDirectory(ports.Path());
        g_ComLink.SetWriteTimeout(kWriteTimeoutMs);
        ASSERT_EQ(g_ComLink.OpenPort("ttyUSB0"), 1);
    }
    void TearDown() override {
        g_ComLink.ClosePort();
        g_SerialWatchThread.Stop();
        g_PortOpen = 0;
        g_ComLink.SetWriteTimeout(ComLink::kDefaultWriteTimeoutMs);
        g_ComLink.SetPortDirectory("/dev");
        ::close(slave);
        ::close(master);
    }

    // Bytes that reached the far end and wait there to be read.
    size_t Held() const {
        int n = 0;
        return ::ioctl(master, FIONREAD, &n) == 0 && n > 0 ? static_cast<size_t>(n) : 0;
    }
    // The far end reads n bytes (fewer when the deadline passes first).
    std::vector<uint8_t> ReadFarEnd(size_t n) const {
        std::vector<uint8_t> got;
        fake::WaitFor([&] {
            std::array<uint8_t, 4096> rx;
            if (Held() > 0) {
                const ssize_t k = ::read(master, rx.data(), std::min(rx.size(), n - got.size()));
                if (k > 0) got.insert(got.end(), rx.begin(), rx.begin() + k);
            }
            return got.size() == n;
        });
        return got;
    }
    // Single-byte frames while the line takes them: every write goes whole.
    size_t FillLine() const {
        const std::vector<uint8_t> byte{0x55};
        size_t sent = 0;
        for (;;) {
            pollfd pfd{g_SerialPort.Fd(), POLLOUT, 0};
            if (::poll(&pfd, 1, 0) != 1 || !(pfd.revents & POLLOUT) || g_ComLink.WritePort(byte) != 1) return sent;
            ++sent;
        }
    }

    ui::test::Driver driver;
    fake::PortDirectory ports;
    int master = -1;
    int slave = -1;
};

}  // namespace

TEST(ComLinkPortPath, BareNamesAreLookedUpInThePortDirectoryPathsAreKept) {
    ComLink link;
    link.SetPortDirectory("/srv/ports");
    struct Case {
        const char* name;
        const char* path;
    } const cases[] = {
        {"ttyS3", "/srv/ports/ttyS3"},  // five characters, as COM12 was
        {"ttyUSB0", "/srv/ports/ttyUSB0"}, {"ttyUSB123", "/srv/ports/ttyUSB123"},
        {"/dev/pts/7", "/dev/pts/7"},      {"serial/by-id/usb-ctl", "serial/by-id/usb-ctl"},
    };
    for (const auto& c : cases) EXPECT_EQ(link.PortPath(c.name), c.path) << c.name;
    EXPECT_EQ(ComLink().PortPath("ttyACM0"), "/dev/ttyACM0");
}

TEST_F(ComLinkTest, ListSerialPortsAppendsTheNamesOfThePortDirectory) {
    fake::FakeController second;
    ASSERT_TRUE(ports.Link("ttyUSB10", second.SlavePath()));
    ASSERT_TRUE(ports.Link("ttyUSB2", second.SlavePath()));
    std::vector<std::string> list{"kept"};
    EXPECT_EQ(g_ComLink.ListSerialPorts(list), 4);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "ttyUSB0", "ttyUSB2", "ttyUSB10"}));
}

TEST_F(ComLinkTest, OpenPortByListedNameOrByPathAt9600) {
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

TEST_F(ComLinkTest, APortThatCannotBeOpenedShowsTheBoxAndSendsNothing) {
    for (const char* name : {"ttyUSB9", ""}) {
        driver.ClearBoxes();
        EXPECT_EQ(g_ComLink.OpenPort(name), 0) << name;
        ExpectOpenFailedBox();
        EXPECT_FALSE(g_SerialPort.IsOpen());
        EXPECT_EQ(g_PortOpen.load(), 0);
        EXPECT_EQ(g_ComLink.WritePort(kMarker), 0);
    }
}

TEST_F(ComLinkTest, APortHeldByAnotherProcessFailsWithTheBoxAndNothingIsSent) {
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

TEST_F(ComLinkTest, ReadPortTakesAtMost1024BytesAndNeverWaits) {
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

TEST_F(ComLinkTest, SetBaudRateAppliesEveryTransferRateAndReportsFailure) {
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

TEST_F(ComLinkTest, OpenResumesTheWatchThreadAndCloseParksItFirst) {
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
TEST_F(ComLinkTest, CloseWhileTheWatchThreadWaitsForABoxDoesNotHang) {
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

// A far end that stops reading holds no sender for longer than the write
// time-out, and once it reads again every frame after a broken one is whole.
TEST_F(ComLinkStalledLineTest, NoSenderWaitsPastTheTimeOutAndTheNextFrameFollowsABrokenOneWhole) {
    const auto big = Pattern(100000);  // more than the line holds
    EXPECT_EQ(g_ComLink.WritePort(big), 0);
    EXPECT_EQ(g_SerialPort.LastError(), platform::SerialError::WriteTimedOut);
    const size_t arrived = Held();
    EXPECT_EQ(g_ComLink.WritePort(kMarker), 8);

    const size_t filled = FillLine();
    ASSERT_GT(filled, 0u);
    EXPECT_FALSE(g_ComLink.ClearTransmit());
    EXPECT_EQ(g_SerialPort.LastError(), platform::SerialError::WriteTimedOut);
    EXPECT_EQ(g_ComLink.SetBaudRate(19200), 1);
    EXPECT_EQ(platform::ReadBaudRate(master), 19200u);

    // What reached the far end of the broken frame, then the frames after it.
    std::vector<uint8_t> expected(big.begin(), big.begin() + static_cast<long>(arrived));
    expected.insert(expected.end(), kMarker.begin(), kMarker.end());
    expected.insert(expected.end(), filled, 0x55);
    const auto got = ReadFarEnd(expected.size());
    const size_t at = std::min(arrived, got.size());
    const auto after = std::span(got).subspan(at, std::min<size_t>(8, got.size() - at));
    EXPECT_TRUE(got == expected) << "read " << got.size() << " of " << expected.size() << " bytes; after the first "
                                 << arrived << ": " << fake::Hex(after);
    EXPECT_TRUE(g_ComLink.ClearTransmit());
}
