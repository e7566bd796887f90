// The user's actions: each changes the state as the control itself would and
// then delivers the notifications the framework sends for it, and no others.
// Also the mouse holder: which button holds the mouse, and how it loses it.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/text/Gbk.h"
#include "platform/ui/State.h"
#include "platform/ui/Ui.h"

namespace ui {

namespace detail {

MouseHolder& Holder() {
    static MouseHolder holder;  // under StateMutex()
    return holder;
}

}  // namespace detail

namespace input {

namespace {

using detail::ControlState;
using detail::FindWindow;
using detail::Holder;
using detail::MouseHolder;
using detail::StateMutex;
using detail::WindowState;

// The user reaches a window's own area only while it and every host of it
// are enabled and shown (a hidden tab page takes no clicks), and a control
// of it only while the control is enabled and shown as well. Under the lock.
WindowState* ReachableWindow(Dialog& dlg) {
    WindowState* ws = FindWindow(&dlg);
    for (WindowState* w = ws; w; w = w->host ? FindWindow(w->host) : nullptr) {
        if (!w->enabled || !w->visible) return nullptr;
    }
    return ws;
}

ControlState* Reachable(Dialog& dlg, int id, uint64_t* gen) {
    WindowState* ws = ReachableWindow(dlg);
    if (!ws) return nullptr;
    ControlState* cs = ws->Find(id);
    if (!cs || !cs->enabled || !cs->visible) return nullptr;
    *gen = ws->generation;
    return cs;
}

// Under the lock: the control the input changed is held as the change left
// it until the handler it delivers has run (State.h).
void TakeInHand(Dialog& dlg, uint64_t gen, const ControlState& cs) {
    detail::Hand() = detail::InHand{&dlg, gen, cs.id, cs};
}

// Lets go of the control in hand when the input that took it ends.
class InHandUntilEnd {
public:
    InHandUntilEnd() = default;
    ~InHandUntilEnd() { detail::LetGoOfHand(); }
    InHandUntilEnd(const InHandUntilEnd&) = delete;
    InHandUntilEnd& operator=(const InHandUntilEnd&) = delete;
};

// Runs `change` on a reachable control under the lock, takes it in hand,
// refreshes it and returns whether it was reachable. `change` may return
// false to stop. The input calling it holds an InHandUntilEnd.
template <class F>
bool Change(Dialog& dlg, int id, F change) {
    uint64_t gen = 0;
    {
        std::lock_guard lock(StateMutex());
        ControlState* cs = Reachable(dlg, id, &gen);
        if (!cs || !change(*cs)) return false;
        TakeInHand(dlg, gen, *cs);
    }
    detail::PostRefresh(&dlg, gen, id);
    return true;
}

bool HasWindow(Dialog& dlg) { return detail::Generation(&dlg) != 0; }

// Under the lock: the control id of dlg's window takes the keyboard focus.
void TakeFocusUnderLock(Dialog& dlg, int id) {
    if (WindowState* ws = FindWindow(&dlg)) ws->focusId = id;
}

// Under the lock: whether (dlg, gen, id) is the control holding the mouse.
bool Holds(const Dialog* dlg, uint64_t gen, int id) {
    const MouseHolder& h = Holder();
    return h.dlg == dlg && h.generation == gen && h.id == id;
}

bool Clickable(const ControlState& cs) {
    switch (cs.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::Custom:
            return true;
        case ControlKind::Static:
        case ControlKind::Picture:
            return (cs.style & kNotify) != 0;  // a label reports clicks only if asked to
        default:
            return false;
    }
}

// A button takes the mouse on a left press; a label that reports clicks
// does not (it clicks on the release alone).
bool TakesMouse(const ControlState& cs) {
    return Clickable(cs) && cs.kind != ControlKind::Static && cs.kind != ControlKind::Picture;
}

bool IsSlider(const ControlState& cs) { return cs.kind == ControlKind::Slider; }

// Control id of dlg takes the mouse from whoever held it, where it can be
// reached and `takes` says it takes it; whether it holds the mouse then.
// Call without the lock.
bool TakeMouse(Dialog& dlg, int id, bool (*takes)(const ControlState&)) {
    MouseHolder lost;
    uint64_t gen = 0;
    {
        std::lock_guard lock(StateMutex());
        const ControlState* cs = Reachable(dlg, id, &gen);
        if (!cs || !takes(*cs)) return false;
        if (Holds(&dlg, gen, id)) return true;
        lost = std::exchange(Holder(), MouseHolder{&dlg, gen, id});
    }
    detail::PostRefresh(&dlg, gen, id);
    if (lost.dlg) detail::TellMouseLost(lost);
    return true;
}

// How long a text is in the unit an edit's limit counts; nothing when GBK
// cannot hold it.
std::optional<size_t> LengthIn(std::string_view text, LimitUnit unit) {
    if (unit == LimitUnit::GbkBytes) return platform::GbkLength(text);
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The leading part of text that is at most `cap` long in `unit`.
std::string Fit(std::string_view text, size_t cap, LimitUnit unit) {
    if (unit == LimitUnit::GbkBytes) return platform::FitGbk(text, cap);
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && ++characters > cap) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// What an edit keeps of a typed text: typing never makes the text longer
// than the limit, as the edit refuses the characters that do not fit, but a
// text that code made longer may still be shortened.
std::string WithinLimit(const ControlState& cs, std::string_view typed) {
    if (cs.kind != ControlKind::Edit || cs.limitText <= 0) return std::string(typed);
    const size_t cap = std::max(static_cast<size_t>(cs.limitText), LengthIn(cs.text, cs.limitUnit).value_or(0));
    return Fit(typed, cap, cs.limitUnit);
}

// Where the user's last drag left a slider's thumb, kept until the release
// that ends the drag; under the lock. A write between the drag and the
// release moves the thumb, but the release hands on the user's position.
// A drag the slider can no longer end (the layer took the mouse away, the
// slider went out of reach, or a move or the release was held back) is
// forgotten: the next release reads the slider as it stands, as the user
// sees it.
struct SliderDrag {
    Dialog* dlg = nullptr;
    uint64_t generation = 0;
    int id = 0;
    int pos = 0;
};
std::optional<SliderDrag>& LastDrag() {
    static std::optional<SliderDrag> drag;  // under StateMutex()
    return drag;
}

void ForgetDrag() {
    std::lock_guard lock(StateMutex());
    LastDrag().reset();
}

// Under the lock.
void ForgetUnreachableDrag() {
    std::optional<SliderDrag>& drag = LastDrag();
    if (!drag) return;
    uint64_t gen = 0;
    if (!Reachable(*drag->dlg, drag->id, &gen) || gen != drag->generation) drag.reset();
}

// Moves a slider for the user; delivers the repaint when it moved. A drag
// (`dragging`) is kept for its release; a move of another kind ends any.
bool MoveSlider(Dialog& dlg, int id, int pos, bool dragging) {
    bool moved = false;
    const bool reachable = Change(dlg, id, [&](ControlState& cs) {
        if (cs.kind != ControlKind::Slider) return false;
        const int lo = std::min(cs.rangeMin, cs.rangeMax), hi = std::max(cs.rangeMin, cs.rangeMax);
        const int clamped = std::clamp(pos, lo, hi);
        moved = clamped != cs.pos;
        cs.pos = clamped;
        LastDrag().reset();
        if (dragging) LastDrag() = SliderDrag{&dlg, FindWindow(&dlg)->generation, id, clamped};
        return true;
    });
    if (moved) dlg.Deliver(Notify::SliderDraw, id);
    return reachable;
}

// The dialogs whose hooks see a key or mouse message: the window itself,
// then each host up to the top-level dialog.
std::vector<Dialog*> HookChain(Dialog& dlg) {
    std::vector<Dialog*> chain;
    std::lock_guard lock(StateMutex());
    for (Dialog* d = &dlg; d;) {
        WindowState* ws = FindWindow(d);
        if (!ws) break;
        chain.push_back(d);
        d = ws->host;
    }
    return chain;
}

// The mouse message for a control that can be reached, its point the middle
// of the control unless given; false when it cannot be reached. `holds`
// tells whether the control holds the mouse. Id 0 is the window's own area,
// its point the middle of the window unless given.
bool Address(Dialog& dlg, int id, const MouseInput& in, MouseEvent event, MouseMessage* m, uint64_t* gen, bool* holds) {
    std::lock_guard lock(StateMutex());
    if (id == 0) {
        const WindowState* ws = ReachableWindow(dlg);
        if (!ws) return false;
        const Rect r = detail::ToPixels(ws->duSize);
        *m = {event, 0, in.point.value_or(Point{r.width / 2, r.height / 2}), in.keys, true};
        *gen = ws->generation;
        *holds = false;
        return true;
    }
    const ControlState* cs = Reachable(dlg, id, gen);
    if (!cs) return false;
    const Rect r = detail::PlaceOf(*cs);
    *m = {event, id, in.point.value_or(Point{r.left + r.width / 2, r.top + r.height / 2}), in.keys, in.onControl};
    *holds = Holds(&dlg, *gen, id);
    return true;
}

void ToHooks(Dialog& dlg, const MouseMessage& m) {
    for (Dialog* d : HookChain(dlg)) d->PreTranslateMouse(m);
}

// A press or double-click: the hooks, then a button takes the mouse (from
// whoever held it).
void Press(Dialog& dlg, int id, const MouseInput& in, MouseEvent event) {
    if (detail::InputHeld()) return;
    MouseMessage m;
    uint64_t gen = 0;
    bool holds = false;
    if (id == 0) event = MouseEvent::LeftDown;  // a dialog window takes no double-clicks
    if (!Address(dlg, id, in, event, &m, &gen, &holds)) return;
    m.keys |= kMkLButton;
    m.onControl = true;
    ToHooks(dlg, m);
    if (id == 0) {
        if (detail::Alive(&dlg, gen)) dlg.OnLButtonDown(m.keys, m.point);
        return;
    }
    TakeMouse(dlg, id, TakesMouse);
}

}  // namespace

void Click(Dialog& dlg, int id) {
    if (detail::InputHeld()) return;
    const InHandUntilEnd hand;
    std::vector<int> unchecked;
    uint64_t gen = 0;
    std::optional<std::string> link;
    {
        std::lock_guard lock(StateMutex());
        ControlState* cs = Reachable(dlg, id, &gen);
        if (cs && cs->kind == ControlKind::Browser) link = cs->text;
    }
    // A click on a browser's link opens it again in the desktop's browser.
    if (link) {
        detail::OpenWebAddress(*link);
        return;
    }
    {
        std::lock_guard lock(StateMutex());
        ControlState* cs = Reachable(dlg, id, &gen);
        if (!cs || !Clickable(*cs)) return;
        if (cs->kind == ControlKind::CheckBox) {
            cs->check = cs->check ? 0 : 1;
        } else if (cs->kind == ControlKind::RadioButton) {
            // An auto radio checks itself and unchecks the other radios of
            // its group: from the group-start row at or before it to the
            // next group-start row.
            WindowState* ws = FindWindow(&dlg);
            auto& rows = ws->controls;
            const size_t self = static_cast<size_t>(cs - rows.data());
            size_t first = self;
            while (first > 0 && (rows[first].style & kGroup) == 0) --first;
            size_t end = self + 1;
            while (end < rows.size() && (rows[end].style & kGroup) == 0) ++end;
            for (size_t i = first; i < end; ++i) {
                if (i != self && rows[i].kind == ControlKind::RadioButton && rows[i].check != 0) {
                    rows[i].check = 0;
                    unchecked.push_back(rows[i].id);
                }
            }
            cs->check = 1;
        }
        TakeInHand(dlg, gen, *cs);
    }
    for (int other : unchecked) detail::PostRefresh(&dlg, gen, other);
    detail::PostRefresh(&dlg, gen, id);
    dlg.Deliver(Notify::Clicked, id);
}

void DoubleClick(Dialog& dlg, int id) {
    if (detail::InputHeld()) return;
    const InHandUntilEnd hand;
    if (Change(dlg, id, [](ControlState&) { return true; })) dlg.Deliver(Notify::DoubleClicked, id);
}

void ChooseItem(Dialog& dlg, int id, int index) {
    if (detail::InputHeld()) return;
    const InHandUntilEnd hand;
    const bool chosen = Change(dlg, id, [index](ControlState& cs) {
        if (cs.kind != ControlKind::ComboBox && cs.kind != ControlKind::ListBox) return false;
        if (index < 0 || index >= static_cast<int>(cs.items.size())) return false;
        cs.curSel = index;
        if (cs.kind == ControlKind::ComboBox && (cs.style & kDropDown)) cs.SetText(cs.items[index]);
        return true;
    });
    if (chosen) dlg.Deliver(Notify::SelChange, id);
}

void Type(Dialog& dlg, int id, std::string_view text) {
    if (detail::InputHeld()) return;
    const InHandUntilEnd hand;
    const bool typed = Change(dlg, id, [&dlg, text](ControlState& cs) {
        const bool edit = cs.kind == ControlKind::Edit;
        const bool comboEdit = cs.kind == ControlKind::ComboBox && (cs.style & kDropDown);
        if (!edit && !comboEdit) return false;
        // Typing goes to the control that has the focus.
        TakeFocusUnderLock(dlg, cs.id);
        if (cs.style & kReadOnly) return false;
        // A digits-only edit refuses anything else.
        if ((cs.style & kNumber) &&
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
        std::string kept = WithinLimit(cs, text);
        // A keystroke the limit refused whole changes nothing and reports nothing.
        if (kept.size() != text.size() && kept == cs.text) return false;
        cs.SetText(std::move(kept));
        return true;
    });
    if (typed) dlg.Deliver(Notify::EditChange, id);
}

void LeaveFocus(Dialog& dlg, int id) {
    if (detail::InputHeld()) return;
    const InHandUntilEnd hand;
    const bool left = Change(dlg, id, [&dlg, id](ControlState&) {
        WindowState* ws = FindWindow(&dlg);
        if (ws && ws->focusId == id) ws->focusId = 0;
        return true;
    });
    if (left) dlg.Deliver(Notify::KillFocus, id);
}

void TakeFocus(Dialog& dlg, int id) {
    if (detail::InputHeld()) return;
    Change(dlg, id, [&dlg, id](ControlState&) {
        TakeFocusUnderLock(dlg, id);
        return false;
    });
}

void DragSlider(Dialog& dlg, int id, int pos) {
    if (detail::InputHeld()) {
        ForgetDrag();
        return;
    }
    const InHandUntilEnd hand;
    MoveSlider(dlg, id, pos, true);
}

bool PressSlider(Dialog& dlg, int id) {
    if (detail::InputHeld()) return false;
    return TakeMouse(dlg, id, IsSlider);
}

void ReleaseSlider(Dialog& dlg, int id) {
    if (detail::InputHeld()) {
        ForgetDrag();
        return;
    }
    const InHandUntilEnd hand;
    std::optional<int> dragged;
    const bool slider = Change(dlg, id, [&](ControlState& cs) {
        if (!IsSlider(cs)) return false;
        const uint64_t gen = FindWindow(&dlg)->generation;
        if (Holds(&dlg, gen, id)) Holder() = {};
        const std::optional<SliderDrag> drag = std::exchange(LastDrag(), std::nullopt);
        if (drag && drag->dlg == &dlg && drag->generation == gen && drag->id == id) dragged = drag->pos;
        return true;
    });
    if (!slider) return;
    // The slider is in hand where the drag left it.
    if (dragged) {
        std::lock_guard lock(StateMutex());
        if (std::optional<detail::InHand>& held = detail::Hand()) held->view.pos = *dragged;
    }
    dlg.Deliver(Notify::SliderReleased, id);
}

void ClickSliderTrack(Dialog& dlg, int id, int pos) {
    if (detail::InputHeld()) return;
    const InHandUntilEnd hand;
    // A click in the track captures the mouse too: one move, one release.
    if (MoveSlider(dlg, id, pos, false)) dlg.Deliver(Notify::SliderReleased, id);
}

void KeySlider(Dialog& dlg, int id, int pos) {
    if (detail::InputHeld()) return;
    const InHandUntilEnd hand;
    MoveSlider(dlg, id, pos, false);
}

void ChooseTab(Dialog& dlg, int id, int index) {
    if (detail::InputHeld()) return;
    const InHandUntilEnd hand;
    // Choosing the tab already selected changes nothing and reports nothing.
    const bool changed = Change(dlg, id, [index](ControlState& cs) {
        if (cs.kind != ControlKind::Tab) return false;
        if (index < 0 || index >= static_cast<int>(cs.items.size()) || index == cs.curSel) return false;
        cs.curSel = index;
        return true;
    });
    if (changed) dlg.Deliver(Notify::TabSelChange, id);
}

void SelectListRow(Dialog& dlg, int id, int row) {
    if (detail::InputHeld()) return;
    const InHandUntilEnd hand;
    const bool changed = Change(dlg, id, [row](ControlState& cs) {
        const int to = (row >= 0 && row < static_cast<int>(cs.rows.size())) ? row : -1;
        if (to == cs.selectedRow) return false;
        cs.selectedRow = to;
        return true;
    });
    if (changed) dlg.Deliver(Notify::ItemChanged, id);
}

void RightClickList(Dialog& dlg, int id, int row) {
    if (detail::InputHeld()) return;
    const InHandUntilEnd hand;
    bool reachable = false;
    bool moved = false;
    Change(dlg, id, [&](ControlState& cs) {
        reachable = true;
        // A right click on a row selects it first.
        if (row < 0 || row >= static_cast<int>(cs.rows.size()) || row == cs.selectedRow) return false;
        cs.selectedRow = row;
        moved = true;
        return true;
    });
    if (!reachable) return;
    if (moved) dlg.Deliver(Notify::ItemChanged, id);
    dlg.Deliver(Notify::RightClick, id);
}

bool KeyDown(Dialog& dlg, int key) {
    if (detail::InputHeld()) return false;
    const std::vector<Dialog*> chain = HookChain(dlg);
    if (chain.empty()) return false;
    for (Dialog* d : chain) {
        if (d->PreTranslateKey(key)) return true;
    }
    Dialog& top = *chain.back();
    if (!HasWindow(top)) return false;  // a hook closed it
    if (key == kKeyEnter) {
        // Enter presses the default button: the one marked default, else the
        // OK button. Without one, Enter does nothing.
        int target = 0;
        {
            std::lock_guard lock(StateMutex());
            WindowState* ws = FindWindow(&top);
            if (!ws) return false;
            auto def = std::find_if(ws->controls.begin(), ws->controls.end(),
                                    [](const ControlState& cs) { return cs.kind == ControlKind::DefPushButton; });
            const ControlState* button = def != ws->controls.end() ? &*def : ws->Find(IDOK);
            if (button && button->enabled && button->visible) target = button->id;
        }
        if (target <= 0) return false;
        top.Deliver(Notify::Clicked, target);
        return true;
    }
    if (key == kKeyEscape) {
        // Escape is the Cancel command, unless a Cancel button is disabled.
        {
            std::lock_guard lock(StateMutex());
            WindowState* ws = FindWindow(&top);
            if (!ws) return false;
            const ControlState* cancel = ws->Find(IDCANCEL);
            if (cancel && !cancel->enabled) return false;
        }
        top.Deliver(Notify::Clicked, IDCANCEL);
        return true;
    }
    return false;
}

void CloseWindow(Dialog& dlg) {
    if (detail::InputHeld()) return;
    if (HasWindow(dlg)) dlg.OnClose();
}

void SystemMenu(Dialog& dlg, int commandId) {
    if (detail::InputHeld()) return;
    if (HasWindow(dlg)) dlg.OnSysCommand(commandId);
}

void Command(Dialog& dlg, int commandId) {
    if (detail::InputHeld()) return;
    if (HasWindow(dlg)) dlg.OnCommand(commandId);
}

void VScroll(Dialog& dlg, ScrollCode code, int thumb) {
    if (detail::InputHeld()) return;
    bool scrolls = false;
    {
        std::lock_guard lock(StateMutex());
        const WindowState* ws = FindWindow(&dlg);
        scrolls = ws && (ws->style & kDsVScroll) && ws->enabled;
    }
    if (scrolls) dlg.OnVScroll(code, thumb);
}

void Timer(Dialog& dlg, int timerId) {
    if (detail::InputHeld()) return;
    bool running = false;
    {
        std::lock_guard lock(StateMutex());
        const WindowState* ws = FindWindow(&dlg);
        running = ws && ws->timers.count(timerId) != 0;
    }
    // A period that was already on its way when the timer stopped is dropped.
    if (running) dlg.OnTimer(timerId);
}

void LeftDown(Dialog& dlg, int id, const MouseInput& m) { Press(dlg, id, m, MouseEvent::LeftDown); }

void LeftDoubleClick(Dialog& dlg, int id, const MouseInput& m) { Press(dlg, id, m, MouseEvent::LeftDoubleClick); }

void LeftUp(Dialog& dlg, int id, const MouseInput& in) {
    if (detail::InputHeld()) return;
    MouseMessage m;
    uint64_t gen = 0;
    bool holds = false;
    if (!Address(dlg, id, in, MouseEvent::LeftUp, &m, &gen, &holds)) return;
    // A release off a control that does not hold the mouse belongs to
    // whatever lies under the mouse.
    if (!holds && !in.onControl) return;
    m.keys &= ~kMkLButton;
    ToHooks(dlg, m);
    if (id == 0) return;
    bool released = false;
    {
        std::lock_guard lock(StateMutex());
        if (Holds(&dlg, gen, id)) {
            Holder() = {};
            released = true;
        }
    }
    if (!released) return;
    detail::PostRefresh(&dlg, gen, id);
    if (in.onControl) Click(dlg, id);
}

void MouseMove(Dialog& dlg, int id, const MouseInput& in) {
    if (detail::InputHeld()) return;
    MouseMessage m;
    uint64_t gen = 0;
    bool holds = false;
    if (!Address(dlg, id, in, MouseEvent::Move, &m, &gen, &holds)) return;
    // The window's usual cursor first: over its own area the handler may
    // set another, and over a control the control's own shows.
    dlg.SetCursor(kCursorDefault);
    ToHooks(dlg, m);
    if (id == 0 && detail::Alive(&dlg, gen)) dlg.OnMouseMove(m.keys, m.point);
}

void LoseMouse() {
    if (detail::InputHeld()) return;
    detail::LoseMouse();
}

}  // namespace input

namespace detail {

void TellMouseLost(const MouseHolder& lost) {
    PostRefresh(lost.dlg, lost.generation, lost.id);
    if (!IsGuiThread()) {
        PostNotify(lost.dlg, lost.generation, Notify::MouseLost, lost.id);
    } else if (Alive(lost.dlg, lost.generation)) {
        Access::Dispatch(*lost.dlg, Notify::MouseLost, lost.id);
    }
}

void LoseMouse() {
    MouseHolder lost;
    {
        std::lock_guard lock(StateMutex());
        lost = std::exchange(Holder(), MouseHolder{});
        input::LastDrag().reset();
    }
    if (lost.dlg) TellMouseLost(lost);
}

void LoseUnreachableMouse() {
    MouseHolder lost;
    {
        std::lock_guard lock(StateMutex());
        input::ForgetUnreachableDrag();
        MouseHolder& h = Holder();
        if (!h.dlg) return;
        uint64_t gen = 0;
        if (input::Reachable(*h.dlg, h.id, &gen) && gen == h.generation) return;
        lost = std::exchange(h, MouseHolder{});
    }
    TellMouseLost(lost);
}

void ForgetMouse(const Dialog* dlg) {
    std::lock_guard lock(StateMutex());
    if (Holder().dlg == dlg) Holder() = {};
    std::optional<input::SliderDrag>& drag = input::LastDrag();
    if (drag && drag->dlg == dlg) drag.reset();
}

}  // namespace detail

}  // namespace ui
