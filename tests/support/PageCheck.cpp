/*
 * Puts a dialog page on the main dialog's tab control and holds what is shown there against tables
 * and layout rules. WithPage keeps the page alive only while its callback runs, so snapshots and
 * live combo checks belong inside it. ExpectControls compares a snapshot with its template and
 * table, ExpectSoundLayout measures the same kind of snapshot for bounds, overlaps and text
 * widths, and ExpectCombos asks the live controls. The templates have to be registered before any
 * dialog is built, which SetUp does.
 */
#include "tests/support/PageCheck.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/CVelmoraDlg.h"
#include "resources/ResourceIds.h"
#include "resources/Templates.h"
#include "tests/support/PageLayout.h"

namespace pagetest {
namespace {

// Widths in dialog units of the dialog font at its narrowest base units:
// an ideograph is 12 pixels of 宋体 9 pt (8 units), a Latin character or
// digit at most 6 pixels (4.5 units).
constexpr double kWideChar = 8.0;
constexpr double kNarrowChar = 4.5;
// What a control needs beside its text: a button's frame, a radio's or check
// box's indicator, a group box's title margins, a combo's arrow.
constexpr double kButtonFrame = 8.0;
constexpr double kIndicator = 14.0;
constexpr double kGroupTitleMargin = 10.0;
constexpr double kComboArrow = 14.0;
// A drop list shows its closed height; its template height is the dropped list.
constexpr int kClosedComboHeight = 13;
// Group-box titles take the top of the frame.
constexpr int kGroupTitleHeight = 8;

// Expects UTF-8: a lead byte counts for its whole character and continuation bytes add nothing.
// "宋体 9" gives 2 x 8 + 2 x 4.5 = 25 units. The bytes are read as unsigned because a negative char
// would pass as ASCII.
double TextUnits(std::string_view text) {
    double w = 0;
    for (unsigned char c : text) {
        if (c < 0x80)
            w += kNarrowChar;
        else if ((c & 0xC0) == 0xC0)  // lead byte of a multi-byte character
            w += kWideChar;
    }
    return w;
}

// The result is in dialog units and is added to the text's width; kinds without an extra part need
// the text alone.
double Frame(ui::ControlKind kind) {
    switch (kind) {
        case ui::ControlKind::PushButton:
        case ui::ControlKind::DefPushButton:
            return kButtonFrame;
        case ui::ControlKind::RadioButton:
        case ui::ControlKind::CheckBox:
            return kIndicator;
        case ui::ControlKind::GroupBox:
            return kGroupTitleMargin;
        case ui::ControlKind::ComboBox:
            return kComboArrow;
        default:
            return 0;
    }
}

// Without the cut, a combo would seem to overlap the controls its list covers only while dropped.
// The smaller height wins, so a combo lower than 13 units keeps its own.
ui::Rect Shown(const ui::ControlSnapshot& c) {
    ui::Rect r = c.duRect;
    if (c.kind == ui::ControlKind::ComboBox) r.height = std::min(r.height, kClosedComboHeight);
    return r;
}

// Edges that only touch do not count: a control from 0 to 10 and one starting at 10 are apart.
bool Intersect(const ui::Rect& a, const ui::Rect& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// The inner control must stay clear of the frame at the left, right and bottom, but may begin
// right under the title. In a group at top 0 with height 40 it may reach from 8 to 39.
bool Inside(const ui::Rect& inner, const ui::Rect& group) {
    return inner.left > group.left && inner.left + inner.width < group.left + group.width &&
           inner.top >= group.top + kGroupTitleHeight && inner.top + inner.height < group.top + group.height;
}

std::string Name(const ui::ControlSnapshot& c) { return "id " + std::to_string(c.id) + " \"" + c.text + "\""; }

}  // namespace

void PageTest::SetUp() { resources::RegisterTemplates(); }

void PageTest::WithPage(ui::Dialog& page, const std::function<void(ui::Dialog& host)>& work) {
    ui::Dialog host(resources::kMainDialog);
    // The handler is set before DoModal because that call does not return until the dialog ends.
    // The page is a child of the host, so it is destroyed before EndDialog closes its parent.
    driver.OnModal(resources::kMainDialog, [&](ui::Dialog& h) {
        ASSERT_TRUE(page.CreateChild(h, CVelmoraDlg::kTabControl));
        page.ShowWindow(true);
        work(h);
        page.DestroyWindow();
        h.EndDialog(ui::IDOK);
    });
    host.DoModal();
}

void ExpectControls(const ui::WindowSnapshot& snap, std::span<const ControlRow> rows) {
    // A drop list's window text is its selected row, so texts are read from
    // the template the window was built from.
    const ui::DialogTemplate* t = ui::FindTemplate(snap.templateId);
    ASSERT_NE(t, nullptr);
    std::vector<NamedControl> inTemplate;
    for (const ui::ControlTemplate& c : t->controls) inTemplate.push_back({c.id, std::string(c.text)});
    std::vector<NamedControl> inTable;
    for (const ControlRow& row : rows) inTable.push_back({row.id, row.text});
    // These two checks stop the function on a mismatch, since the loop uses one index for the
    // table, the template and the window. Rows therefore have to stand in the template's order.
    ASSERT_TRUE(SameControls(inTemplate, inTable)) << "the template against the table";
    ASSERT_TRUE(HoldsControls(snap, rows.size())) << "the window against the table";
    for (size_t i = 0; i < rows.size(); ++i) {
        const ui::ControlSnapshot& got = snap.controls[i];
        const ControlRow& want = rows[i];
        SCOPED_TRACE("row " + std::to_string(i) + ", id " + std::to_string(want.id) + " " + want.text);
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(t->controls[i].text, want.text);
        EXPECT_EQ(got.duRect, want.du);
        // Style bits outside the mask are ignored in the window, so a row may list only bits that
        // lie within kCheckedStyles.
        EXPECT_EQ(got.style & kCheckedStyles, want.style);
    }
}

void ExpectSoundLayout(const ui::Dialog& host, const ui::Dialog& page, const ui::WindowSnapshot& snap, TabPlace place,
                       std::span<const LaterText> laterTexts) {
    // The page bounds are checked in pixels, against the tab less the margins in `place`; overlaps
    // and text widths below stay in dialog units.
    const ui::Rect tab = host.Item(CVelmoraDlg::kTabControl).PixelRect();
    const int visibleWidth = tab.width - place.widthLess;
    const int visibleHeight = tab.height - place.heightLess;
    const auto& cs = snap.controls;
    for (size_t i = 0; i < cs.size(); ++i) {
        const ui::ControlSnapshot& c = cs[i];
        const ui::Rect r = Shown(c);
        const ui::Rect px = page.MapDialogRect(r);
        EXPECT_TRUE(px.left >= 0 && px.top >= 0 && px.left + px.width <= visibleWidth &&
                    px.top + px.height <= visibleHeight)
            << Name(c) << " lies outside the visible page";

        // Starting after i takes each pair once and never sets a control against itself.
        for (size_t j = i + 1; j < cs.size(); ++j) {
            const ui::ControlSnapshot& d = cs[j];
            const bool cGroup = c.kind == ui::ControlKind::GroupBox;
            const bool dGroup = d.kind == ui::ControlKind::GroupBox;
            const ui::Rect s = Shown(d);
            if (!Intersect(r, s)) continue;
            // Two group boxes may share area only when one lies wholly within the other, whichever
            // comes first in the template.
            if (cGroup && dGroup) {
                EXPECT_TRUE(Inside(s, r) || Inside(r, s)) << Name(c) << " and " << Name(d) << " cross";
            } else if (cGroup || dGroup) {
                const ui::Rect& group = cGroup ? r : s;
                const ui::Rect& inner = cGroup ? s : r;
                EXPECT_TRUE(Inside(inner, group))
                    << Name(cGroup ? d : c) << " crosses the frame of " << Name(cGroup ? c : d);
            } else {
                // Neither is a group box here, so no shared area is allowed.
                ADD_FAILURE() << Name(c) << " overlaps " << Name(d);
            }
        }

        // Every text the control may come to show has to fit, not just the present one: a combo's
        // items and the texts set later count as well.
        std::vector<std::string> texts = {c.text};
        if (c.kind == ui::ControlKind::ComboBox) texts.insert(texts.end(), c.items.begin(), c.items.end());
        for (const LaterText& later : laterTexts)
            if (later.id == c.id) texts.push_back(later.text);
        for (const std::string& text : texts) {
            if (c.kind == ui::ControlKind::Edit || c.kind == ui::ControlKind::ListView) continue;
            // A push button with four ideographs needs 4 x 8 + 8 = 40 units. An empty text still
            // needs room for the frame or indicator.
            EXPECT_LE(TextUnits(text) + Frame(c.kind), r.width) << "\"" << text << "\" does not fit " << Name(c);
        }
    }
}

void ExpectCombos(const ui::Dialog& dlg, std::span<const ComboRow> rows) {
    for (const ComboRow& c : rows) {
        SCOPED_TRACE(c.id);
        const ui::Control combo = dlg.Item(c.id);
        EXPECT_EQ(combo.Count(), c.count);
        EXPECT_EQ(combo.CurSel(), c.selected);
        EXPECT_EQ(combo.ItemText(0), c.first);
        // Rows count from 0, so a list of 5 is read at 0 and 4; the table's count must be at least
        // 1.
        EXPECT_EQ(combo.ItemText(c.count - 1), c.last);
    }
}

}  // namespace pagetest
