// Runs of like controls: their ids read off a table of rows, the numbers a
// combo or list of them offers, and the run enabled or disabled at once.
//
// A page keeps a run of like controls (a column of sliders with their combos,
// the channels of a fixture page) as one table of rows, one row per control
// group. The id arrays its message map and handlers walk are read off that
// table in its order, at compile time, so no id is written twice.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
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

// The ids of each array in turn.
template <size_t... N>
constexpr std::array<int, (N + ...)> Concat(const std::array<int, N>&... parts) {
    std::array<int, (N + ...)> ids{};
    size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), ids.begin() + at), at += parts.size()), ...);
    return ids;
}

// Enables or disables each control of `ids` in `dlg`.
inline void EnableAll(const Dialog& dlg, std::span<const int> ids, bool on) {
    for (int id : ids) dlg.Item(id).Enable(on);
}

// Appends the items "first", "first + step", ... up to "last" to a combo or
// list box.
inline void FillNumbers(Control combo, int first, int last, int step = 1) {
    for (int n = first; n <= last; n += step) combo.AddString(std::to_string(n));
}

}  // namespace ui
