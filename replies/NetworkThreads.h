// The two threads of the network link.
//
// The discovery thread lists every controller that answers the discovery
// broadcast in the main window's device list and probes a controller that tags its
// answer with g_DiscoveryTag. The receive thread hands each datagram that
// comes to the receive socket to the dispatcher, exactly its bytes: once a
// device is chosen in the list, only those from its address, and never one
// longer than the receive buffer. Both
// wait on their socket and on the thread's wake with a time-out, so that an
// idle network costs no processor time and a pause or stop ends the wait.
#pragma once

#include <cstdint>
#include <span>

#include "platform/net/UdpSocket.h"

class CVelmoraDlg;

// How long a pass waits for a datagram before it returns (ms).
inline constexpr int kNetworkWaitMs = 500;
// The most a discovery answer is read of.
inline constexpr size_t kDiscoveryAnswerMax = 1024;

// Creates g_DiscoveryThread and g_UdpReceiveThread suspended, each running
// its passes for `window`. Does nothing for a thread that exists already.
void CreateNetworkThreads(CVelmoraDlg& window);

// One pass of each thread: waits at most waitMs for a datagram and handles it.
void DiscoveryPass(CVelmoraDlg& window, int waitMs = kNetworkWaitMs);
void UdpReceivePass(CVelmoraDlg& window, int waitMs = kNetworkWaitMs);

// What the discovery thread does with one answer: `answer` holds only the
// bytes received.
void OnDiscoveryAnswer(CVelmoraDlg& window, std::span<const uint8_t> answer, const platform::UdpEndpoint& sender);
