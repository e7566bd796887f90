// The string table.
#pragma once

#include <string_view>

namespace resources {

// The string with this number; empty when there is none.
std::string_view LoadString(int id);

}  // namespace resources
