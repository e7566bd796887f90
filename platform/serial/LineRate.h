// Rate setting through termios2, kept apart because <asm/termbits.h> cannot
// share a translation unit with <termios.h>. Plain ints only in here.
#pragma once

#include <optional>

namespace platform::detail {

// Sets input and output rate; standard rates by their code, the others
// (14400, 56000) as an arbitrary rate (BOTHER).
bool ApplyLineRate(int fd, unsigned rate);
std::optional<unsigned> QueryLineRate(int fd);

}  // namespace platform::detail
