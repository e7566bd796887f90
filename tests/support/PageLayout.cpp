/*
 * Opens a page inside a modal host window, copies its controls into a snapshot, and judges that
 * snapshot by arithmetic on dialog units. WithPage drives the window and SnapshotOfPage fills its
 * result through it, so the layout check and the lookups need no open window. Lists of controls
 * are compared by taking matches away in both directions, which lets a failure name what is too
 * many and what is missing. The geometry treats right and bottom as the first unit outside a
 * rectangle, so neighbours may touch.
 */
#include "tests/support/PageLayout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "resources/ResourceIds.h"

namespace pagetest {
namespace {

// A drop list shows one line; what the template gives as its height is the
// height of its open list.
constexpr int kClosedComboHeight = 12;
constexpr int kComboArrowWidth = 12;
constexpr int kButtonMargin = 4;     // frame and padding, both sides
constexpr int kCheckMarkWidth = 12;  // the radio / check mark and its gap
constexpr int kGroupCaptionMargin = 10;
constexpr int kUnaddressed = -1;  // the id of the controls nothing addresses

// Only a combo's height is cut, and never raised: a template height of 60 counts as 12, one of 10
// stays 10.
ui::Rect Visible(const ui::ControlSnapshot& c) {
    ui::Rect r = c.duRect;
    if (c.kind == ui::ControlKind::ComboBox) r.height = std::min(r.height, kClosedComboHeight);
    return r;
}

std::string Describe(const ui::ControlSnapshot& c) {
    return "control " + std::to_string(c.id) + " \"" + c.text + "\" at " + std::to_string(c.duRect.left) + "," +
           std::to_string(c.duRect.top) + " " + std::to_string(c.duRect.width) + "x" + std::to_string(c.duRect.height);
}

std::string Named(const NamedControl& c) { return "id " + std::to_string(c.id) + " \"" + c.text + "\""; }

// The separator is chosen while the list is still without the new name, so the first name gets no
// comma. An empty list reads "none" in the failure message.
std::string List(std::span<const NamedControl> controls) {
    std::string list;
    for (const NamedControl& c : controls) list += (list.empty() ? "" : ", ") + Named(c);
    return list.empty() ? "none" : list;
}

// One control in both lists: the same id, and for the controls nothing
// addresses (all of id -1) the same text as well.
bool SameControl(const NamedControl& a, const NamedControl& b) {
    // For an addressed control the text is ignored, so id 5 "Open" equals id 5 "Close", while two
    // labels of id -1 with those texts differ.
    return a.id == b.id && (a.id != kUnaddressed || a.text == b.text);
}

// The controls of `a` left over once each control of `b` has taken one of
// them that is the same control.
std::vector<NamedControl> Beyond(std::span<const NamedControl> a, std::span<const NamedControl> b) {
    // Works on a copy, because each match is erased so that it cannot be used twice. With id 5
    // twice in `a` and once in `b`, one id 5 is left over.
    std::vector<NamedControl> left(a.begin(), a.end());
    for (const NamedControl& c : b) {
        const auto it =
            std::find_if(left.begin(), left.end(), [&](const NamedControl& l) { return SameControl(l, c); });
        if (it != left.end()) left.erase(it);
    }
    return left;
}

}  // namespace

std::vector<NamedControl> NamedControls(const ui::WindowSnapshot& snap) {
    std::vector<NamedControl> named;
    for (const auto& c : snap.controls) named.push_back({c.id, c.text});
    return named;
}

::testing::AssertionResult SameControls(std::span<const NamedControl> got, std::span<const NamedControl> want) {
    // Both directions are needed: ids 1, 2 against 1, 3 have equal counts, yet 2 is extra and 3 is
    // missing.
    const std::vector<NamedControl> extra = Beyond(got, want);
    const std::vector<NamedControl> missing = Beyond(want, got);
    if (got.size() == want.size() && extra.empty() && missing.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got.size() << " controls where " << want.size()
                                         << " were expected; not expected: " << List(extra)
                                         << "; missing: " << List(missing);
}

::testing::AssertionResult HoldsControls(const ui::WindowSnapshot& snap, size_t count) {
    if (snap.controls.size() == count) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << snap.controls.size() << " controls where " << count
                                         << " were expected: " << List(NamedControls(snap));
}

void WithPage(ui::test::Driver& driver, ui::Dialog& page, const std::function<void()>& work) {
    ui::Dialog host(resources::kMainDialog);
    // The handler is registered before DoModal, since the work has to run while the host is open.
    // It captures by reference, so `page` and `work` must live until DoModal returns.
    driver.OnModal(resources::kMainDialog, [&](ui::Dialog& h) {
        ASSERT_TRUE(page.CreateChild(h, CVelmoraDlg::kTabControl));
        page.ShowWindow(true);
        work();
        // The child goes before its host ends, while its parent window still exists.
        page.DestroyWindow();
        h.EndDialog(ui::IDOK);
    });
    host.DoModal();
    driver.Pump();
}

ui::WindowSnapshot SnapshotOfPage(ui::test::Driver& driver, ui::Dialog& page) {
    // The optional tells a page that was never made, where the work does not run, from a page
    // without controls.
    std::optional<ui::WindowSnapshot> snap;
    WithPage(driver, page, [&] { snap = ui::Snapshot(page); });
    EXPECT_TRUE(snap.has_value());
    return snap.value_or(ui::WindowSnapshot{});
}

// The pointer leads into `snap` and must not outlive it. Of several controls with the same id, as
// with -1, the first in snapshot order is returned.
const ui::ControlSnapshot* FindById(const ui::WindowSnapshot& snap, int id) {
    for (const auto& c : snap.controls)
        if (c.id == id) return &c;
    return nullptr;
}

// The text must match exactly, spaces included, and the pointers are valid only as long as `snap`
// is.
std::vector<const ui::ControlSnapshot*> FindByText(const ui::WindowSnapshot& snap, ui::ControlKind kind,
                                                   std::string_view text) {
    std::vector<const ui::ControlSnapshot*> found;
    for (const auto& c : snap.controls)
        if (c.kind == kind && c.text == text) found.push_back(&c);
    return found;
}

// Continuation bytes (10xxxxxx) add nothing, so a character counts once whatever its length in
// bytes. "A" followed by one three-byte character gives 4 + 8 = 12.
int TextWidth(std::string_view utf8) {
    int width = 0;
    for (unsigned char ch : utf8) {
        if (ch < 0x80)
            width += 4;
        else if ((ch & 0xC0) != 0x80)
            width += 8;  // the lead byte of a wide character
    }
    return width;
}

// Strips spaces only, not tabs or line breaks. A text of nothing but spaces returns early, so the
// second search always finds a character: "  OK " gives first 2, last 3 and a length of 2.
std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

// Shared edges count as inside, so a control may fill the outer rectangle completely.
bool Contains(const ui::Rect& outer, const ui::Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && Right(inner) <= Right(outer) &&
           Bottom(inner) <= Bottom(outer);
}

// The strict comparisons let controls touch: one at left 0 with width 10 does not overlap one at
// left 10.
bool Overlaps(const ui::Rect& a, const ui::Rect& b) {
    return a.left < Right(b) && b.left < Right(a) && a.top < Bottom(b) && b.top < Bottom(a);
}

int Right(const ui::Rect& r) { return r.left + r.width; }
int Bottom(const ui::Rect& r) { return r.top + r.height; }

void ExpectFinishedLayout(const ui::WindowSnapshot& snap, const std::vector<Overlay>& overlays) {
    const ui::Rect page{0, 0, snap.duSize.width, snap.duSize.height};
    // An overlay names its static first, but the pairs come in snapshot order, so both orders are
    // looked up.
    auto isOverlay = [&](int a, int b) {
        return std::find(overlays.begin(), overlays.end(), Overlay{a, b}) != overlays.end() ||
               std::find(overlays.begin(), overlays.end(), Overlay{b, a}) != overlays.end();
    };

    for (size_t i = 0; i < snap.controls.size(); ++i) {
        const auto& a = snap.controls[i];
        EXPECT_TRUE(Contains(page, Visible(a))) << Describe(a) << " leaves the page";
        // Starting after `i` checks each pair once and never a control against itself.
        for (size_t j = i + 1; j < snap.controls.size(); ++j) {
            const auto& b = snap.controls[j];
            const bool aGroup = a.kind == ui::ControlKind::GroupBox;
            const bool bGroup = b.kind == ui::ControlKind::GroupBox;
            if (aGroup && bGroup) {
                // A group inside another lies in it whole.
                EXPECT_TRUE(!Overlaps(a.duRect, b.duRect) || Contains(a.duRect, b.duRect) ||
                            Contains(b.duRect, a.duRect))
                    << Describe(a) << " and " << Describe(b);
            } else if (aGroup || bGroup) {
                // The group keeps its full height, while a combo counts as closed, so its open
                // list may reach below the frame.
                const auto& group = aGroup ? a : b;
                const ui::Rect other = Visible(aGroup ? b : a);
                EXPECT_TRUE(!Overlaps(group.duRect, other) || Contains(group.duRect, other))
                    << Describe(aGroup ? b : a) << " cuts the frame of " << Describe(group);
            } else if (!isOverlay(a.id, b.id)) {
                // Overlays are excused only from this check; they must still lie in the page and
                // respect the group frames.
                EXPECT_FALSE(Overlaps(Visible(a), Visible(b))) << Describe(a) << " overlaps " << Describe(b);
            }
        }
    }

    for (const auto& c : snap.controls) {
        // Spaces around a caption only pad it, so they take no room here.
        const std::string text = Trim(c.text);
        int room = c.duRect.width;
        switch (c.kind) {
            case ui::ControlKind::PushButton:
            case ui::ControlKind::DefPushButton: {
                room -= kButtonMargin;
                // A label on the button leaves it the part left of the label.
                for (const auto& [label, control] : overlays) {
                    const auto* l = FindById(snap, label);
                    // This replaces the room instead of reducing it. For a button at left 10 with
                    // width 60 and a label at left 40, the text gets 40 - 10 - 2 = 28 units, not
                    // 56.
                    if (control == c.id && l) room = l->duRect.left - c.duRect.left - 2;
                }
                break;
            }
            case ui::ControlKind::RadioButton:
            case ui::ControlKind::CheckBox:
                room -= kCheckMarkWidth;
                break;
            case ui::ControlKind::GroupBox:
                room -= kGroupCaptionMargin;
                break;
            // The items share the width with the arrow: a four-letter item needs 16 + 12 = 28
            // units. The combo's own text is measured below against the full width.
            case ui::ControlKind::ComboBox:
                for (const auto& item : c.items)
                    EXPECT_LE(TextWidth(item) + kComboArrowWidth, c.duRect.width)
                        << "item \"" << item << "\" of " << Describe(c);
                break;
            default:
                break;
        }
        EXPECT_LE(TextWidth(text), room) << "the text of " << Describe(c) << " does not fit";
        // A static without text has no line to hold, so its height is free.
        if (c.kind == ui::ControlKind::Static && !text.empty()) {
            EXPECT_GE(c.duRect.height, 8) << Describe(c) << " is lower than a line";
        }
    }
}

}  // namespace pagetest
