// Runs of like controls: their ids read off a table of rows, and the numbers
// a combo or list of them offers.
//
// A page keeps a run of like controls (a column of sliders with their combos,
// the channels of a fixture page) as one table of rows, one row per control
// group. The id arrays its message map and handlers walk are read off that
// table in its order, at compile time, so no id is written twice.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/ui/Dialog.h"

namespace ui {

// One id of each row of a table, in the table's order.
template <class Row, size_t N>
constexpr std::array<int, N> IdsOf(const std::array<Row, N>& rows, int Row::*member) {
    std::array<int, N> ids{};
    for (size_t i = 0; i < N; ++i) ids[i] = rows[i].*member;
    return ids;
}

// The ids of `a`, then those of `b`.
template <size_t A, size_t B>
constexpr std::array<int, A + B> Concat(const std::array<int, A>& a, const std::array<int, B>& b) {
    std::array<int, A + B> ids{};
    for (size_t i = 0; i < A; ++i) ids[i] = a[i];
    for (size_t i = 0; i < B; ++i) ids[A + i] = b[i];
    return ids;
}

// Appends the items "first", "first + step", ... up to "last" to a combo or
// list box.
inline void FillNumbers(Control combo, int first, int last, int step = 1) {
    for (int n = first; n <= last; n += step) combo.AddString(std::to_string(n));
}

}  // namespace ui
