// UDP sockets on IPv4: open, bind, broadcast, send to, receive with a
// time-out, close. The network link of the controller speaks through them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// An IPv4 address and port, both in host order.
struct UdpEndpoint {
    uint32_t address = 0;
    uint16_t port = 0;
    bool operator==(const UdpEndpoint&) const = default;
};

// "a.b.c.d" to an address; nothing for any other text.
std::optional<uint32_t> ParseIpv4(std::string_view text);
// The dotted text of an address.
std::string Ipv4Text(uint32_t address);

inline constexpr uint32_t kAnyAddress = 0;                // 0.0.0.0
inline constexpr uint32_t kLoopbackAddress = 0x7F000001;  // 127.0.0.1

enum class DatagramWait {
    Received,  // a datagram is in the buffer
    Woken,     // the wake descriptor was signalled (and has been consumed)
    TimedOut,
    Failed,  // no socket, or the socket reported an error
};

struct Datagram {
    DatagramWait result = DatagramWait::TimedOut;
    size_t size = 0;   // the bytes received, at most the buffer's size
    bool cut = false;  // the datagram was longer than the buffer
    UdpEndpoint sender;
};

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Opens a new socket; an open one is closed first. False on failure.
    bool Open();
    void Close();
    bool IsOpen() const { return fd_.load() >= 0; }

    // Binds to the port on the address (kAnyAddress: every local address);
    // port 0 lets the system choose a free one (LocalPort tells which).
    // Another socket may bind the same port, as on the controller's side.
    bool Bind(uint32_t address, uint16_t port);
    std::optional<uint16_t> LocalPort() const;
    bool EnableBroadcast();

    // Sends the bytes as one datagram: the count sent, or 0 on failure.
    size_t SendTo(const UdpEndpoint& to, std::span<const uint8_t> bytes);

    // Waits until a datagram arrives, wakeFd (an eventfd; -1 for none) is
    // signalled, or timeoutMs passes (-1: no limit), and receives at most
    // buffer.size() bytes of it. Never reads past the bytes received.
    Datagram Receive(std::span<uint8_t> buffer, int wakeFd, int timeoutMs);

    int Fd() const { return fd_.load(); }

private:
    std::atomic<int> fd_{-1};
};

}  // namespace platform
