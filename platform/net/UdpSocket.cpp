/*
 * Sends and receives IPv4 datagrams over one non-blocking socket whose descriptor sits in an
 * atomic, with -1 meaning closed. Each operation loads that descriptor once and works on its copy.
 * Callers open first, then bind or enable broadcast as needed, then send and receive. Addresses
 * and ports stay in host byte order on the caller's side and are swapped only at the system calls.
 * Receiving waits on the socket and an optional wake descriptor together, so another thread can
 * end the wait early.
 */
#include "platform/net/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace platform {

namespace {

sockaddr_in ToSockaddr(const UdpEndpoint& endpoint) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(endpoint.address);
    a.sin_port = htons(endpoint.port);
    return a;
}

// Builds the outcomes that carry no datagram; only the result is set here.
Datagram Only(DatagramWait result) {
    Datagram d;
    d.result = result;
    return d;
}

}  // namespace

std::optional<uint32_t> ParseIpv4(std::string_view text) {
    // inet_pton takes exactly four decimal parts, no leading or trailing text.
    if (text.empty() || text.size() > 15) return std::nullopt;
    const std::string copy(text);
    in_addr a{};
    if (::inet_pton(AF_INET, copy.c_str(), &a) != 1) return std::nullopt;
    return ntohl(a.s_addr);
}

std::string Ipv4Text(uint32_t address) {
    in_addr a{};
    a.s_addr = htonl(address);
    std::array<char, INET_ADDRSTRLEN> text{};
    if (::inet_ntop(AF_INET, &a, text.data(), text.size()) == nullptr) return {};
    return text.data();
}

UdpSocket::~UdpSocket() { Close(); }

bool UdpSocket::Open() {
    // Reopening drops the previous socket, and with it its binding and options.
    Close();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    fd_.store(fd);
    return true;
}

void UdpSocket::Close() {
    // The exchange gives the descriptor to exactly one caller, so two concurrent closes cannot
    // close the same number twice.
    const int fd = fd_.exchange(-1);
    if (fd >= 0) ::close(fd);
}

bool UdpSocket::Bind(uint32_t address, uint16_t port) {
    const int fd = fd_.load();
    if (fd < 0) return false;
    // Has to be set before the bind to affect it.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in a = ToSockaddr({address, port});
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
}

// After a bind to port 0 this gives the port the system picked.
std::optional<uint16_t> UdpSocket::LocalPort() const {
    const int fd = fd_.load();
    if (fd < 0) return std::nullopt;
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return std::nullopt;
    return ntohs(a.sin_port);
}

bool UdpSocket::EnableBroadcast() {
    const int fd = fd_.load();
    if (fd < 0) return false;
    const int on = 1;
    return ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

// Returns 0 when closed or on failure, and also for an empty datagram that was sent.
size_t UdpSocket::SendTo(const UdpEndpoint& to, std::span<const uint8_t> bytes) {
    const int fd = fd_.load();
    if (fd < 0) return 0;
    const sockaddr_in a = ToSockaddr(to);
    ssize_t n;
    do {
        n = ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? 0 : static_cast<size_t>(n);
}

Datagram UdpSocket::Receive(std::span<uint8_t> buffer, int wakeFd, int timeoutMs) {
    const int fd = fd_.load();
    std::array<pollfd, 2> fds{};
    nfds_t count = 0;
    int socketIndex = -1;
    int wakeIndex = -1;
    // With the socket closed, a valid wake descriptor is still waited on; each index records where
    // its entry landed, or -1.
    if (fd >= 0) {
        socketIndex = static_cast<int>(count);
        fds[count++] = pollfd{fd, POLLIN, 0};
    }
    if (wakeFd >= 0) {
        wakeIndex = static_cast<int>(count);
        fds[count++] = pollfd{wakeFd, POLLIN, 0};
    }
    if (count == 0) return Only(DatagramWait::Failed);

    const int rc = ::poll(fds.data(), count, timeoutMs);
    // A signal that interrupts the wait counts as a timeout, so the call may return before
    // timeoutMs has passed.
    if (rc == 0 || (rc < 0 && errno == EINTR)) return Only(DatagramWait::TimedOut);
    if (rc < 0) return Only(DatagramWait::Failed);

    // The wake is checked first: if a datagram is ready too, it stays queued for the next call.
    // The read consumes the wake, which would otherwise end the next wait at once.
    if (wakeIndex >= 0 && (fds[wakeIndex].revents & POLLIN)) {
        uint64_t value = 0;
        [[maybe_unused]] const ssize_t n = ::read(wakeFd, &value, sizeof value);
        return Only(DatagramWait::Woken);
    }
    // Reached when the wake descriptor alone was polled and reported something other than readable
    // data, such as a hang-up.
    if (socketIndex < 0) return Only(DatagramWait::Failed);
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // MSG_TRUNC: the datagram's whole length, so a cut one is known as such.
    const ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) {
        // Poll can report a socket ready and the read still find nothing, for instance after a
        // datagram with a bad checksum is discarded.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return Only(DatagramWait::TimedOut);
        return Only(DatagramWait::Failed);
    }
    const size_t whole = static_cast<size_t>(n);
    // A 600-byte datagram read into a 512-byte buffer gives size 512 and cut true; the remaining
    // 88 bytes are lost.
    return {.result = DatagramWait::Received,
            .size = std::min(whole, buffer.size()),
            .cut = whole > buffer.size(),
            .sender = {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)}};
}

}  // namespace platform
