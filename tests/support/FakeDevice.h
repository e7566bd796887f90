// A controller on the network, played on the loopback: it listens on a free
// port (the tool's device port) of its own address (127.0.0.1, or another
// loopback address for a second device), records every datagram it
// receives and sends what a test gives it.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/UdpSocket.h"

namespace fake {

class FakeDevice {
public:
    explicit FakeDevice(uint32_t address = platform::kLoopbackAddress);
    ~FakeDevice();
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    uint16_t Port() const { return port_; }
    // Every datagram received so far, in order.
    std::vector<std::vector<uint8_t>> Received() const;
    bool HasReceived(const std::vector<uint8_t>& datagram) const;
    // Sends one datagram from the device's address and port to the loopback
    // port.
    bool Send(uint16_t port, const std::vector<uint8_t>& datagram);

private:
    void Run();

    platform::UdpSocket socket_;
    uint16_t port_ = 0;
    int stopFd_ = -1;
    mutable std::mutex mu_;
    std::vector<std::vector<uint8_t>> received_;
    std::thread thread_;
};

}  // namespace fake
