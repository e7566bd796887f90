#include "resources/Pictures.h"

#include <array>

#include "resources/PictureBytes.h"
#include "resources/ResourceIds.h"

namespace resources {
namespace {

struct PictureRow {
    int id;
    const std::span<const uint8_t>* bytes;  // by address: constant-initialised
    std::string_view format;
};

constexpr std::array<PictureRow, 1> kPictures{{
    {kMainIcon, &kIcon128Png, "PNG"},
}};

}  // namespace

std::optional<PictureData> Picture(int id) {
    for (const auto& row : kPictures) {
        if (row.id == id) return PictureData{*row.bytes, row.format};
    }
    return std::nullopt;
}

}  // namespace resources
