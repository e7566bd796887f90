// The drawing context of an owner-drawn button on the Qt view: a QPainter
// over the button's widget, in the control's font.
#pragma once

#include <QFont>
#include <QPainter>

#include "platform/ui/Draw.h"

namespace ui::qt {

class PainterContext final : public DrawContext {
public:
    // The painter draws without antialiasing, so lines and texts fall on
    // whole pixels as the framework's do.
    PainterContext(QPainter& painter, const QFont& font);

    void FillSolid(const Rect& r, Color c) override;
    void Line(Point from, Point to, Color c) override;
    void Text(std::string_view text, const Rect& r, unsigned format, Color c) override;
    Size TextExtent(std::string_view text) override;
    void FocusRect(const Rect& r) override;

private:
    QPainter& p_;
    QFont font_;
};

}  // namespace ui::qt
