// The test driver: the whole layer without Qt.
//
// The thread that constructs the driver is the GUI thread. Queued work runs
// when the test pumps it. Message boxes and file dialogs are answered by a
// script the test installs and are recorded, so a test can assert their exact
// text and caption (from whichever thread asked). A modal run calls the
// callback the test installed for that dialog id, which works the dialog and
// ends it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Draw.h"
#include "platform/ui/Ui.h"

namespace ui::test {

// One call on a drawing context, as RecordingContext keeps it.
struct DrawOp {
    enum class Kind : uint8_t { Fill, Line, Text, FocusRect };
    Kind kind{};
    Rect rect;            // Fill, Text, FocusRect
    Point from, to;       // Line
    Color color;          // Fill, Line, Text
    std::string text;     // Text
    unsigned format = 0;  // Text: TextFormat bits
    bool operator==(const DrawOp&) const = default;

    static DrawOp Fill(const Rect& r, Color c) { return {Kind::Fill, r, {}, {}, c, {}, 0}; }
    static DrawOp Line(Point from, Point to, Color c) { return {Kind::Line, {}, from, to, c, {}, 0}; }
    static DrawOp Text(std::string_view text, const Rect& r, unsigned format, Color c) {
        return {Kind::Text, r, {}, {}, c, std::string(text), format};
    }
    static DrawOp Focus(const Rect& r) { return {Kind::FocusRect, r, {}, {}, {}, {}, 0}; }
};
std::ostream& operator<<(std::ostream& os, const DrawOp& op);

// A drawing context that keeps what is drawn on it, in order. Its font sets
// every character in a cell 12 pixels high, 6 wide for ASCII and 12 for the
// rest (a CJK character), so extents are easy to reckon.
class RecordingContext final : public DrawContext {
public:
    static constexpr int kCharHeight = 12;
    static constexpr int kNarrowWidth = 6;
    static constexpr int kWideWidth = 12;

    void FillSolid(const Rect& r, Color c) override { ops.push_back(DrawOp::Fill(r, c)); }
    void Line(Point from, Point to, Color c) override { ops.push_back(DrawOp::Line(from, to, c)); }
    void Text(std::string_view text, const Rect& r, unsigned format, Color c) override {
        ops.push_back(DrawOp::Text(text, r, format, c));
    }
    Size TextExtent(std::string_view text) override;
    void FocusRect(const Rect& r) override { ops.push_back(DrawOp::Focus(r)); }

    std::vector<DrawOp> ops;
};

struct RecordedBox {
    MessageBoxRequest request;
    int answer = 0;
    bool fromGuiThread = true;
};

struct RecordedFileDialog {
    FileDialogRequest request;
    std::optional<std::vector<std::string>> answer;
};

class Driver final : public View {
public:
    Driver();            // installs itself as the view; this thread is the GUI thread
    ~Driver() override;  // uninstalls

    // --- queued work -----------------------------------------------------
    // Runs queued work until the queue is empty. Returns how many items ran.
    int Pump();
    // Pumps until pred() holds or the (real-time) deadline passes; for work
    // that other threads queue. Returns pred().
    bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 5000);
    // How much queued work waits to be pumped.
    size_t QueuedWork() const;

    // --- scripts ---------------------------------------------------------
    // Answers for the next boxes, in order; when the list is empty a box gets
    // the default answer (IDOK for MB_OK, IDYES for yes/no boxes, ...) unless
    // SetBoxAnswerer says otherwise.
    void AnswerBoxes(std::vector<int> answers);
    void SetBoxAnswerer(std::function<int(const MessageBoxRequest&)> fn);
    std::vector<RecordedBox> Boxes() const;
    void ClearBoxes();
    // Waits (real time) until at least n boxes were shown.
    bool WaitForBoxes(size_t n, int timeoutMs = 5000);

    void AnswerFileDialogs(std::vector<std::optional<std::vector<std::string>>> answers);
    std::vector<RecordedFileDialog> FileDialogs() const;
    void ClearFileDialogs();

    // The callback run inside a modal run of dialog `templateId`. It may
    // work the dialog (through ui::input) and should end it; if it returns
    // without ending it the run ends with IDCANCEL. Without a callback, a
    // modal run ends at once with IDCANCEL.
    void OnModal(int templateId, std::function<void(Dialog&)> fn);
    // Dialog ids of the modal runs so far, in order.
    std::vector<int> ModalRuns() const;
    // For a modal callback that keeps its window open as a user who waits
    // would: runs queued work (the closes, progress and other writes that
    // other threads post) until dlg's run has been ended, or until the
    // (real-time) deadline passes. Returns whether the run was ended.
    bool PumpUntilEnded(const Dialog& dlg, int timeoutMs = 5000);

    // --- timers ------------------------------------------------------------
    bool TimerRunning(const Dialog& dlg, int timerId) const;
    unsigned TimerPeriod(const Dialog& dlg, int timerId) const;
    // Fires every running timer whose period has elapsed in `ms` of virtual
    // time (each as often as it elapses), in time order.
    void AdvanceTimers(unsigned ms);

    // --- desktop services ------------------------------------------------
    std::vector<std::string> OpenedUrls() const;
    bool TrayIconShown(const Dialog& owner, int iconId) const;
    // Whether the desktop has a notification area (TrayIconsAvailable); it
    // has one unless the test says otherwise.
    void SetTrayIconsAvailable(bool available);
    void AnswerPopupMenus(std::vector<int> commandIds);

    // --- refreshes -----------------------------------------------------------
    // How many refreshes reached the view (after pumping), per (dialog, id)
    // since the dialog's window was last created (id 0: the window).
    int RefreshCount(const Dialog& dlg, int id) const;
    // Called with each refresh as it reaches the view (GUI thread), so a
    // test can see what the view would show then; nothing: none.
    void OnRefresh(std::function<void(Dialog&, int id)> fn);

    // --- owner-drawn buttons ---------------------------------------------------
    // Paints control id as the view does (ui::DrawOwnerDrawn), pressed while
    // the button holds the mouse, and returns what was drawn; nothing when
    // the control is not drawn by its page.
    std::optional<std::vector<DrawOp>> Paint(Dialog& dlg, int id);

    // --- View ------------------------------------------------------------
    void Post(std::function<void()> fn) override;
    void WindowCreated(Dialog& dlg) override;
    void WindowDestroyed(Dialog& dlg) override;
    void Refresh(Dialog& dlg, int id) override;
    void RunModalLoop(Dialog& dlg) override;
    void EndModalLoop(Dialog& dlg) override;
    int ShowMessageBox(const MessageBoxRequest& req) override;
    // Answered at once on the asking thread, recorded under the lock.
    int ShowMessageBoxFromOtherThread(const MessageBoxRequest& req) override;
    std::optional<std::vector<std::string>> ShowFileDialog(const FileDialogRequest& req) override;
    void ProcessEventsUntil(const std::function<bool()>& done) override;
    void StartTimer(Dialog& dlg, int timerId, unsigned periodMs) override;
    void StopTimer(Dialog& dlg, int timerId) override;
    void OpenUrl(std::string_view url) override;
    void AddTrayIcon(Dialog& owner, int iconId, std::string_view tooltip,
                     std::function<void(TrayEvent)> onEvent) override;
    void RemoveTrayIcon(Dialog& owner, int iconId) override;
    bool TrayIconsAvailable() const override;
    int TrackPopupMenu(Dialog& owner, const std::vector<MenuItem>& items) override;
    int BaseUnitX() const override { return 6; }
    int BaseUnitY() const override { return 12; }

private:
    int AnswerBox(const MessageBoxRequest& req, bool fromGuiThread);

    struct TimerState {
        unsigned period;
        unsigned long long next;
    };
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    std::deque<int> boxAnswers_;
    std::function<int(const MessageBoxRequest&)> boxAnswerer_;
    std::vector<RecordedBox> boxes_;
    std::deque<std::optional<std::vector<std::string>>> fileAnswers_;
    std::vector<RecordedFileDialog> fileDialogs_;
    std::map<int, std::function<void(Dialog&)>> modalCallbacks_;
    std::vector<int> modalRuns_;
    std::map<std::pair<const Dialog*, int>, TimerState> timers_;
    unsigned long long now_ = 0;
    std::vector<std::string> urls_;
    std::map<std::pair<const Dialog*, int>, std::function<void(TrayEvent)>> tray_;
    bool trayAvailable_ = true;
    std::deque<int> popupAnswers_;
    std::map<std::pair<const Dialog*, int>, int> refreshes_;
    std::function<void(Dialog&, int)> onRefresh_;
    std::vector<Dialog*> endedModal_;
};

}  // namespace ui::test
