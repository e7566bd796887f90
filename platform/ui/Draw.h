// Owner-drawn buttons: the drawing context a page draws them with.
//
// A push button with the owner-draw style (kOwnerDraw) to which its page
// attached a drawer (Control::SetDrawer) is drawn by that drawer on every
// paint, as the framework's owner-drawn buttons are: the view hands it a
// drawing context over the button and the item (its rectangle and state) and
// draws nothing of the button itself. Everything else stays the view's: the
// mouse, the click, the focus, and the accessible name, which is the caption.
//
// What the layer settles here:
// - Coordinates are the button's own pixels, (0, 0) at its top left; a
//   rectangle's right and bottom edges (left + width, top + height) lie
//   outside it, as the framework's RECT has them.
// - The drawer runs on the GUI thread, never under the layer's lock, so it
//   may read the control (its text, its style) through Control.
// - The context keeps no colour or font state between calls: each call
//   names its colour, and texts are drawn in the control's font.
#pragma once

#include <functional>
#include <string_view>

#include "platform/ui/Dialog.h"

namespace ui {

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// The item state bits the framework reports to an owner-drawn control
// (ODS_*, its values).
enum ItemState : unsigned {
    kOdsSelected = 0x01,  // pressed: the mouse (or the space key) holds it down
    kOdsDisabled = 0x04,
    kOdsFocus = 0x10,    // it has the keyboard focus
    kOdsDefault = 0x20,  // the window's default button
};

// How a text is placed in its rectangle (DT_*, the framework's values).
// Without kDtSingleLine a text is set from the rectangle's top.
enum TextFormat : unsigned {
    kDtLeft = 0x00,
    kDtCenter = 0x01,
    kDtRight = 0x02,
    kDtVCenter = 0x04,  // with kDtSingleLine: centred in the rectangle's height
    kDtSingleLine = 0x20,
};

class DrawContext {
public:
    virtual ~DrawContext() = default;

    // Fills r with a solid colour.
    virtual void FillSolid(const Rect& r, Color c) = 0;
    // A line one pixel wide from `from` up to, not including, `to`.
    virtual void Line(Point from, Point to, Color c) = 0;
    // The text in colour c on a transparent background, placed in r by
    // `format` (TextFormat bits) and cut off at r's edges. An "&" underlines
    // the character after it and "&&" is one "&", as the framework's text
    // drawing has them.
    virtual void Text(std::string_view text, const Rect& r, unsigned format, Color c) = 0;
    // The width and height of the text in the control's font.
    virtual Size TextExtent(std::string_view text) = 0;
    // The system's dotted focus rectangle on r's edge pixels.
    virtual void FocusRect(const Rect& r) = 0;
};

// What a drawer is asked to draw.
struct DrawItem {
    int id = 0;
    Rect rect;           // the whole button: (0, 0, width, height)
    unsigned state = 0;  // ItemState bits
};

// The system colours owner-drawn controls take their defaults from
// (GetSysColor). They are the framework's standard scheme on every desktop,
// so a page's buttons look the same wherever the tool runs.
enum class SystemColor : uint8_t {
    ButtonText,       // COLOR_BTNTEXT
    ButtonFace,       // COLOR_BTNFACE
    Light3d,          // COLOR_3DLIGHT
    ButtonHighlight,  // COLOR_BTNHIGHLIGHT
    ButtonShadow,     // COLOR_BTNSHADOW
    DarkShadow3d,     // COLOR_3DDKSHADOW
};
Color GetSystemColor(SystemColor which);

// The paint of an owner-drawn control: runs its drawer on dc with the item
// the control's state gives (disabled, focus, default) and kOdsSelected when
// `pressed`. GUI thread (the view's paint, the test driver's). Returns false,
// having drawn nothing, when the control is no push button with the
// owner-draw style and a drawer, or the window or control is not there.
bool DrawOwnerDrawn(Dialog& dlg, int id, DrawContext& dc, bool pressed);

}  // namespace ui
