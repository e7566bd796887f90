// The bytes of the picture files under resources/pictures/, compiled in by the
// build (see CMakeLists.txt).
#pragma once

#include <cstdint>
#include <span>

namespace resources {

extern const std::span<const uint8_t> kIcon128Png;  // pictures/icon128.png

}  // namespace resources
