#include "platform/qt/Controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMovie>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <iterator>

#include "platform/qt/PainterContext.h"
#include "platform/qt/PlainEdit.h"
#include "platform/qt/QtText.h"
#include "platform/qt/Widgets.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Draw.h"

namespace ui::qt {
namespace {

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

}  // namespace

unsigned MouseKeysOf(const QMouseEvent& e) {
    struct Row {
        bool held;
        unsigned flag;
    };
    const Row rows[] = {
        {(e.buttons() & Qt::LeftButton) != 0, kMkLButton},        {(e.buttons() & Qt::RightButton) != 0, kMkRButton},
        {(e.buttons() & Qt::MiddleButton) != 0, kMkMButton},      {(e.modifiers() & Qt::ShiftModifier) != 0, kMkShift},
        {(e.modifiers() & Qt::ControlModifier) != 0, kMkControl},
    };
    unsigned keys = 0;
    for (const Row& r : rows)
        if (r.held) keys |= r.flag;
    return keys;
}

namespace {

// The control a widget is built for, and the view that routes its input.
struct Wiring {
    ControlHost& host;
    Dialog* dlg;
    int id;
    // Controls nothing addresses (id -1) show, but report nothing.
    bool routed;

    bool Alive() const { return host.Alive(dlg); }
    void RefreshNow() const { host.RefreshControlNow(dlg, id); }

    // Clicks go to the layer, which checks auto check boxes and radios
    // itself; the widget then shows what the layer decided, not what Qt
    // toggled.
    std::function<void()> Click() const {
        return [wire = *this] {
            if (!wire.Alive()) return;
            input::Click(*wire.dlg, wire.id);
            wire.RefreshNow();
        };
    }

    // A mouse event on the control's widget w, at its point in the client
    // pixels of the control's window (the widget's parent).
    void Mouse(MouseEvent event, const QWidget* w, const QMouseEvent& e, bool onControl) const {
        if (!Alive()) return;
        const QPoint p = w->mapToParent(e.position().toPoint());
        const input::MouseInput in{MouseKeysOf(e), Point{p.x(), p.y()}, onControl};
        switch (event) {
            case MouseEvent::LeftDown:
                input::LeftDown(*dlg, id, in);
                break;
            case MouseEvent::LeftDoubleClick:
                input::LeftDoubleClick(*dlg, id, in);
                break;
            case MouseEvent::LeftUp:
                input::LeftUp(*dlg, id, in);
                break;
            case MouseEvent::Move:
                input::MouseMove(*dlg, id, in);
                break;
        }
    }

    void HookFocus(QWidget* w) const {
        new EventHook(w, [wire = *this](QEvent* e) {
            // Opening a drop list takes the focus for a moment; that is no leave.
            if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
                wire.Alive())
                input::LeaveFocus(*wire.dlg, wire.id);
            return false;
        });
    }
};

// Whether the items changed since the view showed them (they are in the
// snapshot only then).
bool ItemsChanged(const ControlView& cv, const ControlSnapshot& c) { return c.itemChanges != cv.shown.itemChanges; }

// --- buttons -------------------------------------------------------------------

// A button's mouse goes to the layer, which clicks it on a release that
// falls on it; Qt's own clicked is then keyboard activation alone.
template <class B, class W = LayerButton<B>>
W* BuildButton(const Wiring& wire, QWidget* parent) {
    auto* b = new W(parent);
    if (!wire.routed) return b;
    b->setMouseTracking(true);
    QObject::connect(b, &QAbstractButton::clicked, b, wire.Click());
    // An assistive tool's toggle of a check box or radio changes the check
    // without a click; the layer takes it as the user's click, so the page
    // hears of it as of the mouse's. Code's checks and the mouse's release
    // reach Qt with the signals blocked.
    QObject::connect(b, &QAbstractButton::toggled, b, [b, click = wire.Click()] {
        if (!b->Clicking()) click();
    });
    b->onMouse = [wire, b](MouseEvent event, const QMouseEvent& e, bool onButton) {
        wire.Mouse(event, b, e, onButton);
        // The widget shows what the layer decided, whatever Qt toggled.
        if (event == MouseEvent::LeftUp && wire.Alive()) wire.RefreshNow();
    };
    return b;
}

// A button that lost the mouse to a box or window goes up.
template <class B>
void LetUpIfLost(QWidget* w, const ControlSnapshot& c) {
    if (c.hasMouse) return;
    if (auto* b = dynamic_cast<LayerButton<B>*>(w)) b->LetUp();
}

QWidget* BuildPushButton(const Wiring& wire, const ControlSnapshot& c, QWidget* parent) {
    auto* b = BuildButton<QPushButton, PushButton>(wire, parent);
    b->setAutoDefault(false);
    b->setDefault(c.kind == ControlKind::DefPushButton);
    if (wire.routed) {
        // An owner-drawn button is drawn by its page at every paint; the
        // layer says whether it is one, as the style may change after the
        // widget is built.
        b->onPaint = [wire, b](QPainter& painter) {
            if (!wire.Alive()) return false;
            PainterContext dc(painter, b->font());
            return DrawOwnerDrawn(*wire.dlg, wire.id, dc, b->isDown());
        };
    }
    return b;
}

void ApplyPushButton(ControlHost& host, ControlView& cv, const ControlSnapshot& c) {
    LetUpIfLost<QPushButton>(cv.widget, c);
    auto* b = static_cast<QPushButton*>(cv.widget.data());
    // An icon button shows its icon in place of its text, which stays its
    // accessible name.
    const QString text = c.picture != 0 ? QString() : ToQ(c.text);
    if (b->text() != text) b->setText(text);
    if (cv.picture != c.picture) {
        cv.picture = c.picture;
        const QPixmap pm = c.picture != 0 ? host.PictureFor(c.picture) : QPixmap();
        b->setIcon(pm.isNull() ? QIcon() : QIcon(pm));
        if (!pm.isNull()) b->setIconSize(pm.size());
    }
    // An icon button and an owner-drawn one show no text of Qt's; their
    // caption is still their name.
    const bool ownerDrawn = (c.style & kOwnerDraw) != 0;
    const QString name = c.picture != 0 || ownerDrawn ? WithoutMnemonics(ToQ(c.text)) : QString();
    if (b->accessibleName() != name) b->setAccessibleName(name);
    // Its page asks for it to be drawn again (new colours) by a refresh.
    if (ownerDrawn) b->update();
    if (cv.faceColor != c.faceColor) {
        cv.faceColor = c.faceColor;
        b->setStyleSheet(c.faceColor ? QString("QPushButton { background-color: rgb(%1, %2, %3); }")
                                           .arg(c.faceColor->r)
                                           .arg(c.faceColor->g)
                                           .arg(c.faceColor->b)
                                     : QString());
    }
}

QWidget* BuildCheckBox(const Wiring& wire, const ControlSnapshot&, QWidget* parent) {
    return BuildButton<QCheckBox>(wire, parent);
}

void ApplyCheckBox(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    LetUpIfLost<QCheckBox>(cv.widget, c);
    auto* b = static_cast<QCheckBox*>(cv.widget.data());
    const QString text = ToQ(c.text);
    if (b->text() != text) b->setText(text);
    const Qt::CheckState state = c.check == 1 ? Qt::Checked : c.check == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    if (state == Qt::PartiallyChecked) b->setTristate(true);
    if (b->checkState() != state) b->setCheckState(state);
}

QWidget* BuildRadioButton(const Wiring& wire, const ControlSnapshot&, QWidget* parent) {
    auto* b = BuildButton<QRadioButton>(wire, parent);
    b->setAutoExclusive(false);
    return b;
}

void ApplyRadioButton(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    LetUpIfLost<QRadioButton>(cv.widget, c);
    auto* b = static_cast<QRadioButton*>(cv.widget.data());
    const QString text = ToQ(c.text);
    if (b->text() != text) b->setText(text);
    if (b->isChecked() != (c.check != 0)) b->setChecked(c.check != 0);
}

QWidget* BuildGroupBox(const Wiring&, const ControlSnapshot&, QWidget* parent) {
    // A frame with a title drawn under the controls, not their parent, so
    // every control keeps its place from the template.
    auto* g = new QGroupBox(parent);
    g->setAttribute(Qt::WA_TransparentForMouseEvents);
    g->setFocusPolicy(Qt::NoFocus);
    return g;
}

void ApplyGroupBox(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    auto* g = static_cast<QGroupBox*>(cv.widget.data());
    const QString text = ToQ(c.text);
    if (g->title() != text) g->setTitle(text);
}

// --- statics and pictures ------------------------------------------------------

QWidget* BuildLabel(const Wiring& wire, const ControlSnapshot& c, QWidget* parent) {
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
    if (!wire.routed) return l;
    // The mouse reaches a label that takes it (one that reports clicks, or
    // has a cursor of its own); a label that reports clicks clicks on the
    // release, after the hooks saw it.
    l->setMouseTracking(true);
    const bool notify = c.style & kNotify;
    new EventHook(l, [wire, l, notify, click = wire.Click()](QEvent* e) {
        const auto type = e->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
            return false;
        const auto& m = *static_cast<QMouseEvent*>(e);
        const bool on = l->rect().contains(m.position().toPoint());
        const bool left = m.button() == Qt::LeftButton;
        if (type == QEvent::MouseMove) {
            wire.Mouse(MouseEvent::Move, l, m, on);
        } else if (type == QEvent::MouseButtonPress) {
            if (left) wire.Mouse(MouseEvent::LeftDown, l, m, on);
        } else if (type == QEvent::MouseButtonDblClick) {
            if (left) wire.Mouse(MouseEvent::LeftDoubleClick, l, m, on);
            if (notify && wire.Alive()) input::DoubleClick(*wire.dlg, wire.id);
        } else if (left) {
            wire.Mouse(MouseEvent::LeftUp, l, m, on);
            if (notify) click();
        }
        return false;
    });
    return l;
}

void ApplyStatic(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    auto* l = static_cast<QLabel*>(cv.widget.data());
    const QString shown = WithoutMnemonics(ToQ(c.text));
    if (l->text() != shown) l->setText(shown);
    if (cv.textColor != c.textColor) {
        cv.textColor = c.textColor;
        // An empty palette inherits everything again: the style's colour.
        QPalette palette;
        if (c.textColor) palette.setColor(QPalette::WindowText, ToQColor(*c.textColor));
        l->setPalette(palette);
    }
}

// A picture of several frames plays in a loop for as long as the label
// shows it. False for a picture of one frame.
bool PlayFrames(ControlHost& host, QLabel& l, int resourceId, QSize pictureSize) {
    const QByteArray data = host.PictureDataFor(resourceId);
    if (data.isEmpty()) return false;
    QBuffer probe;
    probe.setData(data);
    probe.open(QIODevice::ReadOnly);
    QImageReader reader(&probe);
    if (!reader.supportsAnimation() || reader.imageCount() < 2) return false;
    auto* movie = new QMovie(&l);
    auto* source = new QBuffer(movie);
    source->setData(data);
    source->open(QIODevice::ReadOnly);
    movie->setDevice(source);
    if (l.width() <= 1 || l.height() <= 1) {
        l.resize(pictureSize);
    } else {
        movie->setScaledSize(pictureSize.scaled(l.size(), Qt::KeepAspectRatio));
    }
    l.setMovie(movie);
    movie->start();
    return true;
}

void ApplyPicture(ControlHost& host, ControlView& cv, const ControlSnapshot& c) {
    auto* l = static_cast<QLabel*>(cv.widget.data());
    l->setAccessibleName(WithoutMnemonics(ToQ(c.text)));
    if (cv.picture == c.picture) return;
    cv.picture = c.picture;
    if (QMovie* playing = l->movie()) {
        l->setMovie(nullptr);
        playing->deleteLater();
    }
    const QPixmap pm = c.picture != 0 ? host.PictureFor(c.picture) : QPixmap();
    if (!pm.isNull() && PlayFrames(host, *l, c.picture, pm.size())) return;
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

// --- edits and combo boxes -----------------------------------------------------

// What the user may type into a line edit: digits only in a number edit,
// and no more than its limit (in characters or GBK bytes). The edit refuses
// a keystroke that breaks either, as the framework's edit does; the layer
// cuts whatever gets past (a text code made longer than the limit).
class TypingRule : public QValidator {
public:
    TypingRule(QObject* parent, bool digitsOnly) : QValidator(parent), digitsOnly_(digitsOnly) {}

    void SetLimit(int limit, LimitUnit unit) {
        limit_ = limit;
        unit_ = unit;
    }

    State validate(QString& input, int&) const override {
        if (digitsOnly_ && std::any_of(input.begin(), input.end(), [](QChar c) { return c < u'0' || c > u'9'; }))
            return Invalid;
        if (limit_ <= 0) return Acceptable;
        if (unit_ == LimitUnit::Characters) return input.toUcs4().size() <= limit_ ? Acceptable : Invalid;
        const auto bytes = platform::GbkLength(FromQ(input));
        return bytes && *bytes <= static_cast<size_t>(limit_) ? Acceptable : Invalid;
    }

private:
    bool digitsOnly_;
    int limit_ = 0;
    LimitUnit unit_ = LimitUnit::Characters;
};

QWidget* BuildEdit(const Wiring& wire, const ControlSnapshot& c, QWidget* parent) {
    if (c.style & kMultiLine) {
        auto* e = new PlainEdit(parent);
        e->setReadOnly(c.style & kReadOnly);
        if (wire.routed) {
            // Code writes come with the signals blocked, so this is the user.
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [wire, e] {
                if (wire.Alive()) input::Type(*wire.dlg, wire.id, ToFrameworkLines(e->Text()));
            });
            wire.HookFocus(e);
        }
        return e;
    }
    auto* e = new QLineEdit(parent);
    e->setReadOnly(c.style & kReadOnly);
    if (c.style & kNumber) e->setValidator(new TypingRule(e, true));
    if (wire.routed) {
        QObject::connect(e, &QLineEdit::textEdited, e, [wire](const QString& text) {
            if (wire.Alive()) input::Type(*wire.dlg, wire.id, FromQ(text));
        });
        wire.HookFocus(e);
    }
    return e;
}

void ApplyEdit(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    if (auto* e = dynamic_cast<PlainEdit*>(cv.widget.data())) {
        e->SetRowLength(c.rowLength);
        // A CR at the end waits for the LF that may follow it.
        std::string_view text = c.text;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (c.textSets == cv.shown.textSets && c.textFrom == cv.shown.textLength) {
            // A log that grew: only what was appended comes, and only that is laid out.
            e->Append(ToWidgetLines(text));
        } else {
            const QString shown = ToWidgetLines(text);
            if (e->Text() != shown) e->SetText(shown);
        }
        cv.shown.textLength = c.textFrom + text.size();
        if (cv.endShownRequests != c.endShownRequests) {
            cv.endShownRequests = c.endShownRequests;
            e->verticalScrollBar()->setValue(e->verticalScrollBar()->maximum());
        }
    } else if (auto* l = qobject_cast<QLineEdit*>(cv.widget.data())) {
        auto* rule = dynamic_cast<TypingRule*>(const_cast<QValidator*>(l->validator()));
        if (!rule && c.limitText > 0) {
            rule = new TypingRule(l, (c.style & kNumber) != 0);
            l->setValidator(rule);
        }
        if (rule) rule->SetLimit(c.limitText, c.limitUnit);
        // Only a real change: setting the same text would move the cursor
        // of a user typing in the middle. Code's texts are not validated.
        const QString text = ToQ(c.text);
        if (l->text() != text) l->setText(text);
        if (cv.endShownRequests != c.endShownRequests) {
            cv.endShownRequests = c.endShownRequests;
            l->end(false);
        }
    }
}

// An assistive tool chooses in a combo's list by selecting a row of it, and
// Qt leaves it at that: the box's choice does not follow. The pointer and the
// keys move the list's current row along with its selection, and the list
// opens with its current row on the box's choice, so a selected row that is
// not the current one is the tool's: it goes to the layer as the user's
// choice. The closed list keeps no current row, so that the tool may choose
// again the row the user chose last; it loses it once closed, after Qt has
// taken the row the pointer or Enter chose in it.
//
// Qt builds a combo's list when it is first needed, and building it for
// every combo would slow every window that opens; the combo holds its route
// until a tool first asks for the list (RouteAccessibleChoices).
class ListChoiceRoute : public QObject {
public:
    ListChoiceRoute(const Wiring& wire, QComboBox* cb) : QObject(cb), wire_(wire), cb_(cb) {}

    void Attach(QAbstractItemView* list) {
        if (attached_) return;
        attached_ = true;
        QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, list] {
            const QModelIndexList selected = list->selectionModel()->selectedIndexes();
            if (selected.size() != 1 || selected.first() == list->currentIndex() || !wire_.Alive()) return;
            // A choice closes the list, as the mouse's does.
            if (list->isVisible()) cb_->hidePopup();
            input::ChooseItem(*wire_.dlg, wire_.id, selected.first().row());
            wire_.RefreshNow();
        });
        new EventHook(list->parentWidget(), [list](QEvent* e) {
            if (e->type() == QEvent::Hide) {
                QTimer::singleShot(0, list, [list] { ForgetCurrentRow(*list); });
            }
            return false;
        });
        ForgetCurrentRow(*list);
    }

private:
    static void ForgetCurrentRow(QAbstractItemView& list) {
        if (!list.isVisible()) list.selectionModel()->clearCurrentIndex();
    }

    Wiring wire_;
    QComboBox* cb_;
    bool attached_ = false;
};

QWidget* BuildComboBox(const Wiring& wire, const ControlSnapshot& c, QWidget* parent) {
    auto* cb = new QComboBox(parent);
    const bool editable = c.style & kDropDown;
    cb->setEditable(editable);
    cb->setInsertPolicy(QComboBox::NoInsert);
    if (wire.routed) {
        // activated: the user's choice from the list or by the arrow keys,
        // never code.
        QObject::connect(cb, &QComboBox::activated, cb, [wire](int index) {
            if (!wire.Alive()) return;
            input::ChooseItem(*wire.dlg, wire.id, index);
            wire.RefreshNow();
        });
        if (editable) {
            // Qt takes a typed text that names an item for a choice of it
            // once the editing ends (the focus leaving, Enter). Typed text is
            // no choice: it stays the box's text, and Enter goes to the
            // window's keys, which read it.
            QObject::disconnect(cb->lineEdit(), &QLineEdit::editingFinished, cb, nullptr);
            QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, [wire](const QString& text) {
                if (wire.Alive()) input::Type(*wire.dlg, wire.id, FromQ(text));
            });
        }
        wire.HookFocus(editable ? static_cast<QWidget*>(cb->lineEdit()) : cb);
        new ListChoiceRoute(wire, cb);
    }
    return cb;
}

void ApplyComboBox(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    auto* cb = static_cast<QComboBox*>(cv.widget.data());
    if (ItemsChanged(cv, c)) {
        cb->clear();
        for (const std::string& item : c.items) cb->addItem(ToQ(item));
    }
    if (cb->currentIndex() != c.curSel) cb->setCurrentIndex(c.curSel);
    const QString text = ToQ(c.text);
    if (cb->isEditable() && cb->lineEdit()->text() != text) {
        const QSignalBlocker blockEdit(cb->lineEdit());
        cb->lineEdit()->setText(text);
    }
}

// --- sliders and progress bars -------------------------------------------------

QWidget* BuildSlider(const Wiring& wire, const ControlSnapshot& c, QWidget* parent) {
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
    if (wire.routed) {
        // The slider holds the mouse from the press to its release as far as
        // the layer lets it: a box, file dialog or menu that opens, or the
        // slider going out of reach, takes it away (ApplySlider).
        s->onMousePress = [wire] { return wire.Alive() && input::PressSlider(*wire.dlg, wire.id); };
        // The position after a mouse action while the button holds the
        // slider is a drag (a click in the track included); without the
        // mouse it is the keyboard or the wheel, which never report a release.
        QObject::connect(s, &QAbstractSlider::actionTriggered, s, [wire, s](int action) {
            if (action == QAbstractSlider::SliderNoAction || !wire.Alive()) return;
            const int pos = s->sliderPosition();
            if (s->MouseHeld())
                input::DragSlider(*wire.dlg, wire.id, pos);
            else
                input::KeySlider(*wire.dlg, wire.id, pos);
        });
        // An assistive tool sets the value itself, with no action of Qt's;
        // code's positions reach the widget with the signals blocked. The
        // layer takes the tool's value as the keyboard's move: the slider
        // follows, and nothing is sent until the next release.
        QObject::connect(s, &QAbstractSlider::valueChanged, s, [wire, s](int value) {
            if (s->Moving() || !wire.Alive()) return;
            input::KeySlider(*wire.dlg, wire.id, value);
            wire.RefreshNow();
        });
        s->onMouseRelease = [wire] {
            if (wire.Alive()) input::ReleaseSlider(*wire.dlg, wire.id);
        };
    }
    return s;
}

void ApplySlider(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    auto* s = static_cast<TrackSlider*>(cv.widget.data());
    // A slider the layer took the mouse from lets go of its press.
    if (!c.hasMouse) s->LetGo();
    if (s->minimum() != c.rangeMin || s->maximum() != c.rangeMax) {
        s->setRange(c.rangeMin, c.rangeMax);
        // A click in the track moves a fifth of the range, as the
        // framework's sliders do by default.
        s->setPageStep(std::max(1, (c.rangeMax - c.rangeMin) / 5));
    }
    if (s->value() != c.pos) s->setValue(c.pos);
    if (s->tickInterval() != c.ticFreq) s->setTickInterval(c.ticFreq);
}

QWidget* BuildProgress(const Wiring&, const ControlSnapshot& c, QWidget* parent) {
    auto* p = new QProgressBar(parent);
    p->setOrientation((c.style & kVertical) ? Qt::Vertical : Qt::Horizontal);
    p->setTextVisible(false);
    return p;
}

void ApplyProgress(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    auto* p = static_cast<QProgressBar*>(cv.widget.data());
    if (p->minimum() != c.rangeMin || p->maximum() != c.rangeMax) p->setRange(c.rangeMin, c.rangeMax);
    if (p->value() != c.pos) p->setValue(c.pos);
    if (cv.barColor != c.barColor) {
        cv.barColor = c.barColor;
        // Only the bar itself takes the colour; the groove stays the style's.
        p->setStyleSheet(
            c.barColor
                ? QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(ToQColor(*c.barColor).name())
                : QString());
    }
}

// --- lists, trees, tabs --------------------------------------------------------

Qt::Alignment AlignmentOf(ColumnAlign align) {
    switch (align) {
        case ColumnAlign::Center:
            return Qt::AlignCenter;
        case ColumnAlign::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case ColumnAlign::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The layer's row of an item: a tree's items carry it, a list's are its
// top-level items in order.
int RowOf(const QTreeWidget& t, QTreeWidgetItem* item) {
    if (item == nullptr) return -1;
    const QVariant row = item->data(0, Qt::UserRole);
    return row.isValid() ? row.toInt() : t.indexOfTopLevelItem(item);
}

QTreeWidgetItem* ItemOf(QTreeWidget& t, int row) {
    if (row < 0) return nullptr;
    if (QTreeWidgetItem* top = t.topLevelItem(row); top != nullptr && RowOf(t, top) == row) return top;
    for (QTreeWidgetItemIterator it(&t); *it != nullptr; ++it)
        if (RowOf(t, *it) == row) return *it;
    return nullptr;
}

bool HasChildRows(const std::vector<int>& parents) {
    return std::any_of(parents.begin(), parents.end(), [](int parent) { return parent >= 0; });
}

// Builds a tree's items again, each under its parent row, all expanded.
void RebuildTree(QTreeWidget& t, const ControlSnapshot& c) {
    t.clear();
    std::vector<QTreeWidgetItem*> items;
    for (size_t r = 0; r < c.rows.size(); ++r) {
        auto* item = new QTreeWidgetItem;
        item->setData(0, Qt::UserRole, static_cast<int>(r));
        const int parent = r < c.rowParents.size() ? c.rowParents[r] : -1;
        if (parent >= 0 && static_cast<size_t>(parent) < r)
            items[static_cast<size_t>(parent)]->addChild(item);
        else
            t.addTopLevelItem(item);
        items.push_back(item);
    }
    t.expandAll();
}

QIcon TreeIcon(ControlHost& host, const ControlSnapshot& c, size_t row) {
    auto picture = [&](const std::vector<int>& images) {
        const int index = row < images.size() ? images[row] : 0;
        return index >= 0 && static_cast<size_t>(index) < c.imageList.size()
                   ? host.PictureFor(c.imageList[static_cast<size_t>(index)])
                   : QPixmap();
    };
    QIcon icon(picture(c.rowImages));
    icon.addPixmap(picture(c.rowSelectedImages), QIcon::Selected);
    return icon;
}

QWidget* BuildItemView(const Wiring& wire, const ControlSnapshot& c, QWidget* parent) {
    auto* t = new QTreeWidget(parent);
    const bool list = c.kind == ControlKind::ListView;
    t->setRootIsDecorated(!list);
    t->setHeaderHidden(!list);
    // Until it has columns a list shows an empty header, not Qt's number.
    t->setHeaderLabels({QString()});
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAllColumnsShowFocus(true);
    t->setUniformRowHeights(true);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    if (wire.routed) {
        QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [wire, t] {
            if (!wire.Alive()) return;
            const auto selected = t->selectedItems();
            input::SelectListRow(*wire.dlg, wire.id, selected.isEmpty() ? -1 : RowOf(*t, selected.first()));
        });
        QObject::connect(t, &QTreeWidget::customContextMenuRequested, t, [wire, t](const QPoint& pos) {
            if (!wire.Alive()) return;
            QTreeWidgetItem* item = t->itemAt(pos);
            input::RightClickList(*wire.dlg, wire.id, RowOf(*t, item));
        });
        QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [wire] {
            if (wire.Alive()) input::DoubleClick(*wire.dlg, wire.id);
        });
        // The window's hooks see the double-click itself, with its point and
        // keys, before the list's own notification.
        QWidget* area = t->viewport();
        new EventHook(area, [wire, t, area](QEvent* e) {
            if (e->type() != QEvent::MouseButtonDblClick || !wire.Alive()) return false;
            const auto& m = *static_cast<QMouseEvent*>(e);
            if (m.button() != Qt::LeftButton) return false;
            const QPoint p = area->mapTo(t->parentWidget(), m.position().toPoint());
            input::LeftDoubleClick(*wire.dlg, wire.id, {MouseKeysOf(m), Point{p.x(), p.y()}, true});
            return false;
        });
    }
    return t;
}

// The columns, rows and pictures, where they changed since the view showed them.
void ApplyRows(ControlHost& host, ControlView& cv, const ControlSnapshot& c) {
    auto* t = static_cast<QTreeWidget*>(cv.widget.data());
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
    if (cv.columnAligns != c.columnAligns) {
        for (size_t i = 0; i < c.columnAligns.size(); ++i)
            t->headerItem()->setTextAlignment(static_cast<int>(i), AlignmentOf(c.columnAligns[i]));
        cv.columnAligns = c.columnAligns;
        cv.rows.clear();  // the cells take the new alignment below
    }
    if (cv.gridLines != c.gridLines) {
        t->setStyleSheet(c.gridLines ? "QTreeView::item { border-right: 1px solid #d8d8d8; "
                                       "border-bottom: 1px solid #d8d8d8; }"
                                     : "");
        cv.gridLines = c.gridLines;
    }
    const bool tree = HasChildRows(c.rowParents) || HasChildRows(cv.rowParents);
    if (tree && (cv.rowParents != c.rowParents || cv.rows.size() != c.rows.size())) {
        RebuildTree(*t, c);
        cv.rowParents = c.rowParents;
        cv.rows.clear();
        cv.imageList.clear();
    }
    if (cv.rows != c.rows) {
        const int rowCount = static_cast<int>(c.rows.size());
        if (!tree) {
            while (t->topLevelItemCount() > rowCount) delete t->takeTopLevelItem(t->topLevelItemCount() - 1);
            while (t->topLevelItemCount() < rowCount) t->addTopLevelItem(new QTreeWidgetItem);
        }
        for (int r = 0; r < rowCount; ++r) {
            QTreeWidgetItem* item = tree ? ItemOf(*t, r) : t->topLevelItem(r);
            if (item == nullptr) continue;
            const auto& cells = c.rows[static_cast<size_t>(r)];
            for (int col = 0; col < static_cast<int>(cells.size()); ++col) {
                const QString cell = ToQ(cells[static_cast<size_t>(col)]);
                if (item->text(col) != cell) item->setText(col, cell);
                if (static_cast<size_t>(col) < c.columnAligns.size())
                    item->setTextAlignment(col, AlignmentOf(c.columnAligns[static_cast<size_t>(col)]));
            }
        }
        cv.rows = c.rows;
    }
    if (cv.imageList != c.imageList || cv.rowImages != c.rowImages || cv.rowSelectedImages != c.rowSelectedImages) {
        if (!c.imageList.empty()) {
            for (size_t r = 0; r < c.rows.size(); ++r)
                if (QTreeWidgetItem* item = ItemOf(*t, static_cast<int>(r))) item->setIcon(0, TreeIcon(host, c, r));
        }
        cv.imageList = c.imageList;
        cv.rowImages = c.rowImages;
        cv.rowSelectedImages = c.rowSelectedImages;
    }
}

void ApplyItemView(ControlHost& host, ControlView& cv, const ControlSnapshot& c) {
    auto* t = static_cast<QTreeWidget*>(cv.widget.data());
    if (c.rowChanges != cv.shown.rowChanges) ApplyRows(host, cv, c);
    if (cv.ensureRequests != c.ensureRequests) {
        if (QTreeWidgetItem* item = ItemOf(*t, c.ensuredRow)) t->scrollToItem(item);
        cv.ensureRequests = c.ensureRequests;
    }
    const auto selected = t->selectedItems();
    const int shownRow = selected.isEmpty() ? -1 : RowOf(*t, selected.first());
    if (shownRow != c.selectedRow) {
        t->clearSelection();
        if (QTreeWidgetItem* item = ItemOf(*t, c.selectedRow)) {
            item->setSelected(true);
            t->setCurrentItem(item);
        }
    }
}

QWidget* BuildTab(const Wiring& wire, const ControlSnapshot&, QWidget* parent) {
    auto* tc = new TabControl(parent);
    if (wire.routed) {
        // Code selects tabs with the signals blocked; this is the user.
        QObject::connect(tc->Bar(), &QTabBar::currentChanged, tc, [wire](int index) {
            if (!wire.Alive() || index < 0) return;
            input::ChooseTab(*wire.dlg, wire.id, index);
            wire.RefreshNow();
        });
    }
    return tc;
}

void ApplyTab(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    auto* tabs = static_cast<TabControl*>(cv.widget.data());
    QTabBar* bar = tabs->Bar();
    const QSignalBlocker blockBar(bar);
    if (ItemsChanged(cv, c)) {
        while (bar->count() > 0) bar->removeTab(bar->count() - 1);
        for (const std::string& item : c.items) bar->addTab(ToQ(item));
        tabs->Relayout();
    }
    if (c.curSel >= 0 && c.curSel < bar->count() && bar->currentIndex() != c.curSel) bar->setCurrentIndex(c.curSel);
}

QWidget* BuildListBox(const Wiring& wire, const ControlSnapshot&, QWidget* parent) {
    auto* l = new QListWidget(parent);
    if (wire.routed) {
        // The selected row is the user's choice, whoever selected it: the
        // pointer, the keys, or an assistive tool, which selects a row and
        // leaves the current one where it was.
        QObject::connect(l, &QListWidget::itemSelectionChanged, l, [wire, l] {
            const auto selected = l->selectedItems();
            if (wire.Alive() && !selected.isEmpty()) input::ChooseItem(*wire.dlg, wire.id, l->row(selected.first()));
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [wire] {
            if (wire.Alive()) input::DoubleClick(*wire.dlg, wire.id);
        });
    }
    return l;
}

void ApplyListBox(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    auto* l = static_cast<QListWidget*>(cv.widget.data());
    if (ItemsChanged(cv, c)) {
        l->clear();
        for (const std::string& item : c.items) l->addItem(ToQ(item));
    }
    if (l->currentRow() != c.curSel) l->setCurrentRow(c.curSel);
}

// --- owner-drawn areas ---------------------------------------------------------

QWidget* BuildCustom(const Wiring&, const ControlSnapshot& c, QWidget* parent) {
    auto* f = new QFrame(parent);
    if (c.style & kBorder) f->setFrameStyle(QFrame::Box | QFrame::Plain);
    return f;
}

void ApplyCustom(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    // Drawn by its page; its caption is what screen readers announce.
    cv.widget->setAccessibleName(WithoutMnemonics(ToQ(c.text)));
}

// --- browsers ------------------------------------------------------------------

// The place of an embedded browser shows the address it was sent to as a
// link; the layer hands a clicked link to the desktop's browser.
QWidget* BuildBrowser(const Wiring& wire, const ControlSnapshot&, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, Qt::white);
    l->setPalette(palette);
    l->setTextFormat(Qt::RichText);
    l->setOpenExternalLinks(false);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    if (wire.routed) QObject::connect(l, &QLabel::linkActivated, l, [click = wire.Click()] { click(); });
    return l;
}

void ApplyBrowser(ControlHost&, ControlView& cv, const ControlSnapshot& c) {
    auto* l = static_cast<QLabel*>(cv.widget.data());
    const QString address = ToQ(c.text);
    const QString escaped = address.toHtmlEscaped();
    const QString shown = address.isEmpty() ? QString() : QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped);
    if (l->text() != shown) l->setText(shown);
    l->setAccessibleName(address);
}

// --- what every kind has ----------------------------------------------------------

void ApplyCursor(ControlHost& host, ControlView& cv, const ControlSnapshot& c) {
    if (cv.cursor == c.cursor) return;
    cv.cursor = c.cursor;
    QWidget* w = cv.widget;
    if (const std::optional<QCursor> cursor = host.CursorFor(c.cursor))
        w->setCursor(*cursor);
    else
        w->unsetCursor();
    // A static shows its cursor only where it takes the mouse: one with a
    // cursor of its own stops letting the mouse through to what lies under it.
    if (c.kind == ControlKind::Static || c.kind == ControlKind::Picture)
        w->setAttribute(Qt::WA_TransparentForMouseEvents, !(c.style & kNotify) && c.cursor == kCursorDefault);
}

void ApplyFont(ControlHost& host, ControlView& cv, const ControlSnapshot& c) {
    if (cv.font == c.font) return;
    cv.font = c.font;
    // A font without anything set inherits everything: the dialog font.
    cv.widget->setFont(c.font ? host.FontFor(*c.font) : QFont());
}

// --- the kinds -------------------------------------------------------------------

using BuildFn = QWidget* (*)(const Wiring&, const ControlSnapshot&, QWidget* parent);
using ApplyFn = void (*)(ControlHost&, ControlView&, const ControlSnapshot&);

struct KindRow {
    ControlKind kind;
    BuildFn build;
    ApplyFn apply;
};

// clang-format off
const KindRow kKinds[] = {
    {ControlKind::PushButton,    BuildPushButton,  ApplyPushButton},
    {ControlKind::DefPushButton, BuildPushButton,  ApplyPushButton},
    {ControlKind::CheckBox,      BuildCheckBox,    ApplyCheckBox},
    {ControlKind::RadioButton,   BuildRadioButton, ApplyRadioButton},
    {ControlKind::GroupBox,      BuildGroupBox,    ApplyGroupBox},
    {ControlKind::Static,        BuildLabel,       ApplyStatic},
    {ControlKind::Picture,       BuildLabel,       ApplyPicture},
    {ControlKind::Edit,          BuildEdit,        ApplyEdit},
    {ControlKind::ComboBox,      BuildComboBox,    ApplyComboBox},
    {ControlKind::Slider,        BuildSlider,      ApplySlider},
    {ControlKind::Progress,      BuildProgress,    ApplyProgress},
    {ControlKind::ListView,      BuildItemView,    ApplyItemView},
    {ControlKind::TreeView,      BuildItemView,    ApplyItemView},
    {ControlKind::Tab,           BuildTab,         ApplyTab},
    {ControlKind::ListBox,       BuildListBox,     ApplyListBox},
    {ControlKind::Custom,        BuildCustom,      ApplyCustom},
    {ControlKind::Browser,       BuildBrowser,     ApplyBrowser},
};
// clang-format on

const KindRow* RowOf(ControlKind kind) {
    auto it = std::find_if(std::begin(kKinds), std::end(kKinds), [kind](const KindRow& r) { return r.kind == kind; });
    return it == std::end(kKinds) ? nullptr : &*it;
}

}  // namespace

QAccessibleInterface* RouteAccessibleChoices(const QString&, QObject* object) {
    // A combo's list: its popup's view, the combo the popup's parent.
    auto* list = qobject_cast<QAbstractItemView*>(object);
    QWidget* popup = list ? list->parentWidget() : nullptr;
    auto* cb = popup ? qobject_cast<QComboBox*>(popup->parentWidget()) : nullptr;
    if (!cb || cb->view() != list) return nullptr;
    for (QObject* child : cb->children()) {
        if (auto* route = dynamic_cast<ListChoiceRoute*>(child)) route->Attach(list);
    }
    return nullptr;  // Qt's own interface serves the list
}

QWidget* BuildControl(ControlHost& host, Dialog* dlg, const ControlSnapshot& c, QWidget* parent) {
    const KindRow* row = RowOf(c.kind);
    if (!row) return new QWidget(parent);
    QWidget* w = row->build(Wiring{host, dlg, c.id, c.id > 0}, c, parent);
    if (c.id > 0) {
        // The layer learns which control has the focus (Dialog::GetFocus).
        new EventHook(w, [wire = Wiring{host, dlg, c.id, true}](QEvent* e) {
            if (e->type() == QEvent::FocusIn && wire.Alive()) input::TakeFocus(*wire.dlg, wire.id);
            return false;
        });
    }
    return w;
}

void ApplyControl(ControlHost& host, ControlView& cv, const ControlSnapshot& c) {
    QWidget* w = cv.widget;
    if (!w) return;
    const QSignalBlocker block(w);
    if (w->isEnabledTo(w->parentWidget()) != c.enabled) w->setEnabled(c.enabled);
    if (w->isHidden() == c.visible) w->setVisible(c.visible);
    ApplyFont(host, cv, c);
    ApplyCursor(host, cv, c);
    if (c.placed && cv.placed != c.placed) {
        cv.placed = c.placed;
        w->setGeometry(c.placed->left, c.placed->top, c.placed->width, c.placed->height);
    }
    if (const KindRow* row = RowOf(c.kind)) row->apply(host, cv, c);
    if (cv.focusRequests != c.focusRequests) {
        cv.focusRequests = c.focusRequests;
        if (c.visible) w->setFocus(Qt::OtherFocusReason);
    }
    cv.shown.textSets = c.textSets;
    cv.shown.itemChanges = c.itemChanges;
    cv.shown.rowChanges = c.rowChanges;
}

}  // namespace ui::qt
