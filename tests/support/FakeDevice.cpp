/*
 * Receives datagrams on its own thread and keeps a copy of each for the test to query. The thread
 * and the queries share the list under a mutex, and an event descriptor ends the thread's wait at
 * destruction.
 */
#include "tests/support/FakeDevice.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace fake {

FakeDevice::FakeDevice(uint32_t address) {
    socket_.Open();
    socket_.Bind(address, 0);
    port_ = socket_.LocalPort().value_or(0);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started last, because Run uses the socket and the stop descriptor at once.
    thread_ = std::thread([this] { Run(); });
}

FakeDevice::~FakeDevice() {
    const uint64_t one = 1;
    // Wakes Run. The descriptor is closed only after the join, as the thread waits on it until
    // then.
    [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
    thread_.join();
    ::close(stopFd_);
}

void FakeDevice::Run() {
    std::array<uint8_t, 4096> buffer{};
    for (;;) {
        const platform::Datagram d = socket_.Receive(buffer, stopFd_, -1);
        if (d.result == platform::DatagramWait::Woken || d.result == platform::DatagramWait::Failed) return;
        if (d.result != platform::DatagramWait::Received) continue;
        std::lock_guard lock(mu_);
        received_.emplace_back(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(d.size));
    }
}

std::vector<std::vector<uint8_t>> FakeDevice::Received() const {
    std::lock_guard lock(mu_);
    return received_;
}

bool FakeDevice::HasReceived(const std::vector<uint8_t>& datagram) const {
    std::lock_guard lock(mu_);
    return std::find(received_.begin(), received_.end(), datagram) != received_.end();
}

bool FakeDevice::Send(uint16_t port, const std::vector<uint8_t>& datagram) {
    // A partial or failed send gives false.
    return socket_.SendTo({platform::kLoopbackAddress, port}, datagram) == datagram.size();
}

}  // namespace fake
