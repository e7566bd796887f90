#include "platform/serial/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/serial/LineRate.h"

namespace platform {

namespace {

constexpr std::array<unsigned, 7> kBaudRates{4800, 9600, 14400, 19200, 38400, 56000, 115200};

// How often a drain looks at the line again.
constexpr auto kDrainPoll = std::chrono::milliseconds(1);

void CloseFd(int fd) {
    // Clear the exclusive flag: the tty stays alive while anyone else has it
    // open, and the flag would otherwise keep refusing the next open.
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

enum class Output { Sent, Sending, Failed };

// Where the bytes handed to the driver are. tcdrain would tell as well, but
// waits without a limit: a stuck adapter would hold every sender for good.
Output OutputState(int fd) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) < 0) return Output::Failed;
    if (queued > 0) return Output::Sending;
    // The UART's FIFO and shift register lie beyond the driver's queue, and a
    // rate change while they still hold bytes would garble them. Drivers that
    // cannot tell (pseudo-terminals, many USB adapters) refuse the request.
    int lineStatus = 0;
    if (::ioctl(fd, TIOCSERGETLSR, &lineStatus) == 0 && !(lineStatus & TIOCSER_TEMT)) return Output::Sending;
    // A pseudo-terminal keeps no queue of its own (TIOCOUTQ reads 0 there
    // whatever it holds): while its far end does not read, it only stops
    // taking bytes.
    pollfd pfd{fd, POLLOUT, 0};
    if (::poll(&pfd, 1, 0) < 0) return errno == EINTR ? Output::Sending : Output::Failed;
    if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) return Output::Failed;
    return (pfd.revents & POLLOUT) ? Output::Sent : Output::Sending;
}

}  // namespace

bool IsSupportedBaudRate(unsigned rate) {
    return std::find(kBaudRates.begin(), kBaudRates.end(), rate) != kBaudRates.end();
}

std::optional<unsigned> ReadBaudRate(int fd) { return detail::QueryLineRate(fd); }

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(const std::string& path) {
    Close();
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Fail(errno == EBUSY ? SerialError::Busy : SerialError::OpenFailed);
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) < 0) {
        ::close(fd);
        Fail(SerialError::NotATerminal);
        return false;
    }
    // The lock comes before TIOCEXCL, so a port held by someone else is left
    // exactly as that holder set it.
    if (::flock(fd, LOCK_EX | LOCK_NB) < 0) {
        ::close(fd);
        Fail(SerialError::Busy);
        return false;
    }
    if (::ioctl(fd, TIOCEXCL) < 0) {
        CloseFd(fd);
        Fail(SerialError::ConfigFailed);
        return false;
    }

    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // Reads return at once with what is there; the watch thread waits with poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    if (::tcsetattr(fd, TCSANOW, &tio) < 0) {
        CloseFd(fd);
        Fail(SerialError::ConfigFailed);
        return false;
    }
    ::tcflush(fd, TCIOFLUSH);

    lost_.store(false);
    lostReported_.store(false);
    fd_.store(fd);
    Fail(SerialError::None);
    return true;
}

void SerialPort::Close() {
    const int fd = fd_.exchange(-1);
    if (fd >= 0) CloseFd(fd);
    lost_.store(false);
    lostReported_.store(false);
}

void SerialPort::MarkLost() {
    lost_.store(true);
    Fail(SerialError::LineLost);
}

size_t SerialPort::Write(std::span<const uint8_t> bytes, int timeoutMs) {
    const int fd = fd_.load();
    if (fd < 0) {
        Fail(SerialError::NotOpen);
        return 0;
    }
    if (lost_.load()) {
        Fail(SerialError::LineLost);
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            MarkLost();
            return done;
        }
        // The driver's queue is full: wait for room, but not past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            // What the driver took of this frame would go out ahead of the
            // next one, and the controller would read that one's first bytes
            // as the rest of this one. Only here is the queue discarded: a
            // frame handed over whole is never cut.
            if (done > 0) ::tcflush(fd, TCOFLUSH);
            Fail(SerialError::WriteTimedOut);
            return done;
        }
        pollfd pfd{fd, POLLOUT, 0};
        const int rc = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (rc < 0 && errno != EINTR) {
            MarkLost();
            return done;
        }
        if (rc > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            MarkLost();
            return done;
        }
    }
    return done;
}

bool SerialPort::Drain(int timeoutMs) {
    const int fd = fd_.load();
    if (fd < 0) {
        Fail(SerialError::NotOpen);
        return false;
    }
    if (lost_.load()) {
        Fail(SerialError::LineLost);
        return false;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        switch (OutputState(fd)) {
            case Output::Sent:
                return true;
            case Output::Failed:
                MarkLost();
                return false;
            case Output::Sending:
                break;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            Fail(SerialError::WriteTimedOut);
            return false;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(kDrainPoll, deadline - now));
    }
}

bool SerialPort::SetBaudRate(unsigned rate, int drainTimeoutMs) {
    if (!IsSupportedBaudRate(rate)) {
        Fail(SerialError::UnsupportedRate);
        return false;
    }
    const int fd = fd_.load();
    if (fd < 0) {
        Fail(SerialError::NotOpen);
        return false;
    }
    // Bytes still queued would otherwise leave at the new rate. A line that
    // does not empty within the limit gets the rate all the same: what it
    // holds is stuck, and the frames that follow need the new rate.
    Drain(drainTimeoutMs);
    if (!detail::ApplyLineRate(fd, rate)) {
        Fail(SerialError::RateFailed);
        return false;
    }
    return true;
}

std::optional<unsigned> SerialPort::BaudRate() const {
    const int fd = fd_.load();
    if (fd < 0) return std::nullopt;
    return detail::QueryLineRate(fd);
}

size_t SerialPort::Available() {
    const int fd = fd_.load();
    if (fd < 0 || lost_.load()) return 0;
    int count = 0;
    if (::ioctl(fd, FIONREAD, &count) < 0) {
        MarkLost();
        return 0;
    }
    return count > 0 ? static_cast<size_t>(count) : 0;
}

size_t SerialPort::Read(std::span<uint8_t> buffer) {
    const size_t waiting = Available();
    if (waiting == 0 || buffer.empty()) return 0;
    const int fd = fd_.load();
    const size_t want = std::min(waiting, buffer.size());
    ssize_t n;
    do {
        n = ::read(fd, buffer.data(), want);
    } while (n < 0 && errno == EINTR);
    if (n > 0) return static_cast<size_t>(n);
    if (n < 0 && errno == EAGAIN) return 0;
    // Bytes were counted but none came: the line is gone (a hung-up tty reads
    // end-of-file).
    MarkLost();
    return 0;
}

InputWait SerialPort::WaitForInput(int wakeFd, int timeoutMs) {
    const int fd = fd_.load();
    if (lost_.load() && !lostReported_.exchange(true)) return InputWait::LineLost;

    std::array<pollfd, 2> fds{};
    nfds_t count = 0;
    int portIndex = -1;
    int wakeIndex = -1;
    // A lost line keeps signalling a hang-up; it is left out so that a
    // waiting thread does not spin on it.
    if (fd >= 0 && !lost_.load()) {
        portIndex = static_cast<int>(count);
        fds[count++] = pollfd{fd, POLLIN, 0};
    }
    if (wakeFd >= 0) {
        wakeIndex = static_cast<int>(count);
        fds[count++] = pollfd{wakeFd, POLLIN, 0};
    }
    if (count == 0 && timeoutMs < 0) return InputWait::TimedOut;  // nothing could ever end the wait

    const int rc = ::poll(fds.data(), count, timeoutMs);
    if (rc <= 0) return InputWait::TimedOut;

    if (wakeIndex >= 0 && (fds[wakeIndex].revents & POLLIN)) {
        uint64_t value = 0;
        [[maybe_unused]] const ssize_t n = ::read(wakeFd, &value, sizeof value);
        return InputWait::Woken;
    }
    if (portIndex >= 0) {
        const short events = fds[portIndex].revents;
        if (events & (POLLHUP | POLLERR | POLLNVAL)) {
            // Bytes that came before the hang-up are still handed over.
            if (Available() > 0) return InputWait::Received;
            MarkLost();
            lostReported_.store(true);
            return InputWait::LineLost;
        }
        if (events & POLLIN) return InputWait::Received;
    }
    return InputWait::TimedOut;
}

}  // namespace platform
