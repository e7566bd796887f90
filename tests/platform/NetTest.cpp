/*
 * Checks UDP sockets over the loopback and the conversion between IPv4 text and numbers. The
 * exchange tests bind two sockets on this machine, send from one to the other's endpoint and
 * compare the bytes, size, cut mark and sender that come back. The wait test uses a single socket
 * to which nothing is sent, so each result comes from the time limit, the wake descriptor or the
 * closed socket.
 */
#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/UdpSocket.h"

using platform::DatagramWait;
using platform::UdpEndpoint;
using platform::UdpSocket;

namespace {

// A datagram that arrives ends the wait early, so only a failing run lasts this many milliseconds.
constexpr int kGenerousMs = 10000;

// A socket bound to a free port on the loopback.
struct BoundSocket {
    UdpSocket socket;
    uint16_t port = 0;
    BoundSocket() {
        EXPECT_TRUE(socket.Open());
        EXPECT_TRUE(socket.Bind(platform::kLoopbackAddress, 0));
        // Binding to port 0 lets the system choose, so the number is known only after the bind. A
        // failed lookup becomes 0 and trips the next check.
        port = socket.LocalPort().value_or(0);
        EXPECT_NE(port, 0);
    }
    UdpEndpoint Endpoint() const { return {platform::kLoopbackAddress, port}; }
};

TEST(UdpSocketTest, DatagramArrivesWholeWithItsSender) {
    BoundSocket a, b;
    const std::vector<uint8_t> bytes{0x6C, 0x69, 0x6E, 0x6B, 0x00, 0x00, 0xFA, 0x08};
    ASSERT_EQ(a.socket.SendTo(b.Endpoint(), bytes), bytes.size());

    std::array<uint8_t, 64> buffer{};
    const platform::Datagram d = b.socket.Receive(buffer, -1, kGenerousMs);
    ASSERT_EQ(d.result, DatagramWait::Received);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(d.size)), bytes);
    EXPECT_FALSE(d.cut);
    EXPECT_EQ(d.sender, a.Endpoint());
}

TEST(UdpSocketTest, LongDatagramFillsOnlyTheBuffer) {
    BoundSocket a, b;
    const std::vector<uint8_t> bytes(1500, 0x41);
    ASSERT_EQ(a.socket.SendTo(b.Endpoint(), bytes), bytes.size());

    // The bytes past the buffer's end stay untouched.
    std::array<uint8_t, 1024 + 16> storage{};
    // Of 1500 bytes sent, 1024 fit the span and 476 are dropped; the last 16 of the 1040 stored
    // bytes serve as a guard area.
    const platform::Datagram d = b.socket.Receive(std::span(storage).first(1024), -1, kGenerousMs);
    ASSERT_EQ(d.result, DatagramWait::Received);
    EXPECT_EQ(d.size, 1024u);
    EXPECT_TRUE(d.cut);
    for (size_t i = 1024; i < storage.size(); ++i) ASSERT_EQ(storage[i], 0) << i;
}

TEST(UdpSocketTest, WaitEndsOnWakeTimeOutOrNoSocket) {
    BoundSocket s;
    std::array<uint8_t, 16> buffer{};

    EXPECT_EQ(s.socket.Receive(buffer, -1, 0).result, DatagramWait::TimedOut);

    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(wake, 0);
    const uint64_t one = 1;
    // An eventfd takes an 8-byte count and stays readable until that count is read.
    ASSERT_EQ(::write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    // No limit on the wait: only the wake can end it.
    EXPECT_EQ(s.socket.Receive(buffer, wake, -1).result, DatagramWait::Woken);
    // The wake was consumed.
    EXPECT_EQ(s.socket.Receive(buffer, wake, 0).result, DatagramWait::TimedOut);

    s.socket.Close();
    EXPECT_FALSE(s.socket.IsOpen());
    // Without a limit or a wake descriptor, this returns only because a closed socket fails at
    // once.
    EXPECT_EQ(s.socket.Receive(buffer, -1, -1).result, DatagramWait::Failed);
    EXPECT_EQ(s.socket.SendTo({platform::kLoopbackAddress, 9}, buffer), 0u);
    EXPECT_FALSE(s.socket.Bind(platform::kAnyAddress, 0));
    EXPECT_FALSE(s.socket.EnableBroadcast());
    ::close(wake);
}

TEST(UdpSocketTest, BroadcastCanBeAllowed) {
    UdpSocket s;
    ASSERT_TRUE(s.Open());
    EXPECT_TRUE(s.EnableBroadcast());
}

TEST(Ipv4Test, TextAndAddress) {
    struct Case {
        const char* text;
        std::optional<uint32_t> address;
    };
    const Case cases[] = {
        {"127.0.0.1", 0x7F000001},
        {"255.255.255.255", 0xFFFFFFFF},
        {"192.168.1.20", 0xC0A80114},
        {"0.0.0.0", 0},
        {"", std::nullopt},
        {"256.1.1.1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3.4567890123", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ParseIpv4(c.text), c.address) << c.text;
        if (c.address) {
            EXPECT_EQ(platform::Ipv4Text(*c.address), c.text);
        }
    }
}

}  // namespace
