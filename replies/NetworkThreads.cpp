#include "replies/NetworkThreads.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "link/ComLink.h"
#include "link/Protocol.h"
#include "presenters/LightFunction.h"
#include "replies/ReplyDispatcher.h"
#include "replies/SerialWatchThread.h"

namespace {

// The network connect probe (CMD_CONNECT, its sum in the last byte).
constexpr std::array<uint8_t, 8> kNetworkProbe{FRAME_COMMAND, 0x08, CMD_CONNECT, 0x00, 0x00, 0x00, 0x00, 0xCB};

// Where a controller's answer carries its tag.
constexpr size_t kTagPosition = 24;
// The answer's text is first cut behind the first "&" from here on.
constexpr size_t kFirstCutFrom = 30;

// Keeps the text up to and with the first "&" at or after `from`; a text
// without one stays whole.
void CutBehindAmpersand(std::string& text, size_t from) {
    const size_t at = text.find('&', from);
    if (at != std::string::npos) text.resize(at + 1);
}

// Whether `sender` is the device chosen in the device list; any sender is
// while none is chosen (a list entry is an address the discovery thread
// wrote).
bool FromChosenDevice(const ui::Control& list, const platform::UdpEndpoint& sender) {
    const int selection = list.CurSel();
    if (selection < 0) return true;
    const std::optional<uint32_t> chosen = platform::ParseIpv4(list.ItemText(selection));
    return !chosen || *chosen == sender.address;
}

}  // namespace

void OnDiscoveryAnswer(ui::Control list, std::span<const uint8_t> answer, const platform::UdpEndpoint& sender) {
    const std::string address = platform::Ipv4Text(sender.address);
    const int index = std::clamp(g_ReplyCount.load(), 0, std::max(0, list.Count()));
    list.InsertString(index, address);
    list.SetCurSel(index);

    // The answer is text up to its first zero, and never more than arrived.
    const auto end = std::find(answer.begin(), answer.end(), uint8_t{0});
    std::string text(answer.begin(), end);
    CutBehindAmpersand(text, kFirstCutFrom);
    g_DeviceIpText = address;
    CutBehindAmpersand(text, 0);

    const platform::UdpEndpoint device{sender.address, g_ComLink.GetNetworkPorts().devicePort};
    if (text.size() >= kTagPosition && std::string_view(text).substr(kTagPosition) == g_DiscoveryTag) {
        g_SendSocket.SendTo(device, kNetworkProbe);
    }
    g_ComLink.SetDeviceAddress(sender.address);
    g_SendSocket.Open();
    g_ReplyCount += 1;
    g_LightFunction.EnableSceneButtonsAndNames();
}

void DiscoveryPass(ui::Control deviceList, int waitMs) {
    std::array<uint8_t, kDiscoveryAnswerMax> buffer{};
    const platform::Datagram d = g_DiscoverySocket.Receive(buffer, g_DiscoveryThread.WakeFd(), waitMs);
    if (d.result != platform::DatagramWait::Received) return;
    OnDiscoveryAnswer(deviceList, std::span<const uint8_t>(buffer).first(d.size), d.sender);
}

void UdpReceivePass(ui::Control deviceList, int waitMs) {
    std::array<uint8_t, kRxBufferSize> buffer{};
    const platform::Datagram d = g_ReceiveSocket.Receive(buffer, g_UdpReceiveThread.WakeFd(), waitMs);
    if (d.result != platform::DatagramWait::Received) return;
    // A datagram longer than the buffer would be routed cut off, its last
    // reply short; and only the chosen device is spoken to.
    if (d.cut || !FromChosenDevice(deviceList, d.sender)) return;
    replies::PutDatagram(std::span<const uint8_t>(buffer).first(d.size));
    replies::Dispatch();
    g_WatchLoopCount += 1;
}

void CreateNetworkThreads(ui::Control deviceList) {
    if (!g_DiscoveryThread.Created()) g_DiscoveryThread.Create([deviceList] { DiscoveryPass(deviceList); });
    if (!g_UdpReceiveThread.Created()) {
        g_UdpReceiveThread.Create([deviceList, started = false]() mutable {
            // The counters start again with the first pass after a resume.
            if (!started) {
                g_WatchLoopCount = 0;
                g_ReplyCount = 0;
                started = true;
            }
            UdpReceivePass(deviceList);
        });
    }
}
