// The application side of the layer: the GUI thread, queued work, message
// boxes, file dialogs, the view interface and the user's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Dialog.h"

namespace ui {

// --- the GUI thread ------------------------------------------------------
// The thread that installed the view is the GUI thread.
bool IsGuiThread();
// Runs fn on the GUI thread later, in order with every other queued work and
// refresh. Callable from any thread.
void Post(std::function<void()> fn);
// Runs fn on the GUI thread and waits for it (at once when already there).
// The waiting thread is not the GUI thread, so nothing deadlocks.
void RunOnGui(const std::function<void()>& fn);
// Waits until done() holds. On the GUI thread it keeps running queued work
// and events meanwhile, so a worker that waits for the GUI thread (a message
// box, RunOnGui) can finish what it is doing; elsewhere it just polls. The
// user's input is held back meanwhile (ui::input does nothing), so no handler
// runs inside the one that waits; a modal run inside the wait takes input.
void WaitPumping(const std::function<bool()>& done);

// --- message boxes -------------------------------------------------------
enum MessageBoxFlags : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};

struct MessageBoxRequest {
    std::string text;
    std::string caption;  // empty: the application's title
    unsigned flags = MB_OK;
};

// Shows a box and returns the button pressed (IDOK, IDYES, ...). From a
// thread other than the GUI thread the box is shown by the GUI thread and
// the caller blocks until the user answers.
int MessageBox(std::string_view text, std::string_view caption = {}, unsigned flags = MB_OK);
// The caption used when a box is given none (the main window sets it).
void SetApplicationTitle(std::string_view title);
std::string ApplicationTitle();

// --- file dialogs ----------------------------------------------------------
enum FileDialogFlags : unsigned {
    OFN_READONLY = 0x1,
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_ALLOWMULTISELECT = 0x200,
    OFN_FILEMUSTEXIST = 0x1000,
};

struct FileDialogRequest {
    bool open = true;         // open (true) or save as (false)
    std::string defaultExt;   // "kvr"
    std::string defaultName;  // file name proposed
    std::string filter;       // "配置文件(*.kvr)|*.kvr||" (framework form)
    unsigned flags = 0;
};

// The chosen paths (one unless OFN_ALLOWMULTISELECT), or nothing on cancel.
std::optional<std::vector<std::string>> FileDialog(const FileDialogRequest& req);

// --- desktop services --------------------------------------------------------
void OpenUrl(std::string_view url);

// Notification-area icon of a window: shown with a tooltip; the callback gets
// the event (left double click, right button up) on the GUI thread.
enum class TrayEvent { LeftDoubleClick, RightButtonUp };
void AddTrayIcon(Dialog& owner, int iconId, std::string_view tooltip, std::function<void(TrayEvent)> onEvent);
void RemoveTrayIcon(Dialog& owner, int iconId);
// Whether the desktop has a notification area to show such an icon in.
bool TrayIconsAvailable();
// A pop-up menu at the cursor; returns the chosen command id or 0.
struct MenuItem {
    int commandId;
    std::string text;
};
int TrackPopupMenu(Dialog& owner, const std::vector<MenuItem>& items);

// --- the view ------------------------------------------------------------
// What draws the windows: the Qt view in the program, the test driver in
// tests. The layer calls every method but Post on the GUI thread.
class View {
public:
    virtual ~View() = default;

    // Runs fn on the GUI thread later, in order (any thread).
    virtual void Post(std::function<void()> fn) = 0;

    virtual void WindowCreated(Dialog& dlg) = 0;
    virtual void WindowDestroyed(Dialog& dlg) = 0;
    // Mirror the current state of one control (id), or of the window itself
    // (id 0: title, visibility, place, enable).
    virtual void Refresh(Dialog& dlg, int id) = 0;

    // A nested loop that returns after EndModalLoop(dlg).
    virtual void RunModalLoop(Dialog& dlg) = 0;
    virtual void EndModalLoop(Dialog& dlg) = 0;

    virtual int ShowMessageBox(const MessageBoxRequest& req) = 0;
    // A box asked for on a thread other than the GUI thread; called on that
    // thread, which blocks until the answer. The default shows it with
    // ShowMessageBox on the GUI thread (RunOnGui); the test driver answers
    // at once on the asking thread.
    virtual int ShowMessageBoxFromOtherThread(const MessageBoxRequest& req);
    virtual std::optional<std::vector<std::string>> ShowFileDialog(const FileDialogRequest& req) = 0;
    // Runs queued work and events until done() holds (GUI thread). The
    // default polls without serving anything; views override it.
    virtual void ProcessEventsUntil(const std::function<bool()>& done);

    virtual void StartTimer(Dialog& dlg, int timerId, unsigned periodMs) = 0;
    virtual void StopTimer(Dialog& dlg, int timerId) = 0;

    virtual void OpenUrl(std::string_view url) = 0;
    virtual void AddTrayIcon(Dialog& owner, int iconId, std::string_view tooltip,
                             std::function<void(TrayEvent)> onEvent) = 0;
    virtual void RemoveTrayIcon(Dialog& owner, int iconId) = 0;
    virtual bool TrayIconsAvailable() const = 0;
    virtual int TrackPopupMenu(Dialog& owner, const std::vector<MenuItem>& items) = 0;

    // A control was added to a window after it was created
    // (Dialog::CreateControl).
    virtual void ControlCreated(Dialog& dlg, int id) {
        (void)dlg;
        (void)id;
    }
    // Where the cells of a list view lie (Control::SubItemHitTest and
    // SubItemRect), in the list's client pixels. The defaults reckon them
    // from the state of an unscrolled list: a header and rows each the
    // dialog font's height and 4 pixels high, the columns side by side at
    // their widths from the left edge.
    virtual ListCell ListHitTest(Dialog& dlg, int id, Point listPoint);
    virtual Rect ListCellRect(Dialog& dlg, int id, int row, int col);

    // The dialog font's base units in pixels (average character width and
    // height); dialog units convert as x * cx / 4, y * cy / 8.
    virtual int BaseUnitX() const = 0;
    virtual int BaseUnitY() const = 0;
};

// How many refreshes the writes have queued for the view since the program
// started, and how many writes found their control's refresh still waiting
// and were shown by it (the start-up report, benchmarks).
struct RefreshCounts {
    uint64_t queued = 0;
    uint64_t merged = 0;
};
RefreshCounts QueuedRefreshes();

// Installs the view; the calling thread becomes the GUI thread. nullptr
// uninstalls (at exit).
void SetView(View* view);
View* CurrentView();

// --- the user's input ------------------------------------------------------
// The view and the test driver report the user's actions here, on the GUI
// thread. Each call first changes the state as the control would (an auto
// radio checks itself and unchecks its group) and then delivers the
// notifications the framework sends for that action, and no others.
// Input reaches only a control that is enabled and shown, in a window that
// is enabled and shown, as are its hosts (a page needs ShowWindow(true));
// anything else does nothing, as for a control the template lacks. Nor does
// input do anything while the GUI thread waits in WaitPumping (timer periods
// included: the next one comes), unless it goes to a modal run made inside
// that wait. The handlers an action delivers read the control it changed as
// the action left it (a slider's release: where the user's last drag left
// the thumb, unless the layer took the mouse from that drag or held back its
// move or release: then as the slider stands), until they return or open a
// modal window, box, file dialog or menu: a write from another thread in between (a reply shown) lands in the
// control and reaches the window all the same, but cannot turn the user's
// choice into the value it replaced before the handler sends it. A handler's
// own write to that control lands in it, and the handler reads the control
// as that write left it from then on. A key changes no control and holds
// none: Enter's handler reads an edit as it stands, with whatever was
// written to it since the typing.
namespace input {
void Click(Dialog& dlg, int id);  // button, check box, radio
void DoubleClick(Dialog& dlg, int id);
void ChooseItem(Dialog& dlg, int id, int index);        // combo / list box choice
void Type(Dialog& dlg, int id, std::string_view text);  // edit text typed (also an editable combo's)
void LeaveFocus(Dialog& dlg, int id);                   // focus leaves the control
// The user puts the keyboard focus on the control (a click on it, Tab):
// Dialog::GetFocus names it. Nothing is notified; typing into an edit takes
// the focus as well.
void TakeFocus(Dialog& dlg, int id);
// A left press on a slider: it holds the mouse until its release, as a
// button does, and loses it where a button would (below); false where the
// press reaches nothing. A slider that lost the mouse is let go by the view:
// what moves it after that is the keyboard's, and the release of that press
// reports nothing.
bool PressSlider(Dialog& dlg, int id);
void DragSlider(Dialog& dlg, int id, int pos);        // thumb moved, button still down
void ReleaseSlider(Dialog& dlg, int id);              // mouse released after a drag
void ClickSliderTrack(Dialog& dlg, int id, int pos);  // click in the track: move + release
void KeySlider(Dialog& dlg, int id, int pos);         // keyboard move: no release
void ChooseTab(Dialog& dlg, int id, int index);
void SelectListRow(Dialog& dlg, int id, int row);
void RightClickList(Dialog& dlg, int id, int row);
// A key-down in the window (or a child page of it): the page's hook, the
// top-level hook, then the default Enter / Escape handling. Returns true
// when something took the key.
bool KeyDown(Dialog& dlg, int key);
void CloseWindow(Dialog& dlg);  // title-bar close
void SystemMenu(Dialog& dlg, int commandId);
void Command(Dialog& dlg, int commandId);  // pop-up menu item
void Timer(Dialog& dlg, int timerId);      // a timer period elapsed
// The user on the window's vertical scroll bar (a window with kDsVScroll).
void VScroll(Dialog& dlg, ScrollCode code, int thumb = 0);

// The mouse on a control. Each message goes to the hooks of the window and
// its hosts (Dialog::PreTranslateMouse), then to the control: a left press
// or double-click on a button (push button, check box, radio, owner-drawn
// area) makes it hold the mouse; the release it gets then clicks it
// (Clicked, and the check or radio change) only when it falls on the button.
// A release that falls on a control that does not hold the mouse reaches
// the hooks and clicks nothing; one off it is the control's under the
// mouse, not this one's, and does nothing here. A lost mouse is told by
// Notify::MouseLost. Moves change nothing; the hooks see them.
//
// Id 0 is the window's own area, where no control takes the mouse (a static
// that reports no clicks lets the mouse through to its window, as in the
// framework): the hooks see the message with id 0, then the window's
// OnMouseMove or OnLButtonDown gets it. Every move, there or over a control,
// first puts the window's cursor back to kCursorDefault, so what OnMouseMove
// sets (Dialog::SetCursor) holds until the next move. A double-click there is
// a second LeftDown; a release reaches the hooks alone.
struct MouseInput {
    unsigned keys = 0;             // MouseKeys held; a press adds kMkLButton, a release takes it out
    std::optional<Point> point{};  // the window's client pixels; nothing: the middle of the control
    bool onControl = true;         // whether the point lies on the control
};
void LeftDown(Dialog& dlg, int id, const MouseInput& m = {});
void LeftDoubleClick(Dialog& dlg, int id, const MouseInput& m = {});
void LeftUp(Dialog& dlg, int id, const MouseInput& m = {});
void MouseMove(Dialog& dlg, int id, const MouseInput& m = {});
// The user takes the mouse elsewhere (another window takes it): the button
// holding it loses it.
void LoseMouse();
}  // namespace input

// --- reading the state (the view and tests) -----------------------------------
struct ControlSnapshot {
    ControlKind kind{};
    int id = 0;
    std::string text;
    Rect duRect;  // dialog units, from the template
    uint32_t style = 0;
    bool enabled = true;
    bool visible = true;
    int check = 0;
    std::vector<std::string> items;  // combo / list box / tab items
    int curSel = -1;
    int rangeMin = 0, rangeMax = 100, pos = 0;
    std::vector<std::string> columns;
    std::vector<int> columnWidths;
    std::vector<ColumnAlign> columnAligns;
    bool gridLines = false;
    std::vector<std::vector<std::string>> rows;
    int selectedRow = -1;
    std::vector<int> rowParents;  // tree views: -1 at the top level
    std::vector<int> rowImages;
    std::vector<int> rowSelectedImages;
    std::vector<int> imageList;   // picture resources
    std::optional<Rect> placed;   // pixels, once Control::MoveWindow placed it
    unsigned focusRequests = 0;   // how often code gave it the focus
    int ensuredRow = -1;          // the row last scrolled into view
    unsigned ensureRequests = 0;  // how often that was asked
    int picture = 0;
    std::optional<Color> textColor;  // nothing: the system's colour
    std::optional<Color> barColor;
    std::optional<Font> font;  // nothing: the dialog font
    int cursor = kCursorDefault;
    bool hasMouse = false;  // a button or slider holding the mouse
    int limitText = 0;      // edits: 0 for no limit
    LimitUnit limitUnit = LimitUnit::Characters;
    int ticFreq = 1;  // sliders

    unsigned endShownRequests = 0;   // edits: how often the end was asked into view
    std::optional<Color> faceColor;  // push buttons; nothing: the system's face
    int rowLength = 0;               // multi-line edits: characters per row, 0 wrapping at words

    // How often the text was set anew (an append is no set), the items
    // changed and the rows or columns changed. A snapshot taken with a
    // ShownMark leaves out what the mark's counts say the view has: the
    // items, or the rows with their columns, parents and pictures, stay
    // empty, and a text that only grew holds the bytes from textFrom on.
    uint64_t textSets = 0;
    uint64_t itemChanges = 0;
    uint64_t rowChanges = 0;
    size_t textFrom = 0;
};

// What a view has shown of a control, as the counts of the snapshot it last
// took; textLength: how many bytes of the text it holds (0: it takes the
// whole text each time). The defaults are a view that has nothing yet.
struct ShownMark {
    static constexpr uint64_t kNothing = ~uint64_t{0};
    uint64_t textSets = kNothing;
    size_t textLength = 0;
    uint64_t itemChanges = kNothing;
    uint64_t rowChanges = kNothing;
};

struct WindowSnapshot {
    int templateId = 0;
    std::string title;
    std::string font;
    int pointSize = 9;
    uint32_t style = 0;
    Rect duSize;     // template size, dialog units
    Rect pixelRect;  // place (child pages: in the host control)
    bool visible = false;
    bool enabled = true;
    Dialog* host = nullptr;  // child pages: the host dialog
    int hostControlId = 0;
    std::vector<std::pair<int, std::string>> systemMenu;  // id 0 = separator
    int icon = 0;                                         // picture resource of the window's icon, 0 none
    unsigned minimizeRequests = 0;                        // how often it was minimised
    int cursor = kCursorDefault;                          // over its own area at the mouse's place
    ScrollInfo vscroll;                                   // the window's own vertical scroll bar
    int scrollOffset = 0;                                 // pixels its contents are moved by
    std::vector<ControlSnapshot> controls;                // template order, then those made later
};

// Copies of the state under the lock. Empty when the dialog has no window.
std::optional<WindowSnapshot> Snapshot(const Dialog& dlg);
std::optional<ControlSnapshot> Snapshot(const Dialog& dlg, int id);
// The window's own state, its controls left out.
std::optional<WindowSnapshot> WindowOnlySnapshot(const Dialog& dlg);
// What changed of control id since the view showed it as `shown` says (see
// ControlSnapshot's counts), and the rest of its state.
std::optional<ControlSnapshot> Snapshot(const Dialog& dlg, int id, const ShownMark& shown);

}  // namespace ui
