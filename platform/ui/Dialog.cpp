/*
 * Holds the state of the open windows in one process-wide table, keyed by the address of the
 * Dialog object, and carries out Control and Dialog calls as short reads and writes of that table
 * under StateMutex(). A write queues a refresh once the lock is released, and the view then shows
 * what the state holds. Handlers run on the GUI thread through Access::Dispatch, either directly
 * or from a posted call. Posted work carries the window's generation number and does nothing if
 * that window has gone, even if the same object has opened another. Access::Create and
 * Access::Destroy begin and end a window's state, and DoModal puts the modal loop between them.
 * Handlers, overridables and the view are called with StateMutex() released, because they come
 * back here and lock it.
 */
#include "platform/ui/Dialog.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "platform/ui/State.h"
#include "platform/ui/Ui.h"

namespace ui {

namespace detail {

namespace {

// The global window objects are built before the first window opens and
// destroyed at exit after everything else, so the state they reach in their
// destructors is never destroyed (a pointer to it stays reachable).
std::unordered_map<const Dialog*, std::unique_ptr<WindowState>>& Windows() {
    // The caller holds StateMutex() while it uses the map or a state found in it. Each state sits
    // behind a unique_ptr, so its address stays the same when the map grows.
    static auto* windows = new std::unordered_map<const Dialog*, std::unique_ptr<WindowState>>;
    return *windows;
}

// Create raises this before it uses it, so the first window gets 1 and 0 stays free to mean "no
// window". Two windows opened in turn by one Dialog object get different numbers.
uint64_t g_lastGeneration = 0;  // under StateMutex()

// Modal runs asked for on another thread whose window the GUI thread has not
// made yet, each with whether a close was posted to it meanwhile. Under
// StateMutex(); never destroyed, as Windows().
std::unordered_map<const Dialog*, bool>& PendingModals() {
    static auto* pending = new std::unordered_map<const Dialog*, bool>;
    return *pending;
}

// Typical of a 9-point font until a view tells otherwise.
std::atomic<int> g_baseUnitX{6};
// Atomic rather than under StateMutex(), because ToPixels reads both units also from a callback
// that already holds that lock, as in Control::PixelRect.
std::atomic<int> g_baseUnitY{12};

}  // namespace

// Guards the window table, the pending modal runs and the last generation. It is not recursive:
// Generation(), Alive() and the public Control and Dialog accessors take it themselves, so none of
// them may be called with it held.
std::mutex& StateMutex() {
    static auto* mu = new std::mutex;  // never destroyed, as Windows()
    return *mu;
}

// Takes no lock itself: the caller holds StateMutex() and drops the pointer before letting go,
// since a window may be erased right after. Null means the object has no window now.
WindowState* FindWindow(const Dialog* dlg) {
    auto& windows = Windows();
    auto it = windows.find(dlg);
    return it == windows.end() ? nullptr : it->second.get();
}

// Finds the direct children only, by a scan of the whole table, and in no particular order.
// Callers that need the deeper levels repeat the call for each child. StateMutex() must be held.
std::vector<Dialog*> ChildrenOf(const Dialog* host) {
    std::vector<Dialog*> children;
    for (auto& [dlg, ws] : Windows()) {
        // Create enters the address of a non-const Dialog; the cast only takes off the const that
        // the key type added.
        if (ws->host == host) children.push_back(const_cast<Dialog*>(dlg));
    }
    return children;
}

// Locks StateMutex() itself, so it is for callers that do not hold it. The answer is a snapshot:
// the window can close as soon as the lock is released.
uint64_t Generation(const Dialog* dlg) {
    std::lock_guard lock(StateMutex());
    const WindowState* ws = FindWindow(dlg);
    return ws ? ws->generation : 0;
}

// Tells whether the window that work was posted for is still the one open. If window 7 closed and
// the same object opened window 8, Alive(dlg, 7) is false. The test for 0 is needed because a
// missing window also has generation 0 and would otherwise match. The pointer is only looked up,
// not followed, so it may be stale.
bool Alive(const Dialog* dlg, uint64_t gen) { return gen != 0 && Generation(dlg) == gen; }

namespace {

std::atomic<uint64_t> g_refreshesQueued{0};
std::atomic<uint64_t> g_refreshesMerged{0};

// The refreshes queued and not yet run, by window generation and control id.
// Their own lock: PostRefresh runs without the state's. Never destroyed, as
// Windows().
struct WaitingRefreshes {
    std::mutex mu;
    std::set<std::pair<uint64_t, int>> keys;  // under mu
};
WaitingRefreshes& Waiting() {
    static auto* waiting = new WaitingRefreshes;
    return *waiting;
}

}  // namespace

// At most one control is in hand at a time. The functions below read and reset it under
// StateMutex().
std::optional<InHand>& Hand() {
    static auto* hand = new std::optional<InHand>;  // never destroyed, as Windows()
    return *hand;
}

// Returns the copy of a control that the running handler works with, or null when the live state
// applies. Window, generation and control id must all match, so a copy from an earlier window of
// the same object is not taken for the present one. On other threads the result is null: they see
// the live state. The caller holds StateMutex().
ControlState* HeldView(const Dialog* dlg, const WindowState& ws, const ControlState& cs) {
    std::optional<InHand>& hand = Hand();
    if (!hand || hand->dlg != dlg || hand->generation != ws.generation || hand->id != cs.id || !IsGuiThread())
        return nullptr;
    return &hand->view;
}

// After this, reads on the GUI thread see the live state again. Access::Create calls it before a
// modal window opens, because other handlers then run while the one that held the control is still
// on the stack. On another thread it does nothing.
void LetGoOfHand() {
    if (!IsGuiThread()) return;
    std::lock_guard lock(StateMutex());
    Hand().reset();
}

// Queues at most one waiting refresh for each window generation and control. Ten writes to control
// 5 before the GUI thread gets round to it make one queued refresh and nine merged ones, and that
// one shows the last write. Id 0 refreshes the window itself. Call it after the write, with
// StateMutex() released.
void PostRefresh(Dialog* dlg, uint64_t gen, int id) {
    View* view = CurrentView();
    if (!view) return;
    {
        // The write is in the state already; a refresh that has not begun
        // yet shows it.
        std::lock_guard lock(Waiting().mu);
        if (!Waiting().keys.emplace(gen, id).second) {
            ++g_refreshesMerged;
            return;
        }
    }
    ++g_refreshesQueued;
    view->Post([dlg, gen, id] {
        {
            // From here on a write queues a refresh of its own: this one may
            // read the state before the write is in it.
            std::lock_guard lock(Waiting().mu);
            Waiting().keys.erase({gen, id});
        }
        // The key was erased before this test, so a window that closed meanwhile leaves none
        // behind. dlg is not followed until the test has passed, and the view is asked for again
        // because this runs later than the post.
        if (!Alive(dlg, gen)) return;
        if (View* v = CurrentView()) v->Refresh(*dlg, id);
    });
}

// Needed when posted refreshes will not run any more. A key left behind would make PostRefresh
// merge each later write to that control into a refresh that never comes.
void ForgetQueuedRefreshes() {
    std::lock_guard lock(Waiting().mu);
    Waiting().keys.clear();
}

// Notifications are not merged as refreshes are: two posts run the handler twice. A generation of
// 0 is dropped by Alive(), so callers may pass on what Generation() gave them.
void PostNotify(Dialog* dlg, uint64_t gen, Notify n, int id) {
    View* view = CurrentView();
    if (!view) return;
    view->Post([dlg, gen, n, id] {
        if (Alive(dlg, gen)) Access::Dispatch(*dlg, n, id);
    });
}

int BaseUnitX() { return g_baseUnitX.load(); }
int BaseUnitY() { return g_baseUnitY.load(); }

// Each axis is taken by itself: a view that gives 0 or less for one leaves the value in use there.
// Create calls this before it builds the state, since the window's pixel size is worked out from
// these units.
void TakeBaseUnits(const View& v) {
    if (v.BaseUnitX() > 0) g_baseUnitX.store(v.BaseUnitX());
    if (v.BaseUnitY() > 0) g_baseUnitY.store(v.BaseUnitY());
}

// A dialog unit is a quarter of the horizontal base unit and an eighth of the vertical one. With
// units 6 and 12, {7, 14, 50, 14} becomes {10, 21, 75, 21}. Multiplying before dividing keeps the
// fraction until the end: 7 * 6 / 4 is 10, where 7 * (6 / 4) would be 7.
Rect ToPixels(const Rect& du) {
    const int cx = BaseUnitX(), cy = BaseUnitY();
    return {du.left * cx / 4, du.top * cy / 8, du.width * cx / 4, du.height * cy / 8};
}

// A place set in pixels wins over the template's. Without one the place is worked out anew at each
// call, so it follows a later change of the base units.
Rect PlaceOf(const ControlState& cs) { return cs.placed ? *cs.placed : ToPixels(cs.duRect); }

namespace {

// Needs no lock, since nobody else can see the state before Create puts it in the table. The
// strings are copied out of the template.
std::unique_ptr<WindowState> BuildFromTemplate(int templateId) {
    auto ws = std::make_unique<WindowState>();
    ws->templateId = templateId;
    const DialogTemplate* t = FindTemplate(templateId);
    if (!t) return ws;  // nobody registered it: an empty window
    ws->font = std::string(t->font);
    ws->pointSize = t->pointSize;
    ws->style = t->style;
    ws->duSize = {0, 0, t->width, t->height};
    ws->title = std::string(t->caption);
    // Worked out once, with the base units of this moment; later changes of the units do not move
    // the window, unlike its template-placed controls.
    ws->pixelRect = ToPixels(ws->duSize);
    ws->controls.reserve(t->controls.size());
    for (const ControlTemplate& row : t->controls) {
        ControlState cs;
        cs.kind = row.kind;
        cs.id = row.id;
        cs.duRect = {row.x, row.y, row.w, row.h};
        cs.style = row.style;
        cs.text = std::string(row.text);
        // The style bits give only the starting values. Enable and Show change these flags
        // afterwards and leave the bits in style as they were.
        cs.enabled = (row.style & kDisabled) == 0;
        cs.visible = (row.style & kHidden) == 0;
        // Id 0 is the window itself in refreshes; -1 is nobody's.
        if (row.id > 0) ws->byId.emplace(row.id, ws->controls.size());
        // byId was given the index this push is about to fill, so the two steps must stay in this
        // order. When an id is repeated, emplace keeps the first row's index; the later row is
        // still stored.
        ws->controls.push_back(std::move(cs));
    }
    return ws;
}

}  // namespace

}  // namespace detail

// The two counters are loaded one after the other, so while other threads write, the pair may not
// belong to the same moment.
RefreshCounts QueuedRefreshes() { return {detail::g_refreshesQueued.load(), detail::g_refreshesMerged.load()}; }

using detail::ControlState;
using detail::FindWindow;
using detail::PostNotify;
using detail::PostRefresh;
using detail::StateMutex;
using detail::WindowState;

namespace {

// Reads one control under the lock; `fallback` when the window or id is
// missing.
template <class T, class F>
T ReadControl(const Dialog* dlg, int id, T fallback, F read) {
    // The callback runs with StateMutex() held, so it may only look at the ControlState it is
    // given; a call to another Control or Dialog method from it would lock the mutex twice. The
    // result is returned by value and stays valid after the unlock.
    std::lock_guard lock(StateMutex());
    WindowState* ws = FindWindow(dlg);
    if (!ws) return fallback;
    const ControlState* cs = ws->Find(id);
    if (!cs) return fallback;
    // A handler that has this control in hand reads its own copy, so what a worker writes
    // meanwhile does not change the values under it.
    if (const ControlState* held = detail::HeldView(dlg, *ws, *cs)) return read(*held);
    return read(*cs);
}

// Changes one control under the lock and queues its refresh. Returns the
// window generation, 0 when there was nothing to change.
template <class F>
uint64_t WriteControl(Dialog* dlg, int id, F write) {
    // Stays 0 when nothing could be written, which is how callers know there is no window to
    // notify.
    uint64_t gen = 0;
    {
        std::lock_guard lock(StateMutex());
        WindowState* ws = FindWindow(dlg);
        if (!ws) return 0;
        ControlState* cs = ws->Find(id);
        if (!cs) return 0;
        // Once, on the control itself: a write may move what it was given.
        // The handler holding the control reads it from then on as the
        // write left it.
        write(*cs);
        // Null on any other thread, so a worker's write reaches the live control but not the copy
        // a handler is reading.
        if (ControlState* held = detail::HeldView(dlg, *ws, *cs)) *held = *cs;
        gen = ws->generation;
    }
    // Queued also when the callback found nothing to change. The lock is released first because
    // PostRefresh calls the view, and the refresh locks StateMutex() itself through Alive().
    PostRefresh(dlg, gen, id);
    return gen;
}

// Works as ReadControl does, for the window's own fields, but there is no held copy here: even a
// running handler sees another thread's change at once.
template <class T, class F>
T ReadWindow(const Dialog* dlg, T fallback, F read) {
    std::lock_guard lock(StateMutex());
    const WindowState* ws = FindWindow(dlg);
    return ws ? read(*ws) : fallback;
}

// The counterpart of WriteControl for the window's own fields. It does nothing without a window,
// and the refresh goes out under id 0 after the unlock.
template <class F>
void WriteWindow(Dialog* dlg, F write) {
    uint64_t gen = 0;
    {
        std::lock_guard lock(StateMutex());
        WindowState* ws = FindWindow(dlg);
        if (!ws) return;
        write(*ws);
        gen = ws->generation;
    }
    PostRefresh(dlg, gen, 0);
}

bool IsCombo(const ControlState& cs) { return cs.kind == ControlKind::ComboBox; }
// A combo without kDropDown. Its text is not kept in cs.text but comes from curSel, so code that
// reads or sets a combo's text has to ask this first.
bool IsDropList(const ControlState& cs) { return IsCombo(cs) && (cs.style & kDropDown) == 0; }

// The first time a window shows, its shown sliders paint, and a slider's
// paint is a draw notification: a handler that mirrors a slider (into its
// value combo or edit) runs once the window stands, also where no code moved
// the slider.
void PostFirstPaint(Dialog* dlg) {
    // Ids are collected under the lock and posted after it, since posting calls the view.
    std::vector<int> sliders;
    uint64_t gen = 0;
    {
        std::lock_guard lock(StateMutex());
        WindowState* ws = FindWindow(dlg);
        // painted stays false while the window is hidden, so a page gets its round at its first
        // ShowWindow(true), and later calls post nothing more.
        if (!ws || !ws->visible || ws->painted) return;
        ws->painted = true;
        gen = ws->generation;
        for (const ControlState& cs : ws->controls)
            if (cs.kind == ControlKind::Slider && cs.visible) sliders.push_back(cs.id);
    }
    for (int id : sliders) PostNotify(dlg, gen, Notify::SliderDraw, id);
}

// A range may be given backwards, and std::clamp needs its lower bound first, hence the min and
// max. In a range from 100 to 0, position 130 becomes 100.
int ClampPos(const ControlState& cs, int pos) {
    const int lo = std::min(cs.rangeMin, cs.rangeMax);
    const int hi = std::max(cs.rangeMin, cs.rangeMax);
    return std::clamp(pos, lo, hi);
}

// A combo's edit part shows the chosen item.
void SelectItem(ControlState& cs, int index) {
    // An index outside the list clears the choice rather than being refused: with three items, 3
    // and -1 both give -1, and a combo with an edit part then shows empty text.
    cs.curSel = (index >= 0 && index < static_cast<int>(cs.items.size())) ? index : -1;
    if (IsCombo(cs) && !IsDropList(cs)) cs.SetText(cs.curSel >= 0 ? cs.items[cs.curSel] : std::string());
}

}  // namespace

// --- Control -----------------------------------------------------------------

bool Control::Exists() const {
    return ReadControl(dlg_, id_, false, [](const ControlState&) { return true; });
}

ControlKind Control::Kind() const {
    // A missing control reads as Static too; Exists() tells the two apart.
    return ReadControl(dlg_, id_, ControlKind::Static, [](const ControlState& cs) { return cs.kind; });
}

std::string Control::Text() const {
    return ReadControl(dlg_, id_, std::string(), [](const ControlState& cs) {
        // A drop list has no edit part: its text is the chosen item.
        if (IsDropList(cs)) return cs.curSel >= 0 ? cs.items[cs.curSel] : std::string();
        return cs.text;
    });
}

// Stores the text under the lock and notifies after it. On the GUI thread the EditChange handler
// runs before SetText returns, also when the new text equals the old; from another thread it is
// posted with the generation of the window that was written.
void Control::SetText(std::string_view text) {
    bool isEdit = false;
    const uint64_t gen = WriteControl(dlg_, id_, [&](ControlState& cs) {
        isEdit = cs.kind == ControlKind::Edit;
        if (IsDropList(cs)) {
            // Only an existing item can show in a drop list.
            auto it = std::find(cs.items.begin(), cs.items.end(), text);
            // A text that is not in the list leaves the present choice alone. With equal items the
            // first one is chosen.
            if (it != cs.items.end()) cs.curSel = static_cast<int>(it - cs.items.begin());
            return;
        }
        cs.SetText(std::string(text));
    });
    // An edit reports every change of its text, also one made by code.
    if (gen == 0 || !isEdit) return;
    if (IsGuiThread()) {
        Access::Dispatch(*dlg_, Notify::EditChange, id_);
    } else {
        PostNotify(dlg_, gen, Notify::EditChange, id_);
    }
}

bool Control::Enabled() const {
    return ReadControl(dlg_, id_, false, [](const ControlState& cs) { return cs.enabled; });
}

void Control::Enable(bool on) {
    WriteControl(dlg_, id_, [on](ControlState& cs) { cs.enabled = on; });
    // Only switching off can put a control out of the mouse's reach. The call comes after the
    // write, when the new flag is in the state and StateMutex() is free.
    if (!on) detail::LoseUnreachableMouse();
}

bool Control::Visible() const {
    return ReadControl(dlg_, id_, false, [](const ControlState& cs) { return cs.visible; });
}

void Control::Show(bool on) {
    WriteControl(dlg_, id_, [on](ControlState& cs) { cs.visible = on; });
    if (!on) detail::LoseUnreachableMouse();
}

int Control::Check() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return cs.check; });
}

void Control::SetCheck(int state) {
    // Values outside 0 to 2 are pulled in: 5 is stored as 2 and -1 as 0. No notification is sent.
    WriteControl(dlg_, id_, [state](ControlState& cs) { cs.check = std::clamp(state, 0, 2); });
}

void Control::ResetContent() {
    WriteControl(dlg_, id_, [](ControlState& cs) {
        cs.items.clear();
        // itemChanges goes up with each change of items, here and in AddString, InsertString and
        // DeleteString. A new method that touches items has to do the same.
        ++cs.itemChanges;
        cs.curSel = -1;
        if (IsCombo(cs)) cs.SetText({});
    });
}

// Returns the index the item landed at, or -1 when the control does not exist. Only a list with
// kSort looks for a place; otherwise the item goes to the end.
int Control::AddString(std::string_view text) {
    int index = -1;
    WriteControl(dlg_, id_, [&](ControlState& cs) {
        auto at = cs.items.end();
        if (cs.style & kSort) {
            // The search relies on the items being in order already, and InsertString does not
            // look at kSort. Strings compare by character value, so "Z" comes before "a", and an
            // equal item goes behind those already there.
            at = std::upper_bound(cs.items.begin(), cs.items.end(), text,
                                  [](std::string_view a, const std::string& b) { return a < b; });
        }
        // Must be taken before the insert, which invalidates the iterator.
        index = static_cast<int>(at - cs.items.begin());
        cs.items.insert(at, std::string(text));
        ++cs.itemChanges;
        // Keeps the same item chosen: with item 1 chosen, an insert at 0 or 1 makes it item 2.
        // With no choice, curSel is -1 and is never reached.
        if (cs.curSel >= index) ++cs.curSel;
    });
    return index;
}

// A negative index appends, and an index equal to the count does too. With three items, 4 is
// refused and the result stays -1, as it does for a missing control.
int Control::InsertString(int index, std::string_view text) {
    int result = -1;
    WriteControl(dlg_, id_, [&](ControlState& cs) {
        const int count = static_cast<int>(cs.items.size());
        if (index > count) return;  // the framework refuses a gap
        result = index < 0 ? count : index;
        cs.items.insert(cs.items.begin() + result, std::string(text));
        ++cs.itemChanges;
        if (cs.curSel >= result) ++cs.curSel;
    });
    return result;
}

void Control::DeleteString(int index) {
    WriteControl(dlg_, id_, [index](ControlState& cs) {
        if (index < 0 || index >= static_cast<int>(cs.items.size())) return;
        cs.items.erase(cs.items.begin() + index);
        ++cs.itemChanges;
        // Deleting the chosen item clears the choice, and with it the text of a combo's edit part.
        // Deleting one before it moves the index along: with item 3 chosen, deleting item 1 leaves
        // 2, the same item.
        if (cs.curSel == index) {
            SelectItem(cs, -1);
        } else if (cs.curSel > index) {
            --cs.curSel;
        }
    });
}

int Control::Count() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return static_cast<int>(cs.items.size()); });
}

std::string Control::ItemText(int index) const {
    return ReadControl(dlg_, id_, std::string(), [index](const ControlState& cs) {
        return index >= 0 && index < static_cast<int>(cs.items.size()) ? cs.items[index] : std::string();
    });
}

int Control::CurSel() const {
    return ReadControl(dlg_, id_, -1, [](const ControlState& cs) { return cs.curSel; });
}

void Control::SetCurSel(int index) {
    WriteControl(dlg_, id_, [index](ControlState& cs) { SelectItem(cs, index); });
}

void Control::SetRange(int lo, int hi) {
    bool moved = false;
    bool slider = false;
    const uint64_t gen = WriteControl(dlg_, id_, [&](ControlState& cs) {
        cs.rangeMin = lo;
        cs.rangeMax = hi;
        // The position is pulled into the new range: 80 becomes 50 when the range shrinks to 0 to
        // 50, and a slider then reports the move. A range that still holds the position sends
        // nothing.
        const int pos = ClampPos(cs, cs.pos);
        moved = pos != cs.pos;
        cs.pos = pos;
        slider = cs.kind == ControlKind::Slider;
    });
    if (gen != 0 && moved && slider) PostNotify(dlg_, gen, Notify::SliderDraw, id_);
}

int Control::RangeMin() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return cs.rangeMin; });
}

int Control::RangeMax() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return cs.rangeMax; });
}

int Control::Pos() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return cs.pos; });
}

// Clamps first and compares afterwards, so a slider at its maximum of 100 that is asked for 150
// counts as not moved. Since an unchanged position sends no notification, a handler that sets back
// the value it was told about does not start another round.
void Control::SetPos(int pos) {
    bool moved = false;
    bool slider = false;
    const uint64_t gen = WriteControl(dlg_, id_, [&](ControlState& cs) {
        const int clamped = ClampPos(cs, pos);
        moved = clamped != cs.pos;
        cs.pos = clamped;
        slider = cs.kind == ControlKind::Slider;
    });
    // The slider repaints after a move by code too; its custom-draw handler
    // (the paired value combo) runs on the GUI thread afterwards.
    if (gen != 0 && moved && slider) PostNotify(dlg_, gen, Notify::SliderDraw, id_);
}

void Control::InsertColumn(int col, std::string_view heading, int widthPx) {
    InsertColumn(col, heading, widthPx, ColumnAlign::Left);
}

// Moves existing cells along with their columns, so a row's text stays under the heading it was
// set for. A column number outside 0 to the count appends.
void Control::InsertColumn(int col, std::string_view heading, int widthPx, ColumnAlign align) {
    WriteControl(dlg_, id_, [&](ControlState& cs) {
        const int count = static_cast<int>(cs.columns.size());
        const int at = (col < 0 || col > count) ? count : col;
        cs.columns.insert(cs.columns.begin() + at, std::string(heading));
        // Headings, widths and alignments are parallel vectors: the same index in each belongs to
        // one column, so they have to be changed together.
        cs.columnWidths.insert(cs.columnWidths.begin() + at, widthPx);
        cs.columnAligns.insert(cs.columnAligns.begin() + at, align);
        // rowChanges counts more than changes of row text: columns, the image list and grid lines
        // raise it as well. Selecting a row does not.
        ++cs.rowChanges;
        for (auto& row : cs.rows) {
            // A row that ends before the new column is left short. ItemText reads its absent cells
            // as empty, and SetItemText lengthens it when one is set.
            if (at <= static_cast<int>(row.size())) row.insert(row.begin() + at, std::string());
        }
    });
}

int Control::ColumnCount() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return static_cast<int>(cs.columns.size()); });
}

std::string Control::ColumnHeading(int col) const {
    return ReadControl(dlg_, id_, std::string(), [col](const ControlState& cs) {
        return col >= 0 && col < static_cast<int>(cs.columns.size()) ? cs.columns[col] : std::string();
    });
}

ColumnAlign Control::ColumnAlignment(int col) const {
    return ReadControl(dlg_, id_, ColumnAlign::Left, [col](const ControlState& cs) {
        return col >= 0 && col < static_cast<int>(cs.columnAligns.size()) ? cs.columnAligns[col] : ColumnAlign::Left;
    });
}

void Control::SetGridLines(bool on) {
    WriteControl(dlg_, id_, [on](ControlState& cs) {
        if (cs.kind != ControlKind::ListView) return;
        cs.gridLines = on;
        ++cs.rowChanges;
    });
}

bool Control::GridLines() const {
    return ReadControl(dlg_, id_, false, [](const ControlState& cs) { return cs.gridLines; });
}

void Control::DeleteAllItems() {
    WriteControl(dlg_, id_, [](ControlState& cs) {
        // The parent and image vectors must go together with the rows. Empty parents also turn the
        // control back into a plain list for InsertItem. Columns and the image list stay.
        cs.rows.clear();
        cs.rowParents.clear();
        cs.rowImages.clear();
        cs.rowSelectedImages.clear();
        ++cs.rowChanges;
        cs.selectedRow = -1;
    });
}

// Returns the row the item landed at; a number outside 0 to the count appends. For a missing
// control the result is -1.
int Control::InsertItem(int row, std::string_view text) {
    int result = -1;
    WriteControl(dlg_, id_, [&](ControlState& cs) {
        const int count = static_cast<int>(cs.rows.size());
        result = (row < 0 || row > count) ? count : row;
        // At least one cell even without columns, so that cells[0] exists.
        std::vector<std::string> cells(std::max<size_t>(cs.columns.size(), 1));
        cells[0] = std::string(text);
        cs.rows.insert(cs.rows.begin() + result, std::move(cells));
        ++cs.rowChanges;
        // Empty parents mean a plain list, which needs no tree data. In a tree the three vectors
        // must stay as long as rows. Inserting at 0 into parents {-1, 0, 0} first makes {-1, 1, 1}
        // and then {-1, -1, 1, 1}; doing the insert first would give the same here, but only
        // because the new row has no parent.
        if (!cs.rowParents.empty()) {
            // Rows behind the new one move down, and so do the parents naming them.
            for (int& parent : cs.rowParents)
                if (parent >= result) ++parent;
            cs.rowParents.insert(cs.rowParents.begin() + result, -1);
            cs.rowImages.insert(cs.rowImages.begin() + result, 0);
            cs.rowSelectedImages.insert(cs.rowSelectedImages.begin() + result, 0);
        }
        if (cs.selectedRow >= result) ++cs.selectedRow;
    });
    return result;
}

void Control::SetImageList(std::vector<int> pictures) {
    WriteControl(dlg_, id_, [&](ControlState& cs) {
        cs.imageList = std::move(pictures);
        ++cs.rowChanges;
    });
}

// Appends only, so the numbers of earlier rows stay valid as parents for later calls. The result
// is the new row's number, or -1 without a control.
int Control::InsertTreeItem(std::string_view text, int parentRow, int image, int selectedImage) {
    int result = -1;
    WriteControl(dlg_, id_, [&](ControlState& cs) {
        const int count = static_cast<int>(cs.rows.size());
        // Rows added by InsertItem before the first tree item have no tree data yet; they are
        // filled up as roots with image 0. Once the vectors match the rows, the three calls change
        // nothing.
        cs.rowParents.resize(cs.rows.size(), -1);
        cs.rowImages.resize(cs.rows.size(), 0);
        cs.rowSelectedImages.resize(cs.rows.size(), 0);
        result = count;
        std::vector<std::string> cells(std::max<size_t>(cs.columns.size(), 1));
        cells[0] = std::string(text);
        cs.rows.push_back(std::move(cells));
        // A parent has to exist already, which also rules out a row being its own parent. In an
        // empty tree, parentRow 0 is not below the count of 0, so the item becomes a root.
        cs.rowParents.push_back(parentRow >= 0 && parentRow < count ? parentRow : -1);
        cs.rowImages.push_back(image);
        cs.rowSelectedImages.push_back(selectedImage);
        ++cs.rowChanges;
    });
    return result;
}

// -1 covers a root, a row of a plain list and a row that does not exist.
int Control::ParentRow(int row) const {
    return ReadControl(dlg_, id_, -1, [row](const ControlState& cs) {
        return row >= 0 && row < static_cast<int>(cs.rowParents.size()) ? cs.rowParents[row] : -1;
    });
}

void Control::SetItemText(int row, int col, std::string_view text) {
    WriteControl(dlg_, id_, [&](ControlState& cs) {
        if (row < 0 || row >= static_cast<int>(cs.rows.size())) return;
        // Without columns, column 0 is still valid, matching the single cell that InsertItem
        // creates.
        const int cols = std::max(static_cast<int>(cs.columns.size()), 1);
        if (col < 0 || col >= cols) return;
        auto& cells = cs.rows[row];
        if (static_cast<int>(cells.size()) <= col) cells.resize(col + 1);
        cells[col] = std::string(text);
        ++cs.rowChanges;
    });
}

std::string Control::ItemText(int row, int col) const {
    return ReadControl(dlg_, id_, std::string(), [row, col](const ControlState& cs) {
        if (row < 0 || row >= static_cast<int>(cs.rows.size())) return std::string();
        const auto& cells = cs.rows[row];
        return col >= 0 && col < static_cast<int>(cells.size()) ? cells[col] : std::string();
    });
}

int Control::ItemCount() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return static_cast<int>(cs.rows.size()); });
}

int Control::SelectedRow() const {
    return ReadControl(dlg_, id_, -1, [](const ControlState& cs) { return cs.selectedRow; });
}

void Control::SelectRow(int row) {
    WriteControl(dlg_, id_, [row](ControlState& cs) {
        // A row outside the list clears the selection. No notification is posted.
        cs.selectedRow = (row >= 0 && row < static_cast<int>(cs.rows.size())) ? row : -1;
    });
}

void Control::EnsureVisible(int row) {
    WriteControl(dlg_, id_, [row](ControlState& cs) {
        if (row < 0 || row >= static_cast<int>(cs.rows.size())) return;
        cs.ensuredRow = row;
        // Makes a second request for the same row visible in the state, where ensuredRow alone
        // would look unchanged. A row that does not exist is ignored and leaves the earlier
        // request in place.
        ++cs.ensureRequests;
    });
}

int Control::EnsuredRow() const {
    return ReadControl(dlg_, id_, -1, [](const ControlState& cs) { return cs.ensuredRow; });
}

void Control::SetTextColor(std::optional<Color> color) {
    WriteControl(dlg_, id_, [color](ControlState& cs) { cs.textColor = color; });
}

std::optional<Color> Control::TextColor() const {
    return ReadControl(dlg_, id_, std::optional<Color>{}, [](const ControlState& cs) { return cs.textColor; });
}

void Control::SetBarColor(std::optional<Color> color) {
    WriteControl(dlg_, id_, [color](ControlState& cs) { cs.barColor = color; });
}

std::optional<Color> Control::BarColor() const {
    return ReadControl(dlg_, id_, std::optional<Color>{}, [](const ControlState& cs) { return cs.barColor; });
}

void Control::SetPicture(int resourceId) {
    WriteControl(dlg_, id_, [resourceId](ControlState& cs) { cs.picture = resourceId; });
}

int Control::Picture() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return cs.picture; });
}

void Control::SetFont(std::optional<Font> font) {
    WriteControl(dlg_, id_, [&font](ControlState& cs) { cs.font = std::move(font); });
}

std::optional<Font> Control::GetFont() const {
    return ReadControl(dlg_, id_, std::optional<Font>{}, [](const ControlState& cs) { return cs.font; });
}

void Control::SetCursor(int cursorId) {
    WriteControl(dlg_, id_, [cursorId](ControlState& cs) { cs.cursor = cursorId; });
}

int Control::Cursor() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return cs.cursor; });
}

void Control::SetLimitText(int limit, LimitUnit unit) {
    WriteControl(dlg_, id_, [limit, unit](ControlState& cs) {
        // Other kinds of control ignore the call. The limit is only recorded here: AppendText adds
        // its text whole, whatever the limit says.
        if (cs.kind != ControlKind::Edit) return;
        cs.limitText = std::max(limit, 0);
        cs.limitUnit = unit;
    });
}

int Control::LimitText() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return cs.limitText; });
}

void Control::SetTicFreq(int freq) {
    WriteControl(dlg_, id_, [freq](ControlState& cs) {
        if (cs.kind == ControlKind::Slider) cs.ticFreq = std::max(freq, 1);
    });
}

int Control::TicFreq() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return cs.ticFreq; });
}

Rect Control::PixelRect() const {
    return ReadControl(dlg_, id_, Rect{}, [](const ControlState& cs) { return detail::PlaceOf(cs); });
}

void Control::MoveWindow(const Rect& pixels) {
    // From now on the control's place no longer follows the template or the base units, as PlaceOf
    // prefers this one.
    WriteControl(dlg_, id_, [&pixels](ControlState& cs) { cs.placed = pixels; });
}

// Locks by itself instead of going through WriteControl, since it changes the window's focusId and
// the control's counter in one step.
void Control::SetFocus() {
    uint64_t gen = 0;
    {
        std::lock_guard lock(StateMutex());
        WindowState* ws = FindWindow(dlg_);
        if (!ws) return;
        ControlState* cs = ws->Find(id_);
        if (!cs) return;
        ws->focusId = id_;
        // Lets a repeated request for the control that already has focusId show up as a change.
        ++cs->focusRequests;
        gen = ws->generation;
    }
    PostRefresh(dlg_, gen, id_);
}

void Control::SetCaretToEnd() {
    WriteControl(dlg_, id_, [](ControlState& cs) {
        if (cs.kind == ControlKind::Edit) ++cs.endShownRequests;
    });
}

// The layout of the list is known to the view, not to the state, so the view is asked directly.
// That works on the GUI thread only; elsewhere, or without a view or control, the result is an
// empty cell.
ListCell Control::SubItemHitTest(Point listPoint) const {
    View* view = CurrentView();
    if (!view || !IsGuiThread() || !Exists()) return {};
    return view->ListHitTest(*dlg_, id_, listPoint);
}

Rect Control::SubItemRect(int row, int col) const {
    View* view = CurrentView();
    if (!view || !IsGuiThread() || !Exists()) return {};
    return view->ListCellRect(*dlg_, id_, row, col);
}

// The address becomes the control's text and is opened after the lock is released. Controls that
// are not of kind Browser, and missing ones, neither change nor open anything.
void Control::Navigate(std::string_view url) {
    bool browser = false;
    WriteControl(dlg_, id_, [&](ControlState& cs) {
        browser = cs.kind == ControlKind::Browser;
        if (browser) cs.SetText(std::string(url));
    });
    if (browser) detail::OpenWebAddress(url);
}

// Extends the text in place and asks for its end to be shown, so a log keeps its last line in
// view. Controls other than edits are left alone. The change is reported as in SetText: directly
// on the GUI thread, posted from any other.
void Control::AppendText(std::string_view text) {
    bool isEdit = false;
    const uint64_t gen = WriteControl(dlg_, id_, [&](ControlState& cs) {
        isEdit = cs.kind == ControlKind::Edit;
        if (!isEdit) return;
        cs.text.append(text);
        ++cs.endShownRequests;
    });
    if (gen == 0 || !isEdit) return;
    if (IsGuiThread()) {
        Access::Dispatch(*dlg_, Notify::EditChange, id_);
    } else {
        PostNotify(dlg_, gen, Notify::EditChange, id_);
    }
}

unsigned Control::EndShownRequests() const {
    return ReadControl(dlg_, id_, 0u, [](const ControlState& cs) { return cs.endShownRequests; });
}

void Control::SetFaceColor(std::optional<Color> color) {
    WriteControl(dlg_, id_, [color](ControlState& cs) { cs.faceColor = color; });
}

std::optional<Color> Control::FaceColor() const {
    return ReadControl(dlg_, id_, std::optional<Color>{}, [](const ControlState& cs) { return cs.faceColor; });
}

void Control::SetRowLength(int characters) {
    WriteControl(dlg_, id_, [characters](ControlState& cs) {
        // Only a multi-line edit takes a row length; a negative one is stored as 0.
        if (cs.kind == ControlKind::Edit && (cs.style & kMultiLine)) cs.rowLength = std::max(0, characters);
    });
}

int Control::RowLength() const {
    return ReadControl(dlg_, id_, 0, [](const ControlState& cs) { return cs.rowLength; });
}

uint32_t Control::Style() const {
    return ReadControl(dlg_, id_, 0u, [](const ControlState& cs) { return cs.style; });
}

void Control::ModifyStyle(uint32_t remove, uint32_t add) {
    // The only bits that may be changed after creation. Others passed in, kDisabled for one, are
    // masked out and have no effect.
    constexpr uint32_t kButtonDrawing = kOwnerDraw | kMultiLine | kLeft | kRight | kTop | kBottom;
    WriteControl(dlg_, id_, [remove, add](ControlState& cs) {
        if (cs.kind != ControlKind::PushButton && cs.kind != ControlKind::DefPushButton) return;
        // Removal comes first, so a bit given in both remove and add ends up set.
        cs.style = (cs.style & ~(remove & kButtonDrawing)) | (add & kButtonDrawing);
    });
}

void Control::SetDrawer(Drawer drawer) {
    // Held by shared_ptr so that copying a ControlState, as WriteControl does for a held control,
    // shares one drawer instead of copying the function. An empty drawer is stored as null and so
    // takes the old one off.
    auto shared = drawer ? std::make_shared<const Drawer>(std::move(drawer)) : nullptr;
    WriteControl(dlg_, id_, [&shared](ControlState& cs) {
        if (cs.kind == ControlKind::PushButton || cs.kind == ControlKind::DefPushButton) cs.drawer = std::move(shared);
    });
}

void Control::Invalidate() {
    // The empty write is there for the refresh that WriteControl queues after it.
    WriteControl(dlg_, id_, [](ControlState&) {});
}

// --- Access --------------------------------------------------------------------

void Access::Create(Dialog& dlg, Dialog* host, int hostControlId, bool modal) {
    // A modal window takes the mouse from the window under it, as it
    // disables that window.
    if (modal) {
        detail::LoseMouse();
        detail::LetGoOfHand();
    }
    View* view = CurrentView();
    // Has to come before BuildFromTemplate, which turns the window's size into pixels with these
    // units.
    if (view) detail::TakeBaseUnits(*view);
    auto ws = detail::BuildFromTemplate(dlg.TemplateId());
    ws->host = host;
    ws->hostControlId = hostControlId;
    ws->modal = modal;
    // A modal window shows at once; a page stays hidden until ShowWindow.
    ws->visible = modal;
    {
        std::lock_guard lock(StateMutex());
        ws->generation = ++detail::g_lastGeneration;
        // Replaces any state already stored for this object, so DoModal and CreateChild check
        // HasWindow() first.
        detail::Windows()[&dlg] = std::move(ws);
    }
    // Called last, so the view finds the finished state when it reads it, and with the lock free
    // for it to do so.
    if (view) view->WindowCreated(dlg);
}

// Tears a window down in a fixed order: pages, OnDestroy, state, then the view. A second call
// finds no state and returns. DestroyWindow makes sure it runs on the GUI thread.
void Access::Destroy(Dialog& dlg) {
    // Pages go before their host, as child windows do.
    std::vector<Dialog*> children;
    {
        std::lock_guard lock(StateMutex());
        if (!FindWindow(&dlg)) return;
        children = detail::ChildrenOf(&dlg);
    }
    // Works on a list copied under the lock, since each call erases from the table. Destroy looks
    // the window up again, so a page whose state has gone meanwhile is passed over.
    for (Dialog* child : children) Destroy(*child);

    // While the window is being destroyed its controls still read.
    dlg.OnDestroy();

    std::map<int, unsigned> timers;
    {
        std::lock_guard lock(StateMutex());
        auto it = detail::Windows().find(&dlg);
        if (it == detail::Windows().end()) return;  // OnDestroy destroyed it already
        // Saved before the state is erased, because the view still has to be told which timers to
        // stop.
        timers = std::move(it->second->timers);
        detail::Windows().erase(it);
    }
    detail::ForgetMouse(&dlg);
    if (View* view = CurrentView()) {
        for (const auto& [id, period] : timers) view->StopTimer(dlg, id);
        view->WindowDestroyed(dlg);
    }
}

// The first matching row wins, in the order of the Map and MapRange calls, and the search ends
// there. A row for IDOK or IDCANCEL therefore replaces OnOK or OnCancel. Runs the handler at once
// on the calling thread, so callers on other threads post instead.
void Access::Dispatch(Dialog& dlg, Notify n, int id) {
    for (size_t i = 0; i < dlg.map_.size(); ++i) {
        const auto& row = dlg.map_[i];
        if (row.notify == n && id >= row.first && id <= row.last) {
            // The handler may add to the map: call a copy.
            Dialog::RangeHandler fn = row.fn;
            // dlg is not touched after the handler returns, as the handler may have closed the
            // window.
            fn(id);
            return;
        }
    }
    // The dialog class maps the OK and Cancel buttons itself.
    if (n == Notify::Clicked && id == IDOK) {
        dlg.OnOK();
    } else if (n == Notify::Clicked && id == IDCANCEL) {
        dlg.OnCancel();
    }
}

// --- Dialog --------------------------------------------------------------------

Dialog::Dialog(int templateId) : templateId_(templateId) {}

Dialog::~Dialog() {
    // Normally the window is gone long before the object. If not, drop its
    // state (and its pages') without calling overridables of a half-destroyed
    // object.
    std::vector<Dialog*> doomed{this};
    // Timers are kept with their window, so the view can be told after the lock is released.
    std::vector<std::pair<Dialog*, std::map<int, unsigned>>> gone;
    {
        std::lock_guard lock(StateMutex());
        // The list grows while it is walked, hence the index. A host always stands before its
        // pages: for A with pages B and C, and D inside B, it becomes A, B, C, D.
        for (size_t i = 0; i < doomed.size(); ++i) {
            for (Dialog* child : detail::ChildrenOf(doomed[i])) doomed.push_back(child);
        }
        // Walked backwards so that pages go before their host: D, C, B, A in the example above.
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
            auto found = detail::Windows().find(*it);
            if (found == detail::Windows().end()) continue;
            gone.emplace_back(*it, std::move(found->second->timers));
            detail::Windows().erase(found);
        }
    }
    for (Dialog* dlg : doomed) detail::ForgetMouse(dlg);
    View* view = CurrentView();
    // The state is dropped on whatever thread this runs, but the view is called on the GUI thread
    // only.
    if (!view || !IsGuiThread()) return;
    for (auto& [dlg, timers] : gone) {
        for (const auto& [id, period] : timers) view->StopTimer(*dlg, id);
        view->WindowDestroyed(*dlg);
    }
}

// Runs the window and returns the result given to EndDialog, or -1 when it could not run: no view,
// or a window already open. On another thread it hands the run to the GUI thread and waits for the
// result.
int Dialog::DoModal() {
    if (!CurrentView()) return -1;
    if (!IsGuiThread()) {
        // From here on a posted close waits for the window this run makes.
        {
            std::lock_guard lock(StateMutex());
            // emplace leaves an existing entry as it is, so a close posted after
            // ExpectModalRun(true) is not lost here.
            detail::PendingModals().emplace(this, false);
        }
        int result = -1;
        // The lambda writes to a local of this call, so RunOnGui must not return before the run
        // has ended or been given up.
        RunOnGui([this, &result] { result = DoModal(); });
        // The run never came (the window was there already, or the view went).
        std::lock_guard lock(StateMutex());
        detail::PendingModals().erase(this);
        return result;
    }
    if (HasWindow()) return -1;  // already running
    View* view = CurrentView();
    Access::Create(*this, nullptr, 0, true);
    bool closePosted = false;
    {
        std::lock_guard lock(StateMutex());
        // The window is in the table by now, so PostClose finds it directly and the entry has
        // served its purpose. Its flag tells whether a close came earlier.
        auto it = detail::PendingModals().find(this);
        if (it != detail::PendingModals().end()) {
            closePosted = it->second;
            detail::PendingModals().erase(it);
        }
    }
    OnInitDialog();
    PostFirstPaint(this);
    // A close posted before the window was there arrives after its
    // initialisation, as a WM_CLOSE in the queue would.
    if (closePosted) PostClose();
    bool run = false;
    {
        std::lock_guard lock(StateMutex());
        WindowState* ws = FindWindow(this);
        // OnInitDialog may already have ended or destroyed the window, and then the loop is not
        // entered. inModalLoop is set under the same lock as the test, so EndDialog knows whether
        // there is a loop to end.
        if (ws && !ws->ended) {
            ws->inModalLoop = true;
            run = true;
        }
    }
    if (run) {
        // A box or window a worker runs while the GUI thread waits for it
        // takes the user's input.
        detail::InputTaken taken;
        view->RunModalLoop(*this);
    }
    // Stands when the window was destroyed while it ran, as its state and result are gone then.
    int result = IDCANCEL;
    {
        std::lock_guard lock(StateMutex());
        if (WindowState* ws = FindWindow(this)) {
            ws->inModalLoop = false;
            result = ws->result;
        }
    }
    // Returns at once if the window has been destroyed already.
    Access::Destroy(*this);
    return result;
}

// Only records the end of a modal run and asks the loop to stop; DoModal destroys the window and
// returns the result.
void Dialog::EndDialog(int result) {
    if (!IsGuiThread()) {
        // Taken at the time of the call, so a late request cannot end a window that the same
        // object opens afterwards.
        const uint64_t gen = detail::Generation(this);
        if (gen == 0) return;
        Post([this, gen, result] {
            if (detail::Alive(this, gen)) EndDialog(result);
        });
        return;
    }
    bool endLoop = false;
    bool modal = false;
    {
        std::lock_guard lock(StateMutex());
        WindowState* ws = FindWindow(this);
        if (!ws) return;
        modal = ws->modal;
        if (modal && !ws->ended) {
            // The first call ends the run; later ones (a handler that goes on
            // after ending it) change nothing. The window hides at once, so
            // nothing shown after this (a message box) appears beside it.
            ws->ended = true;
            ws->result = result;
            ws->visible = false;
            // False while OnInitDialog is still running: there is no loop yet, and DoModal sees
            // ended and skips it. It also stays false for a second call, so the loop is ended
            // once.
            endLoop = ws->inModalLoop;
        }
    }
    if (!modal) {
        // A modeless window just hides, as the framework's EndDialog does.
        ShowWindow(false);
        return;
    }
    detail::LoseUnreachableMouse();
    if (endLoop) {
        if (View* view = CurrentView()) view->EndModalLoop(*this);
    }
}

// Lets a worker announce a run before it calls DoModal, so that a PostClose arriving in between is
// remembered. If the run is called off, passing false removes the entry, along with any close
// remembered in it.
void Dialog::ExpectModalRun(bool expected) {
    std::lock_guard lock(StateMutex());
    if (expected) {
        detail::PendingModals().emplace(this, false);
    } else {
        detail::PendingModals().erase(this);
    }
}

// Three cases: an open window gets its OnClose posted, an expected modal run has the close noted,
// and otherwise there is nothing to close.
void Dialog::PostClose() {
    uint64_t gen = 0;
    {
        std::lock_guard lock(StateMutex());
        if (const WindowState* ws = FindWindow(this)) {
            gen = ws->generation;
        } else if (auto it = detail::PendingModals().find(this); it != detail::PendingModals().end()) {
            it->second = true;  // DoModal posts it once the window is there
            return;
        } else {
            return;
        }
    }
    // Posted on the GUI thread too, so OnClose runs after the present handler has returned.
    Post([this, gen] {
        if (detail::Alive(this, gen)) OnClose();
    });
}

bool Dialog::CreateChild(Dialog& host, int hostControlId) {
    if (!CurrentView()) return false;
    if (!IsGuiThread()) {
        bool ok = false;
        RunOnGui([&] { ok = CreateChild(host, hostControlId); });
        return ok;
    }
    // Refuses a window as its own host, a page that is already open, and a host without a window,
    // whose pages Destroy would not reach.
    if (&host == this || HasWindow() || !host.HasWindow()) return false;
    Access::Create(*this, &host, hostControlId, false);
    // The page is still hidden here. Its sliders report their first paint at ShowWindow(true),
    // after this initialisation.
    OnInitDialog();
    return true;
}

// On the GUI thread the window is gone on return. From another thread the request is only posted,
// so the window may still be there for a while.
void Dialog::DestroyWindow() {
    if (!IsGuiThread()) {
        const uint64_t gen = detail::Generation(this);
        if (gen == 0) return;
        Post([this, gen] {
            if (detail::Alive(this, gen)) Access::Destroy(*this);
        });
        return;
    }
    Access::Destroy(*this);
}

bool Dialog::HasWindow() const { return detail::Generation(this) != 0; }

void Dialog::SetCursor(int cursorId) {
    // Set at every move: the view hears only of a change.
    if (Cursor() == cursorId) return;
    WriteWindow(this, [cursorId](WindowState& ws) { ws.cursor = cursorId; });
}

int Dialog::Cursor() const {
    return ReadWindow(this, static_cast<int>(kCursorDefault), [](const WindowState& ws) { return ws.cursor; });
}

int Dialog::GetFocus() const {
    std::lock_guard lock(StateMutex());
    const WindowState* ws = FindWindow(this);
    return ws ? ws->focusId : 0;
}

void Dialog::ShowWindow(bool show) {
    WriteWindow(this, [show](WindowState& ws) { ws.visible = show; });
    // Reads the visible flag from the state, so it must follow the write above.
    if (show) PostFirstPaint(this);
    if (!show) detail::LoseUnreachableMouse();
}

bool Dialog::IsWindowVisible() const {
    return ReadWindow(this, false, [](const WindowState& ws) { return ws.visible; });
}

void Dialog::MoveWindow(const Rect& r) {
    WriteWindow(this, [&r](WindowState& ws) { ws.pixelRect = r; });
}

Rect Dialog::WindowRect() const {
    return ReadWindow(this, Rect{}, [](const WindowState& ws) { return ws.pixelRect; });
}

Rect Dialog::ClientRect() const {
    return ReadWindow(this, Rect{}, [](const WindowState& ws) {
        // The whole window rectangle moved to the origin: its size is used as it is, with nothing
        // taken off for a frame.
        return Rect{0, 0, ws.pixelRect.width, ws.pixelRect.height};
    });
}

void Dialog::SetWindowText(std::string_view title) {
    WriteWindow(this, [title](WindowState& ws) { ws.title = std::string(title); });
}

void Dialog::SetScrollInfo(const ScrollInfo& info) {
    WriteWindow(this, [&info](WindowState& ws) { ws.vscroll = info; });
}

ScrollInfo Dialog::GetScrollInfo() const {
    return ReadWindow(this, ScrollInfo{}, [](const WindowState& ws) { return ws.vscroll; });
}

void Dialog::SetScrollPos(int pos) {
    WriteWindow(this, [pos](WindowState& ws) { ws.vscroll.pos = pos; });
}

void Dialog::ScrollWindow(int dy) {
    // Adds up: scrolling by 5 and then by -2 leaves 3. The scroll bar's own position is separate
    // and is set through SetScrollPos.
    WriteWindow(this, [dy](WindowState& ws) { ws.scrollOffset += dy; });
}

int Dialog::ScrollOffset() const {
    return ReadWindow(this, 0, [](const WindowState& ws) { return ws.scrollOffset; });
}

void Dialog::SetIcon(int pictureId) {
    WriteWindow(this, [pictureId](WindowState& ws) { ws.icon = pictureId; });
}

int Dialog::Icon() const {
    return ReadWindow(this, 0, [](const WindowState& ws) { return ws.icon; });
}

std::string Dialog::WindowText() const {
    return ReadWindow(this, std::string(), [](const WindowState& ws) { return ws.title; });
}

void Dialog::EnableWindow(bool on) {
    WriteWindow(this, [on](WindowState& ws) { ws.enabled = on; });
    if (!on) detail::LoseUnreachableMouse();
}

Dialog* Dialog::Parent() const {
    return ReadWindow(this, static_cast<Dialog*>(nullptr), [](const WindowState& ws) { return ws.host; });
}

// Uses the units shared by the whole process, not the font of this dialog.
Rect Dialog::MapDialogRect(const Rect& du) const { return detail::ToPixels(du); }

void Dialog::MinimizeWindow() {
    // A counter rather than a flag, so that each request is a change of its own.
    WriteWindow(this, [](WindowState& ws) { ++ws.minimizeRequests; });
}

unsigned Dialog::MinimizeRequests() const {
    return ReadWindow(this, 0u, [](const WindowState& ws) { return ws.minimizeRequests; });
}

// Adds a control to an open window, on the GUI thread only. Ids must be above 0, as 0 stands for
// the window in refreshes, and an id already in use is refused.
bool Dialog::CreateControl(ControlKind kind, int id, uint32_t style) {
    if (!IsGuiThread() || id <= 0) return false;
    {
        std::lock_guard lock(StateMutex());
        WindowState* ws = FindWindow(this);
        if (!ws || ws->Find(id)) return false;
        ControlState cs;
        cs.kind = kind;
        cs.id = id;
        cs.style = style;
        cs.enabled = (style & kDisabled) == 0;
        cs.visible = (style & kHidden) == 0;
        // Without this PlaceOf would fall back on the template rectangle, which such a control
        // does not have. It has no size until MoveWindow gives it one.
        cs.placed = Rect{};
        ws->byId.emplace(id, ws->controls.size());
        // May move the whole vector, so a pointer to a ControlState is good only while the lock is
        // held.
        ws->controls.push_back(std::move(cs));
    }
    if (View* view = CurrentView()) view->ControlCreated(*this, id);
    return true;
}

void Dialog::SetTimer(int timerId, unsigned periodMs) {
    // The framework raises shorter periods to its minimum of 10 ms.
    const unsigned period = std::max(periodMs, 10u);
    uint64_t gen = 0;
    {
        std::lock_guard lock(StateMutex());
        WindowState* ws = FindWindow(this);
        if (!ws) return;
        // Recorded so that Destroy can stop the timer. Setting the same id again replaces the
        // period.
        ws->timers[timerId] = period;
        gen = ws->generation;
    }
    auto start = [this, gen, timerId, period] {
        // Matters for the posted case: the window may have closed before the call runs.
        if (!detail::Alive(this, gen)) return;
        if (View* view = CurrentView()) view->StartTimer(*this, timerId, period);
    };
    if (IsGuiThread()) {
        start();
    } else {
        Post(start);
    }
}

void Dialog::KillTimer(int timerId) {
    uint64_t gen = 0;
    {
        std::lock_guard lock(StateMutex());
        WindowState* ws = FindWindow(this);
        // An id without a timer ends here and the view is not called.
        if (!ws || ws->timers.erase(timerId) == 0) return;
        gen = ws->generation;
    }
    auto stop = [this, gen, timerId] {
        if (!detail::Alive(this, gen)) return;
        if (View* view = CurrentView()) view->StopTimer(*this, timerId);
    };
    if (IsGuiThread()) {
        stop();
    } else {
        Post(stop);
    }
}

void Dialog::AppendSystemMenuItem(int commandId, std::string_view text) {
    WriteWindow(this, [&](WindowState& ws) { ws.systemMenu.emplace_back(commandId, std::string(text)); });
}

void Dialog::AppendSystemMenuSeparator() {
    // A separator is stored as an entry with command id 0 and no text.
    WriteWindow(this, [](WindowState& ws) { ws.systemMenu.emplace_back(0, std::string()); });
}

void Dialog::Deliver(Notify n, int id) {
    if (IsGuiThread()) {
        Access::Dispatch(*this, n, id);
        return;
    }
    // Handlers run on the GUI thread only.
    PostNotify(this, detail::Generation(this), n, id);
}

void Dialog::Map(Notify n, int id, Handler h) {
    // Stored as a range of one id, so Dispatch has a single kind of row to search; the id passed
    // in is dropped.
    map_.push_back({n, id, id, [h = std::move(h)](int) { h(); }});
}

void Dialog::MapRange(Notify n, int firstId, int lastId, RangeHandler h) {
    // Both ends belong to the range. A single id that needs its own handler must be mapped before
    // a range that contains it, as the earlier row wins.
    map_.push_back({n, firstId, lastId, std::move(h)});
}

}  // namespace ui
