// A serial port on termios: raw, 8N1, no flow control, held exclusively.
//
// Frames are binary, so the line is raw: a cooked tty would eat or change
// bytes. The port is held exclusively with TIOCEXCL and with an flock, since
// root passes TIOCEXCL by: a port that another process holds fails to open.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The serial devices in `directory`: ttyUSB*, ttyACM*, ttyAMA*, rfcomm*, and
// ttyS* only where a UART is present. Symbolic links with these names count
// (udev rules and virtual-port tools make them). Names only, sorted
// naturally, so ttyUSB2 comes before ttyUSB10.
//
// Nothing is opened: an open sets DTR and RTS on whatever hangs on a port.
// Whether a UART is there is read from the sysfs tree under `sysfs`, for the
// device a name leads to, found by its number (dev/char/MAJOR:MINOR). A
// serial-core port counts when its `type` is not 0: the kernel makes ports
// where nothing answered, with type 0. Where `type` is missing (a tty of
// another kind) or unreadable (older kernels let only root read it), a
// port counts when a driver other than "serial8250" holds its device; that
// platform driver holds the ports the 8250 driver makes in advance. So a
// ttyS* link to a pseudo-terminal, which has no sysfs entry, does not count,
// whatever UART its name recalls; without sysfs no ttyS* is listed.
std::vector<std::string> ListSerialPorts(const std::string& directory = "/dev", const std::string& sysfs = "/sys");
// Natural order: runs of digits compare by their value.
bool NaturalLess(std::string_view a, std::string_view b);

// The rates the link switches between: 4800, 9600, 14400, 19200, 38400,
// 56000 and 115200.
bool IsSupportedBaudRate(unsigned rate);
// The output rate set on a terminal. On the master of a pseudo-terminal it
// is the rate the program on the slave side set.
std::optional<unsigned> ReadBaudRate(int fd);

enum class SerialError {
    None,
    NotOpen,
    OpenFailed,  // no such device, no permission
    Busy,        // held by another process
    NotATerminal,
    ConfigFailed,
    UnsupportedRate,
    RateFailed,  // the driver refused the rate
    WriteTimedOut,
    LineLost,  // hang-up or read/write error: gone until the next open
};

enum class InputWait {
    Received,  // bytes are waiting
    Woken,     // the wake descriptor was signalled (and has been consumed)
    TimedOut,
    LineLost,  // reported once per open; later waits ignore the port
};

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens read/write without becoming the controlling terminal, at 9600
    // baud, and purges both queues. An open port is closed first.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_.load() >= 0; }
    // The line hung up or failed; the port stays open but does nothing.
    bool Lost() const { return lost_.load(); }
    SerialError LastError() const { return lastError_.load(); }

    // How long a drain waits for the line unless told otherwise: as long as
    // the link lets a write wait for room.
    static constexpr int kDefaultDrainMs = 1000;

    // Hands all bytes to the driver, waiting at most timeoutMs while its
    // queue is full. Returns the count handed over (all of them on success).
    // On a time-out (WriteTimedOut) after part of the bytes went to the
    // driver, the output queue is discarded, so that the next frame does not
    // go out behind the start of a broken one.
    size_t Write(std::span<const uint8_t> bytes, int timeoutMs);
    // Waits until every byte handed over has been sent, at most timeoutMs;
    // false when the line has not sent them by then (WriteTimedOut), is
    // closed or is lost. This is the only "clear" of the transmit side:
    // discarding the queue would cut frames still on their way out.
    bool Drain(int timeoutMs = kDefaultDrainMs);
    // Drains (at most drainTimeoutMs), then applies the rate. The rate is
    // applied also when the drain gives up; only a rate the port refuses
    // makes this false.
    bool SetBaudRate(unsigned rate, int drainTimeoutMs = kDefaultDrainMs);
    std::optional<unsigned> BaudRate() const;

    // Bytes received and not yet read.
    size_t Available();
    // Reads what has arrived, at most buffer.size() bytes; never waits.
    size_t Read(std::span<uint8_t> buffer);
    // Waits until bytes arrive, wakeFd (an eventfd; -1 for none) is
    // signalled, or timeoutMs passes (-1: no limit).
    InputWait WaitForInput(int wakeFd, int timeoutMs);

    int Fd() const { return fd_.load(); }

private:
    void MarkLost();
    void Fail(SerialError error) { lastError_.store(error); }

    std::atomic<int> fd_{-1};
    std::atomic<bool> lost_{false};
    std::atomic<bool> lostReported_{false};
    std::atomic<SerialError> lastError_{SerialError::None};
};

}  // namespace platform
