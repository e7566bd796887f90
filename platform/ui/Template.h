// Dialog templates: the layout of every window as data.
//
// A template is a dialog id, a size in dialog units, a font and one row per
// control. Pages and dialogs never build their controls in code: the window is
// created from its template each time it opens, so the control state always
// starts from these rows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ui {

enum class ControlKind : uint8_t {
    PushButton,     // BS_PUSHBUTTON
    DefPushButton,  // the default button (Enter presses it)
    CheckBox,       // auto check box
    RadioButton,    // auto radio button
    GroupBox,
    Static,   // text label
    Picture,  // static showing a picture resource
    Edit,
    ComboBox,  // drop list unless DropDown is set
    Slider,    // trackbar
    Progress,
    ListView,  // report-style list with columns
    TreeView,
    Tab,
    ListBox,
    Custom,  // owner-drawn area; its text is its accessible name
    // The place of an embedded web browser. The layer fetches and runs
    // nothing: it shows the address it was sent to (Control::Navigate) as a
    // link, and hands http and https addresses to the desktop's browser.
    Browser,
};

// Control style flags. Only what the system's templates use.
enum Style : uint32_t {
    kNone = 0,
    kHidden = 1u << 0,    // not WS_VISIBLE
    kDisabled = 1u << 1,  // WS_DISABLED
    kGroup = 1u << 2,     // WS_GROUP: starts a radio group
    kTabStop = 1u << 3,
    kDropDown = 1u << 4,   // editable combo (CBS_DROPDOWN) instead of a drop list
    kVertical = 1u << 5,   // vertical slider / progress
    kTickMarks = 1u << 6,  // slider with tick marks
    kReadOnly = 1u << 7,   // read-only edit
    // Multi-line edit; on an owner-drawn button (BS_MULTILINE) the caption
    // breaks at its line feeds.
    kMultiLine = 1u << 8,
    kNumber = 1u << 9,   // edit that takes digits only
    kCenter = 1u << 10,  // centred static text
    // Right-aligned static text; on an owner-drawn button, BS_RIGHT.
    kRight = 1u << 11,
    kSunken = 1u << 12,  // sunken frame
    kVScroll = 1u << 13,
    kSort = 1u << 14,  // sorted combo / list box
    // BS_OWNERDRAW on a push button: it takes the mouse, clicks and loses
    // the mouse as any push button does; the drawer its page attached draws
    // it (platform/ui/Draw.h), and the view names it by its caption.
    kOwnerDraw = 1u << 15,
    kBorder = 1u << 16,
    kNotify = 1u << 17,  // static that reports clicks
    // Where an owner-drawn button's drawer puts its caption (BS_LEFT,
    // BS_TOP, BS_BOTTOM; with kRight). Left and right together are
    // BS_CENTER, as in the framework, where the two bits make that value.
    kLeft = 1u << 18,
    kTop = 1u << 19,
    kBottom = 1u << 20,
};

struct ControlTemplate {
    ControlKind kind;
    int id;                 // -1 for controls nothing addresses (IDC_STATIC)
    std::string_view text;  // UTF-8
    int x, y, w, h;         // dialog units
    uint32_t style = kNone;
};

// Window style flags of a dialog.
enum DialogStyle : uint32_t {
    kDsNone = 0,
    kDsCaption = 1u << 0,
    kDsSysMenu = 1u << 1,
    kDsMinimizeBox = 1u << 2,
    kDsChild = 1u << 3,    // a page hosted in another window (tab page)
    kDsTopmost = 1u << 4,  // wait boxes
    kDsModalFrame = 1u << 5,
    kDsMaximizeBox = 1u << 6,
    // A sizing border (WS_THICKFRAME): the user may resize the window; its
    // controls keep their places and sizes from the template.
    kDsThickFrame = 1u << 7,
    kDsVScroll = 1u << 8,  // the window's own vertical scroll bar (WS_VSCROLL)
};

struct DialogTemplate {
    int id;
    int width, height;  // dialog units
    std::string_view caption;
    std::string_view font;  // face name asked for ("宋体")
    int pointSize;
    uint32_t style;
    std::span<const ControlTemplate> controls;
};

// The templates live in resources/, which registers all of them with one
// explicit call (resources::RegisterTemplates) at start-up and in test mains;
// nothing depends on static-initialisation order. FindTemplate returns nullptr
// for an id nobody registered; such a dialog opens as an empty window.
void RegisterTemplate(const DialogTemplate& t);
const DialogTemplate* FindTemplate(int dialogId);

}  // namespace ui
