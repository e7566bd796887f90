// Lists of control ids that tests build from the dialogs' headers: one
// member of every row of a row table, and lists joined end to end.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

namespace idlists {

template <typename Row, size_t N>
std::vector<int> Column(const std::array<Row, N>& rows, int Row::*member) {
    std::vector<int> ids;
    ids.reserve(N);
    for (const Row& row : rows) ids.push_back(row.*member);
    return ids;
}

inline std::vector<int> Joined(std::initializer_list<std::span<const int>> parts) {
    std::vector<int> ids;
    for (std::span<const int> part : parts) ids.insert(ids.end(), part.begin(), part.end());
    return ids;
}

}  // namespace idlists
