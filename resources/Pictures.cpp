/*
 * Finds compiled-in images by resource number with a linear search of two constant tables, one for
 * pictures and one for cursors. Picture and Cursor hand out views of the stored bytes, while
 * PictureBytes goes through Picture and copies them.
 */
#include "resources/Pictures.h"

#include <array>

#include "resources/PictureBytes.h"
#include "resources/ResourceIds.h"

namespace resources {
namespace {

// The spans are defined in another unit, so only their addresses are constant expressions here;
// the lookup reads the span itself.
struct PictureRow {
    int id;
    const std::span<const uint8_t>* bytes;  // by address: constant-initialised
    std::string_view format;
};

// Keep the count equal to the rows: a spare row would have id 0 and a null bytes pointer, which
// Picture(0) would dereference.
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

struct CursorRow {
    int id;
    const std::span<const uint8_t>* bytes;
    int hotX, hotY;
};

constexpr std::array<CursorRow, 1> kCursors{{
    {kHandCursor, &kCursor202Png, 5, 1},  // the tip of the index finger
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

std::optional<CursorData> Cursor(int id) {
    for (const auto& row : kCursors) {
        if (row.id == id) return CursorData{{*row.bytes, "PNG"}, row.hotX, row.hotY};
    }
    return std::nullopt;
}

}  // namespace resources
