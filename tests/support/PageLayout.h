// Helpers of the page tests: a page made as a child of a bare host window,
// lookups in a window snapshot, and the checks that a page reads as a
// finished dialog (nothing overlaps, every text fits).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/TestDriver.h"

namespace pagetest {

// Creates `page` as a child of the tab control of a bare window built from
// the main window's template, shows it, runs `work` and closes both again.
void WithPage(ui::test::Driver& driver, ui::Dialog& page, const std::function<void()>& work);

// The page's window as WithPage shows it, after its set-up; an empty
// snapshot, and a failure of the test, when it was not made.
ui::WindowSnapshot SnapshotOfPage(ui::test::Driver& driver, ui::Dialog& page);

// The control of a snapshot with this id; nullptr when there is none.
const ui::ControlSnapshot* FindById(const ui::WindowSnapshot& snap, int id);
// The controls (of any id) of this kind and text.
std::vector<const ui::ControlSnapshot*> FindByText(const ui::WindowSnapshot& snap, ui::ControlKind kind,
                                                   std::string_view text);

// A control as a failure message names it: its id and its text.
struct NamedControl {
    int id;
    std::string text;
};
// The controls of a snapshot, in order.
std::vector<NamedControl> NamedControls(const ui::WindowSnapshot& snap);
// `got` holds the controls of `want`, as many and each id as often; a
// failure names the controls only one of them holds.
::testing::AssertionResult SameControls(std::span<const NamedControl> got, std::span<const NamedControl> want);
// The snapshot holds `count` controls; a failure names every control it
// holds, for a test that counts them without a table to compare them with.
::testing::AssertionResult HoldsControls(const ui::WindowSnapshot& snap, size_t count);

// Width of a text in dialog units in the 9-point dialog font: 4 units per
// half-width character, 8 per Chinese character.
int TextWidth(std::string_view utf8);
std::string Trim(std::string_view s);

bool Contains(const ui::Rect& outer, const ui::Rect& inner);
bool Overlaps(const ui::Rect& a, const ui::Rect& b);
int Right(const ui::Rect& r);
int Bottom(const ui::Rect& r);

// A label that sits on a control by design (a scene name inside its button).
using Overlay = std::pair<int, int>;  // static id, control id

// Every control lies inside the page, no two controls overlap (group boxes
// and the given overlays aside; a combo counts with its closed height), a
// group box either holds a control whole or not at all, and every caption
// and every combo item fits its control.
void ExpectFinishedLayout(const ui::WindowSnapshot& snap, const std::vector<Overlay>& overlays = {});

}  // namespace pagetest
