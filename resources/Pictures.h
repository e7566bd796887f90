// Picture resources (icons and images), looked up by number.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace resources {

struct PictureData {
    std::span<const uint8_t> bytes;  // the encoded image, as stored
    std::string_view format;         // "PNG"
};

// The picture with this number, or nothing when there is none.
std::optional<PictureData> Picture(int id);
// A copy of its bytes, empty when there is none (what the view loads).
std::vector<uint8_t> PictureBytes(int id);

struct CursorData {
    PictureData picture;
    int hotX = 0, hotY = 0;  // the hot spot, in the picture's pixels
};

// The cursor with this number, or nothing when there is none.
std::optional<CursorData> Cursor(int id);

}  // namespace resources
