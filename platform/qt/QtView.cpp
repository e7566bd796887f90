#include "platform/qt/QtView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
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
#include "platform/qt/Widgets.h"

namespace ui::qt {
namespace {

QtView* g_view = nullptr;
PictureProvider g_pictureProvider;

// The window widget of a dialog carries the dialog it shows, so a key press
// on any widget inside can be traced back to its dialog.
constexpr char kDialogProperty[] = "velmoraDialog";

QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QColor ToQColor(const Color& c) { return QColor(c.r, c.g, c.b); }

std::string FromQ(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Static texts keep the framework's mnemonic marks ("&&" is a literal "&");
// a label without a buddy would show them, so they are taken out.
QString WithoutMnemonics(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            if (i + 1 < s.size() && s[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

// Multi-line edits hold their text with CR LF line ends, as the framework's
// edits do; the widget works with LF.
QString ToWidgetLines(std::string_view text) {
    QString s = ToQ(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

std::string ToFrameworkLines(QString text) {
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQ(text);
}

// The dialog font: the face the templates ask for where it is installed,
// else a CJK face that is.
QFont ChooseDialogFont() {
    static const char* const kFaces[] = {"宋体", "SimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC"};
    const QStringList installed = QFontDatabase::families();
    QFont font = QApplication::font();
    for (const char* face : kFaces) {
        const QString name = QString::fromUtf8(face);
        if (installed.contains(name, Qt::CaseInsensitive)) {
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

int VirtualKeyOf(const QKeyEvent& e) {
    const int k = e.key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return kVirtualKeyF1 + (k - Qt::Key_F1);
    for (const KeyRow& row : kKeyTable)
        if (row.qtKey == k) return row.virtualKey;
    return 0;
}

Qt::WindowFlags WindowFlagsFor(uint32_t style) {
    Qt::WindowFlags f = Qt::CustomizeWindowHint;
    f |= (style & kDsMinimizeBox) ? Qt::Window : Qt::Dialog;
    if (style & (kDsCaption | kDsSysMenu)) f |= Qt::WindowTitleHint;
    if (style & kDsSysMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & kDsMinimizeBox) f |= Qt::WindowMinimizeButtonHint;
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
    g_view = this;
}

QtView::~QtView() {
    if (g_view == this) g_view = nullptr;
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

    std::vector<QWidget*> built;
    std::vector<QWidget*> frames;
    for (const ControlSnapshot& c : snap->controls) {
        QWidget* w = BuildControl(&dlg, c, window);
        const Rect r = dlg.MapDialogRect(c.duRect);
        // A combo's template height is that of its dropped list; the closed
        // box is as high as the font makes it.
        const int height = c.kind == ControlKind::ComboBox ? w->sizeHint().height() : r.height;
        w->setGeometry(r.left, r.top, r.width, height);
        ControlView cv;
        cv.kind = c.kind;
        cv.style = c.style;
        cv.widget = w;
        ApplyControl(cv, c);
        if (c.id > 0) wv.controls[c.id] = std::move(cv);
        built.push_back(w);
        if (c.kind == ControlKind::GroupBox) frames.push_back(w);
    }
    // Stacking as the framework's: earlier template rows lie above later ones,
    // and group frames under everything.
    for (QWidget* w : built) w->lower();
    for (QWidget* w : frames) w->lower();

    auto [it, inserted] = windows_.emplace(&dlg, std::move(wv));
    (void)inserted;
    ApplyWindow(it->second, *snap, dlg);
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
    if (const auto snap = ui::Snapshot(dlg)) ApplyWindow(*wv, *snap, dlg);
}

void QtView::RefreshControlNow(Dialog* dlg, int id) {
    WindowView* wv = Find(dlg);
    if (!wv) return;
    auto it = wv->controls.find(id);
    if (it == wv->controls.end() || !it->second.widget) return;
    if (const auto snap = ui::Snapshot(*dlg, id)) ApplyControl(it->second, *snap);
}

void QtView::ApplyWindow(WindowView& wv, const WindowSnapshot& s, const Dialog& dlg) {
    QWidget* w = wv.widget;
    if (!w) return;
    Rect r = s.pixelRect;
    if (r.width <= 0 || r.height <= 0) {
        const Rect size = dlg.MapDialogRect(s.duSize);
        r.width = size.width;
        r.height = size.height;
    }
    w->setEnabled(s.enabled);
    if (wv.topLevel) {
        const QString title = ToQ(s.title);
        if (w->windowTitle() != title) w->setWindowTitle(title);
        if (s.icon != wv.icon) {
            wv.icon = s.icon;
            w->setWindowIcon(s.icon ? QIcon(PictureFor(s.icon)) : QIcon());
        }
        if (w->size() != QSize(r.width, r.height)) w->setFixedSize(r.width, r.height);
        // Before its modal run shows it, a top-level window stays hidden;
        // after that it follows the dialog's ShowWindow calls.
        if (wv.shown && w->isVisible() != s.visible) w->setVisible(s.visible);
    } else {
        const QRect place(r.left, r.top, r.width, r.height);
        if (w->geometry() != place) w->setGeometry(place);
        if (w->isHidden() == s.visible) w->setVisible(s.visible);
        if (s.visible) w->raise();
    }
}

bool QtView::ShowSystemMenu(Dialog* dlg, const QPoint& globalPos) {
    const WindowView* wv = Find(dlg);
    if (!wv) return false;
    const auto snap = ui::Snapshot(*dlg);
    if (!snap || snap->systemMenu.empty()) return false;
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

// --- controls ----------------------------------------------------------------

void QtView::HookFocus(QWidget* w, Dialog* dlg, int id) {
    new EventHook(w, [this, dlg, id](QEvent* e) {
        // Opening a drop list takes the focus for a moment; that is no leave.
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
            Alive(dlg))
            input::LeaveFocus(*dlg, id);
        return false;
    });
}

QWidget* QtView::BuildControl(Dialog* dlg, const ControlSnapshot& c, QWidget* parent) {
    const int id = c.id;
    // Controls nothing addresses (id -1) show, but report nothing.
    const bool routed = id > 0;
    // Clicks go to the layer, which checks auto check boxes and radios itself;
    // the widget then shows what the layer decided, not what Qt toggled.
    auto click = [this, dlg, id] {
        if (!Alive(dlg)) return;
        input::Click(*dlg, id);
        RefreshControlNow(dlg, id);
    };

    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* b = new QPushButton(parent);
            b->setAutoDefault(false);
            b->setDefault(c.kind == ControlKind::DefPushButton);
            if (routed) QObject::connect(b, &QPushButton::clicked, b, click);
            return b;
        }
        case ControlKind::CheckBox: {
            auto* b = new QCheckBox(parent);
            if (routed) QObject::connect(b, &QCheckBox::clicked, b, click);
            return b;
        }
        case ControlKind::RadioButton: {
            auto* b = new QRadioButton(parent);
            b->setAutoExclusive(false);
            if (routed) QObject::connect(b, &QRadioButton::clicked, b, click);
            return b;
        }
        case ControlKind::GroupBox: {
            // A frame with a title drawn under the controls, not their parent, so
            // every control keeps its place from the template.
            auto* g = new QGroupBox(parent);
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            g->setFocusPolicy(Qt::NoFocus);
            return g;
        }
        case ControlKind::Static:
        case ControlKind::Picture: {
            auto* l = new QLabel(parent);
            if (c.kind == ControlKind::Static) {
                l->setWordWrap(true);
                const Qt::Alignment h = (c.style & kCenter)  ? Qt::AlignHCenter
                                        : (c.style & kRight) ? Qt::AlignRight
                                                             : Qt::AlignLeft;
                l->setAlignment(h | Qt::AlignTop);
            } else {
                l->setAlignment(Qt::AlignCenter);
            }
            // A static that does not report clicks lets them through to what lies
            // under it (a label drawn over a scene button).
            if (!(c.style & kNotify)) l->setAttribute(Qt::WA_TransparentForMouseEvents);
            if (c.style & kSunken)
                l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            else if (c.style & kBorder)
                l->setFrameStyle(QFrame::Box | QFrame::Plain);
            if (routed && (c.style & kNotify)) {
                new EventHook(l, [this, dlg, id, click](QEvent* e) {
                    if (e->type() == QEvent::MouseButtonRelease &&
                        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                        click();
                    else if (e->type() == QEvent::MouseButtonDblClick && Alive(dlg))
                        input::DoubleClick(*dlg, id);
                    return false;
                });
            }
            return l;
        }
        case ControlKind::Edit: {
            if (c.style & kMultiLine) {
                auto* e = new QPlainTextEdit(parent);
                e->setReadOnly(c.style & kReadOnly);
                if (routed) {
                    // Code writes come with the signals blocked, so this is the user.
                    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, dlg, id, e] {
                        if (Alive(dlg)) input::Type(*dlg, id, ToFrameworkLines(e->toPlainText()));
                    });
                    HookFocus(e, dlg, id);
                }
                return e;
            }
            auto* e = new QLineEdit(parent);
            e->setReadOnly(c.style & kReadOnly);
            if (c.style & kNumber) {
                static const QRegularExpression kDigits(QStringLiteral("[0-9]*"));
                e->setValidator(new QRegularExpressionValidator(kDigits, e));
            }
            if (routed) {
                QObject::connect(e, &QLineEdit::textEdited, e, [this, dlg, id](const QString& text) {
                    if (Alive(dlg)) input::Type(*dlg, id, FromQ(text));
                });
                HookFocus(e, dlg, id);
            }
            return e;
        }
        case ControlKind::ComboBox: {
            auto* cb = new QComboBox(parent);
            const bool editable = c.style & kDropDown;
            cb->setEditable(editable);
            cb->setInsertPolicy(QComboBox::NoInsert);
            if (routed) {
                // activated: the user's choice by mouse or keys, never code.
                QObject::connect(cb, &QComboBox::activated, cb, [this, dlg, id](int index) {
                    if (!Alive(dlg)) return;
                    input::ChooseItem(*dlg, id, index);
                    RefreshControlNow(dlg, id);
                });
                if (editable) {
                    QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, [this, dlg, id](const QString& text) {
                        if (Alive(dlg)) input::Type(*dlg, id, FromQ(text));
                    });
                }
                HookFocus(editable ? static_cast<QWidget*>(cb->lineEdit()) : cb, dlg, id);
            }
            return cb;
        }
        case ControlKind::Slider: {
            const bool vertical = c.style & kVertical;
            auto* s = new TrackSlider(vertical ? Qt::Vertical : Qt::Horizontal, parent);
            if (vertical) {
                // Position 0 at the top, and the Down key moving down, as the
                // framework's vertical sliders have it.
                s->setInvertedAppearance(true);
                s->setInvertedControls(true);
            }
            if (c.style & kTickMarks) s->setTickPosition(vertical ? QSlider::TicksRight : QSlider::TicksBelow);
            s->setSingleStep(1);
            if (routed) {
                // The position after a mouse action while the button is down is a
                // drag (a click in the track included); without the mouse it is the
                // keyboard or the wheel, which never report a release.
                QObject::connect(s, &QAbstractSlider::actionTriggered, s, [this, dlg, id, s](int action) {
                    if (action == QAbstractSlider::SliderNoAction || !Alive(dlg)) return;
                    const int pos = s->sliderPosition();
                    if (s->MouseHeld())
                        input::DragSlider(*dlg, id, pos);
                    else
                        input::KeySlider(*dlg, id, pos);
                });
                s->onMouseRelease = [this, dlg, id] {
                    if (Alive(dlg)) input::ReleaseSlider(*dlg, id);
                };
            }
            return s;
        }
        case ControlKind::Progress: {
            auto* p = new QProgressBar(parent);
            p->setOrientation((c.style & kVertical) ? Qt::Vertical : Qt::Horizontal);
            p->setTextVisible(false);
            return p;
        }
        case ControlKind::ListView:
        case ControlKind::TreeView: {
            auto* t = new QTreeWidget(parent);
            const bool list = c.kind == ControlKind::ListView;
            t->setRootIsDecorated(!list);
            t->setHeaderHidden(!list);
            t->setSelectionMode(QAbstractItemView::SingleSelection);
            t->setSelectionBehavior(QAbstractItemView::SelectRows);
            t->setAllColumnsShowFocus(true);
            t->setUniformRowHeights(true);
            t->setContextMenuPolicy(Qt::CustomContextMenu);
            if (routed) {
                QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [this, dlg, id, t] {
                    if (!Alive(dlg)) return;
                    const auto selected = t->selectedItems();
                    input::SelectListRow(*dlg, id, selected.isEmpty() ? -1 : t->indexOfTopLevelItem(selected.first()));
                });
                QObject::connect(t, &QTreeWidget::customContextMenuRequested, t, [this, dlg, id, t](const QPoint& pos) {
                    if (!Alive(dlg)) return;
                    QTreeWidgetItem* item = t->itemAt(pos);
                    input::RightClickList(*dlg, id, item ? t->indexOfTopLevelItem(item) : -1);
                });
                QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [this, dlg, id] {
                    if (Alive(dlg)) input::DoubleClick(*dlg, id);
                });
            }
            return t;
        }
        case ControlKind::Tab: {
            auto* tc = new TabControl(parent);
            if (routed) {
                // Code selects tabs with the signals blocked; this is the user.
                QObject::connect(tc->Bar(), &QTabBar::currentChanged, tc, [this, dlg, id](int index) {
                    if (!Alive(dlg) || index < 0) return;
                    input::ChooseTab(*dlg, id, index);
                    RefreshControlNow(dlg, id);
                });
            }
            return tc;
        }
        case ControlKind::ListBox: {
            auto* l = new QListWidget(parent);
            if (routed) {
                QObject::connect(l, &QListWidget::currentRowChanged, l, [this, dlg, id](int row) {
                    if (Alive(dlg) && row >= 0) input::ChooseItem(*dlg, id, row);
                });
                QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this, dlg, id] {
                    if (Alive(dlg)) input::DoubleClick(*dlg, id);
                });
            }
            return l;
        }
        case ControlKind::Custom: {
            auto* f = new QFrame(parent);
            if (c.style & kBorder) f->setFrameStyle(QFrame::Box | QFrame::Plain);
            return f;
        }
    }
    return new QWidget(parent);
}

void QtView::ApplyControl(ControlView& cv, const ControlSnapshot& c) {
    QWidget* w = cv.widget;
    if (!w) return;
    const QSignalBlocker block(w);
    if (w->isEnabledTo(w->parentWidget()) != c.enabled) w->setEnabled(c.enabled);
    if (w->isHidden() == c.visible) w->setVisible(c.visible);
    const QString text = ToQ(c.text);

    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* b = static_cast<QPushButton*>(w);
            if (b->text() != text) b->setText(text);
            break;
        }
        case ControlKind::CheckBox: {
            auto* b = static_cast<QCheckBox*>(w);
            if (b->text() != text) b->setText(text);
            const Qt::CheckState state = c.check == 1   ? Qt::Checked
                                         : c.check == 2 ? Qt::PartiallyChecked
                                                        : Qt::Unchecked;
            if (state == Qt::PartiallyChecked) b->setTristate(true);
            if (b->checkState() != state) b->setCheckState(state);
            break;
        }
        case ControlKind::RadioButton: {
            auto* b = static_cast<QRadioButton*>(w);
            if (b->text() != text) b->setText(text);
            if (b->isChecked() != (c.check != 0)) b->setChecked(c.check != 0);
            break;
        }
        case ControlKind::GroupBox: {
            auto* g = static_cast<QGroupBox*>(w);
            if (g->title() != text) g->setTitle(text);
            break;
        }
        case ControlKind::Static: {
            auto* l = static_cast<QLabel*>(w);
            const QString shown = WithoutMnemonics(text);
            if (l->text() != shown) l->setText(shown);
            if (cv.textColor != c.textColor) {
                cv.textColor = c.textColor;
                // An empty palette inherits everything again: the style's colour.
                QPalette palette;
                if (c.textColor) palette.setColor(QPalette::WindowText, ToQColor(*c.textColor));
                l->setPalette(palette);
            }
            break;
        }
        case ControlKind::Picture: {
            auto* l = static_cast<QLabel*>(w);
            l->setAccessibleName(WithoutMnemonics(text));
            if (cv.picture != c.picture) {
                cv.picture = c.picture;
                const QPixmap pm = c.picture != 0 ? PictureFor(c.picture) : QPixmap();
                if (pm.isNull()) {
                    l->clear();
                } else if (l->width() <= 1 || l->height() <= 1) {
                    // No room given: the control takes the picture's size.
                    l->resize(pm.size());
                    l->setPixmap(pm);
                } else {
                    l->setPixmap(pm.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
                }
            }
            break;
        }
        case ControlKind::Edit: {
            if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
                const QString shown = ToWidgetLines(c.text);
                if (e->toPlainText() != shown) e->setPlainText(shown);
            } else if (auto* l = qobject_cast<QLineEdit*>(w)) {
                // Only a real change: setting the same text would move the cursor
                // of a user typing in the middle.
                if (l->text() != text) l->setText(text);
            }
            break;
        }
        case ControlKind::ComboBox: {
            auto* cb = static_cast<QComboBox*>(w);
            if (cv.items != c.items) {
                cb->clear();
                for (const std::string& item : c.items) cb->addItem(ToQ(item));
                cv.items = c.items;
            }
            if (cb->currentIndex() != c.curSel) cb->setCurrentIndex(c.curSel);
            if (cb->isEditable() && cb->lineEdit()->text() != text) {
                const QSignalBlocker blockEdit(cb->lineEdit());
                cb->lineEdit()->setText(text);
            }
            break;
        }
        case ControlKind::Slider: {
            auto* s = static_cast<QSlider*>(w);
            if (s->minimum() != c.rangeMin || s->maximum() != c.rangeMax) {
                s->setRange(c.rangeMin, c.rangeMax);
                // A click in the track moves a fifth of the range, as the
                // framework's sliders do by default.
                s->setPageStep(std::max(1, (c.rangeMax - c.rangeMin) / 5));
            }
            if (s->value() != c.pos) s->setValue(c.pos);
            break;
        }
        case ControlKind::Progress: {
            auto* p = static_cast<QProgressBar*>(w);
            if (p->minimum() != c.rangeMin || p->maximum() != c.rangeMax) p->setRange(c.rangeMin, c.rangeMax);
            if (p->value() != c.pos) p->setValue(c.pos);
            if (cv.barColor != c.barColor) {
                cv.barColor = c.barColor;
                // Only the bar itself takes the colour; the groove stays the style's.
                p->setStyleSheet(c.barColor ? QStringLiteral("QProgressBar::chunk { background-color: %1; }")
                                                  .arg(ToQColor(*c.barColor).name())
                                            : QString());
            }
            break;
        }
        case ControlKind::ListView:
        case ControlKind::TreeView: {
            auto* t = static_cast<QTreeWidget*>(w);
            if (cv.columns != c.columns || cv.columnWidths != c.columnWidths) {
                QStringList headings;
                for (const std::string& h : c.columns) headings << ToQ(h);
                t->setColumnCount(std::max<int>(1, static_cast<int>(headings.size())));
                t->setHeaderLabels(headings);
                for (size_t i = 0; i < c.columnWidths.size(); ++i)
                    if (c.columnWidths[i] > 0) t->setColumnWidth(static_cast<int>(i), c.columnWidths[i]);
                cv.columns = c.columns;
                cv.columnWidths = c.columnWidths;
            }
            if (cv.rows != c.rows) {
                const int rowCount = static_cast<int>(c.rows.size());
                while (t->topLevelItemCount() > rowCount) delete t->takeTopLevelItem(t->topLevelItemCount() - 1);
                while (t->topLevelItemCount() < rowCount) t->addTopLevelItem(new QTreeWidgetItem);
                for (int r = 0; r < rowCount; ++r) {
                    QTreeWidgetItem* item = t->topLevelItem(r);
                    const auto& cells = c.rows[static_cast<size_t>(r)];
                    for (int col = 0; col < static_cast<int>(cells.size()); ++col) {
                        const QString cell = ToQ(cells[static_cast<size_t>(col)]);
                        if (item->text(col) != cell) item->setText(col, cell);
                    }
                }
                cv.rows = c.rows;
            }
            if (cv.ensureRequests != c.ensureRequests) {
                if (QTreeWidgetItem* item = t->topLevelItem(c.ensuredRow)) t->scrollToItem(item);
                cv.ensureRequests = c.ensureRequests;
            }
            const auto selected = t->selectedItems();
            const int shownRow = selected.isEmpty() ? -1 : t->indexOfTopLevelItem(selected.first());
            if (shownRow != c.selectedRow) {
                t->clearSelection();
                if (QTreeWidgetItem* item = t->topLevelItem(c.selectedRow)) {
                    item->setSelected(true);
                    t->setCurrentItem(item);
                }
            }
            break;
        }
        case ControlKind::Tab: {
            auto* tabs = static_cast<TabControl*>(w);
            QTabBar* bar = tabs->Bar();
            const QSignalBlocker blockBar(bar);
            if (cv.items != c.items) {
                while (bar->count() > 0) bar->removeTab(bar->count() - 1);
                for (const std::string& item : c.items) bar->addTab(ToQ(item));
                cv.items = c.items;
                tabs->Relayout();
            }
            if (c.curSel >= 0 && c.curSel < bar->count() && bar->currentIndex() != c.curSel)
                bar->setCurrentIndex(c.curSel);
            break;
        }
        case ControlKind::ListBox: {
            auto* l = static_cast<QListWidget*>(w);
            if (cv.items != c.items) {
                l->clear();
                for (const std::string& item : c.items) l->addItem(ToQ(item));
                cv.items = c.items;
            }
            if (l->currentRow() != c.curSel) l->setCurrentRow(c.curSel);
            break;
        }
        case ControlKind::Custom:
            // Drawn by its page; its caption is what screen readers announce.
            w->setAccessibleName(WithoutMnemonics(text));
            break;
    }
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
