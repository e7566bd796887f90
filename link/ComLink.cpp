/*
 * Runs the serial port for two threads: the watch thread waits and reads, and senders write. One
 * non-recursive mutex, mu_, covers open, close, read, write, rate and drain, so a method that
 * takes it must not call another that does. Opening resumes the watch thread; closing parks it
 * first and only then takes the mutex.
 */
#include "link/ComLink.h"

#include <algorithm>

#include "platform/ui/Ui.h"

platform::SerialPort g_SerialPort;
std::atomic<int> g_PortOpen{0};
platform::WorkerThread g_SerialWatchThread;

int ComLink::ListSerialPorts(std::vector<std::string>& ports) const {
    for (auto& name : platform::ListSerialPorts(PortDirectory())) ports.push_back(std::move(name));
    return static_cast<int>(ports.size());
}

std::string ComLink::PortPath(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) return std::string(name);
    return PortDirectory() + "/" + std::string(name);
}

int ComLink::OpenPort(std::string_view name) {
    // Callers close the port before a new open; should one not, the old
    // port is closed the proper way, with the watch thread paused.
    if (g_SerialPort.IsOpen()) ClosePort();
    bool opened = false;
    if (!name.empty()) {
        // Built before the lock, since PortPath reads the directory under the same mutex and would
        // deadlock inside it. An empty name skips the open and ends in the failure message.
        const std::string path = PortPath(name);
        std::lock_guard lock(mu_);
        opened = g_SerialPort.Open(path);
    }
    if (!opened) {
        ui::MessageBox("串口打开失败！", {}, ui::MB_OK);
        return 0;
    }
    g_PortOpen = 1;
    g_SerialWatchThread.Resume();
    return 1;
}

// Asks for the pause first and then pumps, so a worker blocked on a message box can still finish
// and park. Finished() covers a thread that has ended and would never park.
void ComLink::PauseServing(platform::WorkerThread& worker) {
    worker.RequestPause();
    ui::WaitPumping([&worker] { return worker.Parked() || worker.Finished(); });
    worker.Pause();
}

void ComLink::PauseWatch() { PauseServing(g_SerialWatchThread); }

void ComLink::ClosePort() {
    // Paused first, so that it no longer waits on or writes to the port.
    PauseWatch();
    // Taken only after the pause: the watch thread may need mu_ to finish a read or write before
    // it can park.
    std::lock_guard lock(mu_);
    g_SerialPort.Close();
}

int ComLink::WritePort(std::span<const uint8_t> bytes) {
    std::lock_guard lock(mu_);
    if (!g_SerialPort.IsOpen() || bytes.empty()) return 0;
    const size_t written = g_SerialPort.Write(bytes, writeTimeoutMs_);
    // A partial write counts as failure: 6 of 8 bytes gives 0, though those 6 were handed over.
    return written == bytes.size() ? static_cast<int>(written) : 0;
}

int ComLink::WritePortSecondary(std::span<const uint8_t> bytes) { return WritePort(bytes); }

int ComLink::ReadPort(std::span<uint8_t> buffer) {
    std::lock_guard lock(mu_);
    if (!g_SerialPort.IsOpen()) return 0;
    const size_t n = g_SerialPort.Read(buffer.first(std::min(buffer.size(), kMaxRead)));
    bytesRead_ += n;
    return static_cast<int>(n);
}

int ComLink::SetBaudRate(unsigned rate) {
    std::lock_guard lock(mu_);
    return g_SerialPort.SetBaudRate(rate, writeTimeoutMs_) ? 1 : 0;
}

bool ComLink::ClearTransmit() {
    std::lock_guard lock(mu_);
    return g_SerialPort.Drain(writeTimeoutMs_);
}

// Waits without mu_, so that senders can write meanwhile; ClosePort's pause keeps the port from
// closing under the wait.
platform::InputWait ComLink::WaitForReceived(int timeoutMs) {
    return g_SerialPort.WaitForInput(g_SerialWatchThread.WakeFd(), timeoutMs);
}

void ComLink::SetPortDirectory(std::string directory) {
    std::lock_guard lock(mu_);
    directory_ = std::move(directory);
}

std::string ComLink::PortDirectory() const {
    std::lock_guard lock(mu_);
    return directory_;
}

void ComLink::SetWriteTimeout(int ms) {
    std::lock_guard lock(mu_);
    writeTimeoutMs_ = ms;
}
