/*
 * Carries out the framework's drawing calls on a borrowed QPainter, turning its rectangles,
 * colours and text into Qt's. Shapes are built from filled pixel rectangles, so they cover the
 * same pixels whatever the paint engine. Text and its measurement share one font, so an extent
 * matches what is then drawn; painter state changed for a single call is saved and restored round
 * it.
 */
#include "platform/qt/PainterContext.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

#include "platform/qt/QtText.h"

namespace ui::qt {

namespace {

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

}  // namespace

PainterContext::PainterContext(QPainter& painter, const QFont& font) : p_(painter), font_(font) {
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
}

void PainterContext::FillSolid(const Rect& r, Color c) {
    if (r.width > 0 && r.height > 0) p_.fillRect(ToQRect(r), ToQColor(c));
}

void PainterContext::Line(Point from, Point to, Color c) {
    const int dx = to.x - from.x, dy = to.y - from.y;
    const QColor color = ToQColor(c);
    // Filled pixel runs rather than QPainter lines: a pen's caps and the
    // last pixel would vary with the paint engine.
    if (dy == 0 && dx != 0) {
        // The end pixel is left out in both directions: from x 5 to x 2, dx is -3 and the run
        // starts at 3, filling 3, 4 and 5.
        p_.fillRect(dx > 0 ? QRect(from.x, from.y, dx, 1) : QRect(to.x + 1, from.y, -dx, 1), color);
        return;
    }
    if (dx == 0 && dy != 0) {
        p_.fillRect(dy > 0 ? QRect(from.x, from.y, 1, dy) : QRect(from.x, to.y + 1, 1, -dy), color);
        return;
    }
    // Slanted: one pixel per step along the longer axis, the end left out.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // Adding half the steps, with the sign of the distance, rounds to the nearest pixel. From
    // (0,0) to (4,2) this fills (0,0), (1,1), (2,1), (3,2). Equal ends give zero steps, so nothing
    // is drawn or divided.
    for (int i = 0; i < steps; ++i) {
        const int x = from.x + (dx * i + (dx >= 0 ? steps / 2 : -steps / 2)) / steps;
        const int y = from.y + (dy * i + (dy >= 0 ? steps / 2 : -steps / 2)) / steps;
        p_.fillRect(QRect(x, y, 1, 1), color);
    }
}

void PainterContext::Text(std::string_view text, const Rect& r, unsigned format, Color c) {
    int flags = Qt::TextShowMnemonic;
    if (format & kDtCenter)
        flags |= Qt::AlignHCenter;
    else if (format & kDtRight)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & kDtSingleLine) {
        flags |= Qt::TextSingleLine;
        flags |= (format & kDtVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    p_.save();
    p_.setFont(font_);
    p_.setPen(ToQColor(c));
    // Intersecting keeps a clip the painter already had.
    p_.setClipRect(ToQRect(r), Qt::IntersectClip);
    p_.drawText(ToQRect(r), flags, ToQ(text));
    p_.restore();
}

Size PainterContext::TextExtent(std::string_view text) {
    const QFontMetrics metrics(font_);
    return {metrics.horizontalAdvance(ToQ(text)), metrics.height()};
}

void PainterContext::FocusRect(const Rect& r) {
    if (r.width <= 0 || r.height <= 0) return;
    // Every other pixel round the edge, inverted, so the dots show on any face.
    p_.save();
    p_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const int right = r.left + r.width - 1, bottom = r.top + r.height - 1;
    // The count runs on round the corners, so the dots keep alternating from one side to the next.
    int step = 0;
    const auto dot = [&](int x, int y) {
        if (step++ % 2 == 0) p_.fillRect(QRect(x, y, 1, 1), Qt::white);
    };
    for (int x = r.left; x <= right; ++x) dot(x, r.top);
    for (int y = r.top + 1; y <= bottom; ++y) dot(right, y);
    // XOR undoes itself on a second hit, so a rectangle one pixel high or wide must not have its
    // single row or column walked back.
    if (bottom > r.top)
        for (int x = right - 1; x >= r.left; --x) dot(x, bottom);
    if (right > r.left)
        for (int y = bottom - 1; y > r.top; --y) dot(r.left, y);
    p_.restore();
}

}  // namespace ui::qt
