// Another process that holds a port: a child opens the device and takes its
// lock, as a second program on the same adapter would.
#pragma once

#include <sys/types.h>
#include <string>

namespace fake {

class PortHolder {
public:
    explicit PortHolder(const std::string& path);  // returns once the child holds it
    ~PortHolder();                                 // the child lets go and ends
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    bool Holding() const { return holding_; }
    void Release();

private:
    pid_t child_ = -1;
    int release_ = -1;  // the child ends when this pipe closes
    bool holding_ = false;
};

}  // namespace fake
