// Dialogs, their controls and their message maps.
//
// Control state is the truth: every control's text, enable, visibility, check,
// items, selection, range, position and list rows live in plain objects under
// one mutex, so any thread may read or write them. A write is visible to a
// read at once, on every thread, and queues a refresh of the view to the GUI
// thread; it never waits for the GUI thread. A control whose refresh is still
// queued takes no second one: the view shows the latest state once, in the
// queue's order. Handlers always run on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Template.h"

namespace ui {

class Dialog;

// Results of modal runs and message boxes (the framework's values).
enum DialogResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// Keys the pre-translate hook sees (virtual-key values).
enum Key : int {
    kKeyBack = 0x08,
    kKeyTab = 0x09,
    kKeyEnter = 0x0D,
    kKeyEscape = 0x1B,
    kKeySpace = 0x20,
    kKeyLeft = 0x25,
    kKeyUp = 0x26,
    kKeyRight = 0x27,
    kKeyDown = 0x28,
    kKeyDelete = 0x2E,
    // Punctuation keys of the main block, by the key (a US layout's), the
    // same with or without Shift: ";" and ":" are both kKeyOemSemicolon.
    kKeyOemSemicolon = 0xBA,     // ; :
    kKeyOemComma = 0xBC,         // , <
    kKeyOemPeriod = 0xBE,        // . >
    kKeyOemSlash = 0xBF,         // / ?
    kKeyOemGrave = 0xC0,         // ` ~
    kKeyOemOpenBracket = 0xDB,   // [ {
    kKeyOemBackslash = 0xDC,     // \ |
    kKeyOemCloseBracket = 0xDD,  // ] }
    kKeyOemQuote = 0xDE,         // ' "
};

enum class Notify : uint8_t {
    Clicked,        // BN_CLICKED: user click, keyboard activation, an assistive tool's press or toggle; never code
    DoubleClicked,  // BN_DOUBLECLICKED / NM_DBLCLK on lists
    SelChange,      // CBN_SELCHANGE / LBN_SELCHANGE: user choice only (an assistive tool's too), never typed text
    EditChange,     // EN_CHANGE: typing and code setting the text
    KillFocus,      // EN_KILLFOCUS / CBN_KILLFOCUS
    SetFocus,
    SliderReleased,  // NM_RELEASEDCAPTURE: mouse release after drag or track click
    SliderDraw,      // NM_CUSTOMDRAW: every repaint: its window's first showing, every move (also by code)
    TabSelChange,    // TCN_SELCHANGE: user choosing a tab only
    RightClick,      // NM_RCLICK on a list
    ItemChanged,     // LVN_ITEMCHANGED: list selection moved
    // A button that held the mouse (from a left press on it to its release)
    // lost it without a release: a modal window, box, file dialog or pop-up
    // menu opened, the button, its window or a host of that window was
    // hidden or disabled, another control took the mouse, or the user took
    // it elsewhere. No click follows. Never on a release, nor for a window
    // that is being destroyed.
    MouseLost,
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// The keys and buttons held with a mouse message (the framework's MK_ flags).
enum MouseKeys : unsigned {
    kMkLButton = 0x01,
    kMkRButton = 0x02,
    kMkShift = 0x04,
    kMkControl = 0x08,
    kMkMButton = 0x10,
};

enum class MouseEvent : uint8_t {
    LeftDown,         // WM_LBUTTONDOWN
    LeftDoubleClick,  // WM_LBUTTONDBLCLK: the second press of a double-click
    LeftUp,           // WM_LBUTTONUP
    Move,             // WM_MOUSEMOVE
};

// A mouse message addressed to a control, or to the window's own area, as
// the window's hook sees it (Dialog::PreTranslateMouse).
struct MouseMessage {
    MouseEvent event{};
    // The control under the mouse; a release or move while a button holds
    // the mouse goes to that button wherever the mouse is. 0: the window's
    // own area, where no control takes the mouse (a static that reports no
    // clicks lets it through to its window).
    int id = 0;
    Point point;  // in the client pixels of the control's window
    // MouseKeys held: among them kMkLButton with a press, not with a release.
    unsigned keys = 0;
    // Whether the point lies on the control: a release off the button that
    // held the mouse has false, and clicks nothing.
    bool onControl = true;
    bool operator==(const MouseMessage&) const = default;
};

// How a list-view column places its heading and cells (LVCFMT_LEFT,
// LVCFMT_CENTER, LVCFMT_RIGHT).
enum class ColumnAlign : uint8_t { Left, Center, Right };

// A cell of a list view: its row and column; row -1 is no cell.
struct ListCell {
    int row = -1, col = -1;
    bool operator==(const ListCell&) const = default;
};

// A colour as the framework's RGB(r, g, b) gives it.
struct Color {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

class DrawContext;
struct DrawItem;
// What draws an owner-drawn button on each paint (platform/ui/Draw.h).
using Drawer = std::function<void(DrawContext&, const DrawItem&)>;

// A font a control draws its text in instead of the dialog font (the
// framework's CreateFont and WM_SETFONT). The view draws in `face` where it
// is installed, else in the first installed face of `fallbacks`, else in the
// dialog font's face; the size, weight, slant and underline are as given in
// every case.
struct Font {
    std::string face;  // "正楷"
    std::vector<std::string> fallbacks;
    int pointSize = 9;
    int weight = 400;  // the framework's scale, 1 to 1000: FW_NORMAL 400, FW_BOLD 700; 0 is normal
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};
enum FontWeight : int { kFwNormal = 400, kFwBold = 700 };

// The cursor a control shows while the mouse is over it: a cursor resource
// id, the framework's standard ones by their own numbers. 0 is the control's
// usual cursor (the arrow, an I-beam over an edit); an id the view does not
// know shows as 0 does.
enum CursorId : int {
    kCursorDefault = 0,
    kCursorArrow = 32512,  // IDC_ARROW
    kCursorHand = 32649,   // IDC_HAND
};

// What an edit's length limit counts: characters, or the bytes of the text
// in GBK, for texts that go to the controller in a field of so many bytes
// (a 16-byte name holds 8 Chinese characters).
enum class LimitUnit : uint8_t { Characters, GbkBytes };

// A handle on one control of one dialog. Cheap to copy; every call locks the
// state mutex. On a dialog without a window, or an id the template lacks,
// writes do nothing and reads give "" / 0 / false / -1.
class Control {
public:
    Control(const Dialog* dlg, int id) : dlg_(const_cast<Dialog*>(dlg)), id_(id) {}

    int Id() const { return id_; }
    bool Exists() const;
    ControlKind Kind() const;  // Static when the control does not exist

    // Window text of any control (button caption, static text, edit text,
    // the edit part of an editable combo).
    std::string Text() const;
    void SetText(std::string_view text);  // on an edit, fires EditChange

    bool Enabled() const;
    void Enable(bool on = true);
    bool Visible() const;
    void Show(bool on = true);

    // Check boxes and radios: 0 unchecked, 1 checked.
    int Check() const;
    void SetCheck(int state);

    // Combo boxes, list boxes and tab controls: the item list and selection.
    void ResetContent();
    int AddString(std::string_view text);                // returns the new index
    int InsertString(int index, std::string_view text);  // -1 appends
    void DeleteString(int index);
    int Count() const;
    std::string ItemText(int index) const;
    int CurSel() const;         // -1: no selection
    void SetCurSel(int index);  // out of range: no selection

    // Sliders and progress bars.
    void SetRange(int lo, int hi);
    int RangeMin() const;
    int RangeMax() const;
    int Pos() const;
    void SetPos(int pos);  // clamped to the range

    // List views: columns and rows of texts.
    void InsertColumn(int col, std::string_view heading, int widthPx);
    void InsertColumn(int col, std::string_view heading, int widthPx, ColumnAlign align);
    int ColumnCount() const;
    std::string ColumnHeading(int col) const;
    ColumnAlign ColumnAlignment(int col) const;  // Left for a column not there
    // Lines between the rows and columns (LVS_EX_GRIDLINES). A list view
    // always selects whole rows. Off each time the window is created.
    void SetGridLines(bool on);
    bool GridLines() const;
    void DeleteAllItems();
    int InsertItem(int row, std::string_view text);  // -1 appends; returns row
    void SetItemText(int row, int col, std::string_view text);
    std::string ItemText(int row, int col) const;
    int ItemCount() const;
    int SelectedRow() const;  // -1: none
    void SelectRow(int row);
    // Scrolls the list so that the row is fully visible (LVM_ENSUREVISIBLE);
    // a row beyond the list does nothing. EnsuredRow: the row last asked.
    void EnsureVisible(int row);
    int EnsuredRow() const;
    // The cell under a point of the list's client area (LVM_SUBITEMHITTEST):
    // row -1 when the point lies on no cell (the header, below the last
    // row, right of the last column). GUI thread: the view knows where the
    // rows lie now, scrolled or not.
    ListCell SubItemHitTest(Point listPoint) const;
    // The label rectangle of a cell in the list's client pixels
    // (LVM_GETSUBITEMRECT with LVIR_LABEL); empty for a cell not there.
    Rect SubItemRect(int row, int col) const;

    // Tree views: the rows of a list view, each also with the row it hangs
    // under (-1 at the top level) and its pictures. A row stands for the
    // framework's item handle; a tree only appends rows. The image list
    // holds picture resources; an item's image indexes it (TVSIL_NORMAL).
    void SetImageList(std::vector<int> pictures);
    int InsertTreeItem(std::string_view text, int parentRow = -1, int image = 0, int selectedImage = 0);
    int ParentRow(int row) const;  // -1: top level, or no such row

    // Colours a control draws in instead of the system's (nothing: the
    // system's). The text colour is a static's text, what a dialog's
    // WM_CTLCOLOR handler picks for it; the bar colour is a progress bar's
    // bar (PBM_SETBARCOLOR). Both start as the system's each time the window
    // is created, as do the font, cursor, edit limit and tick frequency
    // below.
    void SetTextColor(std::optional<Color> color);
    std::optional<Color> TextColor() const;
    void SetBarColor(std::optional<Color> color);
    std::optional<Color> BarColor() const;

    // Picture statics: the picture resource shown (0 none).
    void SetPicture(int resourceId);
    int Picture() const;

    // The font the control's text is drawn in; nothing: the dialog font.
    void SetFont(std::optional<Font> font);
    std::optional<Font> GetFont() const;

    // The cursor shown over the control (CursorId or a cursor resource). A
    // static that reports no clicks lets the mouse through to what lies
    // under it (a label over a scene button); one with a cursor of its own
    // takes the mouse where it lies, so that its cursor shows there.
    void SetCursor(int cursorId);
    int Cursor() const;

    // Edits: the most the user may type (EM_LIMITTEXT), 0 for no limit.
    // Typing never makes the text longer than that: a typed text is cut to
    // the limit, as the edit refuses the characters that do not fit, and a
    // keystroke refused whole reports no change. Code setting the text is
    // not limited, as in the framework; the user may shorten such a text.
    // Does nothing on other controls.
    void SetLimitText(int limit, LimitUnit unit = LimitUnit::Characters);
    int LimitText() const;

    // Sliders: a tick mark every `freq` positions (TBM_SETTICFREQ; less
    // than 1 counts as 1), shown when the template gives the slider tick
    // marks. 1 from the template. Does nothing on other controls.
    void SetTicFreq(int freq);
    int TicFreq() const;

    // Place in pixels, relative to the dialog's client area: the template's
    // rectangle until MoveWindow places the control elsewhere.
    Rect PixelRect() const;
    void MoveWindow(const Rect& pixels);

    // The control takes the keyboard focus (the framework's SetFocus):
    // Dialog::GetFocus names it and the view puts the focus there. Nothing
    // is notified.
    void SetFocus();
    // Edits: the caret after the last character, scrolled into view
    // (EM_SETSEL to the end and EM_SCROLLCARET). Nothing is notified; it
    // counts in EndShownRequests.
    void SetCaretToEnd();

    // Browsers: shows the address as the control's link (its text) and
    // hands it to the desktop's browser (ui::OpenUrl), as the embedded
    // browser's Navigate would open it; a click on the link hands it again.
    // Only http and https addresses are handed on; any other is shown and
    // opened nowhere. Does nothing on other controls.
    void Navigate(std::string_view url);

    // Edits: appends the text at the end (the framework's EM_SETSEL to the
    // end and EM_REPLACESEL) and scrolls the edit so that its end is in
    // view, also when the text is empty; fires EditChange as SetText does.
    // A long log grows by what is added, never set anew whole. Does
    // nothing on other controls. EndShownRequests: how often the end was
    // asked into view; the view scrolls once per request.
    void AppendText(std::string_view text);
    unsigned EndShownRequests() const;

    // Push buttons: the colour of the button's face instead of the system
    // button face (nothing: the system's). An icon button shows the
    // picture SetPicture gives it in place of its text. Starts as the
    // system's each time the window is created.
    void SetFaceColor(std::optional<Color> color);
    std::optional<Color> FaceColor() const;

    // Multi-line edits: the text shows in rows of exactly this many
    // characters of the edit's font, broken anywhere (a log of fixed-width
    // lines without line ends); the edit must be wide enough for them. 0,
    // as from the template: rows break at words at the edit's width.
    void SetRowLength(int characters);
    int RowLength() const;

    // The control's style bits (Style), as the template gave them and
    // ModifyStyle changed them since (the framework's GetStyle). Hidden and
    // disabled stay the template's here; Visible and Enabled tell them now.
    uint32_t Style() const;
    // Takes bits out of the style and adds others (ModifyStyle). Only a push
    // button's drawing bits change after the template: kOwnerDraw,
    // kMultiLine, kLeft, kRight, kTop and kBottom; the others stay.
    void ModifyStyle(uint32_t remove, uint32_t add);
    // Push buttons: what draws the button while it has the owner-draw
    // style (the framework's subclassing of an owner-drawn button);
    // nothing: none. Gone when the window goes, as the control state.
    void SetDrawer(Drawer drawer);
    // Asks the view to draw the control again (the framework's Invalidate).
    void Invalidate();

private:
    Dialog* dlg_;
    int id_;
};

// The window's own vertical scroll bar (a template with kDsVScroll): its
// range, page and position, as the framework's SCROLLINFO.
struct ScrollInfo {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    bool operator==(const ScrollInfo&) const = default;
};

// What the user did on the window's scroll bar (WM_VSCROLL's SB_ codes).
enum class ScrollCode : uint8_t {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    ThumbPosition,  // the thumb released at a position
    ThumbTrack,     // the thumb dragged to a position
    Top,
    Bottom,
    EndScroll,
};

// Base of every window of the system (the framework's dialog class).
class Dialog {
public:
    explicit Dialog(int templateId);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    int TemplateId() const { return templateId_; }

    // --- windows ---------------------------------------------------------
    // Runs the dialog modally: creates the window from the template, runs
    // OnInitDialog, waits until EndDialog, destroys the window, returns the
    // result. Called on a thread other than the GUI thread, the window is
    // still made and shown on the GUI thread and the caller blocks until it
    // ends (the wait boxes run so).
    int DoModal();
    // Ends a modal run (GUI thread, from a handler; from another thread it is
    // queued there). The first call's result counts, and hides the window at
    // once, as the framework does; it goes when its run returns. On a page it
    // hides the window.
    void EndDialog(int result);
    // Queues a close to the GUI thread (WM_CLOSE posted): runs OnClose there if
    // the window still exists then; does nothing when it is gone. The close
    // belongs to the window there is now, or to the one a DoModal called on
    // another thread is about to make (it runs after that window's
    // OnInitDialog): it never reaches a window opened by a later DoModal.
    void PostClose();
    // A DoModal on another thread is on its way: its thread is about to be
    // resumed. From now on a posted close waits for the window that run
    // makes, as it does once that DoModal has begun (a close posted in
    // between is kept, not lost). `false` forgets a run that will not come.
    void ExpectModalRun(bool expected = true);

    // Creates a modeless child window inside `host`'s control `hostControlId`
    // (a tab page inside the tab control), hidden until ShowWindow.
    bool CreateChild(Dialog& host, int hostControlId);
    void DestroyWindow();
    bool HasWindow() const;

    void ShowWindow(bool show);
    bool IsWindowVisible() const;
    // Pixels, relative to the host control's client area for a child page.
    void MoveWindow(const Rect& r);
    Rect WindowRect() const;
    // Client area in pixels (0, 0, width, height).
    Rect ClientRect() const;
    void SetWindowText(std::string_view title);
    std::string WindowText() const;
    void EnableWindow(bool on);
    // The window's icon (title bar, task bar): a picture resource, 0 none.
    void SetIcon(int pictureId);
    int Icon() const;
    // The host dialog of a child page, nullptr for a top-level window.
    Dialog* Parent() const;
    // The cursor at the mouse's place over the window's own area (the
    // framework's SetCursor from a mouse-move handler): each move starts
    // from the window's usual cursor (kCursorDefault), and what OnMouseMove
    // sets shows until the next move. Controls that take the mouse show
    // their own (Control::SetCursor). Back to kCursorDefault each time the
    // window is created.
    void SetCursor(int cursorId);
    int Cursor() const;
    // The id of the control of this window that has the keyboard focus (the
    // framework's GetFocus), 0 when none has: focus moves with the user's
    // input (ui::input::TakeFocus, typing), leaves with LeaveFocus, and
    // starts on no control each time the window is created.
    int GetFocus() const;

    // Dialog units to pixels, from the dialog font's base units.
    Rect MapDialogRect(const Rect& du) const;

    // Minimises the window (ShowWindow with SW_MINIMIZE): it stays shown
    // and comes back from the task bar. MinimizeRequests: how often it was
    // asked; the view minimises once per request.
    void MinimizeWindow();
    unsigned MinimizeRequests() const;

    // Adds a control to the window after its template's rows (a child the
    // framework's CreateWindow makes at run time), with an empty rectangle
    // until Control::MoveWindow places it. GUI thread. False when the window
    // is not there or already has a control of that id.
    bool CreateControl(ControlKind kind, int id, uint32_t style = kNone);

    Control Item(int id) const { return Control(this, id); }

    // --- the window's vertical scroll bar ---------------------------------
    // The bar shows on a window whose template has kDsVScroll; code sets its
    // state, the bar follows. A move of the contents (ScrollWindow, pixels,
    // down for dy > 0) adds up to the offset every control is drawn at;
    // nothing else about the controls changes.
    void SetScrollInfo(const ScrollInfo& info);
    ScrollInfo GetScrollInfo() const;
    void SetScrollPos(int pos);
    void ScrollWindow(int dy);
    int ScrollOffset() const;

    // --- timers (WM_TIMER) -----------------------------------------------
    // Periods under 10 ms run at 10 ms, as the framework's do. A timer stops
    // with its window.
    void SetTimer(int timerId, unsigned periodMs);
    void KillTimer(int timerId);

    // --- system menu ----------------------------------------------------
    // Appends an item to the window's system menu; choosing it calls
    // OnSysCommand(commandId).
    void AppendSystemMenuItem(int commandId, std::string_view text);
    void AppendSystemMenuSeparator();

    // --- overridables (GUI thread) ---------------------------------------
    virtual bool OnInitDialog() { return true; }
    // Sees every key-down of the window and its child pages first. Return
    // true to swallow the key.
    virtual bool PreTranslateKey(int key) {
        (void)key;
        return false;
    }
    // Sees every mouse message addressed to a control of the window or of
    // its child pages, before the control's own handling (a button taking
    // the mouse on a press, its click on the release): a page's hook first,
    // then its host's. The control's handling always follows. Not for a
    // lost mouse: that is the MouseLost notification.
    virtual void PreTranslateMouse(const MouseMessage& m) { (void)m; }
    // The mouse over the window's own area (WM_MOUSEMOVE, WM_LBUTTONDOWN),
    // after the hooks: `keys` the MouseKeys held (a press holds kMkLButton),
    // `point` in the window's client pixels. A dialog window takes no
    // double-clicks: the second press of one is another LeftDown.
    virtual void OnMouseMove(unsigned keys, Point point) {
        (void)keys;
        (void)point;
    }
    virtual void OnLButtonDown(unsigned keys, Point point) {
        (void)keys;
        (void)point;
    }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // Title-bar close or a posted close. The default is OnCancel.
    virtual void OnClose() { OnCancel(); }
    virtual void OnTimer(int timerId) { (void)timerId; }
    virtual void OnSysCommand(int commandId) { (void)commandId; }
    // Menu and other commands that no control notification carries
    // (pop-up menu items).
    virtual void OnCommand(int commandId) { (void)commandId; }
    // While the window is being destroyed (after its pages went, before the
    // view lets it go): its controls still read.
    virtual void OnDestroy() {}
    // The user on the window's vertical scroll bar (WM_VSCROLL): the code and,
    // for the thumb, the position it is at. The default does nothing.
    virtual void OnVScroll(ScrollCode code, int thumb) {
        (void)code;
        (void)thumb;
    }

    // --- message map -----------------------------------------------------
    using Handler = std::function<void()>;
    using RangeHandler = std::function<void(int id)>;

    // Delivers a notification to the message map (GUI thread). The view and
    // the test driver call this after the user's input has changed the state.
    // The first matching row runs (a Map or MapRange row, in the order
    // installed); an unmapped click of IDOK / IDCANCEL runs OnOK / OnCancel.
    // Called on another thread, it is queued to the GUI thread.
    void Deliver(Notify n, int id);

protected:
    void Map(Notify n, int id, Handler h);
    void MapRange(Notify n, int firstId, int lastId, RangeHandler h);

    template <class D>
    struct Entry {
        Notify notify;
        int id;
        void (D::*fn)();
    };
    // Installs a whole message map table, in its order.
    template <class D>
    void UseMessageMap(std::span<const Entry<D>> table) {
        for (const auto& e : table) {
            auto fn = e.fn;
            Map(e.notify, e.id, [this, fn] { (static_cast<D*>(this)->*fn)(); });
        }
    }
    // A run of like controls (the scene buttons, a column of sliders): the
    // control ids[i] runs fn(i). The ids need not be consecutive; an id of 0
    // holds a place in the run with no control behind it.
    template <class D>
    void MapRun(Notify n, std::span<const int> ids, void (D::*fn)(int index)) {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == 0) continue;
            const int index = static_cast<int>(i);
            Map(n, ids[i], [this, fn, index] { (static_cast<D*>(this)->*fn)(index); });
        }
    }

private:
    friend class Control;
    friend struct Access;
    int templateId_;
    struct MapRow {
        Notify notify;
        int first, last;
        RangeHandler fn;
    };
    std::vector<MapRow> map_;
};

}  // namespace ui
