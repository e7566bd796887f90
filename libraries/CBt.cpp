/*
 * Draws a red-captioned push button through a drawer hung on a dialog's control. SubclassDlgItem
 * registers the drawer, which holds this object's address, and the destructor takes it off so that
 * the control does not call a button that is gone.
 */
#include "libraries/CBt.h"

#include <string>

#include "libraries/ButtonPaint.h"

using button_paint::Box;

namespace {

constexpr ui::Color kRed{255, 0, 0};

// The system's push-button frame: the face in the button-face colour, a
// raised edge of the system's 3-D colours, sunken while pushed.
void PaintPushFrame(ui::DrawContext& dc, const Box& box, bool pushed) {
    using ui::GetSystemColor;
    using ui::SystemColor;
    const ui::Color light = GetSystemColor(SystemColor::Light3d);
    const ui::Color highlight = GetSystemColor(SystemColor::ButtonHighlight);
    const ui::Color shadow = GetSystemColor(SystemColor::ButtonShadow);
    const ui::Color dark = GetSystemColor(SystemColor::DarkShadow3d);
    button_paint::PaintFace(dc, box, GetSystemColor(SystemColor::ButtonFace));
    // Two rings, the second one pixel further in. Pushed, the dark colours go to the top and left,
    // which makes the face look sunken.
    if (pushed) {
        button_paint::PaintRing(dc, box, shadow, highlight);
        button_paint::PaintRing(dc, box.Shrunk(1), dark, light);
    } else {
        button_paint::PaintRing(dc, box, light, dark);
        button_paint::PaintRing(dc, box.Shrunk(1), highlight, shadow);
    }
}

}  // namespace

CBt::~CBt() {
    if (dlg_) ui::Control(dlg_, id_).SetDrawer(nullptr);
}

void CBt::SubclassDlgItem(int id, ui::Dialog& dlg) {
    dlg_ = &dlg;
    id_ = id;
    ui::Control(dlg_, id_).SetDrawer([this](ui::DrawContext& dc, const ui::DrawItem& item) { OnDrawItem(dc, item); });
}

void CBt::OnDrawItem(ui::DrawContext& dc, const ui::DrawItem& item) {
    PaintPushFrame(dc, Box::Of(item.rect), (item.state & ui::kOdsSelected) != 0);
    // Read at each paint, so a changed text shows the next time; without a control the caption is
    // empty.
    const std::string caption = dlg_ ? ui::Control(dlg_, id_).Text() : std::string();
    dc.Text(caption, item.rect, ui::kDtCenter | ui::kDtVCenter | ui::kDtSingleLine, kRed);
}
