// The few widget classes the view needs beyond Qt's own: a top-level window
// that leaves closing to the dialog, a tab control that hosts pages, a
// slider that tells a mouse move from a keyboard move, buttons whose mouse
// clicks the layer decides, and a push button its page may draw.
#pragma once

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QObject>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QWidget>

#include <functional>

#include "platform/ui/Dialog.h"

class QCloseEvent;
class QContextMenuEvent;
class QKeyEvent;
class QPainter;
class QPaintEvent;
class QResizeEvent;
class QTimerEvent;
class QWheelEvent;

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

    // From a left press the layer let the slider take the mouse with, until
    // its release or until the layer took the mouse away (LetGo).
    bool MouseHeld() const { return held_; }
    // Whether Qt is moving the slider for the user's own input on it (the
    // mouse, the keys, the wheel, the repeat of a press in the track). A
    // move outside that is one Qt reports no action for: an assistive
    // tool's value.
    bool Moving() const { return moving_; }

    // A left press: whether the layer lets the slider take the mouse; a
    // press it refuses does nothing. Without it, every press is taken.
    std::function<bool()> onMousePress;
    std::function<void()> onMouseRelease;

    // The layer took the mouse away (a box opened, the slider went out of
    // reach): the press ends as at a release, Qt's drag and the repeat of a
    // press in the track with it, and the release that follows reports
    // nothing.
    void LetGo();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Runs Qt's own handling of the user's input with Moving() true.
    template <class F>
    void AsUsersMove(F qtHandles);

    bool held_ = false;
    bool moving_ = false;
};

// A push button, check box or radio (B) whose left presses and releases go
// to the layer, which holds the mouse for it and decides the click: Qt draws
// the button going down and up, and sends no click of its own for a release
// (keyboard activation still sends clicked). "On the button" is where Qt's
// button takes clicks (its face, or a check box's box and text).
template <class B>
class LayerButton : public B {
public:
    using B::B;

    // Whether Qt is changing the check as part of a click (a key or a
    // shortcut activating the button). A change outside a click is one Qt
    // reports no click for: an assistive tool's toggle.
    bool Clicking() const { return clicking_; }

    // A press or double-click on the button, the release after it (on the
    // button or not), a move over it or, while pressed, anywhere.
    std::function<void(MouseEvent, const QMouseEvent&, bool onButton)> onMouse;

    // The layer took the mouse away (a box opened): the button goes up and
    // stays up until the left button is let go.
    void LetUp() {
        if (!this->isDown() || !mouseDown_) return;
        mouseDown_ = false;
        taken_ = true;
        this->setDown(false);
    }

protected:
    void nextCheckState() override {
        clicking_ = true;
        B::nextCheckState();
        clicking_ = false;
    }
    void mousePressEvent(QMouseEvent* e) override {
        Press(e, MouseEvent::LeftDown);
        B::mousePressEvent(e);
    }
    // Qt presses again on the second click of a double-click.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Press(e, MouseEvent::LeftDoubleClick);
        B::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) {
            B::mouseReleaseEvent(e);
            return;
        }
        mouseDown_ = false;
        taken_ = false;
        const bool on = this->hitButton(e->position().toPoint());
        {
            // The layer clicks; Qt only lets the button up.
            const QSignalBlocker block(this);
            B::mouseReleaseEvent(e);
        }
        if (onMouse) onMouse(MouseEvent::LeftUp, *e, on);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Qt would press the button again as the mouse comes back over it.
        if (!taken_) B::mouseMoveEvent(e);
        if (onMouse) onMouse(MouseEvent::Move, *e, this->hitButton(e->position().toPoint()));
    }

private:
    void Press(QMouseEvent* e, MouseEvent event) {
        if (e->button() != Qt::LeftButton || !this->hitButton(e->position().toPoint())) return;
        mouseDown_ = true;
        taken_ = false;
        if (onMouse) onMouse(event, *e, true);
    }

    bool mouseDown_ = false;  // down from a left press, not from a key
    bool taken_ = false;
    bool clicking_ = false;
};

// A push button its page may draw (an owner-drawn button): onPaint draws
// the button and returns true, or draws nothing and returns false, and Qt
// draws it.
class PushButton : public LayerButton<QPushButton> {
public:
    using LayerButton<QPushButton>::LayerButton;

    std::function<bool(QPainter&)> onPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui::qt
