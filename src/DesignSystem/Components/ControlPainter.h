#pragma once

#include <QPainter>

class QWidget;

namespace qm {

// The painter every control of the theme draws itself with: antialiased,
// and the whole control dimmed when it is disabled.
class ControlPainter : public QPainter
{
public:
    explicit ControlPainter(QWidget *control);

    // True while control holds the focus and the focus got there by the
    // keyboard (Tab, Backtab, a shortcut). A click or the window's own
    // activation shows no ring: the ring tells a keyboard user where they
    // are, and a mouse user does not need it.
    static bool showsFocusRing(const QWidget *control);

    // The keyboard focus ring along the inside of the rounded rectangle
    // shape, when the control shows one: a band of the accent colour with a
    // thin line of the window background inside it, so that it stands out on
    // light, dark and accent fills alike.
    void drawFocusRing(const QRectF &shape, qreal radius);
    // The same ring for a control that sits inside the painted one, drawn
    // by its frame (the glass panel round a text field): shape is the
    // frame's, and the ring shows while control shows one.
    void drawFocusRingOf(const QWidget *control, const QRectF &shape, qreal radius);

    // Called by a control pressed with the pointer: the user has left the
    // keyboard, so its window shows no ring until the next Tab. Qt itself
    // never forgets a keyboard focus change once made.
    static void pointerPressed(QWidget *control);

private:
    QWidget *m_control;
};

} // namespace qm
