// The serial link to the controller: port list, open, write, read, rate,
// close. It neither frames nor checks bytes; the send path and the reply
// dispatcher do that.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/UdpSocket.h"
#include "platform/serial/SerialPort.h"
#include "platform/thread/WorkerThread.h"

// Where the network link finds and reaches the controllers. The defaults are
// the system's; tests use the loopback and ports the system chooses (0).
struct NetworkPorts {
    uint32_t broadcastAddress = 0xFFFFFFFF;  // 255.255.255.255
    uint16_t devicePort = 8089;              // where a controller listens
    uint16_t discoveryPort = 8090;           // where its discovery answers come
    uint16_t receivePort = 8091;             // where its replies come
};

class ComLink {
public:
    static constexpr size_t kMaxRead = 1024;
    static constexpr int kDefaultWriteTimeoutMs = 1000;

    ComLink() = default;
    virtual ~ComLink() = default;
    ComLink(const ComLink&) = delete;
    ComLink& operator=(const ComLink&) = delete;

    // Appends the names of the serial ports in the port directory; returns
    // the number of names in `ports` afterwards.
    int ListSerialPorts(std::vector<std::string>& ports) const;
    // Opens the named port at 9600 baud, 8N1, purges both queues and resumes
    // the serial watch thread: 1. On failure shows "串口打开失败！" and
    // returns 0, and the port stays closed.
    int OpenPort(std::string_view name);
    // Pauses the serial watch thread: nothing is received or dispatched, and
    // no time-out runs, until the port is opened again. The GUI thread keeps
    // serving the thread (a message box it raised) until it has parked.
    void PauseWatch();
    // Pauses the serial watch thread, then closes the port.
    void ClosePort();
    // Hands the whole frame to the port in one piece, never interleaved with
    // another write: the count written, or 0 (no port, failure, time-out).
    int WritePort(std::span<const uint8_t> bytes);
    // The same as WritePort; kept for the callers that name it.
    int WritePortSecondary(std::span<const uint8_t> bytes);
    // Reads what has arrived, at most 1024 bytes and at most buffer.size();
    // 0 at once when nothing is there or no port is open.
    int ReadPort(std::span<uint8_t> buffer);
    // The bytes ReadPort has returned so far, for any thread to look at.
    uint64_t BytesRead() const { return bytesRead_; }
    // Drains (at most the write time-out), then sets the rate: 1, or 0 when
    // the rate is not one of the link's or the driver refused it.
    int SetBaudRate(unsigned rate);
    // The "clear" that senders do after a write: it waits until the bytes
    // are out, at most the write time-out, and never discards any. False
    // when they are not out by then or no port is open (g_SerialPort's
    // LastError says which); senders may ignore it.
    bool ClearTransmit();

    // Waits for received bytes on behalf of the serial watch thread; a
    // Pause or Stop of that thread ends the wait (Woken).
    platform::InputWait WaitForReceived(int timeoutMs);

    // --- the network link ---------------------------------------------------
    void SetNetworkPorts(const NetworkPorts& ports);
    NetworkPorts GetNetworkPorts() const;
    // Sends the discovery frame ("link" and six zero bytes) as a broadcast to
    // the device port from a socket of its own, then resumes the discovery
    // thread. False when the frame could not go out (the thread runs all the
    // same: an answer may still come to an earlier one).
    bool BroadcastDiscovery();
    // The discovery socket bound to the discovery port, the receive socket
    // bound to the receive port, and the (unbound) send socket, on every
    // local address. False when one of them failed; the others stay open.
    bool OpenNetworkSockets();
    // Closes the serial port, stops both network threads at the top of a
    // pass (the GUI thread serving a box the receive thread raised) and
    // closes the send, discovery and receive sockets.
    void CloseNetwork();
    // The controller's address on the network (its device port), taken from
    // a discovery answer or the device list; 0 before any.
    void SetDeviceAddress(uint32_t address);
    platform::UdpEndpoint DeviceAddress() const;

    // Where ports are listed and bare names are looked up (/dev).
    void SetPortDirectory(std::string directory);
    std::string PortDirectory() const;
    // The device path for a port name. Windows reaches ports past COM9 only
    // through the device namespace, so a five-character name such as COM12
    // got the "\\.\" prefix and every other name went unchanged. Here every
    // listed name is an entry of the port directory, so the rule becomes:
    // a bare name (no '/') is looked up in the port directory, whatever its
    // length; a name with a '/' is a path and is used unchanged.
    std::string PortPath(std::string_view name) const;
    // How long a write waits for room and a drain for the line to empty.
    void SetWriteTimeout(int ms);

private:
    // Pauses a thread that may be waiting for a message box it raised: the
    // GUI thread keeps serving it until it has parked.
    static void PauseServing(platform::WorkerThread& worker);

    mutable std::mutex mu_;  // one write, rate change, open or close at a time
    std::atomic<uint64_t> bytesRead_{0};
    std::string directory_ = "/dev";
    int writeTimeoutMs_ = kDefaultWriteTimeoutMs;
    mutable std::mutex netMu_;  // the ports and the device address
    NetworkPorts ports_;
    uint32_t deviceAddress_ = 0;
};

// The port the link uses; closed before the first open and after a failed one.
extern platform::SerialPort g_SerialPort;
// 1 after a successful ComLink::OpenPort; the disconnect clears it.
extern std::atomic<int> g_PortOpen;
// Created suspended by the main window; ComLink::OpenPort resumes it and
// ComLink::ClosePort pauses it before the port closes.
extern platform::WorkerThread g_SerialWatchThread;
// The threads of the network link (replies/NetworkThreads.h), created
// suspended by the main window: the discovery broadcast resumes the first;
// nothing in the program resumes the receive thread. CloseNetwork pauses
// both. Defined with the other global objects, after the start-up objects.
extern platform::WorkerThread g_DiscoveryThread;
extern platform::WorkerThread g_UdpReceiveThread;
// The sockets of the network link; closed until a network connect.
extern platform::UdpSocket g_DiscoverySocket;
extern platform::UdpSocket g_ReceiveSocket;
extern platform::UdpSocket g_SendSocket;

// Link state shared by the main window, the reply dispatcher and the serial
// watch thread; the main window's constructor gives each its start value.
// Atomic, because the user-interface thread and the watch thread both read
// and write them. The transfers' state is in link/TransferState.h. Defined
// with the other global objects (app/Globals.cpp).
extern std::atomic<int> g_Connected;          // a controller has answered the connect frame
extern std::atomic<int> g_AirconStatusShown;  // an air-conditioner status has been shown
// 1 while the link runs over the network instead of the serial port. No
// control enters network mode; the serial connect clears it.
extern std::atomic<int> g_NetworkMode;
// What a controller answers to the discovery broadcast ("Kovra&"), and the
// address text of the device that answered last. Defined with the other
// global objects, in start-up order.
extern std::string g_DiscoveryTag;
extern std::string g_DeviceIpText;

// Defined with the other global objects, in start-up order.
extern ComLink g_ComLink;
