/*
 * A plain text edit that can break its text into rows of a fixed number of characters, as a log
 * shows it. Each row is a block of the document, and a block's user state tells a break put in by
 * the widget from a real line end. Reading the text and converting between text offsets and
 * document positions both skip the widget's breaks, so callers and assistive tools see the
 * unbroken text. While the row length is zero, the document is used as it stands.
 */
#include "platform/qt/PlainEdit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace ui::qt {
namespace {

// The user state of a block whose row goes on in the next block: the break
// after it is the widget's, no line end of the text.
constexpr int kRowGoesOn = 1;

// A block nobody marked has state -1 and so counts as ending its line.
bool RowGoesOn(const QTextBlock& b) { return b.userState() == kRowGoesOn; }

// Screen readers and desktop automation read the edit's text as the
// control has it: the rows of a log run on without breaks.
class PlainEditAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit PlainEditAccessible(PlainEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // Each interface is a separate base with its own address, so the cast must come before the
    // pointer is turned into void*.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Edit()->Text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.readOnly = Edit()->isReadOnly();
        s.editable = !s.readOnly;
        s.selectableText = true;
        return s;
    }

    // The edit has at most one selection, at index 0; another index, or no selection, reports the
    // empty range 0 to 0.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = Edit()->textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection()) return;
        *startOffset = Edit()->OffsetOf(cursor.selectionStart());
        *endOffset = Edit()->OffsetOf(cursor.selectionEnd());
    }
    int selectionCount() const override { return Edit()->textCursor().hasSelection() ? 1 : 0; }
    // With a single cursor there is one selection, so adding one replaces the current one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0) return;
        QTextCursor cursor = Edit()->textCursor();
        cursor.clearSelection();
        Edit()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) return;
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(Edit()->PositionOf(startOffset));
        // The anchor stays at the start offset and the caret goes to the end offset, which is what
        // scrollToSubstring then brings into view.
        cursor.setPosition(Edit()->PositionOf(endOffset), QTextCursor::KeepAnchor);
        Edit()->setTextCursor(cursor);
    }

    int cursorPosition() const override { return Edit()->OffsetOf(Edit()->textCursor().position()); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = Edit()->textCursor();
        cursor.setPosition(Edit()->PositionOf(position));
        Edit()->setTextCursor(cursor);
    }

    QString text(int startOffset, int endOffset) const override {
        const QString all = Edit()->Text();
        if (startOffset < 0 || endOffset > all.size() || endOffset < startOffset) return {};
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Edit()->Text().size()); }

    // The cursor's rectangle is only as wide as a caret, so it is widened to the character, or to
    // a space past the end of the text, and moved to screen coordinates.
    QRect characterRect(int offset) const override {
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(Edit()->PositionOf(offset));
        QRect r = Edit()->cursorRect(cursor);
        const QString all = Edit()->Text();
        const QChar c = offset >= 0 && offset < all.size() ? all[offset] : QChar(u' ');
        r.setWidth(QFontMetrics(Edit()->font()).horizontalAdvance(c));
        r.moveTopLeft(Edit()->viewport()->mapToGlobal(r.topLeft()));
        return r;
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Edit()->viewport()->mapFromGlobal(point);
        return Edit()->OffsetOf(Edit()->cursorForPosition(local).position());
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        setSelection(0, startIndex, endIndex);
        Edit()->ensureCursorVisible();
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

    // Changes made this way reach the control as the user's typing does.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        // A text cursor edits the document even when the widget is read-only, so the check has to
        // be made here; insertions and deletions pass through it too.
        if (Edit()->isReadOnly()) return;
        QTextCursor cursor(Edit()->document());
        cursor.setPosition(Edit()->PositionOf(startOffset));
        cursor.setPosition(Edit()->PositionOf(endOffset), QTextCursor::KeepAnchor);
        cursor.insertText(text);
    }

private:
    PlainEdit* Edit() const { return static_cast<PlainEdit*>(widget()); }
};

// The class name fits any plain text edit, so the cast picks out this kind; null leaves the object
// to Qt's other factories.
QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    if (className != QLatin1String("QPlainTextEdit")) return nullptr;
    auto* edit = dynamic_cast<PlainEdit*>(object);
    return edit ? new PlainEditAccessible(edit) : nullptr;
}

}  // namespace

PlainEdit::PlainEdit(QWidget* parent) : QPlainTextEdit(parent) {
    // The factory is global to the process, so the static installs it with the first edit and not
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(&AccessibleFor);
        return true;
    }();
    (void)installed;
}

void PlainEdit::SetRowLength(int characters) {
    characters = std::max(0, characters);
    if (characters == rowLength_) return;
    // Read before the row length changes, because Text() uses it to decide which breaks are line
    // ends. The text is then laid out anew at the new length.
    const QString text = Text();
    rowLength_ = characters;
    setWordWrapMode(characters > 0 ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A log grows by what code appends: there is nothing the user could undo.
    document()->setUndoRedoEnabled(characters == 0);
    FitRows();
    if (!text.isEmpty()) SetText(text);
}

// With rows of 4, "abcdefg\nhi" is held as the blocks "abcd" (marked), "efg" and "hi"; a line end
// is added after "efg" but not after "abcd" or the last block.
QString PlainEdit::Text() const {
    if (rowLength_ == 0) return toPlainText();
    QString text;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        text += b.text();
        if (b.next().isValid() && !RowGoesOn(b)) text += u'\n';
    }
    return text;
}

void PlainEdit::SetText(const QString& text) {
    if (rowLength_ == 0) {
        setPlainText(text);
        return;
    }
    // Emptying the edit first leaves one empty block, so Append starts at column 0.
    setPlainText(QString());
    Append(text);
}

void PlainEdit::Append(const QString& text) {
    if (text.isEmpty()) return;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    if (rowLength_ == 0) {
        end.insertText(text);
        return;
    }
    end.beginEditBlock();
    // A block's length counts its separator, hence the -1. Appending goes on in a partly filled
    // last row.
    qsizetype column = document()->lastBlock().length() - 1;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', at);
        if (lineEnd < 0) lineEnd = text.size();
        while (at < lineEnd) {
            // A full row is broken only when another character follows, so text that just fills it
            // leaves no empty row behind. With rows of 4 and "ab" in the last one, appending
            // "cdefg" fills it to "abcd", marks it, and puts "efg" in the next.
            if (column >= rowLength_) {
                end.block().setUserState(kRowGoesOn);
                end.insertBlock();
                end.block().setUserState(-1);
                column = 0;
            }
            const qsizetype take = std::min<qsizetype>(rowLength_ - column, lineEnd - at);
            end.insertText(text.mid(at, take));
            column += take;
            at += take;
        }
        if (lineEnd < text.size()) {
            // A line end of the text itself: the row is left unmarked, so Text() gives the break
            // back.
            end.block().setUserState(-1);
            end.insertBlock();
            end.block().setUserState(-1);
            column = 0;
            ++at;
        }
    }
    end.endEditBlock();
}

// Both sides of a widget break are the same offset: with rows "abcd" and "efg", positions 4 and 5
// both give 4.
int PlainEdit::OffsetOf(int position) const {
    if (rowLength_ == 0) return position;
    int offset = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const int length = b.length() - 1;
        if (position <= b.position() + length) return offset + std::max(0, position - b.position());
        offset += length + (RowGoesOn(b) ? 0 : 1);
    }
    return offset;
}

// The reverse of OffsetOf: an offset on a widget break gives the end of the earlier row. With
// "abcd" and "efg", offset 4 gives position 4 and offset 6 gives 7, before the "g".
int PlainEdit::PositionOf(int offset) const {
    if (rowLength_ == 0) return std::clamp(offset, 0, document()->characterCount() - 1);
    int start = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const int length = b.length() - 1;
        if (offset <= start + length) return b.position() + std::max(0, offset - start);
        start += length + (RowGoesOn(b) ? 0 : 1);
    }
    // The character count includes the last block's separator, so one less is the last valid
    // position; offsets past the end land there.
    return document()->characterCount() - 1;
}

void PlainEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    FitRows();
}

void PlainEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // The margin is measured in the font's character width, so a new font needs a new one.
    if (event->type() == QEvent::FontChange) FitRows();
}

// Rows of exactly rowLength_ characters: the right margin takes what the
// edit has beyond those characters.
void PlainEdit::FitRows() {
    int margin = 0;
    if (rowLength_ > 0) {
        const QFontMetrics fm(font());
        const int row = fm.horizontalAdvance(QString(rowLength_, QLatin1Char('0'))) +
                        2 * static_cast<int>(document()->documentMargin()) + 1;
        // The scroll bar's width is set aside whether or not it is showing, so its appearance does
        // not narrow the rows.
        const int scrollBar = verticalScrollBar()->sizeHint().width();
        // An edit too narrow for a full row gets no margin. One 600 wide with a frame of 1, a bar
        // of 16 and a row of 489 gets 93.
        margin = std::max(0, width() - 2 * frameWidth() - scrollBar - row);
    }
    // Setting margins resizes the viewport, which comes back through resizeEvent; the comparison
    // ends that round once the margin fits.
    if (viewportMargins().right() != margin) setViewportMargins(0, 0, margin, 0);
}

}  // namespace ui::qt
