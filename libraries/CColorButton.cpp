/*
 * Paints a push button in layers: face, edges, caption and, last, the focus rectangle.
 * SubclassDlgItem hangs a drawer on the control, and each paint runs from there through DrawItem
 * to PaintButton. Caption and alignment are read from the control at every paint, while the
 * colours are kept here and can be set before there is a control. The drawer holds this object's
 * address, so the destructor has to remove it.
 */
#include "libraries/CColorButton.h"

#include <string>
#include <vector>

#include "libraries/ButtonPaint.h"

using button_paint::Box;
using button_paint::PaintFace;
using button_paint::PaintRing;

namespace {

constexpr ui::Color kBlack{0, 0, 0};
constexpr ui::Color kWhite{255, 255, 255};
constexpr ui::Color kGrey{128, 128, 128};

// The caption's lines: cut at each line feed on a multi-line button, the
// whole caption otherwise. An empty caption, or one ending in a line feed,
// has an empty last line.
std::vector<std::string_view> CaptionLines(std::string_view caption, bool multiLine) {
    // The views point into the caller's caption and hold only as long as that string; PaintButton
    // keeps it in a local for the whole paint.
    std::vector<std::string_view> lines;
    if (multiLine) {
        for (size_t feed; (feed = caption.find('\n')) != std::string_view::npos; caption.remove_prefix(feed + 1))
            lines.push_back(caption.substr(0, feed));
    }
    // For A, line feed, B the loop has stored A and left B, which is added here. There is thus at
    // least one line, which PaintCaption needs for lines.back().
    lines.push_back(caption);
    return lines;
}

}  // namespace

CColorButton::CColorButton() { LoadSystemColors(); }

CColorButton::~CColorButton() {
    // The control, should its window outlive the button, draws as a plain button.
    if (dlg_) Item().SetDrawer(nullptr);
}

void CColorButton::LoadSystemColors() {
    using ui::SystemColor;
    // In the order Colors declares them. The button-face colour stands twice, so by default a
    // disabled button has the same face as an enabled one.
    colors_ = {ui::GetSystemColor(SystemColor::ButtonText),      ui::GetSystemColor(SystemColor::ButtonFace),
               ui::GetSystemColor(SystemColor::ButtonFace),      ui::GetSystemColor(SystemColor::Light3d),
               ui::GetSystemColor(SystemColor::ButtonHighlight), ui::GetSystemColor(SystemColor::ButtonShadow),
               ui::GetSystemColor(SystemColor::DarkShadow3d)};
}

void CColorButton::SubclassDlgItem(int id, ui::Dialog& dlg) {
    dlg_ = &dlg;
    id_ = id;
    Item().SetDrawer([this](ui::DrawContext& dc, const ui::DrawItem& item) { DrawItem(dc, item); });
    PreSubclassWindow();
}

// Adds the owner-draw style and removes none, so the alignment and multi-line bits that
// PaintCaption reads are kept.
void CColorButton::PreSubclassWindow() { Item().ModifyStyle(0, ui::kOwnerDraw); }

void CColorButton::SetColors(ui::Color caption, ui::Color face, ui::Color disabledFace, ui::Color light,
                             ui::Color highlight, ui::Color shadow, ui::Color darkShadow) {
    colors_ = {caption, face, disabledFace, light, highlight, shadow, darkShadow};
    // Without a control the colours are only stored, and the first paint uses them.
    if (dlg_ && Item().Exists()) Item().Invalidate();
}

void CColorButton::DrawItem(ui::DrawContext& dc, const ui::DrawItem& item) { PaintButton(dc, item.rect, item.state); }

void CColorButton::PaintButton(ui::DrawContext& dc, const ui::Rect& r, unsigned state) {
    const Box box = Box::Of(r);
    const Box focus = box.Shrunk(4);
    const Box raised = box.Moved(-1, -1);
    // Between raised and pressed a caption moves two pixels to the right, and two down as well
    // where its style aligns it to the top or bottom.
    const Box pressed = box.Moved(1, 1);
    const bool disabled = (state & ui::kOdsDisabled) != 0;
    const bool selected = (state & ui::kOdsSelected) != 0;

    PaintFace(dc, box, disabled ? colors_.disabledFace : colors_.face);

    // Pushed wins over focus and default: a selected button is drawn sunken without the black
    // outline.
    unsigned edges = kRaised;
    if (selected)
        edges = kSunken;
    else if (state & (ui::kOdsFocus | ui::kOdsDefault))
        edges = kOutline | kRaised;
    PaintEdges(dc, r, edges);

    const std::string caption = Item().Text();
    if (disabled) {
        // Engraved: a white copy under and right of the grey one.
        PaintCaption(dc, pressed.ToRect(), caption, kWhite);
        PaintCaption(dc, raised.ToRect(), caption, kGrey);
    } else {
        PaintCaption(dc, (selected ? pressed : raised).ToRect(), caption, colors_.caption);
    }

    // Drawn last so that face and caption do not cover it.
    if (state & ui::kOdsFocus) dc.FocusRect(focus.ToRect());
}

// Each ring is one pixel wide and the box shrinks after it, so the styles nest. With an outline at
// pixel 0 the raised rings lie at 1 and 2; without it they lie at 0 and 1.
void CColorButton::PaintEdges(ui::DrawContext& dc, const ui::Rect& r, unsigned edges) {
    Box box = Box::Of(r);
    if (edges & kOutline) {
        PaintRing(dc, box, kBlack, kBlack);
        box = box.Shrunk(1);
    }
    if (edges & kRaised) {
        PaintRing(dc, box, colors_.highlight, colors_.darkShadow);
        box = box.Shrunk(1);
        PaintRing(dc, box, colors_.light, colors_.shadow);
        box = box.Shrunk(1);
    }
    if (edges & kSunken) {
        PaintRing(dc, box, colors_.darkShadow, colors_.darkShadow);
        box = box.Shrunk(1);
        PaintRing(dc, box, colors_.shadow, colors_.shadow);
    }
}

void CColorButton::PaintCaption(ui::DrawContext& dc, const ui::Rect& r, std::string_view caption, ui::Color color) {
    const uint32_t style = Item().Style();
    const std::vector<std::string_view> lines = CaptionLines(caption, (style & ui::kMultiLine) != 0);
    const Box box = Box::Of(r);
    // Every line gets the height measured on the last one.
    const int h = dc.TextExtent(lines.back()).height;
    const int n = static_cast<int>(lines.size());

    // Centred, the top is taken as reckoned from the height alone, without
    // the rectangle's top: a centred caption stays at its height when the
    // button is pressed.
    int y = (box.bottom - box.top - h * n) / 2 - 1;
    // Both bits together, like neither, leave the caption centred. In a box from 0 to 30 with two
    // lines of 10, centred starts at (30 - 20) / 2 - 1 = 4, top at 2 and bottom at 30 - 20 - 2 =
    // 8.
    const uint32_t vertical = style & (ui::kTop | ui::kBottom);
    if (vertical == ui::kTop) y = box.top + 2;
    if (vertical == ui::kBottom) y = box.bottom - h * n - 2;

    unsigned format = ui::kDtCenter | ui::kDtVCenter | ui::kDtSingleLine;
    // Left and right together mean centred, as with the vertical bits.
    switch (style & (ui::kLeft | ui::kRight)) {
        case ui::kLeft | ui::kRight:
            format = ui::kDtCenter;
            break;
        case ui::kLeft:
            format = ui::kDtLeft;
            break;
        case ui::kRight:
            format = ui::kDtRight;
            break;
        default:
            break;
    }

    for (int i = 0; i < n; ++i) {
        // Each line has a strip of its own height, kept three pixels from both sides.
        const Box line{box.left + 3, y + i * h, box.right - 3, y + (i + 1) * h};
        dc.Text(lines[i], line.ToRect(), format, color);
    }
}
