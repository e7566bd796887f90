// The few widget classes the view needs beyond Qt's own: a top-level window
// that leaves closing to the dialog, a tab control that hosts pages, and a
// slider that tells a mouse move from a keyboard move.
#pragma once

#include <QEvent>
#include <QFrame>
#include <QObject>
#include <QSlider>
#include <QTabBar>
#include <QWidget>

#include <functional>

class QCloseEvent;
class QContextMenuEvent;
class QMouseEvent;
class QResizeEvent;

namespace ui::qt {

// Calls fn for every event of `target`; fn returns true to swallow it. Owned
// by the target, so it goes when the target goes.
class EventHook : public QObject {
public:
    EventHook(QObject* target, std::function<bool(QEvent*)> fn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(QEvent*)> fn_;
};

// A dialog's top-level window. The title-bar close is a request to the
// dialog (which may ask the user first); the window closes only when the
// dialog's run has ended and the view lets it.
class WindowWidget : public QWidget {
public:
    WindowWidget(QWidget* parent, Qt::WindowFlags flags);

    std::function<void()> onCloseRequest;
    // Right click on the window's own area: the stand-in for the system menu.
    // Returns false when there is no menu to show.
    std::function<bool(const QPoint& globalPos)> onContextMenu;
    bool allowClose = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// A tab control as the framework has it: one window with the tab strip at
// the top; the pages are children of this widget, placed in its client area.
class TabControl : public QWidget {
public:
    explicit TabControl(QWidget* parent);
    QTabBar* Bar() const { return bar_; }
    // Places the strip and the page frame; again whenever the tabs change.
    void Relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* bar_;
    QFrame* panel_;
};

// A slider that reports whether the left mouse button is held on it, and
// when it is let go, so a click in the track can be told from a key press.
class TrackSlider : public QSlider {
public:
    TrackSlider(Qt::Orientation orientation, QWidget* parent);

    bool MouseHeld() const { return held_; }
    std::function<void()> onMouseRelease;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool held_ = false;
};

}  // namespace ui::qt
