/*
 * Opens a pseudo-terminal pair and counts what a background thread reads from the master, until
 * the destructor stops and joins that thread before closing the descriptors.
 */
#include "bench/support/DrainedLine.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "link/ComLink.h"

namespace bench {

DrainedLine::DrainedLine() {
    char name[128] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
        path_ = name;
        reader_ = std::thread([this] { Drain(); });
    }
}

DrainedLine::~DrainedLine() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

bool DrainedLine::OpenPort() const { return !path_.empty() && g_ComLink.OpenPort(path_) == 1; }

void DrainedLine::Drain() {
    char buffer[4096];
    while (!stop_) {
        pollfd pfd{master_, POLLIN, 0};
        // The 20 ms time-out lets the loop notice stop_ on a silent line, so the join ends.
        if (::poll(&pfd, 1, 20) <= 0) continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n < 0) break;
        received_ += static_cast<size_t>(n);
    }
}

}  // namespace bench
