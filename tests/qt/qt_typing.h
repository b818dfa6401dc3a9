#pragma once
// Typing into the Qt window as a user does: ASCII through the keyboard, everything else
// committed as an input method commits it.

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace orvane::testing {

inline void TypeText(QWidget* Target, const QString& Text) {
  for (const QChar C : Text) {
    if (C.unicode() < 128) {
      QTest::keyClicks(Target, QString(C));
    } else {
      QInputMethodEvent Commit;
      Commit.setCommitString(QString(C));
      QApplication::sendEvent(Target, &Commit);
    }
  }
}

// Replaces a text field's whole text by typing: select all, delete, type.
inline void ReplaceTyped(QWidget* Field, const QString& Text) {
  Field->setFocus();
  QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(Field, Qt::Key_Delete);
  TypeText(Field, Text);
}

}  // namespace orvane::testing
