// The widget of a multi-line edit. Its text is the control's text with LF
// line ends. With a row length it shows that text in rows of exactly so
// many characters, broken anywhere (a log of fixed-width lines without line
// ends): each row is a line of the widget's own, so a long log is laid out
// by what is appended to it, never again whole. The breaks between the rows
// of one line are the widget's, not the text's: Text() and the accessible
// text leave them out.
#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace ui::qt {

class PlainEdit : public QPlainTextEdit {
public:
    explicit PlainEdit(QWidget* parent);

    // 0: rows break at words at the edit's width. A change lays the text out
    // anew; the right margin takes what the edit has beyond the row.
    void SetRowLength(int characters);
    int RowLength() const { return rowLength_; }

    // The text without the row breaks.
    QString Text() const;
    void SetText(const QString& text);
    void Append(const QString& text);

    // Between a place in the document and the same place in Text().
    int OffsetOf(int position) const;
    int PositionOf(int offset) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitRows();

    int rowLength_ = 0;
};

}  // namespace ui::qt
