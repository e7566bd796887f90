/*
 * Puts callbacks between Qt's event handlers and the layer, so that the layer can decide on
 * closing, slider presses and button drawing before Qt acts. The slider also keeps two flags
 * around Qt's handlers, one for a held left button and one for a move in progress, which code
 * reached from Qt's signals can read.
 */
#include "platform/qt/Widgets.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace ui::qt {

EventHook::EventHook(QObject* target, std::function<bool(QEvent*)> fn) : QObject(target), fn_(std::move(fn)) {
    target->installEventFilter(this);
}

// With no function set, events pass through untouched.
bool EventHook::eventFilter(QObject* /*watched*/, QEvent* event) { return fn_ && fn_(event); }

WindowWidget::WindowWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

// A close goes through only once allowClose is set; until then it is refused and passed on as a
// request.
void WindowWidget::closeEvent(QCloseEvent* event) {
    if (allowClose) {
        event->accept();
        return;
    }
    // The dialog decides; if it ends its run the view destroys the window.
    event->ignore();
    if (onCloseRequest) onCloseRequest();
}

void WindowWidget::contextMenuEvent(QContextMenuEvent* event) {
    if (onContextMenu && onContextMenu(event->globalPos()))
        event->accept();
    else
        event->ignore();
}

TabControl::TabControl(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)), panel_(new QFrame(this)) {
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    bar_->setUsesScrollButtons(true);
    panel_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // Below the strip, because Relayout lets the two overlap by one pixel row.
    panel_->lower();
}

void TabControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void TabControl::Relayout() {
    // A strip without tabs has no height of its own; it keeps the height of
    // one with a tab, so the frame does not jump when the tabs arrive.
    const int barHeight = std::max(bar_->sizeHint().height(), fontMetrics().height() + 8);
    bar_->setGeometry(0, 0, width(), barHeight);
    // With a height of 200 and a strip of 30, the frame starts at 29 and is 171 high, ending at
    // the bottom edge. A widget shorter than its strip gets a frame of height 0.
    panel_->setGeometry(0, barHeight - 1, width(), std::max(0, height() - barHeight + 1));
}

TrackSlider::TrackSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

template <class F>
void TrackSlider::AsUsersMove(F qtHandles) {
    // The earlier value is put back rather than false, so a handler run inside another does not
    // end the outer one's move.
    const bool outer = std::exchange(moving_, true);
    qtHandles();
    moving_ = outer;
}

void TrackSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (onMousePress && !onMousePress()) {
            event->accept();
            return;
        }
        // Set before Qt handles the press, so a value change the press itself causes already
        // counts as made with the mouse.
        held_ = true;
    }
    AsUsersMove([&] { QSlider::mousePressEvent(event); });
}

void TrackSlider::mouseMoveEvent(QMouseEvent* event) {
    AsUsersMove([&] { QSlider::mouseMoveEvent(event); });
}

void TrackSlider::mouseReleaseEvent(QMouseEvent* event) {
    // Qt goes first, so its signals still find the button held; the flag is cleared before the
    // callback runs.
    AsUsersMove([&] { QSlider::mouseReleaseEvent(event); });
    if (event->button() == Qt::LeftButton && held_) {
        held_ = false;
        if (onMouseRelease) onMouseRelease();
    }
}

void TrackSlider::keyPressEvent(QKeyEvent* event) {
    AsUsersMove([&] { QSlider::keyPressEvent(event); });
}

void TrackSlider::wheelEvent(QWheelEvent* event) {
    AsUsersMove([&] { QSlider::wheelEvent(event); });
}

void TrackSlider::timerEvent(QTimerEvent* event) {
    AsUsersMove([&] { QSlider::timerEvent(event); });
}

// Clearing the flag first keeps the real release, when it comes, from calling onMouseRelease. The
// release made here names no button as still down, since QSlider ignores one that does.
void TrackSlider::LetGo() {
    if (!held_) return;
    held_ = false;
    // Qt's own press ends as a release ends it, reporting nothing.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    const QSignalBlocker block(this);
    QSlider::mouseReleaseEvent(&release);
}

void PushButton::paintEvent(QPaintEvent* event) {
    if (onPaint) {
        bool drawn = false;
        {
            QPainter painter(this);
            drawn = onPaint(painter);
        }  // ended before Qt's own paint takes the widget
        if (drawn) return;
    }
    LayerButton<QPushButton>::paintEvent(event);
}

}  // namespace ui::qt
