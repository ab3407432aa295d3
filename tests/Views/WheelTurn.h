#pragma once

// A turn of the mouse wheel as the window system brings it: to the window,
// which hands it to the widget under the pointer and, while that one leaves
// it, on up to its parents (a wheel event sent to a widget goes to it alone).

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace qm::test {

// One notch over the middle of over: negative down, positive up.
inline void turnWheel(QWidget *over, int delta)
{
    QWidget *window = over->window();
    const QPoint centre = over->rect().center();
    QWheelEvent wheel(QPointF(over->mapTo(window, centre)), QPointF(over->mapToGlobal(centre)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(window->windowHandle(), &wheel);
}

} // namespace qm::test
