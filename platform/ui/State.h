// The layer's own view of every open window: the control state behind
// Control, Dialog, ui::input and the snapshots. Internal to platform/ui.
//
// Everything here is guarded by StateMutex(). Nothing that runs page code
// (handlers, hooks, the view) is ever called while it is held.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/Ui.h"

namespace ui {

namespace detail {

struct ControlState {
    ControlKind kind = ControlKind::Static;
    int id = -1;
    Rect duRect;
    std::optional<Rect> placed;  // pixels, once MoveWindow placed the control
    uint32_t style = kNone;
    std::string text;
    bool enabled = true;
    bool visible = true;
    int check = 0;
    std::vector<std::string> items;
    int curSel = -1;
    int rangeMin = 0, rangeMax = 100, pos = 0;
    std::vector<std::string> columns;
    std::vector<int> columnWidths;
    std::vector<ColumnAlign> columnAligns;
    bool gridLines = false;
    std::vector<std::vector<std::string>> rows;
    int selectedRow = -1;
    // Tree views: per row the row it hangs under (-1: top level) and its
    // images; the image list's pictures.
    std::vector<int> rowParents;
    std::vector<int> rowImages;
    std::vector<int> rowSelectedImages;
    std::vector<int> imageList;
    // The row last scrolled into view, and how often it was asked: the view
    // scrolls once per request, so a user's own scrolling is not undone.
    int ensuredRow = -1;
    unsigned ensureRequests = 0;
    int picture = 0;
    std::optional<Color> textColor;
    std::optional<Color> barColor;
    std::optional<Font> font;
    int cursor = kCursorDefault;
    int limitText = 0;
    LimitUnit limitUnit = LimitUnit::Characters;
    int ticFreq = 1;
    unsigned endShownRequests = 0;  // edits: how often AppendText asked the end into view
    std::optional<Color> faceColor;
    int rowLength = 0;           // multi-line edits: characters per row, 0 wrapping at words
    unsigned focusRequests = 0;  // how often code gave the control the focus
    // Push buttons: shared, so a paint can run it after the lock is let go.
    std::shared_ptr<const Drawer> drawer;
    // How often the text was set anew (appending to it is no set), the
    // items changed, and the rows or columns changed: a view that has them
    // as of a count is handed only what changed since (ui::ShownMark).
    uint64_t textSets = 0;
    uint64_t itemChanges = 0;
    uint64_t rowChanges = 0;

    void SetText(std::string value) {
        text = std::move(value);
        ++textSets;
    }
};

struct WindowState {
    // Unique over the whole run: work queued for one window never reaches a
    // later window of the same dialog object (or of another object that
    // happens to live at the same address).
    uint64_t generation = 0;
    int templateId = 0;
    std::string font;
    int pointSize = 9;
    uint32_t style = 0;
    Rect duSize;
    std::string title;
    bool visible = false;
    // Shown once: its sliders have had the draw of their first paint.
    bool painted = false;
    bool enabled = true;
    Rect pixelRect;
    Dialog* host = nullptr;
    int hostControlId = 0;
    bool modal = false;
    bool inModalLoop = false;
    bool ended = false;
    int result = IDCANCEL;
    std::vector<std::pair<int, std::string>> systemMenu;
    int icon = 0;                          // picture resource of the window's icon, 0 none
    ScrollInfo vscroll;                    // the window's own vertical scroll bar
    int scrollOffset = 0;                  // pixels the contents are moved by (down > 0)
    std::vector<ControlState> controls;    // template order
    std::unordered_map<int, size_t> byId;  // id -> index in controls
    std::map<int, unsigned> timers;        // running timers: id -> period
    int focusId = 0;                       // the control with the keyboard focus, 0 none
    unsigned minimizeRequests = 0;         // how often the window was minimised
    int cursor = kCursorDefault;           // over the window's own area at the mouse's place

    ControlState* Find(int id) {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : &controls[it->second];
    }
};

std::mutex& StateMutex();

// Under StateMutex().
WindowState* FindWindow(const Dialog* dlg);
// Dialogs whose window is hosted by `host`.
std::vector<Dialog*> ChildrenOf(const Dialog* host);

// Window generation of dlg, 0 when it has none. Locks.
uint64_t Generation(const Dialog* dlg);
// True while dlg still has the window of generation gen. Locks.
bool Alive(const Dialog* dlg, uint64_t gen);

// Queues View::Refresh(dlg, id) to the GUI thread; dropped if that window is
// gone when it runs. A control (or window, id 0) whose refresh is still
// queued takes no second one: that refresh shows the state as it is when it
// runs. Call without the lock.
void PostRefresh(Dialog* dlg, uint64_t gen, int id);
// Forgets the refreshes still queued (a view goes, or another comes, and
// the work queued on the last one with it).
void ForgetQueuedRefreshes();
// Queues a notification to the GUI thread for the window of generation gen.
void PostNotify(Dialog* dlg, uint64_t gen, Notify n, int id);

// Dialog units to pixels, from the dialog font's base units.
Rect ToPixels(const Rect& du);
// Where a control lies in its window's client pixels.
Rect PlaceOf(const ControlState& cs);

// The button or slider holding the mouse (from a left press on it to its
// release), under StateMutex(); dlg is nullptr when none does. One that
// names a window no longer there holds nothing.
struct MouseHolder {
    Dialog* dlg = nullptr;
    uint64_t generation = 0;
    int id = 0;
};
MouseHolder& Holder();
// The holder loses the mouse (a modal window, box, file dialog or menu
// opens), or only if it can no longer be reached (it, its window or a host
// was hidden or disabled). It is refreshed and told MouseLost: at once on
// the GUI thread, queued there from another. Call without the lock. A
// slider's drag goes with the mouse the same way: the release after it
// reads the slider as it stands (Input.cpp, LastDrag).
void LoseMouse();
void LoseUnreachableMouse();
// Refreshes the control that lost the mouse and tells it so (as above).
void TellMouseLost(const MouseHolder& lost);
// A window goes: its button or slider holds the mouse no more, and hears
// nothing of it; its slider's drag is forgotten.
void ForgetMouse(const Dialog* dlg);

// The control a user's input acts on, as the input left it (a slider's
// release: at the position of the user's last drag of it): from the input's
// change until the handler it delivers returns, or until a modal window,
// box, file dialog or menu opens in that handler. Meanwhile the GUI thread
// reads that control here, so the handler acts on what the user chose. A
// write from another thread in between (a reply shown) still lands in the
// control at once, and the window shows it after the handler. A write of the
// GUI thread's own runs once, on the control, and the view is then the
// control as that write left it. Under StateMutex(); set, read and let go of
// on the GUI thread only.
struct InHand {
    const Dialog* dlg = nullptr;
    uint64_t generation = 0;
    int id = 0;
    ControlState view;
};
std::optional<InHand>& Hand();
// Under the lock: the control in hand as the GUI thread sees it when `cs`
// (of window `ws` of dlg) is that control and this is the GUI thread,
// nullptr otherwise.
ControlState* HeldView(const Dialog* dlg, const WindowState& ws, const ControlState& cs);
// Lets go of the control in hand (GUI thread only; elsewhere nothing). Locks.
void LetGoOfHand();

// Hands an http or https address to the desktop's browser (ui::OpenUrl);
// any other address goes nowhere.
void OpenWebAddress(std::string_view url);

// The dialog font's base units, taken from the view on the GUI thread.
int BaseUnitX();
int BaseUnitY();
void TakeBaseUnits(const View& v);

// While the GUI thread waits for a worker (WaitPumping) the user's input is
// held back, so that no handler ever runs inside another; queued control
// writes and paints go on. A modal run inside such a wait takes input again
// for its own loop. GUI thread only, as the input itself.
bool InputHeld();
class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;
};
class InputTaken {
public:
    InputTaken();
    ~InputTaken();
    InputTaken(const InputTaken&) = delete;
    InputTaken& operator=(const InputTaken&) = delete;

private:
    int held_;
};

}  // namespace detail

// The parts of Dialog that the layer itself needs (friend of Dialog).
struct Access {
    static void Create(Dialog& dlg, Dialog* host, int hostControlId, bool modal);
    static void Destroy(Dialog& dlg);
    // Runs the message map for (n, id); falls back to OnOK / OnCancel for
    // clicks of IDOK / IDCANCEL, as the framework's dialog class does.
    static void Dispatch(Dialog& dlg, Notify n, int id);
};

}  // namespace ui
