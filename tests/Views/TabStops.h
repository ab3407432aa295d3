#pragma once

// Tab round a window as the user does, from the focus where it is until it
// comes back: every stop on the way must show that it holds the focus. A
// stop that looks the same focused as unfocused (a scroll area, a flat push
// button) leaves a keyboard user lost on the page.

#include <QApplication>
#include <QImage>
#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace qm::test {

// What Tab met in window, each stop's class and object name, of those that
// looked the same focused and unfocused. Stops at `limit` stops. Every stop
// met, in order, goes to `met` when given.
inline QStringList tabStopsWithoutVisibleFocus(QWidget *window, int limit = 60, QList<QWidget *> *metOut = nullptr)
{
    QStringList unseen;
    QList<QWidget *> met;
    for (int i = 0; i < limit; ++i) {
        QWidget *before = QApplication::focusWidget();
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        QWidget *stop = QApplication::focusWidget();
        if (!stop || stop == before || met.contains(stop))
            break;
        met << stop;
        const QImage focused = stop->grab().toImage();
        stop->clearFocus();
        const QImage unfocused = stop->grab().toImage();
        // Back where Tab put it: the window still knows it came by the keyboard.
        stop->setFocus(Qt::OtherFocusReason);
        if (focused == unfocused)
            unseen << QString::fromLatin1(stop->metaObject()->className()) + u' ' + stop->objectName();
    }
    if (metOut)
        *metOut = met;
    return unseen;
}

} // namespace qm::test
