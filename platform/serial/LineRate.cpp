/*
 * Changes or reads a terminal's rate through its termios2 settings, using one ioctl wrapper that
 * repeats interrupted calls; the descriptor stays the caller's.
 */
#include "platform/serial/LineRate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>
#include <array>
#include <cerrno>
#include <utility>

namespace platform::detail {

namespace {

constexpr std::array<std::pair<unsigned, unsigned>, 5> kStandardRates{{
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {115200, B115200},
}};

int Ioctl(int fd, unsigned long request, termios2* tio) {
    int rc;
    do {
        rc = ::ioctl(fd, request, tio);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

}  // namespace

bool ApplyLineRate(int fd, unsigned rate) {
    termios2 tio{};
    // Starting from the current settings keeps raw mode and the other flags through the
    // write-back.
    if (Ioctl(fd, TCGETS2, &tio) < 0) return false;
    // A rate of 9600 ends up as B9600; 14400 matches no entry, so BOTHER stays and the kernel
    // takes the number from c_ospeed.
    unsigned code = BOTHER;
    for (const auto& [value, standard] : kStandardRates) {
        if (value == rate) code = standard;
    }
    // The input rate follows the output rate when its own bits are clear.
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= code;
    tio.c_ispeed = rate;
    tio.c_ospeed = rate;
    return Ioctl(fd, TCSETS2, &tio) == 0;
}

std::optional<unsigned> QueryLineRate(int fd) {
    termios2 tio{};
    if (Ioctl(fd, TCGETS2, &tio) < 0) return std::nullopt;
    return tio.c_ospeed;
}

}  // namespace platform::detail
