/*
 * Looks up a string by number in a constant table; the returned view points into a literal, so it
 * stays valid.
 */
#include "resources/Strings.h"

#include <array>
#include <utility>

#include "resources/ResourceIds.h"

namespace resources {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 1> kStrings{{
    {kAboutMenuText, "关于 Zentra智能控制器管理系统V1.30(&A)..."},
}};

}  // namespace

std::string_view LoadString(int id) {
    for (const auto& [number, text] : kStrings) {
        if (number == id) return text;
    }
    return {};
}

}  // namespace resources
