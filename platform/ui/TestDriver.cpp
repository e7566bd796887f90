/*
 * Plays the view for tests, with no screen or user. The constructor installs the driver as the
 * current view, and work handed to Post waits in a queue until Pump or PumpUntil runs it. Boxes,
 * file dialogs and popup menus take their answers from scripts filled beforehand, modal runs call
 * a callback in place of the user, and timers follow a clock that moves in AdvanceTimers. The
 * state is shared between threads under mu_, which is released before queued work, callbacks or
 * handlers run, so these may call the driver again.
 */
#include "platform/ui/TestDriver.h"

#include <algorithm>
#include <chrono>
#include <ostream>

namespace ui::test {

namespace {

// What a box gets when the script says nothing: its first button.
int DefaultAnswer(unsigned flags) {
    // Only the low four bits pick the case, so higher bits such as an icon flag change nothing:
    // 0x2 and 0x32 both give IDABORT.
    switch (flags & 0xF) {
        case MB_OKCANCEL:
            return IDOK;
        case 0x2:
            return IDABORT;  // abort / retry / ignore
        case MB_YESNOCANCEL:
        case MB_YESNO:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDRETRY;
        default:
            return IDOK;
    }
}

}  // namespace

Driver::Driver() { SetView(this); }

Driver::~Driver() {
    // A view installed since then keeps its place.
    if (CurrentView() == this) SetView(nullptr);
    // Work nobody pumped is dropped; a thread waiting in RunOnGui for it
    // returns (its promise breaks).
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mu_);
        // The swap lets the functions be destroyed after mu_ is released, as their destructors may
        // wake other threads or run code of their own.
        dropped.swap(queue_);
    }
}

// --- queued work ---------------------------------------------------------------

int Driver::Pump() {
    // Takes one function at a time, so work queued by running work is run in the same call and
    // counted too.
    int ran = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mu_);
            if (queue_.empty()) break;
            fn = std::move(queue_.front());
            queue_.pop_front();
        }
        fn();
        ++ran;
    }
    return ran;
}

bool Driver::PumpUntil(const std::function<bool()>& pred, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // The time limit bounds the waiting, not the work: a limit of 12 ms sleeps about 5, 5 and 2
    // ms, and even a limit of 0 pumps and asks pred().
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Pump();
        if (pred()) return true;
        // Locked only after pred() has returned, because predicates such as the one in
        // PumpUntilEnded take mu_ themselves.
        std::unique_lock lock(mu_);
        const auto now = Clock::now();
        if (now >= deadline) break;
        // Wake for new work, and now and then to look at pred() again: it
        // may turn true without anything being queued.
        cv_.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(5)),
                       [this] { return !queue_.empty(); });
    }
    // Work that arrived during the last wait still counts towards the result.
    Pump();
    return pred();
}

size_t Driver::QueuedWork() const {
    std::lock_guard lock(mu_);
    return queue_.size();
}

void Driver::ProcessEventsUntil(const std::function<bool()>& done) {
    // The second is no overall limit: a timeout just starts another round, so this returns only
    // once done() holds.
    while (!PumpUntil(done, 1000)) {}
}

void Driver::Post(std::function<void()> fn) {
    {
        std::lock_guard lock(mu_);
        queue_.push_back(std::move(fn));
    }
    // Wakes all waiters, since PumpUntil and WaitForBoxes sleep on the same cv_ for different
    // conditions and a single wake-up could reach the wrong one.
    cv_.notify_all();
}

// --- scripts ---------------------------------------------------------------------

void Driver::AnswerBoxes(std::vector<int> answers) {
    std::lock_guard lock(mu_);
    // Appended, so several calls build one script that is used up oldest first.
    boxAnswers_.insert(boxAnswers_.end(), answers.begin(), answers.end());
}

void Driver::SetBoxAnswerer(std::function<int(const MessageBoxRequest&)> fn) {
    std::lock_guard lock(mu_);
    boxAnswerer_ = std::move(fn);
}

std::vector<RecordedBox> Driver::Boxes() const {
    std::lock_guard lock(mu_);
    return boxes_;
}

void Driver::ClearBoxes() {
    std::lock_guard lock(mu_);
    boxes_.clear();
}

// Counts all boxes since the last ClearBoxes, not since this call: with one recorded and n = 2, it
// waits for one more.
bool Driver::WaitForBoxes(size_t n, int timeoutMs) {
    auto enough = [this, n] {
        std::lock_guard lock(mu_);
        return boxes_.size() >= n;
    };
    // On the GUI thread the box may need queued work to run first.
    if (IsGuiThread()) return PumpUntil(enough, timeoutMs);
    // This wait tests boxes_ directly because it already holds mu_; calling enough() here would
    // lock it a second time.
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this, n] { return boxes_.size() >= n; });
}

// The script goes first, then the answerer, then the default button. The separate flag is needed
// because 0 may itself be a scripted answer.
int Driver::AnswerBox(const MessageBoxRequest& req, bool fromGuiThread) {
    int answer = 0;
    bool scripted = false;
    std::function<int(const MessageBoxRequest&)> answerer;
    {
        std::lock_guard lock(mu_);
        if (!boxAnswers_.empty()) {
            answer = boxAnswers_.front();
            boxAnswers_.pop_front();
            scripted = true;
        } else {
            answerer = boxAnswerer_;
        }
    }
    if (!scripted) answer = answerer ? answerer(req) : DefaultAnswer(req.flags);
    {
        std::lock_guard lock(mu_);
        // Recorded only once answered, so a thread woken by WaitForBoxes finds the answer filled
        // in, and an answerer does not yet see its own box in Boxes().
        boxes_.push_back({req, answer, fromGuiThread});
    }
    cv_.notify_all();
    return answer;
}

int Driver::ShowMessageBox(const MessageBoxRequest& req) { return AnswerBox(req, IsGuiThread()); }

int Driver::ShowMessageBoxFromOtherThread(const MessageBoxRequest& req) { return AnswerBox(req, false); }

void Driver::AnswerFileDialogs(std::vector<std::optional<std::vector<std::string>>> answers) {
    std::lock_guard lock(mu_);
    // A nullopt entry cancels the dialog whose turn it is and is used up: after {nullopt, files}
    // the first dialog is cancelled and the second gets the files.
    fileAnswers_.insert(fileAnswers_.end(), answers.begin(), answers.end());
}

std::vector<RecordedFileDialog> Driver::FileDialogs() const {
    std::lock_guard lock(mu_);
    return fileDialogs_;
}

void Driver::ClearFileDialogs() {
    std::lock_guard lock(mu_);
    fileDialogs_.clear();
}

std::optional<std::vector<std::string>> Driver::ShowFileDialog(const FileDialogRequest& req) {
    std::lock_guard lock(mu_);
    std::optional<std::vector<std::string>> answer;  // cancelled unless scripted
    if (!fileAnswers_.empty()) {
        answer = std::move(fileAnswers_.front());
        fileAnswers_.pop_front();
    }
    fileDialogs_.push_back({req, answer});
    return answer;
}

// --- modal runs --------------------------------------------------------------------

void Driver::OnModal(int templateId, std::function<void(Dialog&)> fn) {
    std::lock_guard lock(mu_);
    // Kept for every later run of that template until another call replaces it.
    modalCallbacks_[templateId] = std::move(fn);
}

std::vector<int> Driver::ModalRuns() const {
    std::lock_guard lock(mu_);
    return modalRuns_;
}

// Only looks for the dialog in endedModal_ and leaves the entry there, so a modal callback can
// wait here and RunModalLoop still finds it afterwards.
bool Driver::PumpUntilEnded(const Dialog& dlg, int timeoutMs) {
    return PumpUntil(
        [this, &dlg] {
            std::lock_guard lock(mu_);
            return std::find(endedModal_.begin(), endedModal_.end(), &dlg) != endedModal_.end();
        },
        timeoutMs);
}

void Driver::RunModalLoop(Dialog& dlg) {
    std::function<void(Dialog&)> fn;
    {
        std::lock_guard lock(mu_);
        modalRuns_.push_back(dlg.TemplateId());
        auto it = modalCallbacks_.find(dlg.TemplateId());
        if (it != modalCallbacks_.end()) fn = it->second;
    }
    if (fn) fn(dlg);
    // Removes the entry it finds; one left behind would make a later run of a dialog at the same
    // address look ended already.
    auto takeEnded = [this, &dlg] {
        std::lock_guard lock(mu_);
        auto it = std::find(endedModal_.begin(), endedModal_.end(), &dlg);
        if (it == endedModal_.end()) return false;
        endedModal_.erase(it);
        return true;
    };
    if (takeEnded()) return;
    // A callback that left the dialog open, or no callback at all, means cancel, so an unscripted
    // dialog cannot hang the test. The second takeEnded() clears the entry this may add.
    dlg.EndDialog(IDCANCEL);
    takeEnded();
}

void Driver::EndModalLoop(Dialog& dlg) {
    std::lock_guard lock(mu_);
    endedModal_.push_back(&dlg);
}

// --- windows and refreshes -----------------------------------------------------------

void Driver::WindowCreated(Dialog& dlg) {
    std::lock_guard lock(mu_);
    // Counts start afresh with each window of a dialog object. They are not dropped in
    // WindowDestroyed, so they can still be read after the window closes.
    std::erase_if(refreshes_, [&dlg](const auto& entry) { return entry.first.first == &dlg; });
}

void Driver::WindowDestroyed(Dialog&) {}

void Driver::Refresh(Dialog& dlg, int id) {
    std::function<void(Dialog&, int)> hook;
    {
        std::lock_guard lock(mu_);
        // Counted before the hook runs, so RefreshCount called from the hook includes this
        // refresh.
        ++refreshes_[{&dlg, id}];
        hook = onRefresh_;
    }
    if (hook) hook(dlg, id);
}

void Driver::OnRefresh(std::function<void(Dialog&, int id)> fn) {
    std::lock_guard lock(mu_);
    onRefresh_ = std::move(fn);
}

int Driver::RefreshCount(const Dialog& dlg, int id) const {
    std::lock_guard lock(mu_);
    auto it = refreshes_.find({&dlg, id});
    return it == refreshes_.end() ? 0 : it->second;
}

// --- owner-drawn buttons ---------------------------------------------------------------

std::optional<std::vector<DrawOp>> Driver::Paint(Dialog& dlg, int id) {
    // A nullopt means no such control or nothing drew it; an empty list means its drawer ran and
    // drew nothing.
    const auto snap = Snapshot(dlg, id);
    if (!snap) return std::nullopt;
    RecordingContext dc;
    if (!DrawOwnerDrawn(dlg, id, dc, snap->hasMouse)) return std::nullopt;
    return std::move(dc.ops);
}

Size RecordingContext::TextExtent(std::string_view text) {
    int width = 0;
    for (char c : text) {
        // Unsigned, because with a signed char the bytes from 0x80 up would be negative and pass
        // as narrow. In UTF-8 "A宋" is 41 E5 AE 8B: 41 adds a narrow width, E5 a wide one, and the
        // continuation bytes AE and 8B add nothing.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            width += kNarrowWidth;
        else if ((byte & 0xC0) != 0x80)  // the lead byte of a wider character
            width += kWideWidth;
    }
    return {width, kCharHeight};
}

// A red fill reads "fill (2,3 40x12) rgb(255,0,0)", position first and then size.
std::ostream& operator<<(std::ostream& os, const DrawOp& op) {
    const auto rect = [&os](const Rect& r) {
        os << "(" << r.left << "," << r.top << " " << r.width << "x" << r.height << ")";
    };
    const auto color = [&os](Color c) { os << " rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")"; };
    switch (op.kind) {
        case DrawOp::Kind::Fill:
            os << "fill ";
            rect(op.rect);
            color(op.color);
            break;
        case DrawOp::Kind::Line:
            os << "line (" << op.from.x << "," << op.from.y << ")->(" << op.to.x << "," << op.to.y << ")";
            color(op.color);
            break;
        case DrawOp::Kind::Text:
            os << "text \"" << op.text << "\" ";
            rect(op.rect);
            // Hex stays set on a stream, so it is switched back before the colour and whatever the
            // caller prints next.
            os << " format 0x" << std::hex << op.format << std::dec;
            color(op.color);
            break;
        case DrawOp::Kind::FocusRect:
            os << "focus ";
            rect(op.rect);
            break;
    }
    return os;
}

// --- timers --------------------------------------------------------------------------

void Driver::StartTimer(Dialog& dlg, int timerId, unsigned periodMs) {
    std::lock_guard lock(mu_);
    // At least 1, since a period of 0 would never move the due time on and AdvanceTimers would not
    // finish. Starting a running timer again replaces it and counts from now_.
    const unsigned period = std::max(periodMs, 1u);
    timers_[{&dlg, timerId}] = TimerState{period, now_ + period};
}

void Driver::StopTimer(Dialog& dlg, int timerId) {
    std::lock_guard lock(mu_);
    timers_.erase({&dlg, timerId});
}

bool Driver::TimerRunning(const Dialog& dlg, int timerId) const {
    std::lock_guard lock(mu_);
    return timers_.count({&dlg, timerId}) != 0;
}

unsigned Driver::TimerPeriod(const Dialog& dlg, int timerId) const {
    std::lock_guard lock(mu_);
    auto it = timers_.find({&dlg, timerId});
    // 0 can only mean not running, as StartTimer stores no period below 1.
    return it == timers_.end() ? 0 : it->second.period;
}

// Fires the due timers in order of time, not timer by timer: periods of 30 and 50 started at 0 and
// advanced by 100 fire at 30, 50, 60, 90 and 100. On a tie the first in map order goes first.
void Driver::AdvanceTimers(unsigned ms) {
    unsigned long long target = 0;
    {
        std::lock_guard lock(mu_);
        target = now_ + ms;
    }
    for (;;) {
        std::pair<const Dialog*, int> due{};
        {
            std::lock_guard lock(mu_);
            // Searched anew each round, because the last handler may have changed timers_ and left
            // old iterators invalid.
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->second.next <= target && (next == timers_.end() || it->second.next < next->second.next)) {
                    next = it;
                }
            }
            if (next == timers_.end()) break;
            // The clock stands at the due time while the handler runs, so a timer it starts counts
            // from there and may still fire in this call.
            now_ = next->second.next;
            // Moved on before the handler runs, so a restart or stop made there has the last word.
            next->second.next += next->second.period;
            due = next->first;
        }
        // The handler may start or stop timers, this one included.
        input::Timer(*const_cast<Dialog*>(due.first), due.second);
    }
    std::lock_guard lock(mu_);
    // Keeps the time left after the last firing: a period of 30 advanced by 100 last fires at 90,
    // and 20 more reach the one due at 120.
    now_ = target;
}

// --- desktop services ------------------------------------------------------------------

void Driver::OpenUrl(std::string_view url) {
    std::lock_guard lock(mu_);
    // Nothing is opened; the address is copied, as the view may not outlive the call.
    urls_.emplace_back(url);
}

std::vector<std::string> Driver::OpenedUrls() const {
    std::lock_guard lock(mu_);
    return urls_;
}

void Driver::AddTrayIcon(Dialog& owner, int iconId, std::string_view, std::function<void(TrayEvent)> onEvent) {
    std::lock_guard lock(mu_);
    // Adding the same icon id for the same owner again replaces its handler.
    tray_[{&owner, iconId}] = std::move(onEvent);
}

void Driver::RemoveTrayIcon(Dialog& owner, int iconId) {
    std::lock_guard lock(mu_);
    tray_.erase({&owner, iconId});
}

bool Driver::TrayIconShown(const Dialog& owner, int iconId) const {
    std::lock_guard lock(mu_);
    return tray_.count({&owner, iconId}) != 0;
}

void Driver::SetTrayIconsAvailable(bool available) {
    std::lock_guard lock(mu_);
    trayAvailable_ = available;
}

bool Driver::TrayIconsAvailable() const {
    std::lock_guard lock(mu_);
    return trayAvailable_;
}

void Driver::AnswerPopupMenus(std::vector<int> commandIds) {
    std::lock_guard lock(mu_);
    popupAnswers_.insert(popupAnswers_.end(), commandIds.begin(), commandIds.end());
}

int Driver::TrackPopupMenu(Dialog&, const std::vector<MenuItem>&) {
    std::lock_guard lock(mu_);
    // The menu's items are not consulted, so a scripted id is returned even if the menu does not
    // offer it.
    if (popupAnswers_.empty()) return 0;  // dismissed
    const int chosen = popupAnswers_.front();
    popupAnswers_.pop_front();
    return chosen;
}

}  // namespace ui::test
