#pragma once

// Tab round a window as the user does, from the focus where it is until it
// comes back: every stop on the way must show that it holds the focus. A
// stop that looks the same focused as unfocused (a scroll area, a flat push
// button) leaves a keyboard user lost on the page; so does a text field that
// shows no more than its caret, a line a pixel wide that blinks away half
// the time.

#include <QApplication>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace qm::test {

// How far round a stop its frame may draw its ring (the glass panel round a
// text field, with its padding).
inline constexpr int kFrameReach = 16;

// Whether the two pictures differ by more than a caret: the pixels that
// differ spread wider than a caret's few.
inline bool differsByMoreThanACaret(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return true;
    int left = a.width();
    int right = -1;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    constexpr int kCaretWidth = 3;
    return right - left + 1 > kCaretWidth;
}

// What the stop looks like by itself.
inline QImage stopPicture(QWidget *stop)
{
    return stop->grab().toImage();
}

// What its frame shows round it: the parent's picture of the stop and a
// margin around it.
inline QImage framePicture(QWidget *stop)
{
    QWidget *frame = stop->parentWidget();
    if (!frame)
        return stopPicture(stop);
    const QRect around
        = stop->geometry().adjusted(-kFrameReach, -kFrameReach, kFrameReach, kFrameReach).intersected(frame->rect());
    return frame->grab(around).toImage();
}

// What Tab met in window, each stop's class and object name, of those that
// looked the same focused and unfocused (or differed by a caret alone), in
// themselves and in the frame round them. Stops at `limit` stops. Every stop
// met, in order, goes to `metOut` when given.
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
        const QImage focused = stopPicture(stop);
        const QImage focusedFrame = framePicture(stop);
        stop->clearFocus();
        const QImage unfocused = stopPicture(stop);
        const QImage unfocusedFrame = framePicture(stop);
        // Back where Tab put it: the window still knows it came by the keyboard.
        stop->setFocus(Qt::OtherFocusReason);
        if (!differsByMoreThanACaret(focused, unfocused) && !differsByMoreThanACaret(focusedFrame, unfocusedFrame))
            unseen << QString::fromLatin1(stop->metaObject()->className()) + u' ' + stop->objectName();
    }
    if (metOut)
        *metOut = met;
    return unseen;
}

} // namespace qm::test
