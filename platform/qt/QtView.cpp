#include "platform/qt/QtView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/qt/QtApp.h"
#include "platform/qt/QtTesting.h"
#include "platform/qt/QtText.h"
#include "platform/qt/StartupReport.h"
#include "platform/qt/Widgets.h"

namespace ui::qt {
namespace {

QtView* g_view = nullptr;
PictureProvider g_pictureProvider;
CursorProvider g_cursorProvider;

// The framework's standard cursors by their own numbers.
struct CursorRow {
    int id;
    Qt::CursorShape shape;
};
const CursorRow kStandardCursors[] = {
    {kCursorArrow, Qt::ArrowCursor},
    {kCursorHand, Qt::PointingHandCursor},
};

// The window widget of a dialog carries the dialog it shows, so a key press
// on any widget inside can be traced back to its dialog.
constexpr char kDialogProperty[] = "velmoraDialog";

bool Installed(const QStringList& installed, const QString& face) {
    return !face.isEmpty() && installed.contains(face, Qt::CaseInsensitive);
}

// The dialog font: the face the templates ask for where it is installed,
// else a CJK face that is.
QFont ChooseDialogFont() {
    static const char* const kFaces[] = {"宋体", "SimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC"};
    const QStringList installed = QFontDatabase::families();
    QFont font = QApplication::font();
    for (const char* face : kFaces) {
        const QString name = QString::fromUtf8(face);
        if (Installed(installed, name)) {
            font = QFont(name);
            break;
        }
    }
    font.setPointSize(9);
    return font;
}

// Qt keys to the virtual-key values the pre-translate hooks see. Letters and
// digits have the same codes in both; function keys are counted from F1.
struct KeyRow {
    int qtKey;
    int virtualKey;
};
const KeyRow kKeyTable[] = {
    {Qt::Key_Backspace, kKeyBack}, {Qt::Key_Tab, kKeyTab},     {Qt::Key_Backtab, kKeyTab},
    {Qt::Key_Return, kKeyEnter},   {Qt::Key_Enter, kKeyEnter}, {Qt::Key_Escape, kKeyEscape},
    {Qt::Key_Space, kKeySpace},    {Qt::Key_Left, kKeyLeft},   {Qt::Key_Up, kKeyUp},
    {Qt::Key_Right, kKeyRight},    {Qt::Key_Down, kKeyDown},   {Qt::Key_Delete, kKeyDelete},
    {Qt::Key_PageUp, 0x21},        {Qt::Key_PageDown, 0x22},   {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},          {Qt::Key_Insert, 0x2D},
};
constexpr int kVirtualKeyF1 = 0x70;
// The punctuation keys report the character typed, so each key has two Qt
// keys: without Shift and with it (US layout).
// clang-format off
const KeyRow kPunctuationKeys[] = {
    {Qt::Key_Semicolon, kKeyOemSemicolon},        {Qt::Key_Colon, kKeyOemSemicolon},
    {Qt::Key_Comma, kKeyOemComma},                {Qt::Key_Less, kKeyOemComma},
    {Qt::Key_Period, kKeyOemPeriod},              {Qt::Key_Greater, kKeyOemPeriod},
    {Qt::Key_Slash, kKeyOemSlash},                {Qt::Key_Question, kKeyOemSlash},
    {Qt::Key_QuoteLeft, kKeyOemGrave},            {Qt::Key_AsciiTilde, kKeyOemGrave},
    {Qt::Key_BracketLeft, kKeyOemOpenBracket},    {Qt::Key_BraceLeft, kKeyOemOpenBracket},
    {Qt::Key_Backslash, kKeyOemBackslash},        {Qt::Key_Bar, kKeyOemBackslash},
    {Qt::Key_BracketRight, kKeyOemCloseBracket},  {Qt::Key_BraceRight, kKeyOemCloseBracket},
    {Qt::Key_Apostrophe, kKeyOemQuote},           {Qt::Key_QuoteDbl, kKeyOemQuote},
};
// clang-format on

int VirtualKeyOf(const QKeyEvent& e) {
    const int k = e.key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return kVirtualKeyF1 + (k - Qt::Key_F1);
    for (const KeyRow& row : kKeyTable)
        if (row.qtKey == k) return row.virtualKey;
    for (const KeyRow& row : kPunctuationKeys)
        if (row.qtKey == k) return row.virtualKey;
    return 0;
}

Qt::WindowFlags WindowFlagsFor(uint32_t style) {
    Qt::WindowFlags f = Qt::CustomizeWindowHint;
    f |= (style & (kDsMinimizeBox | kDsMaximizeBox)) ? Qt::Window : Qt::Dialog;
    if (style & (kDsCaption | kDsSysMenu)) f |= Qt::WindowTitleHint;
    if (style & kDsSysMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & kDsMinimizeBox) f |= Qt::WindowMinimizeButtonHint;
    if (style & kDsMaximizeBox) f |= Qt::WindowMaximizeButtonHint;
    if (style & kDsTopmost) f |= Qt::WindowStaysOnTopHint;
    return f;
}

// --- message boxes: the framework's flags as Qt buttons and icons ---------
struct BoxButtonsRow {
    unsigned flag;  // low four bits of the flags
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton first;  // the default button
};
const BoxButtonsRow kBoxButtons[] = {
    {MB_OK, QMessageBox::Ok, QMessageBox::Ok},
    {MB_OKCANCEL, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
    {0x2 /* abort, retry, ignore */, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort},
    {MB_YESNOCANCEL, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes},
    {MB_YESNO, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
    {MB_RETRYCANCEL, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry},
};

struct BoxIconRow {
    unsigned flag;  // bits 4 to 7 of the flags
    QMessageBox::Icon icon;
};
const BoxIconRow kBoxIcons[] = {
    {MB_ICONERROR, QMessageBox::Critical},
    {MB_ICONQUESTION, QMessageBox::Question},
    {MB_ICONWARNING, QMessageBox::Warning},
    {MB_ICONINFORMATION, QMessageBox::Information},
};

struct BoxResultRow {
    QMessageBox::StandardButton button;
    int result;
};
const BoxResultRow kBoxResults[] = {
    {QMessageBox::Ok, IDOK},       {QMessageBox::Cancel, IDCANCEL}, {QMessageBox::Abort, IDABORT},
    {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}, {QMessageBox::Yes, IDYES},
    {QMessageBox::No, IDNO},
};

// The answer of a box closed without a button: what Escape means there.
int ClosedBoxResult(QMessageBox::StandardButtons buttons) {
    if (buttons & QMessageBox::Cancel) return IDCANCEL;
    if (buttons & QMessageBox::No) return IDNO;
    if (buttons & QMessageBox::Abort) return IDABORT;
    return IDOK;
}

class KeyFilter : public QObject {
public:
    explicit KeyFilter(QtView* view) : view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::KeyPress && view_->FilterKey(watched, event);
    }

private:
    QtView* view_;
};

}  // namespace

void SetPictureProvider(PictureProvider provider) { g_pictureProvider = std::move(provider); }

void SetCursorProvider(CursorProvider provider) { g_cursorProvider = std::move(provider); }

QStringList ToQtNameFilters(std::string_view frameworkFilter) {
    // Pairs of description and patterns separated by '|', ended by an empty
    // description ("||").
    const QStringList parts = ToQ(frameworkFilter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.isEmpty()) break;
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            // "*.*" is every file in the framework, but only names with a dot in Qt.
            patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
        }
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        // Qt reads the patterns from the last parentheses of the filter text, so the
        // description's own "(*.kvr)" is replaced by the patterns that really apply.
        static const QRegularExpression kTrailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        description.remove(kTrailingPatterns);
        filters << description + u'(' + patterns.join(u' ') + u')';
    }
    return filters;
}

QWidget* WidgetFor(const Dialog& dlg, int id) { return g_view ? g_view->WidgetFor(dlg, id) : nullptr; }

namespace {

bool RunEventsUntil(const std::function<bool()>& pred, int timeoutMs, QEventLoop::ProcessEventsFlags flags) {
    // A ticking timer wakes the wait below, so a condition that changes
    // without an event (another thread's write) is seen too.
    QTimer tick;
    tick.start(10);
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() >= timeoutMs) return pred();
        QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace

bool ProcessEventsUntil(const std::function<bool()>& pred, int timeoutMs) {
    return RunEventsUntil(pred, timeoutMs, QEventLoop::AllEvents);
}

void QtView::ProcessEventsUntil(const std::function<bool()>& done) {
    // The GUI thread waits for a worker inside a handler: the user's clicks
    // and keys wait until it is done (Qt delivers them afterwards), so no
    // handler runs inside another. A box the worker shows meanwhile runs
    // its own loop and takes input.
    while (!RunEventsUntil(done, 1000, QEventLoop::ExcludeUserInputEvents)) {}
}

QtView::QtView() : invoker_(new QObject), keyFilter_(new KeyFilter(this)), font_(ChooseDialogFont()) {
    QApplication::setFont(font_);
    // The framework's base units: the average width of the 52 letters,
    // rounded, and the font height.
    const QFontMetrics fm(font_);
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = std::max(1, (letters / 26 + 1) / 2);
    baseY_ = std::max(1, fm.height());
    qApp->installEventFilter(keyFilter_);
    QAccessible::installFactory(RouteAccessibleChoices);
    g_view = this;
}

QtView::~QtView() {
    if (g_view == this) g_view = nullptr;
    QAccessible::removeFactory(RouteAccessibleChoices);
    qApp->removeEventFilter(keyFilter_);
    for (auto& [key, tray] : trays_) delete tray;
    for (auto& [key, timer] : timers_) delete timer;
    for (auto& [dlg, wv] : windows_)
        if (wv.topLevel && wv.widget) delete wv.widget.data();
    for (auto& [dlg, wv] : windows_)
        if (wv.widget) delete wv.widget.data();
    delete keyFilter_;
    const std::lock_guard lock(postMutex_);
    delete invoker_;  // drops the work still queued
    invoker_ = nullptr;
}

QtView* QtView::Instance() { return g_view; }

void QtView::Post(std::function<void()> fn) {
    // Queued calls on one object run in the order they were posted, from
    // whichever thread.
    const std::lock_guard lock(postMutex_);
    if (invoker_) QMetaObject::invokeMethod(invoker_, std::move(fn), Qt::QueuedConnection);
}

QtView::WindowView* QtView::Find(const Dialog* dlg) {
    auto it = windows_.find(dlg);
    return it == windows_.end() ? nullptr : &it->second;
}

const QtView::WindowView* QtView::Find(const Dialog* dlg) const {
    auto it = windows_.find(dlg);
    return it == windows_.end() ? nullptr : &it->second;
}

Dialog* QtView::DialogOf(const QWidget* window) const {
    const QVariant v = window->property(kDialogProperty);
    if (!v.isValid()) return nullptr;
    auto* dlg = static_cast<Dialog*>(v.value<void*>());
    const WindowView* wv = Find(dlg);
    return wv && wv->widget == window ? dlg : nullptr;
}

QWidget* QtView::WidgetFor(const Dialog& dlg, int id) const {
    const WindowView* wv = Find(&dlg);
    if (!wv) return nullptr;
    if (id == 0) return wv->widget;
    auto it = wv->controls.find(id);
    return it == wv->controls.end() ? nullptr : it->second.widget.data();
}

QWidget* QtView::ActiveWindowWidget() const {
    for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it) {
        const WindowView* wv = Find(*it);
        if (wv && wv->widget && wv->widget->isVisible()) return wv->widget;
    }
    return nullptr;
}

QWidget* QtView::HostWidget(const Dialog* host, int controlId) const {
    const WindowView* wv = Find(host);
    if (!wv) return nullptr;
    auto it = wv->controls.find(controlId);
    if (it != wv->controls.end() && it->second.widget) return it->second.widget;
    return wv->widget;
}

// --- windows -----------------------------------------------------------------

void QtView::WindowCreated(Dialog& dlg) {
    if (Find(&dlg)) WindowDestroyed(dlg);
    if (auto m = modal_.find(&dlg); m != modal_.end() && !m->second.loop) modal_.erase(m);
    const auto snap = ui::Snapshot(dlg);
    if (!snap) return;

    WindowView wv;
    wv.topLevel = snap->host == nullptr;
    QWidget* hostWidget = wv.topLevel ? nullptr : HostWidget(snap->host, snap->hostControlId);
    QWidget* window = nullptr;
    if (hostWidget) {
        window = new QWidget(hostWidget);
    } else {
        // A top-level window (or a page whose host is gone, kept out of sight).
        wv.topLevel = true;
        auto* w = new WindowWidget(ActiveWindowWidget(), WindowFlagsFor(snap->style));
        w->setWindowModality(Qt::ApplicationModal);
        Dialog* d = &dlg;
        w->onCloseRequest = [this, d] {
            if (Alive(d)) input::CloseWindow(*d);
        };
        w->onContextMenu = [this, d](const QPoint& pos) { return ShowSystemMenu(d, pos); };
        window = w;
    }
    window->setProperty(kDialogProperty, QVariant::fromValue(static_cast<void*>(&dlg)));
    wv.widget = window;
    // The window's own area takes the mouse where no control does (a label
    // that reports no clicks lets it through), as the framework's dialogs do.
    window->setMouseTracking(true);
    new EventHook(window, [this, d = &dlg, window](QEvent* e) { return WindowMouse(d, window, e); });
    QWidget* controlsParent = window;
    if (wv.topLevel && (snap->style & ui::kDsVScroll)) {
        wv.content = new QWidget(window);
        controlsParent = wv.content;
        auto* bar = new QScrollBar(Qt::Vertical, window);
        wv.vbar = bar;
        Dialog* d = &dlg;
        QObject::connect(bar, &QScrollBar::actionTriggered, bar, [this, d, bar](int action) {
            if (!Alive(d)) return;
            std::optional<ScrollCode> code;
            switch (action) {
                case QAbstractSlider::SliderSingleStepSub:
                    code = ScrollCode::LineUp;
                    break;
                case QAbstractSlider::SliderSingleStepAdd:
                    code = ScrollCode::LineDown;
                    break;
                case QAbstractSlider::SliderPageStepSub:
                    code = ScrollCode::PageUp;
                    break;
                case QAbstractSlider::SliderPageStepAdd:
                    code = ScrollCode::PageDown;
                    break;
                case QAbstractSlider::SliderToMinimum:
                    code = ScrollCode::Top;
                    break;
                case QAbstractSlider::SliderToMaximum:
                    code = ScrollCode::Bottom;
                    break;
                case QAbstractSlider::SliderMove:
                    code = ScrollCode::ThumbTrack;
                    break;
                default:
                    break;
            }
            if (code) input::VScroll(*d, *code, bar->sliderPosition());
            // The bar shows the position the window's state holds.
            Refresh(*d, 0);
        });
        QObject::connect(bar, &QScrollBar::sliderReleased, bar, [this, d, bar] {
            if (Alive(d)) input::VScroll(*d, ScrollCode::ThumbPosition, bar->sliderPosition());
        });
    }

    wv.controlsParent = controlsParent;
    // A page that is not shown gets its widgets when it is first shown: most
    // pages of the main window wait behind their tabs.
    if (wv.topLevel || snap->visible) BuildControls(wv, *snap, dlg);

    auto [it, inserted] = windows_.emplace(&dlg, std::move(wv));
    (void)inserted;
    ApplyWindow(it->second, *snap, dlg);
}

void QtView::BuildControls(WindowView& wv, const WindowSnapshot& snap, Dialog& dlg) {
    wv.built = true;
    std::vector<QWidget*> built;
    std::vector<QWidget*> frames;
    std::vector<QWidget*> madeLater;
    const DialogTemplate* t = FindTemplate(snap.templateId);
    const size_t templateRows = t ? t->controls.size() : snap.controls.size();
    for (const ControlSnapshot& c : snap.controls) {
        QWidget* w = BuildControl(*this, &dlg, c, wv.controlsParent);
        if (built.size() < templateRows) {
            const Rect r = dlg.MapDialogRect(c.duRect);
            // A combo's template height is that of its dropped list; the closed
            // box is as high as the font makes it.
            const int height = c.kind == ControlKind::ComboBox ? w->sizeHint().height() : r.height;
            w->setGeometry(r.left, r.top, r.width, height);
        } else {
            madeLater.push_back(w);
        }
        ControlView cv;
        cv.kind = c.kind;
        cv.style = c.style;
        cv.widget = w;
        ApplyControl(*this, cv, c);
        if (c.id > 0) wv.controls[c.id] = std::move(cv);
        built.push_back(w);
        if (c.kind == ControlKind::GroupBox) frames.push_back(w);
    }
    // Stacking as the framework's: earlier template rows lie above later ones,
    // group frames under everything, and the children made at run time above
    // the template's.
    for (QWidget* w : built) w->lower();
    for (QWidget* w : frames) w->lower();
    for (QWidget* w : madeLater) w->raise();
}

void QtView::WindowDestroyed(Dialog& dlg) {
    auto it = windows_.find(&dlg);
    if (it == windows_.end()) return;
    QPointer<QWidget> w = it->second.widget;
    // Gone from the map first, so the signals the widgets still send while
    // they go reach no dialog.
    windows_.erase(it);
    if (auto m = modal_.find(&dlg); m != modal_.end() && !m->second.loop) modal_.erase(m);
    // Destroying a window ends its timers.
    for (auto t = timers_.begin(); t != timers_.end();) {
        if (t->first.first == &dlg) {
            t->second->stop();
            t->second->deleteLater();
            t = timers_.erase(t);
        } else {
            ++t;
        }
    }
    if (w) {
        if (auto* top = dynamic_cast<WindowWidget*>(w.data())) top->allowClose = true;
        w->hide();
        // Later, not now: the destroy may come from a handler of one of its
        // own widgets, still on the stack.
        w->deleteLater();
    }
}

void QtView::Refresh(Dialog& dlg, int id) {
    if (id != 0) {
        RefreshControlNow(&dlg, id);
        return;
    }
    WindowView* wv = Find(&dlg);
    if (!wv || !wv->widget) return;
    if (const auto snap = ui::WindowOnlySnapshot(dlg)) ApplyWindow(*wv, *snap, dlg);
}

void QtView::ControlCreated(Dialog& dlg, int id) {
    WindowView* wv = Find(&dlg);
    // A page not shown yet builds it with the others when it is first shown.
    if (!wv || !wv->widget || !wv->built || wv->controls.count(id)) return;
    const auto c = ui::Snapshot(dlg, id);
    if (!c) return;
    QWidget* w = BuildControl(*this, &dlg, *c, wv->widget);
    // A child made at run time lies above the controls of the template.
    w->raise();
    ControlView cv;
    cv.kind = c->kind;
    cv.style = c->style;
    cv.widget = w;
    ApplyControl(*this, cv, *c);
    wv->controls[id] = std::move(cv);
}

namespace {

QTreeWidget* ListWidget(QWidget* w) {
    auto* t = qobject_cast<QTreeWidget*>(w);
    return t && !t->isHeaderHidden() ? t : nullptr;
}

}  // namespace

ListCell QtView::ListHitTest(Dialog& dlg, int id, Point listPoint) {
    QTreeWidget* t = ListWidget(WidgetFor(dlg, id));
    if (!t) return {};
    const QPoint at = t->viewport()->mapFrom(t, QPoint(listPoint.x, listPoint.y));
    if (!t->viewport()->rect().contains(at)) return {};
    const QModelIndex index = t->indexAt(at);
    if (!index.isValid()) return {};
    return {index.row(), index.column()};
}

Rect QtView::ListCellRect(Dialog& dlg, int id, int row, int col) {
    QTreeWidget* t = ListWidget(WidgetFor(dlg, id));
    if (!t) return {};
    const QModelIndex index = t->model()->index(row, col);
    if (!index.isValid()) return {};
    const QRect r = t->visualRect(index);
    const QPoint topLeft = t->viewport()->mapTo(t, r.topLeft());
    return {topLeft.x(), topLeft.y(), r.width(), r.height()};
}

void QtView::RefreshControlNow(Dialog* dlg, int id) {
    WindowView* wv = Find(dlg);
    if (!wv) return;
    auto it = wv->controls.find(id);
    if (it == wv->controls.end() || !it->second.widget) return;
    if (const auto snap = ui::Snapshot(*dlg, id, it->second.shown)) ApplyControl(*this, it->second, *snap);
}

void QtView::ApplyWindow(WindowView& wv, const WindowSnapshot& s, Dialog& dlg) {
    QWidget* w = wv.widget;
    if (!w) return;
    Rect r = s.pixelRect;
    if (r.width <= 0 || r.height <= 0) {
        const Rect size = dlg.MapDialogRect(s.duSize);
        r.width = size.width;
        r.height = size.height;
    }
    w->setEnabled(s.enabled);
    ApplyWindowCursor(wv, s.cursor);
    if (wv.topLevel) {
        const QString title = ToQ(s.title);
        if (w->windowTitle() != title) w->setWindowTitle(title);
        if (s.icon != wv.icon) {
            wv.icon = s.icon;
            w->setWindowIcon(s.icon ? QIcon(PictureFor(s.icon)) : QIcon());
        }
        // The scroll bar stands beside the client area, as the framework's
        // non-client bar does.
        const int barWidth = wv.vbar ? wv.vbar->sizeHint().width() : 0;
        const QSize size(r.width + barWidth, r.height);
        if (s.style & kDsThickFrame) {
            // The user sizes it; code only when it gives a new size.
            if (wv.size != size) w->resize(size);
        } else if (w->size() != size) {
            w->setFixedSize(size);
        }
        wv.size = size;
        if (wv.vbar) {
            const QSignalBlocker block(wv.vbar);
            wv.vbar->setGeometry(r.width, 0, barWidth, r.height);
            wv.vbar->setRange(s.vscroll.min, std::max(s.vscroll.min, s.vscroll.max - std::max(0, s.vscroll.page - 1)));
            wv.vbar->setPageStep(std::max(1, s.vscroll.page));
            wv.vbar->setValue(s.vscroll.pos);
        }
        if (wv.content) wv.content->setGeometry(0, s.scrollOffset, r.width, r.height);
        // Before its modal run shows it, a top-level window stays hidden;
        // after that it follows the dialog's ShowWindow calls.
        if (wv.shown && w->isVisible() != s.visible) w->setVisible(s.visible);
        if (wv.minimizeRequests != s.minimizeRequests) {
            wv.minimizeRequests = s.minimizeRequests;
            if (wv.shown && s.visible) w->showMinimized();
        }
    } else {
        const QRect place(r.left, r.top, r.width, r.height);
        if (w->geometry() != place) w->setGeometry(place);
        if (s.visible && !wv.built) {
            if (const auto whole = ui::Snapshot(dlg)) BuildControls(wv, *whole, dlg);
        }
        if (w->isHidden() == s.visible) w->setVisible(s.visible);
        if (s.visible) w->raise();
    }
}

void QtView::ApplyWindowCursor(WindowView& wv, int cursorId) {
    if (cursorId == wv.cursor || !wv.widget) return;
    wv.cursor = cursorId;
    if (const std::optional<QCursor> cursor = CursorFor(cursorId))
        wv.widget->setCursor(*cursor);
    else
        wv.widget->unsetCursor();
}

bool QtView::WindowMouse(Dialog* dlg, QWidget* window, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto& e = *static_cast<QMouseEvent*>(event);
    const QPoint p = e.position().toPoint();
    const bool left = e.button() == Qt::LeftButton;
    // What follows a press on a control belongs to that control, wherever
    // the mouse goes, though Qt hands on to the window what the control
    // leaves alone.
    if (type == QEvent::MouseButtonRelease) {
        const bool ours = left && areaPress_ == window;
        if (left) areaPress_ = nullptr;
        if (ours && Alive(dlg)) input::LeftUp(*dlg, 0, {MouseKeysOf(e), Point{p.x(), p.y()}, true});
        return false;
    }
    if (type == QEvent::MouseMove && e.buttons() != Qt::NoButton && areaPress_ != window) return false;
    // A control under the mouse that takes it has had the event already.
    if (window->childAt(p) || !Alive(dlg)) return false;
    const input::MouseInput in{MouseKeysOf(e), Point{p.x(), p.y()}, true};
    if (type == QEvent::MouseMove) {
        input::MouseMove(*dlg, 0, in);
        // The cursor the window's handler chose shows at once.
        if (WindowView* wv = Find(dlg)) ApplyWindowCursor(*wv, dlg->Cursor());
    } else if (left) {
        // A dialog window takes no double-clicks: the second press is a press.
        areaPress_ = window;
        input::LeftDown(*dlg, 0, in);
    }
    return false;
}

bool QtView::ShowSystemMenu(Dialog* dlg, const QPoint& globalPos) {
    const WindowView* wv = Find(dlg);
    if (!wv) return false;
    const auto snap = ui::Snapshot(*dlg);
    if (!snap || snap->systemMenu.empty()) return false;
    input::LoseMouse();  // the menu takes the mouse for its own
    QMenu menu(wv->widget);
    for (const auto& [command, text] : snap->systemMenu) {
        if (command == 0)
            menu.addSeparator();
        else
            menu.addAction(ToQ(text))->setData(command);
    }
    const QAction* chosen = menu.exec(globalPos);
    if (chosen && Alive(dlg)) input::SystemMenu(*dlg, chosen->data().toInt());
    return true;
}

QPixmap QtView::PictureFor(int resourceId) {
    auto it = pictures_.find(resourceId);
    if (it != pictures_.end()) return *it;
    QPixmap pm;
    if (g_pictureProvider) {
        const std::vector<uint8_t> bytes = g_pictureProvider(resourceId);
        if (!bytes.empty() && bytes.size() <= static_cast<size_t>(INT_MAX))
            pm.loadFromData(bytes.data(), static_cast<uint>(bytes.size()));
    }
    pictures_.insert(resourceId, pm);
    return pm;
}

QByteArray QtView::PictureDataFor(int resourceId) {
    if (!g_pictureProvider) return {};
    const std::vector<uint8_t> bytes = g_pictureProvider(resourceId);
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return {};
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::optional<QCursor> QtView::CursorFor(int cursorId) {
    if (cursorId == kCursorDefault) return std::nullopt;
    for (const CursorRow& row : kStandardCursors)
        if (row.id == cursorId) return QCursor(row.shape);
    auto it = cursors_.find(cursorId);
    if (it != cursors_.end()) return *it;
    std::optional<QCursor> cursor;
    if (g_cursorProvider) {
        const CursorImage image = g_cursorProvider(cursorId);
        QPixmap pm;
        if (!image.bytes.empty() && image.bytes.size() <= static_cast<size_t>(INT_MAX) &&
            pm.loadFromData(image.bytes.data(), static_cast<uint>(image.bytes.size())))
            cursor = QCursor(pm, image.hotX, image.hotY);
    }
    cursors_.insert(cursorId, cursor);
    return cursor;
}

QFont QtView::FontFor(const Font& f) {
    if (installedFaces_.isEmpty()) installedFaces_ = QFontDatabase::families();
    QString face = font_.family();
    std::vector<std::string> candidates{f.face};
    candidates.insert(candidates.end(), f.fallbacks.begin(), f.fallbacks.end());
    for (const std::string& candidate : candidates) {
        if (Installed(installedFaces_, ToQ(candidate))) {
            face = ToQ(candidate);
            break;
        }
    }
    QFont font(face);
    font.setPointSize(std::max(1, f.pointSize));
    // The framework's weights run 1 to 1000 as Qt's do; 0 is its "don't care".
    font.setWeight(f.weight <= 0 ? QFont::Normal : static_cast<QFont::Weight>(std::min(f.weight, 1000)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// --- keys --------------------------------------------------------------------

bool QtView::FilterKey(QObject* receiver, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return false;
    // A key the focus widget leaves alone travels on to its parents as the
    // same event; the dialog has already seen it.
    auto* last = qobject_cast<QWidget*>(lastKeyReceiver_.data());
    if (event == lastKey_ && last && last != w && w->isAncestorOf(last)) return false;
    // Only keys of the dialogs' own windows (not of a drop list, menu or box).
    if (!DialogOf(w->window())) return false;
    Dialog* dlg = nullptr;
    for (QWidget* p = w; p && !dlg; p = p->parentWidget()) dlg = DialogOf(p);
    const int key = VirtualKeyOf(*static_cast<QKeyEvent*>(event));
    if (!dlg || key == 0) return false;
    lastKey_ = event;
    lastKeyReceiver_ = receiver;
    if (!input::KeyDown(*dlg, key)) return false;
    event->accept();
    return true;
}

// --- modal runs --------------------------------------------------------------

void QtView::RunModalLoop(Dialog& dlg) {
    ModalRun& run = modal_[&dlg];
    if (run.endRequested || run.loop) {
        // Ended before the loop began (EndDialog in OnInitDialog).
        if (!run.loop) modal_.erase(&dlg);
        return;
    }
    QEventLoop loop;
    run.loop = &loop;
    if (WindowView* wv = Find(&dlg); wv && wv->widget && wv->topLevel) {
        QWidget* w = wv->widget;
        if (!wv->shown) {
            wv->shown = true;
            const QWidget* owner = w->parentWidget();
            const QRect area = owner && owner->isVisible() ? owner->frameGeometry() : w->screen()->availableGeometry();
            w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
        }
        w->show();
        w->raise();
        w->activateWindow();
        MaybeTakeScreenshot(w);
        WatchStartup(w);
    }
    modalStack_.push_back(&dlg);
    loop.exec();
    modalStack_.erase(std::find(modalStack_.begin(), modalStack_.end(), &dlg));
    modal_.erase(&dlg);
}

void QtView::EndModalLoop(Dialog& dlg) {
    // Gone from the screen at once: the loop returns only after the work
    // queued with the close has run, and a message box among it must not
    // show beside the window that was closed before it.
    if (WindowView* wv = Find(&dlg); wv && wv->widget && wv->topLevel) wv->widget->hide();
    ModalRun& run = modal_[&dlg];
    if (run.loop)
        run.loop->quit();
    else
        run.endRequested = true;
}

void QtView::MaybeTakeScreenshot(QWidget* window) {
    // VELMORA_SCREENSHOT=path.png saves the first window shown, once the
    // work its start queued has been drawn (VELMORA_SCREENSHOT_DELAY ms,
    // 500 by default).
    if (screenshotTaken_) return;
    const char* path = std::getenv("VELMORA_SCREENSHOT");
    if (!path || !*path) return;
    screenshotTaken_ = true;
    const char* delay = std::getenv("VELMORA_SCREENSHOT_DELAY");
    const int delayMs = delay ? std::max(0, std::atoi(delay)) : 500;
    const QString file = QString::fromLocal8Bit(path);
    QTimer::singleShot(delayMs, window, [window, file] {
        if (!window->grab().save(file)) qWarning("screenshot: cannot write %s", qPrintable(file));
    });
}

// --- boxes and file dialogs --------------------------------------------------

int QtView::ShowMessageBox(const MessageBoxRequest& req) {
    QMessageBox box(ActiveWindowWidget());
    box.setWindowTitle(ToQ(req.caption.empty() ? ApplicationTitle() : req.caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQ(req.text));
    const BoxButtonsRow* buttons = &kBoxButtons[0];
    for (const BoxButtonsRow& row : kBoxButtons)
        if (row.flag == (req.flags & 0x0Fu)) buttons = &row;
    box.setStandardButtons(buttons->buttons);
    box.setDefaultButton(buttons->first);
    for (const BoxIconRow& row : kBoxIcons)
        if (row.flag == (req.flags & 0xF0u)) box.setIcon(row.icon);
    box.exec();
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const BoxResultRow& row : kBoxResults)
        if (row.button == pressed) return row.result;
    return ClosedBoxResult(buttons->buttons);
}

std::optional<std::vector<std::string>> QtView::ShowFileDialog(const FileDialogRequest& req) {
    QFileDialog dialog(ActiveWindowWidget());
    dialog.setAcceptMode(req.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (req.open)
        dialog.setFileMode((req.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                           : (req.flags & OFN_FILEMUSTEXIST)  ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    if (!req.open && !(req.flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = ToQtNameFilters(req.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (!req.defaultExt.empty()) dialog.setDefaultSuffix(ToQ(req.defaultExt));
    if (!req.defaultName.empty()) dialog.selectFile(ToQ(req.defaultName));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::string> paths;
    for (const QString& path : dialog.selectedFiles()) paths.push_back(QFile::encodeName(path).toStdString());
    if (paths.empty()) return std::nullopt;
    return paths;
}

// --- timers and desktop services ---------------------------------------------

void QtView::StartTimer(Dialog& dlg, int timerId, unsigned periodMs) {
    QTimer*& timer = timers_[{&dlg, timerId}];
    if (!timer) {
        timer = new QTimer(invoker_);
        Dialog* d = &dlg;
        QObject::connect(timer, &QTimer::timeout, invoker_, [this, d, timerId] {
            if (Alive(d)) input::Timer(*d, timerId);
        });
    }
    // Setting a running timer again restarts it with the new period. The
    // framework's shortest period is 10 ms.
    constexpr unsigned kShortestPeriodMs = 10;
    timer->start(static_cast<int>(std::clamp<unsigned>(periodMs, kShortestPeriodMs, INT_MAX)));
}

void QtView::StopTimer(Dialog& dlg, int timerId) {
    auto it = timers_.find({&dlg, timerId});
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();  // it may be the timer whose timeout runs now
    timers_.erase(it);
}

void QtView::OpenUrl(std::string_view url) { QDesktopServices::openUrl(QUrl::fromUserInput(ToQ(url))); }

void QtView::AddTrayIcon(Dialog& owner, int iconId, std::string_view tooltip, std::function<void(TrayEvent)> onEvent) {
    RemoveTrayIcon(owner, iconId);
    auto* tray = new QSystemTrayIcon(invoker_);
    const QPixmap pm = PictureFor(iconId);
    tray->setIcon(pm.isNull() ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon) : QIcon(pm));
    tray->setToolTip(ToQ(tooltip));
    QObject::connect(tray, &QSystemTrayIcon::activated, tray,
                     [onEvent = std::move(onEvent)](QSystemTrayIcon::ActivationReason reason) {
                         if (!onEvent) return;
                         if (reason == QSystemTrayIcon::DoubleClick)
                             onEvent(TrayEvent::LeftDoubleClick);
                         else if (reason == QSystemTrayIcon::Context)
                             onEvent(TrayEvent::RightButtonUp);
                     });
    tray->show();
    trays_[{&owner, iconId}] = tray;
}

void QtView::RemoveTrayIcon(Dialog& owner, int iconId) {
    auto it = trays_.find({&owner, iconId});
    if (it == trays_.end()) return;
    it->second->hide();
    it->second->deleteLater();  // the removal may come from its own signal
    trays_.erase(it);
}

bool QtView::TrayIconsAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

int QtView::TrackPopupMenu(Dialog& owner, const std::vector<MenuItem>& items) {
    const WindowView* wv = Find(&owner);
    QMenu menu(wv ? wv->widget.data() : nullptr);
    for (const MenuItem& item : items) {
        if (item.commandId == 0)
            menu.addSeparator();
        else
            menu.addAction(ToQ(item.text))->setData(item.commandId);
    }
    const QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toInt() : 0;
}

}  // namespace ui::qt
