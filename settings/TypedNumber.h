// Numbers typed into the edits of the fixture editor and the DMX test.
#pragma once

#include <optional>
#include <string_view>

namespace settings {

// Every range the edits check lies far below this; a longer number reads as
// it, so it stays over the range instead of wrapping back into it.
inline constexpr int kTypedNumberCeiling = 1'000'000;

// The number a text of decimal digits spells (an empty text is 0), at most
// kTypedNumberCeiling; nothing when the text holds any other character.
inline std::optional<int> ParseTypedNumber(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > kTypedNumberCeiling) value = kTypedNumberCeiling;
    }
    return value;
}

}  // namespace settings
