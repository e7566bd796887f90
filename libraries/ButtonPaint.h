// What the library editors' owner-drawn buttons draw with: a rectangle as
// the framework's RECT has it, and the face, line and edge ring drawn on it.
#pragma once

#include "platform/ui/Draw.h"

namespace button_paint {

// Left, top, right, bottom; the right and bottom edges lie outside.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;

    static Box Of(const ui::Rect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }
    ui::Rect ToRect() const { return {left, top, right - left, bottom - top}; }
    Box Shrunk(int by) const { return {left + by, top + by, right - by, bottom - by}; }
    Box Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

inline void PaintFace(ui::DrawContext& dc, const Box& b, ui::Color color) { dc.FillSolid(b.ToRect(), color); }

inline void PaintLine(ui::DrawContext& dc, ui::Point from, ui::Point to, ui::Color color) { dc.Line(from, to, color); }

// One ring of an edge on the box's outer pixels: top and left in one
// colour, bottom and right in the other.
inline void PaintRing(ui::DrawContext& dc, const Box& b, ui::Color topLeft, ui::Color bottomRight) {
    PaintLine(dc, {b.left, b.top}, {b.right, b.top}, topLeft);
    PaintLine(dc, {b.left, b.top}, {b.left, b.bottom}, topLeft);
    PaintLine(dc, {b.left, b.bottom - 1}, {b.right, b.bottom - 1}, bottomRight);
    PaintLine(dc, {b.right - 1, b.top}, {b.right - 1, b.bottom}, bottomRight);
}

}  // namespace button_paint
