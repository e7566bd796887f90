// The network half of the link: the discovery broadcast, the three sockets
// and their close.
#include <array>
#include <cstdint>

#include "link/ComLink.h"

platform::UdpSocket g_DiscoverySocket;
platform::UdpSocket g_ReceiveSocket;
platform::UdpSocket g_SendSocket;

namespace {

// "link" and six zero bytes.
constexpr std::array<uint8_t, 10> kDiscoveryFrame{0x6C, 0x69, 0x6E, 0x6B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

}  // namespace

// Sockets already bound keep their ports, as OpenNetworkSockets reads these only when it runs;
// DeviceAddress uses the new device port from its next call.
void ComLink::SetNetworkPorts(const NetworkPorts& ports) {
    std::lock_guard lock(netMu_);
    ports_ = ports;
}

NetworkPorts ComLink::GetNetworkPorts() const {
    std::lock_guard lock(netMu_);
    return ports_;
}

void ComLink::SetDeviceAddress(uint32_t address) {
    std::lock_guard lock(netMu_);
    deviceAddress_ = address;
}

// Address and port are read under one lock, so the pair is never half updated.
platform::UdpEndpoint ComLink::DeviceAddress() const {
    std::lock_guard lock(netMu_);
    return {deviceAddress_, ports_.devicePort};
}

bool ComLink::BroadcastDiscovery() {
    // Works on a copy, so netMu_ is not held during the socket calls.
    const NetworkPorts ports = GetNetworkPorts();
    bool sent = false;
    {
        platform::UdpSocket broadcast;
        if (broadcast.Open() && broadcast.EnableBroadcast()) {
            // Counts as sent only when all ten bytes went out.
            sent =
                broadcast.SendTo({ports.broadcastAddress, ports.devicePort}, kDiscoveryFrame) == kDiscoveryFrame.size();
        }
    }
    // Resumed even when the broadcast failed; the result reports only the sending.
    g_DiscoveryThread.Resume();
    return sent;
}

bool ComLink::OpenNetworkSockets() {
    const NetworkPorts ports = GetNetworkPorts();
    // The three sockets are tried independently: a failure here does not keep the next ones from
    // opening, and those that opened stay open when the result is false, until CloseNetwork.
    const bool discovery =
        g_DiscoverySocket.Open() && g_DiscoverySocket.Bind(platform::kAnyAddress, ports.discoveryPort);
    const bool receive = g_ReceiveSocket.Open() && g_ReceiveSocket.Bind(platform::kAnyAddress, ports.receivePort);
    // Not bound to a port of its own; the system picks one at the first send.
    const bool send = g_SendSocket.Open();
    return discovery && receive && send;
}

void ComLink::CloseNetwork() {
    ClosePort();
    // Neither thread waits on a socket any more when it closes.
    PauseServing(g_UdpReceiveThread);
    PauseServing(g_DiscoveryThread);
    g_SendSocket.Close();
    g_DiscoverySocket.Close();
    g_ReceiveSocket.Close();
}
