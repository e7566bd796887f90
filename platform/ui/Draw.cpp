/*
 * Gives fixed system colours and paints owner-drawn push buttons. A paint first copies the drawer,
 * size and state bits out of the control under the state lock, then calls the drawer on those
 * copies with the lock released.
 */
#include "platform/ui/Draw.h"

#include <memory>

#include "platform/ui/State.h"

namespace ui {

Color GetSystemColor(SystemColor which) {
    switch (which) {
        case SystemColor::ButtonText:
            return {0, 0, 0};
        case SystemColor::ButtonFace:
            return {240, 240, 240};
        case SystemColor::Light3d:
            return {227, 227, 227};
        case SystemColor::ButtonHighlight:
            return {255, 255, 255};
        case SystemColor::ButtonShadow:
            return {160, 160, 160};
        case SystemColor::DarkShadow3d:
            return {105, 105, 105};
    }
    return {};
}

bool DrawOwnerDrawn(Dialog& dlg, int id, DrawContext& dc, bool pressed) {
    // Shares ownership, so the drawer outlives the lock even if the control drops it before or
    // during the call.
    std::shared_ptr<const Drawer> drawer;
    DrawItem item;
    {
        std::lock_guard lock(detail::StateMutex());
        detail::WindowState* ws = detail::FindWindow(&dlg);
        if (!ws) return false;
        const detail::ControlState* cs = ws->Find(id);
        if (!cs || !cs->drawer || !(cs->style & kOwnerDraw)) return false;
        if (cs->kind != ControlKind::PushButton && cs->kind != ControlKind::DefPushButton) return false;
        drawer = cs->drawer;
        const Rect px = detail::ToPixels(cs->duRect);
        item.id = id;
        // Only the size is kept, because the drawer's origin is the button's own corner.
        item.rect = {0, 0, px.width, px.height};
        // The bits add up: a pressed, enabled default button with the focus gets 0x01 | 0x10 |
        // 0x20 = 0x31.
        if (pressed) item.state |= kOdsSelected;
        if (!cs->enabled) item.state |= kOdsDisabled;
        if (ws->focusId == id) item.state |= kOdsFocus;
        if (cs->kind == ControlKind::DefPushButton) item.state |= kOdsDefault;
    }
    (*drawer)(dc, item);
    return true;
}

}  // namespace ui
