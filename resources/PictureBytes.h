// The bytes of the picture files under resources/pictures/, compiled in by the
// build (see CMakeLists.txt).
#pragma once

#include <cstdint>
#include <span>

namespace resources {

extern const std::span<const uint8_t> kIcon128Png;  // pictures/icon128.png
// Drawn by pictures/make_climate_pictures.py.
extern const std::span<const uint8_t> kFan147Gif;  // two frames
extern const std::span<const uint8_t> kFan148Png;
extern const std::span<const uint8_t> kSheet196Png;
extern const std::span<const uint8_t> kSheet203Png;
extern const std::span<const uint8_t> kSheet204Png;
extern const std::span<const uint8_t> kSheet205Png;
extern const std::span<const uint8_t> kSheet206Png;
extern const std::span<const uint8_t> kSheet211Png;
extern const std::span<const uint8_t> kSheet212Png;
extern const std::span<const uint8_t> kIcon200Png;
extern const std::span<const uint8_t> kIcon201Png;
// Drawn by pictures/make_icon230.py.
extern const std::span<const uint8_t> kIcon230Png;
// Drawn by pictures/make_cursor202.py.
extern const std::span<const uint8_t> kCursor202Png;

}  // namespace resources
