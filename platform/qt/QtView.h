// The Qt view: mirrors the layer's control state into Qt widgets and turns
// the user's input on them into ui::input calls. This file holds the windows,
// their modal runs, keys, boxes, timers and desktop services; the widgets of
// the controls are built and refreshed by Controls.h. Everything here runs on
// the GUI thread except Post.
#pragma once

#include <QCursor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/Controls.h"
#include "platform/ui/Ui.h"

class QEvent;
class QEventLoop;
class QObject;
class QScrollBar;
class QSystemTrayIcon;
class QTimer;

namespace ui::qt {

class QtView final : public View, private ControlHost {
public:
    QtView();
    ~QtView() override;
    QtView(const QtView&) = delete;
    QtView& operator=(const QtView&) = delete;

    // The view alive on this process, nullptr when none.
    static QtView* Instance();

    void Post(std::function<void()> fn) override;
    void WindowCreated(Dialog& dlg) override;
    void WindowDestroyed(Dialog& dlg) override;
    void Refresh(Dialog& dlg, int id) override;
    void RunModalLoop(Dialog& dlg) override;
    void EndModalLoop(Dialog& dlg) override;
    int ShowMessageBox(const MessageBoxRequest& req) override;
    std::optional<std::vector<std::string>> ShowFileDialog(const FileDialogRequest& req) override;
    void ProcessEventsUntil(const std::function<bool()>& done) override;
    void StartTimer(Dialog& dlg, int timerId, unsigned periodMs) override;
    void StopTimer(Dialog& dlg, int timerId) override;
    void OpenUrl(std::string_view url) override;
    void AddTrayIcon(Dialog& owner, int iconId, std::string_view tooltip,
                     std::function<void(TrayEvent)> onEvent) override;
    void RemoveTrayIcon(Dialog& owner, int iconId) override;
    bool TrayIconsAvailable() const override;
    void ControlCreated(Dialog& dlg, int id) override;
    ListCell ListHitTest(Dialog& dlg, int id, Point listPoint) override;
    Rect ListCellRect(Dialog& dlg, int id, int row, int col) override;
    int TrackPopupMenu(Dialog& owner, const std::vector<MenuItem>& items) override;
    int BaseUnitX() const override { return baseX_; }
    int BaseUnitY() const override { return baseY_; }

    // The widget of a control (id 0: the window), nullptr when there is none.
    QWidget* WidgetFor(const Dialog& dlg, int id) const;
    const QFont& DialogFont() const { return font_; }

    // Sees every key press of the application (installed as its filter).
    bool FilterKey(QObject* receiver, QEvent* event);

private:
    struct WindowView {
        QPointer<QWidget> widget;
        bool topLevel = true;
        bool shown = false;             // a modal run has shown it
        int icon = 0;                   // the icon last applied
        unsigned minimizeRequests = 0;  // the last request minimised
        int cursor = kCursorDefault;    // over its own area, as last applied
        QSize size;                     // the size last applied
        std::map<int, ControlView> controls;
        // Where the controls' widgets go, and whether they are there yet.
        QPointer<QWidget> controlsParent;
        bool built = false;
        // A window with its own vertical scroll bar: the controls lie on a
        // panel that the scroll offset moves, the bar on its right.
        QPointer<QWidget> content;
        QPointer<QScrollBar> vbar;
    };
    struct ModalRun {
        QEventLoop* loop = nullptr;
        bool endRequested = false;
    };

    WindowView* Find(const Dialog* dlg);
    const WindowView* Find(const Dialog* dlg) const;
    // ControlHost
    bool Alive(const Dialog* dlg) const override { return Find(dlg) != nullptr; }
    void RefreshControlNow(Dialog* dlg, int id) override;
    QPixmap PictureFor(int resourceId) override;
    QByteArray PictureDataFor(int resourceId) override;
    QFont FontFor(const Font& font) override;
    std::optional<QCursor> CursorFor(int cursorId) override;
    // The mouse on a window's own area, where no control takes it.
    bool WindowMouse(Dialog* dlg, QWidget* window, QEvent* event);
    QWidget* ActiveWindowWidget() const;
    QWidget* HostWidget(const Dialog* host, int controlId) const;
    Dialog* DialogOf(const QWidget* window) const;
    void ApplyWindow(WindowView& wv, const WindowSnapshot& s, Dialog& dlg);
    // The widgets of the window's controls, from a snapshot with them.
    void BuildControls(WindowView& wv, const WindowSnapshot& snap, Dialog& dlg);
    void ApplyWindowCursor(WindowView& wv, int cursorId);
    bool ShowSystemMenu(Dialog* dlg, const QPoint& globalPos);
    void MaybeTakeScreenshot(QWidget* window);

    // Queued work runs as calls on this object. Other threads post to it
    // under postMutex_, and the destructor takes it away under the same lock,
    // so a thread still posting while the view goes finds it gone.
    std::mutex postMutex_;
    QObject* invoker_;
    QObject* keyFilter_;
    QFont font_;
    int baseX_ = 6;
    int baseY_ = 12;
    std::map<const Dialog*, WindowView> windows_;
    std::map<const Dialog*, ModalRun> modal_;
    std::vector<const Dialog*> modalStack_;
    std::map<std::pair<const Dialog*, int>, QTimer*> timers_;
    std::map<std::pair<const Dialog*, int>, QSystemTrayIcon*> trays_;
    QHash<int, QPixmap> pictures_;
    QHash<int, std::optional<QCursor>> cursors_;
    QStringList installedFaces_;  // taken at the first control font
    // The key event last handled and where, so the same press is not taken
    // again while Qt hands it on to the parents of the focus widget.
    const QEvent* lastKey_ = nullptr;
    QPointer<QObject> lastKeyReceiver_;
    bool screenshotTaken_ = false;
    // The window whose own area took the last left press, until its release.
    QPointer<QWidget> areaPress_;
};

}  // namespace ui::qt
