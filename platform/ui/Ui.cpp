/*
 * Passes requests made on any thread to the installed View, and hands out copies of the dialogs'
 * state. SetView makes its caller the GUI thread and publishes the view; without a view, posted
 * work is dropped and requests return an empty or zero answer. Requests that need an answer block
 * in RunOnGui, while the others are posted with their text copied. The Snapshot functions read the
 * shared window state under detail::StateMutex, so a caller works on its copy without holding the
 * lock.
 */
#include "platform/ui/Ui.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ui/State.h"

namespace ui {

namespace {

// Atomic because any thread may load it. Nothing here deletes the view; its lifetime is its
// installer's business.
std::atomic<View*> g_view{nullptr};
// SetView(nullptr) leaves this as it was, which is why IsGuiThread also asks for a view.
std::atomic<std::thread::id> g_guiThread{};

// Boxes may still be asked for while global objects are destroyed at exit.
struct Title {
    std::mutex mu;
    std::string text;  // under mu
};
// Allocated once and never deleted, so the mutex and the text stay usable while static objects are
// destroyed.
Title& AppTitle() {
    static auto* title = new Title;
    return *title;
}

}  // namespace

// --- the GUI thread ------------------------------------------------------------

bool IsGuiThread() { return g_view.load() != nullptr && g_guiThread.load() == std::this_thread::get_id(); }

// With no view installed, fn is discarded without being run.
void Post(std::function<void()> fn) {
    if (View* view = g_view.load()) view->Post(std::move(fn));
}

// An exception thrown by fn on the GUI thread is carried through the promise and rethrown here.
// Since fn may never run (no view, or the work dropped), callers give their result variable its
// fallback value first.
void RunOnGui(const std::function<void()>& fn) {
    if (IsGuiThread()) {
        fn();
        return;
    }
    View* view = g_view.load();
    if (!view) return;
    // If the view drops the work without running it (it is going away), the
    // promise breaks and the waiter returns instead of hanging.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // fn is captured by reference, which holds because this thread waits below until the work has
    // run or been dropped.
    view->Post([done, &fn] {
        try {
            fn();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    // Leaves the queued work as the only owner of the promise. Kept here as well, the promise
    // would not break when that work is dropped, and get() would wait forever.
    done.reset();
    try {
        finished.get();
    } catch (const std::future_error&) {
        // dropped unrun
    }
}

namespace detail {

namespace {
// A count and not a flag, because one wait can run inside another.
int g_inputHolds = 0;  // GUI thread only
}  // namespace

bool InputHeld() { return g_inputHolds > 0; }
InputHold::InputHold() { ++g_inputHolds; }
InputHold::~InputHold() { --g_inputHolds; }
// Sets the holds aside for a scope that must take input within a wait. With one hold the count
// goes from 1 to 0; a wait nested in that scope takes it to 1 and back to 0, and the destructor
// restores 1. The restore is a plain assignment, so these scopes must end in reverse order of
// their start.
InputTaken::InputTaken() : held_(g_inputHolds) { g_inputHolds = 0; }
InputTaken::~InputTaken() { g_inputHolds = held_; }

}  // namespace detail

void WaitPumping(const std::function<bool()>& done) {
    View* view = g_view.load();
    if (view && IsGuiThread()) {
        // Held until the return, also when done() or a queued item throws.
        detail::InputHold hold;
        view->ProcessEventsUntil(done);
        return;
    }
    while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Runs nothing while it sleeps, so done() has to come true through another thread or by itself.
void View::ProcessEventsUntil(const std::function<bool()>& done) {
    while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SetView(View* view) {
    // The work queued on the view that goes goes with it.
    detail::ForgetQueuedRefreshes();
    if (view) {
        // Stored before the view is published, so a thread that loads the new view already finds
        // the matching thread id and base units.
        g_guiThread.store(std::this_thread::get_id());
        detail::TakeBaseUnits(*view);
    }
    g_view.store(view);
}

View* CurrentView() { return g_view.load(); }

// --- message boxes ---------------------------------------------------------------

int View::ShowMessageBoxFromOtherThread(const MessageBoxRequest& req) {
    // Remains 0, no button, when the view drops the work unrun.
    int answer = 0;
    RunOnGui([&] { answer = ShowMessageBox(req); });
    return answer;
}

void SetApplicationTitle(std::string_view title) {
    std::lock_guard lock(AppTitle().mu);
    AppTitle().text = std::string(title);
}

// Returns a copy made under the lock, so a later title change cannot touch it.
std::string ApplicationTitle() {
    std::lock_guard lock(AppTitle().mu);
    return AppTitle().text;
}

int MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
    View* view = g_view.load();
    if (!view) return 0;  // as a box that could not be shown
    // A box, like every modal window, takes the mouse.
    detail::LoseMouse();
    detail::LetGoOfHand();
    // The fallback caption is settled here on the asking thread, so the view receives it in the
    // request. It is still empty if no title was ever set.
    MessageBoxRequest req{std::string(text), caption.empty() ? ApplicationTitle() : std::string(caption), flags};
    if (IsGuiThread()) return view->ShowMessageBox(req);
    return view->ShowMessageBoxFromOtherThread(req);
}

// --- file dialogs and desktop services -------------------------------------------

std::optional<std::vector<std::string>> FileDialog(const FileDialogRequest& req) {
    detail::LoseMouse();
    detail::LetGoOfHand();
    std::optional<std::vector<std::string>> answer;
    RunOnGui([&] {
        // Loaded again on the GUI thread, since the view may have changed while the work was
        // queued. An empty result therefore means either a cancel or that no view answered.
        if (View* view = g_view.load()) answer = view->ShowFileDialog(req);
    });
    return answer;
}

void OpenUrl(std::string_view url) {
    // The caller's characters may be gone by the time the queued call runs, so it carries its own
    // string.
    std::string copy(url);
    auto open = [copy] {
        if (View* view = g_view.load()) view->OpenUrl(copy);
    };
    if (IsGuiThread()) {
        open();
    } else {
        Post(open);
    }
}

namespace detail {

void OpenWebAddress(std::string_view url) {
    // Only the web: a file, a program or any other scheme the desktop would
    // run is never handed to it.
    auto startsWith = [url](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i) {
            const char c = url[i];
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            if (lower != scheme[i]) return false;
        }
        return true;
    };
    if (startsWith("http://") || startsWith("https://")) OpenUrl(url);
}

}  // namespace detail

void AddTrayIcon(Dialog& owner, int iconId, std::string_view tooltip, std::function<void(TrayEvent)> onEvent) {
    std::string tip(tooltip);
    // Copies the tooltip and the callback but only refers to owner, which must still exist when
    // the queued call runs.
    auto add = [&owner, iconId, tip, onEvent = std::move(onEvent)] {
        if (View* view = g_view.load()) view->AddTrayIcon(owner, iconId, tip, onEvent);
    };
    if (IsGuiThread()) {
        add();
    } else {
        Post(add);
    }
}

void RemoveTrayIcon(Dialog& owner, int iconId) {
    auto remove = [&owner, iconId] {
        if (View* view = g_view.load()) view->RemoveTrayIcon(owner, iconId);
    };
    if (IsGuiThread()) {
        remove();
    } else {
        Post(remove);
    }
}

bool TrayIconsAvailable() {
    View* view = g_view.load();
    return view && view->TrayIconsAvailable();
}

namespace {

// The columns' widths and the row count of a list view; nothing when it is
// not one.
struct ListShape {
    std::vector<int> widths;
    int rows = 0;
};
// Goes through the snapshot without a mark, which includes the widths and rows; a marked one could
// leave them empty.
std::optional<ListShape> ShapeOf(const Dialog& dlg, int id) {
    const auto c = Snapshot(dlg, id);
    if (!c || c->kind != ControlKind::ListView) return std::nullopt;
    return ListShape{c->columnWidths, static_cast<int>(c->rows.size())};
}

// Serves the header and the rows alike: a base unit of 12 gives 16 pixels.
int ListRowHeight() { return detail::BaseUnitY() + 4; }

}  // namespace

// With rows 16 pixels high and columns 50 and 30 wide, the point (60, 40) gives row (40 - 16) / 16
// = 1. Its x is past the first column's edge at 50 but below 80, so the cell is {1, 1}.
ListCell View::ListHitTest(Dialog& dlg, int id, Point p) {
    const auto shape = ShapeOf(dlg, id);
    const int rowHeight = ListRowHeight();
    // The header has to be excluded before the division, which rounds toward zero: y = 10 would
    // give -6 / 16 = 0 and pass for the first row.
    if (!shape || p.y < rowHeight || p.x < 0) return {};
    const int row = (p.y - rowHeight) / rowHeight;
    if (row >= shape->rows) return {};
    int left = 0;
    for (size_t col = 0; col < shape->widths.size(); ++col) {
        left += shape->widths[col];
        // A column's right edge belongs to the next one, so a column of width 0 is never hit.
        if (p.x < left) return {row, static_cast<int>(col)};
    }
    return {};
}

// The reverse of ListHitTest: with the same sizes, cell {1, 1} gives left 50, top 32, width 30 and
// height 16. The row + 1 skips the header.
Rect View::ListCellRect(Dialog& dlg, int id, int row, int col) {
    const auto shape = ShapeOf(dlg, id);
    if (!shape || row < 0 || row >= shape->rows || col < 0 || col >= static_cast<int>(shape->widths.size())) return {};
    int left = 0;
    for (int i = 0; i < col; ++i) left += shape->widths[static_cast<size_t>(i)];
    const int rowHeight = ListRowHeight();
    return {left, rowHeight * (row + 1), shape->widths[static_cast<size_t>(col)], rowHeight};
}

int TrackPopupMenu(Dialog& owner, const std::vector<MenuItem>& items) {
    detail::LoseMouse();  // the menu takes the mouse for its own
    detail::LetGoOfHand();
    int chosen = 0;
    RunOnGui([&] {
        if (View* view = g_view.load()) chosen = view->TrackPopupMenu(owner, items);
    });
    return chosen;
}

// --- snapshots -------------------------------------------------------------------

namespace {

// Call with the state lock held. The default mark matches no real count, so everything is copied.
ControlSnapshot Copy(const detail::ControlState& cs, bool hasMouse, const ShownMark& shown = {}) {
    ControlSnapshot s;
    s.kind = cs.kind;
    s.id = cs.id;
    s.textSets = cs.textSets;
    s.itemChanges = cs.itemChanges;
    s.rowChanges = cs.rowChanges;
    if (cs.kind == ControlKind::ComboBox && (cs.style & kDropDown) == 0) {
        // Such a combo box shows its chosen item, so cs.text is ignored; a curSel of -1 gives an
        // empty text. textFrom stays 0, and the view replaces the whole text.
        s.text = cs.curSel >= 0 ? cs.items[cs.curSel] : std::string();
    } else if (shown.textSets == cs.textSets && shown.textLength <= cs.text.size()) {
        // Only appended to since the view took it.
        s.textFrom = shown.textLength;
        // With 5 bytes shown of "hello world", textFrom is 5 and the text is " world". The length
        // test above keeps substr from throwing when the mark claims more bytes than there are.
        s.text = cs.text.substr(shown.textLength);
    } else {
        s.text = cs.text;
    }
    s.duRect = cs.duRect;
    s.style = cs.style;
    s.enabled = cs.enabled;
    s.visible = cs.visible;
    s.check = cs.check;
    // An empty list may mean unchanged or really empty; the reader tells them apart by comparing
    // itemChanges with its mark.
    if (shown.itemChanges != cs.itemChanges) s.items = cs.items;
    s.curSel = cs.curSel;
    s.rangeMin = cs.rangeMin;
    s.rangeMax = cs.rangeMax;
    s.pos = cs.pos;
    s.gridLines = cs.gridLines;
    // Rows and columns share one count, so a change to either sends the whole group again.
    if (shown.rowChanges != cs.rowChanges) {
        s.columns = cs.columns;
        s.columnWidths = cs.columnWidths;
        s.columnAligns = cs.columnAligns;
        s.rows = cs.rows;
        s.rowParents = cs.rowParents;
        s.rowImages = cs.rowImages;
        s.rowSelectedImages = cs.rowSelectedImages;
        s.imageList = cs.imageList;
    }
    s.selectedRow = cs.selectedRow;
    s.placed = cs.placed;
    s.focusRequests = cs.focusRequests;
    s.ensuredRow = cs.ensuredRow;
    s.ensureRequests = cs.ensureRequests;
    s.picture = cs.picture;
    s.textColor = cs.textColor;
    s.barColor = cs.barColor;
    s.font = cs.font;
    s.cursor = cs.cursor;
    s.limitText = cs.limitText;
    s.limitUnit = cs.limitUnit;
    s.ticFreq = cs.ticFreq;
    s.endShownRequests = cs.endShownRequests;
    s.faceColor = cs.faceColor;
    s.rowLength = cs.rowLength;
    s.hasMouse = hasMouse;
    return s;
}

// Leaves controls empty; the full Snapshot fills them in. Call with the state lock held.
WindowSnapshot CopyWindow(const detail::WindowState& ws) {
    WindowSnapshot s;
    s.templateId = ws.templateId;
    s.title = ws.title;
    s.font = ws.font;
    s.pointSize = ws.pointSize;
    s.style = ws.style;
    s.duSize = ws.duSize;
    s.pixelRect = ws.pixelRect;
    s.visible = ws.visible;
    s.enabled = ws.enabled;
    s.host = ws.host;
    s.hostControlId = ws.hostControlId;
    s.systemMenu = ws.systemMenu;
    s.icon = ws.icon;
    s.minimizeRequests = ws.minimizeRequests;
    s.cursor = ws.cursor;
    s.vscroll = ws.vscroll;
    s.scrollOffset = ws.scrollOffset;
    return s;
}

}  // namespace

std::optional<WindowSnapshot> Snapshot(const Dialog& dlg) {
    // One lock covers the window and its controls, so the copy shows them all at the same moment.
    std::lock_guard lock(detail::StateMutex());
    const detail::WindowState* ws = detail::FindWindow(&dlg);
    if (!ws) return std::nullopt;
    WindowSnapshot s = CopyWindow(*ws);
    s.controls.reserve(ws->controls.size());
    const detail::MouseHolder& holder = detail::Holder();
    // The dialog's address is not enough: a hold recorded for another generation of its window
    // does not count.
    const bool holdsHere = holder.dlg == &dlg && holder.generation == ws->generation;
    for (const auto& cs : ws->controls) s.controls.push_back(Copy(cs, holdsHere && holder.id == cs.id));
    return s;
}

// Empty both when the dialog has no window and when the window has no such control.
std::optional<ControlSnapshot> Snapshot(const Dialog& dlg, int id) {
    std::lock_guard lock(detail::StateMutex());
    detail::WindowState* ws = detail::FindWindow(&dlg);
    if (!ws) return std::nullopt;
    const detail::ControlState* cs = ws->Find(id);
    if (!cs) return std::nullopt;
    const detail::MouseHolder& holder = detail::Holder();
    return Copy(*cs, holder.dlg == &dlg && holder.generation == ws->generation && holder.id == id);
}

// Spares the copying of every control's text and rows when only the window itself matters.
std::optional<WindowSnapshot> WindowOnlySnapshot(const Dialog& dlg) {
    std::lock_guard lock(detail::StateMutex());
    const detail::WindowState* ws = detail::FindWindow(&dlg);
    if (!ws) return std::nullopt;
    return CopyWindow(*ws);
}

std::optional<ControlSnapshot> Snapshot(const Dialog& dlg, int id, const ShownMark& shown) {
    std::lock_guard lock(detail::StateMutex());
    detail::WindowState* ws = detail::FindWindow(&dlg);
    if (!ws) return std::nullopt;
    const detail::ControlState* cs = ws->Find(id);
    if (!cs) return std::nullopt;
    const detail::MouseHolder& holder = detail::Holder();
    return Copy(*cs, holder.dlg == &dlg && holder.generation == ws->generation && holder.id == id, shown);
}

}  // namespace ui
