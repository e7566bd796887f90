// A pseudo-terminal whose master side a thread reads and throws away, so the
// tool's writes to the slave side never fill the line up.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace bench {

class DrainedLine {
public:
    DrainedLine();
    ~DrainedLine();
    DrainedLine(const DrainedLine&) = delete;
    DrainedLine& operator=(const DrainedLine&) = delete;

    // Empty when no pseudo-terminal could be had.
    const std::string& Path() const { return path_; }
    // Opens the tool's port (g_ComLink) on the line; false when there is no
    // line or the port did not open. The benchmark closes it.
    bool OpenPort() const;
    size_t Received() const { return received_.load(); }

private:
    void Drain();

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> received_{0};
    std::thread reader_;
};

}  // namespace bench
