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

constexpr std::array<PictureRow, 13> kPictures{{
    {kMainIcon, &kIcon128Png, "PNG"},
    {kRunningFanPicture, &kFan147Gif, "GIF"},
    {kStillFanPicture, &kFan148Png, "PNG"},
    {kSheet196, &kSheet196Png, "PNG"},
    {kSheet203, &kSheet203Png, "PNG"},
    {kSheet204, &kSheet204Png, "PNG"},
    {kSheet205, &kSheet205Png, "PNG"},
    {kSheet206, &kSheet206Png, "PNG"},
    {kSheet211, &kSheet211Png, "PNG"},
    {kSheet212, &kSheet212Png, "PNG"},
    {kNextPageIcon, &kIcon200Png, "PNG"},
    {kPreviousPageIcon, &kIcon201Png, "PNG"},
    {kFixtureIcon, &kIcon230Png, "PNG"},
}};

}  // namespace

std::optional<PictureData> Picture(int id) {
    for (const auto& row : kPictures) {
        if (row.id == id) return PictureData{*row.bytes, row.format};
    }
    return std::nullopt;
}

std::vector<uint8_t> PictureBytes(int id) {
    const auto picture = Picture(id);
    if (!picture) return {};
    return std::vector<uint8_t>(picture->bytes.begin(), picture->bytes.end());
}

}  // namespace resources
