// Typing into a widget on the real view as the user does, for the Qt view's
// tests.
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace qt_test {

// Types one character after the other: ASCII as key presses, the others
// as the input method commits them.
inline void TypeIn(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(w, ch.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(w, &commit);
        }
    }
}

}  // namespace qt_test
