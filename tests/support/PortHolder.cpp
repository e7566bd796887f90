/*
 * Forks a child that locks the device, with two pipes keeping both processes in step. The child
 * reports its result as one byte on `ready`, then blocks on `release` until the parent closes its
 * end.
 */
#include "tests/support/PortHolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fake {

PortHolder::PortHolder(const std::string& path) {
    int ready[2];
    int release[2];
    if (::pipe2(ready, O_CLOEXEC) < 0) return;
    if (::pipe2(release, O_CLOEXEC) < 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    child_ = ::fork();
    if (child_ == 0) {
        // Only async-signal-safe calls between fork and _exit.
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        char ok = 0;
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::ioctl(fd, TIOCEXCL) == 0) ok = 1;
        [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
        char byte;
        n = ::read(release[0], &byte, 1);  // returns when the parent closes its end
        // The exclusive flag belongs to the terminal, so it could outlast this descriptor.
        if (fd >= 0) ::ioctl(fd, TIOCNXCL);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char ok = 0;
    // If the child dies before writing, the read returns 0 and `holding_` stays false.
    if (child_ > 0 && ::read(ready[0], &ok, 1) == 1) holding_ = ok == 1;
    ::close(ready[0]);
}

PortHolder::~PortHolder() { Release(); }

void PortHolder::Release() {
    // Closing must precede waitpid, or the child would never end. The resets make a second call
    // harmless.
    if (release_ >= 0) {
        ::close(release_);
        release_ = -1;
    }
    if (child_ > 0) {
        int status = 0;
        ::waitpid(child_, &status, 0);
        child_ = -1;
    }
    holding_ = false;
}

}  // namespace fake
