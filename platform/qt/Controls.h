// The widgets of the controls: for each control kind, one function that
// builds its widget (and connects the user's input on it to ui::input) and
// one that mirrors the control's state into it. The view creates windows and
// hands each template row to BuildControl, and each refresh to ApplyControl.
#pragma once

#include <QCursor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAccessibleInterface;
class QMouseEvent;

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"

namespace ui::qt {

// One control's widget and what was last put into it, for the parts the
// user cannot change (items, columns, rows, picture), so refreshes touch
// only what changed.
struct ControlView {
    ControlKind kind{};
    uint32_t style = 0;
    QPointer<QWidget> widget;
    // What the widget shows of the state: a refresh asks only for what
    // changed since (ui::Snapshot with a mark).
    ShownMark shown;
    // List and tree views: their columns and rows as shown, cell by cell.
    std::vector<std::string> columns;
    std::vector<int> columnWidths;
    std::vector<ColumnAlign> columnAligns;
    bool gridLines = false;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> rowParents;  // tree views
    std::vector<int> rowImages;
    std::vector<int> rowSelectedImages;
    std::vector<int> imageList;
    unsigned ensureRequests = 0;
    int picture = -1;
    std::optional<Color> textColor;  // as last applied; nothing: the style's
    std::optional<Color> barColor;
    std::optional<Font> font;  // nothing: the dialog font
    int cursor = kCursorDefault;
    std::optional<Color> faceColor;  // push buttons, as last applied
    unsigned endShownRequests = 0;   // edits: the last request scrolled to
    std::optional<Rect> placed;      // the place code gave it last, as applied
    unsigned focusRequests = 0;      // the last request that took the focus
};

// What the controls need of the view that holds their windows.
class ControlHost {
public:
    // Whether dlg still has a window in the view: input on a widget whose
    // window is going reaches no dialog.
    virtual bool Alive(const Dialog* dlg) const = 0;
    // Mirrors the state of control id into its widget at once, after the
    // user's input changed the state (the widget shows what the layer
    // decided, not what Qt did).
    virtual void RefreshControlNow(Dialog* dlg, int id) = 0;
    // The picture of a picture resource, null when there is none.
    virtual QPixmap PictureFor(int resourceId) = 0;
    // The Qt font for a control's font: its face where installed, else the
    // first installed fallback, else the dialog font's face.
    virtual QFont FontFor(const Font& font) = 0;
    // The cursor of a cursor id (a standard one or a cursor resource);
    // nothing for an id it does not know, which shows the usual cursor.
    virtual std::optional<QCursor> CursorFor(int cursorId) = 0;
    // The encoded image of a picture resource, empty when there is none: a
    // picture of several frames (an animated GIF) is played from it.
    virtual QByteArray PictureDataFor(int resourceId) {
        (void)resourceId;
        return {};
    }

protected:
    ~ControlHost() = default;
};

// The keys and buttons held with a mouse event, as the framework's MK_ flags.
unsigned MouseKeysOf(const QMouseEvent& e);

// The widget of template row c in dlg's window `parent`; the caller places
// it and applies its state.
QWidget* BuildControl(ControlHost& host, Dialog* dlg, const ControlSnapshot& c, QWidget* parent);
// Mirrors c into cv's widget, without sending anything back to the layer.
void ApplyControl(ControlHost& host, ControlView& cv, const ControlSnapshot& c);

// A factory of accessible interfaces (QAccessible::installFactory) that makes
// none: asked for a combo's list, it routes an assistive tool's choice in
// that list to the layer as the user's. Installed while the view lives.
QAccessibleInterface* RouteAccessibleChoices(const QString& className, QObject* object);

}  // namespace ui::qt
