#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "platform/serial/SerialPort.h"
#include "tests/support/FakeController.h"
#include "tests/support/PortDirectory.h"
#include "tests/support/PortHolder.h"

using platform::InputWait;
using platform::SerialError;
using platform::SerialPort;

namespace {

std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 0) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// The master side of a pseudo-terminal that reads nothing until told to: a
// far end that stops reading, as a hung program or a stuck adapter does. In
// packet mode it also hears every flush of the tool's output queue. It keeps
// its own slave descriptor open, so that its reads never fail while the tool
// has the port closed.
class FarEnd {
public:
    explicit FarEnd(bool packets = false) : packets_(packets) {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
        char name[64];
        if (::ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("ptsname_r failed");
        path_ = name;
        int on = 1;
        if (packets_ && ::ioctl(master_, TIOCPKT, &on) != 0) throw std::runtime_error("TIOCPKT failed");
        stop_ = ::eventfd(0, EFD_CLOEXEC);
    }
    ~FarEnd() {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(stop_, &one, sizeof one);
        if (reader_.joinable()) reader_.join();
        ::close(stop_);
        ::close(slave_);
        ::close(master_);
    }
    FarEnd(const FarEnd&) = delete;
    FarEnd& operator=(const FarEnd&) = delete;

    const std::string& Path() const { return path_; }
    int Master() const { return master_; }
    // Bytes that reached the far end's side and wait there to be read.
    size_t Held() const {
        int n = 0;
        return ::ioctl(master_, FIONREAD, &n) == 0 && n > 0 ? static_cast<size_t>(n) : 0;
    }
    // From now on everything that arrives is read, on a thread of its own.
    void StartReading() {
        reader_ = std::thread([this] { ReadLoop(); });
    }
    // What was read, once it is at least n bytes (less when the wait ends).
    std::vector<uint8_t> Received(size_t n) const {
        fake::WaitFor([&] { return Snapshot().size() >= n; });
        return Snapshot();
    }
    // Packet mode: how often the tool's side flushed its output queue.
    int OutputFlushes() const { return flushes_.load(); }

private:
    std::vector<uint8_t> Snapshot() const {
        std::lock_guard lock(mu_);
        return bytes_;
    }
    void ReadLoop() {
        std::array<uint8_t, 4096> buffer;
        for (;;) {
            std::array<pollfd, 2> fds{{{master_, POLLIN, 0}, {stop_, POLLIN, 0}}};
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents) return;
            const ssize_t n = ::read(master_, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            // In packet mode each read is either data behind a zero byte or a
            // status byte alone.
            std::lock_guard lock(mu_);
            if (!packets_)
                bytes_.insert(bytes_.end(), buffer.begin(), buffer.begin() + n);
            else if (buffer[0] == TIOCPKT_DATA)
                bytes_.insert(bytes_.end(), buffer.begin() + 1, buffer.begin() + n);
            else if (buffer[0] & TIOCPKT_FLUSHWRITE)
                ++flushes_;
        }
    }

    const bool packets_;
    int master_ = -1;
    int slave_ = -1;
    int stop_ = -1;
    std::string path_;
    mutable std::mutex mu_;
    std::vector<uint8_t> bytes_;
    std::atomic<int> flushes_{0};
    std::thread reader_;
};

// A sysfs tree in a temporary folder, laid out as the kernel's: a tty's entry
// under devices/, reached by its name from class/tty/ and by its device
// number from dev/char/, with the attributes a test gives it.
class FakeSysfs {
public:
    const std::string& Root() const { return dir_.Path(); }

    // The tty `name` as the entry of the device `devicePath` leads to (when
    // byNumber; else known by its name only), with the given type attribute
    // and driver (none when null).
    void AddTty(const std::string& name, const std::string& devicePath, const char* type, const char* driver,
                bool byNumber = true) {
        namespace fs = std::filesystem;
        const fs::path root = dir_.Path();
        const fs::path device = root / "devices" / ("port-" + name);
        const fs::path tty = device / "tty" / name;
        fs::create_directories(tty);
        fs::create_directory_symlink(device, tty / "device");
        if (type) std::ofstream(tty / "type") << type << "\n";
        if (driver) {
            const fs::path bound = root / "bus" / "drivers" / driver;
            fs::create_directories(bound);
            fs::create_directory_symlink(bound, device / "driver");
        }
        fs::create_directories(root / "class" / "tty");
        fs::create_directory_symlink(tty, root / "class" / "tty" / name);
        if (!byNumber) return;
        struct stat st {};
        if (::stat(devicePath.c_str(), &st) != 0) throw std::runtime_error("no device " + devicePath);
        const std::string number = std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
        fs::create_directories(root / "dev" / "char");
        fs::create_directory_symlink(tty, root / "dev" / "char" / number);
    }

private:
    fake::PortDirectory dir_;
};

// Hands the port single bytes while its line takes them, so that every write
// goes whole; returns how many went.
size_t FillLine(SerialPort& port) {
    const uint8_t byte = 0x55;
    size_t sent = 0;
    for (;;) {
        pollfd pfd{port.Fd(), POLLOUT, 0};
        if (::poll(&pfd, 1, 0) != 1 || !(pfd.revents & POLLOUT)) return sent;
        if (port.Write(std::span(&byte, 1), 1000) != 1) return sent;
        ++sent;
    }
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(port.Open(fake.SlavePath())) << static_cast<int>(port.LastError()); }

    bool WaitAvailable(size_t n) {
        return fake::WaitFor([&] { return port.Available() >= n; });
    }

    fake::FakeController fake;
    SerialPort port;
};

}  // namespace

TEST(SerialPortList, ListsSerialDevicesAndLinksToThemInNaturalOrder) {
    fake::FakeController a, b;
    fake::PortDirectory dir;
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyAMA3", "rfcomm1", "ttyS0", "ttyX1", "console"})
        ASSERT_TRUE(dir.Link(name, a.SlavePath()));
    ASSERT_TRUE(dir.Link("ttyUSB1", b.SlavePath()));
    ASSERT_TRUE(dir.Link("ttyUSB5", dir.PathOf("missing")));  // dangling link
    std::ofstream(dir.PathOf("ttyUSB7")) << "not a device";

    // ttyS0 leads to a pseudo-terminal, which has no UART behind it.
    EXPECT_EQ(platform::ListSerialPorts(dir.Path()),
              (std::vector<std::string>{"rfcomm1", "ttyACM0", "ttyAMA3", "ttyUSB1", "ttyUSB2", "ttyUSB10"}));
    EXPECT_TRUE(platform::ListSerialPorts(dir.PathOf("no-such-folder")).empty());
}

// Each name is a link to a pseudo-terminal; the fake sysfs says what the device
// behind it is.
TEST(SerialPortList, AUartIsToldFromSysfsByTheDeviceANameLeadsTo) {
    struct Case {
        const char* what;
        const char* type;    // nullptr: none to read
        const char* driver;  // nullptr: no driver holds the device
        bool byNumber;       // false: sysfs knows the name, not the device it leads to
        bool listed;
    } const cases[] = {
        {"a 16550A, held by the serial-base port driver", "4", "port", true, true},
        {"a phantom held by the serial-base port driver", "0", "port", true, false},
        {"a phantom held by the 8250 platform driver", "0", "serial8250", true, false},
        {"a PNP port without a readable type", nullptr, "serial", true, true},
        {"an 8250 platform port without a readable type", nullptr, "serial8250", true, false},
        {"a tty that no driver holds", nullptr, nullptr, true, false},
        {"a pseudo-terminal behind the name of a real UART", "4", "port", false, false},
    };
    std::vector<std::unique_ptr<FarEnd>> ptys;
    fake::PortDirectory dir;
    FakeSysfs sysfs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        ptys.push_back(std::make_unique<FarEnd>());
        const std::string name = "ttyS" + std::to_string(i);
        ASSERT_TRUE(dir.Link(name, ptys.back()->Path()));
        sysfs.AddTty(name, ptys.back()->Path(), cases[i].type, cases[i].driver, cases[i].byNumber);
    }
    ASSERT_TRUE(dir.Link("ttyUSB0", ptys.front()->Path()));  // other kinds need no UART

    const auto listed = platform::ListSerialPorts(dir.Path(), sysfs.Root());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const bool found = std::count(listed.begin(), listed.end(), "ttyS" + std::to_string(i)) == 1;
        EXPECT_EQ(found, cases[i].listed) << cases[i].what;
    }
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "ttyUSB0"), 1);
    // Without a sysfs tree no UART can be told: no ttyS at all.
    EXPECT_EQ(platform::ListSerialPorts(dir.Path(), dir.PathOf("no-sysfs")), std::vector<std::string>{"ttyUSB0"});
}

// An open sets DTR and RTS on whatever hangs on a port; the listing opens none.
TEST(SerialPortList, OpensNoDevice) {
    FarEnd uart, usb;
    fake::PortDirectory dir;
    FakeSysfs sysfs;
    ASSERT_TRUE(dir.Link("ttyS0", uart.Path()));
    ASSERT_TRUE(dir.Link("ttyUSB0", usb.Path()));
    sysfs.AddTty("ttyS0", uart.Path(), "4", "port");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    for (const auto& path : {uart.Path(), usb.Path()})
        ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0) << path;

    EXPECT_EQ(platform::ListSerialPorts(dir.Path(), sysfs.Root()), (std::vector<std::string>{"ttyS0", "ttyUSB0"}));
    EXPECT_EQ(platform::ListSerialPorts(dir.Path()), std::vector<std::string>{"ttyUSB0"});

    std::array<char, 4096> events;
    EXPECT_EQ(::read(watch, events.data(), events.size()), -1) << "a listed device was opened";
    EXPECT_EQ(errno, EAGAIN);
    ::close(watch);
}

TEST(SerialPortList, NaturalOrderComparesNumbersByValue) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    } const cases[] = {
        {"ttyUSB2", "ttyUSB10", true},  {"ttyUSB10", "ttyUSB2", false},   {"ttyUSB9", "ttyUSB9", false},
        {"ttyACM0", "ttyUSB0", true},   {"ttyS", "ttyS0", true},          {"ttyS3", "ttyS03", false},
        {"ttyUSB1a", "ttyUSB1b", true}, {"ttyUSB100", "ttyUSB99", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST_F(SerialPortTest, OpensRaw8N1At9600WithoutFlowControl) {
    termios tio{};
    ASSERT_EQ(::tcgetattr(port.Fd(), &tio), 0);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(port.BaudRate(), 9600u);
    EXPECT_EQ(fake.BaudRate(), 9600u);  // what the other end of the line sees

    // Bytes a cooked line would change or eat go through untouched.
    const std::vector<uint8_t> awkward{0x0D, 0x0A, 0x11, 0x13, 0x03, 0x1A, 0x7F, 0xFF, 0x00};
    ASSERT_EQ(port.Write(awkward, 1000), awkward.size());
    ASSERT_TRUE(fake.WaitForFrames(1));
    EXPECT_EQ(fake.Frames()[0].bytes, awkward);
}

TEST(SerialPortOpen, PurgesWhatArrivedBeforeTheOpen) {
    fake::FakeController fake;
    fake.Send(Pattern(40));
    ASSERT_TRUE(fake.WaitForRepliesSent());
    const int probe = ::open(fake.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(probe, 0);
    ASSERT_TRUE(fake::WaitFor([&] {
        int n = 0;
        return ::ioctl(probe, FIONREAD, &n) == 0 && n == 40;
    }));
    ::close(probe);

    SerialPort port;
    ASSERT_TRUE(port.Open(fake.SlavePath()));
    EXPECT_EQ(port.Available(), 0u);
    fake.Send({0xFD, 0x08});
    ASSERT_TRUE(fake::WaitFor([&] { return port.Available() == 2; }));
}

TEST(SerialPortOpen, APortHeldByAnotherProcessFails) {
    fake::FakeController fake;
    {
        fake::PortHolder holder(fake.SlavePath());
        ASSERT_TRUE(holder.Holding());
        SerialPort port;
        EXPECT_FALSE(port.Open(fake.SlavePath()));
        EXPECT_EQ(port.LastError(), SerialError::Busy);
        EXPECT_FALSE(port.IsOpen());
    }
    SerialPort port;  // free again once the other process let go
    EXPECT_TRUE(port.Open(fake.SlavePath()));

    SerialPort second;  // and this process holds it just as firmly
    EXPECT_FALSE(second.Open(fake.SlavePath()));
    port.Close();
    EXPECT_TRUE(second.Open(fake.SlavePath()));
}

TEST(SerialPortOpen, WhatIsNotATerminalFails) {
    fake::PortDirectory dir;
    std::ofstream(dir.PathOf("ttyUSB0")) << "x";
    SerialPort port;
    EXPECT_FALSE(port.Open(dir.PathOf("ttyUSB0")));
    EXPECT_EQ(port.LastError(), SerialError::NotATerminal);
    EXPECT_FALSE(port.Open(dir.PathOf("ttyUSB1")));
    EXPECT_EQ(port.LastError(), SerialError::OpenFailed);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Write(Pattern(8), 100), 0u);
    EXPECT_EQ(port.LastError(), SerialError::NotOpen);
}

TEST_F(SerialPortTest, SetsEveryRateOfTheLinkAndReportsOthers) {
    for (unsigned rate : {4800u, 9600u, 14400u, 19200u, 38400u, 56000u, 115200u}) {
        EXPECT_TRUE(port.SetBaudRate(rate)) << rate;
        EXPECT_EQ(port.BaudRate(), rate);
        EXPECT_EQ(fake.BaudRate(), rate);
    }
    EXPECT_FALSE(port.SetBaudRate(12345));
    EXPECT_EQ(port.LastError(), SerialError::UnsupportedRate);
    EXPECT_EQ(port.BaudRate(), 115200u);

    // The line stays raw 8N1 through the changes.
    termios tio{};
    ASSERT_EQ(::tcgetattr(port.Fd(), &tio), 0);
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_lflag & ICANON, 0u);
}

TEST_F(SerialPortTest, ReadTakesWhatArrivedUpToTheBufferAndNeverWaits) {
    std::vector<uint8_t> buffer(600);
    EXPECT_EQ(port.Read(buffer), 0u);  // nothing there: back at once

    const auto sent = Pattern(1000);
    fake.Send(sent);
    ASSERT_TRUE(WaitAvailable(1000));
    std::vector<uint8_t> got;
    size_t n = port.Read(buffer);
    EXPECT_EQ(n, 600u);
    got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
    n = port.Read(buffer);
    EXPECT_EQ(n, 400u);
    got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
    EXPECT_EQ(got, sent);
    EXPECT_EQ(port.Read(buffer), 0u);
}

TEST_F(SerialPortTest, WritesLongFramesWholeAndDrainKeepsThem) {
    const auto record = Pattern(527);
    std::vector<uint8_t> block = record;
    block[0] = 0xAA, block[1] = 0xFF, block[2] = 0x55, block[3] = 0xAA;
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(port.Write(block, 1000), block.size());
        EXPECT_TRUE(port.Drain());
    }
    ASSERT_TRUE(fake.WaitForFrames(8));
    for (const auto& frame : fake.Frames()) EXPECT_EQ(frame.bytes, block);
}

TEST(SerialPortWrite, WaitsForRoomOnlyUpToItsLimit) {
    // A line whose far end reads nothing fills up; the write then gives up.
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    char name[64];
    ASSERT_EQ(::ptsname_r(master, name, sizeof name), 0);
    SerialPort port;
    ASSERT_TRUE(port.Open(name));
    const auto chunk = Pattern(100000);
    const size_t written = port.Write(chunk, 50);
    EXPECT_LT(written, chunk.size());
    EXPECT_EQ(port.LastError(), SerialError::WriteTimedOut);
    port.Close();
    ::close(slave);
    ::close(master);
}

// A pseudo-terminal reports nothing queued (TIOCOUTQ reads 0 there) even while
// its far end reads nothing; such a line shows only by taking no more bytes.
TEST(SerialPortDrain, GivesUpOnALineWhoseFarEndDoesNotRead) {
    FarEnd far;
    SerialPort port;
    ASSERT_TRUE(port.Open(far.Path()));
    const size_t sent = FillLine(port);
    ASSERT_GT(sent, 0u);

    EXPECT_FALSE(port.Drain(50));
    EXPECT_EQ(port.LastError(), SerialError::WriteTimedOut);
    // A rate change drains first: it gives up the same way, then sets the rate.
    EXPECT_TRUE(port.SetBaudRate(19200, 50));
    EXPECT_EQ(platform::ReadBaudRate(far.Master()), 19200u);

    // Once the far end reads again, the line empties and no byte is lost.
    far.StartReading();
    EXPECT_TRUE(port.Drain(fake::kGenerousMs));
    EXPECT_EQ(far.Received(sent), std::vector<uint8_t>(sent, 0x55));
}

TEST(SerialPortDrain, FramesThatWaitForRoomArriveWholeAndAreNeverFlushed) {
    FarEnd far(true);
    SerialPort port;
    ASSERT_TRUE(port.Open(far.Path()));
    far.StartReading();
    // The open purges both queues: the one flush the far end may hear.
    ASSERT_TRUE(fake::WaitFor([&] { return far.OutputFlushes() == 1; }));

    std::vector<uint8_t> sent;
    for (const uint8_t seed : {1, 2, 3}) {
        const auto frame = Pattern(40000, seed);  // more than the line holds at once
        ASSERT_EQ(port.Write(frame, fake::kGenerousMs), frame.size());
        EXPECT_TRUE(port.Drain(fake::kGenerousMs));
        sent.insert(sent.end(), frame.begin(), frame.end());
    }
    // A flush after the last frame would be heard before this byte arrives.
    const std::vector<uint8_t> last{0xEE};
    ASSERT_EQ(port.Write(last, fake::kGenerousMs), 1u);
    sent.push_back(0xEE);

    const auto received = far.Received(sent.size());
    EXPECT_TRUE(received == sent) << "received " << received.size() << " of " << sent.size() << " bytes";
    EXPECT_EQ(far.OutputFlushes(), 1);
}

TEST(SerialPortWrite, AFrameThatTimesOutLeavesNothingAheadOfTheNextOne) {
    FarEnd far;  // reads nothing until the write has given up
    SerialPort port;
    ASSERT_TRUE(port.Open(far.Path()));
    const auto broken = Pattern(100000, 1);  // more than the line holds
    EXPECT_LT(port.Write(broken, 50), broken.size());
    EXPECT_EQ(port.LastError(), SerialError::WriteTimedOut);

    // The start of the broken frame that reached the far end stays there; what
    // was still on its way is gone, so the next frame follows right behind.
    const size_t arrived = far.Held();
    far.StartReading();
    const std::vector<uint8_t> next{0xFA, 0x08, 0xC9, 0x00, 0x20, 0x00, 0x00, 0xEB};
    ASSERT_EQ(port.Write(next, fake::kGenerousMs), next.size());
    std::vector<uint8_t> expected(broken.begin(), broken.begin() + static_cast<long>(arrived));
    expected.insert(expected.end(), next.begin(), next.end());

    const auto received = far.Received(expected.size());
    ASSERT_GE(received.size(), expected.size());
    EXPECT_TRUE(received == expected) << "received " << received.size() << " bytes, expected " << expected.size()
                                      << "; after the first " << arrived << ": "
                                      << fake::Hex(std::span(received).subspan(arrived, next.size()));
}

TEST_F(SerialPortTest, WaitForInputReportsBytesAWakeAndTimeOut) {
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    EXPECT_EQ(port.WaitForInput(wake, 0), InputWait::TimedOut);

    fake.Send({0xFD, 0x0A});
    EXPECT_EQ(port.WaitForInput(wake, 10000), InputWait::Received);

    const uint64_t one = 1;
    ASSERT_EQ(::write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    EXPECT_EQ(port.WaitForInput(wake, -1), InputWait::Woken);
    EXPECT_EQ(port.WaitForInput(wake, 0), InputWait::Received);  // the wake was consumed
    ::close(wake);
}

TEST_F(SerialPortTest, AHangUpIsReportedOnceAndTheLineGoesQuiet) {
    fake.HangUp();
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    EXPECT_EQ(port.WaitForInput(wake, 10000), InputWait::LineLost);
    EXPECT_TRUE(port.Lost());
    // The hang-up keeps signalling on the descriptor; waits no longer see it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(port.WaitForInput(wake, 0), InputWait::TimedOut);
    std::vector<uint8_t> buffer(64);
    EXPECT_EQ(port.Read(buffer), 0u);
    EXPECT_EQ(port.Write(Pattern(8), 100), 0u);
    EXPECT_EQ(port.LastError(), SerialError::LineLost);
    ::close(wake);
}

TEST_F(SerialPortTest, AReadErrorAfterAHangUpIsReportedOnceToo) {
    fake.HangUp();
    std::vector<uint8_t> buffer(64);
    EXPECT_EQ(port.Read(buffer), 0u);  // the reader meets the hang-up first
    EXPECT_TRUE(port.Lost());
    EXPECT_EQ(port.WaitForInput(-1, 0), InputWait::LineLost);
    EXPECT_EQ(port.WaitForInput(-1, 0), InputWait::TimedOut);
    EXPECT_EQ(port.WaitForInput(-1, -1), InputWait::TimedOut);  // nothing left to wait on

    // A new open starts afresh.
    fake::FakeController other;
    ASSERT_TRUE(port.Open(other.SlavePath()));
    EXPECT_FALSE(port.Lost());
    EXPECT_EQ(port.Write(Pattern(8), 1000), 8u);
}
