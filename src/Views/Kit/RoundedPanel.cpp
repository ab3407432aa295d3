/*
 * Paints a filled rounded rectangle, an optional inner border and, optionally, one field's focus
 * ring along its outline. showFocusRingOf makes the panel an event filter on the field and on a
 * scroll area's viewport, so focus changes and clicks there repaint it. paintEvent ends its own
 * painter before ControlPainter draws the ring. The field is held by a QPointer, so once it is
 * deleted no ring is drawn.
 */
#include "Views/Kit/RoundedPanel.h"

#include "DesignSystem/Components/ControlPainter.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace qm {

RoundedPanel::RoundedPanel(const QColor &fill, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_radius(radius)
{
}

void RoundedPanel::setFill(const QColor &fill)
{
    // An equal fill skips the repaint.
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

void RoundedPanel::setBorder(const QColor &color, qreal width)
{
    // An invalid or fully transparent colour, or a width of 0, draws no border at all.
    m_border = color;
    m_borderWidth = width;
    update();
}

void RoundedPanel::showFocusRingOf(QWidget *field)
{
    m_ringOf = field;
    // The field's FocusIn and FocusOut now reach eventFilter, which repaints so the ring follows
    // the focus.
    field->installEventFilter(this);
    // A text area takes its clicks on its viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(field))
        area->viewport()->installEventFilter(this);
    update();
}

bool RoundedPanel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update();
        break;
    case QEvent::MouseButtonPress:
        // Clicked into: the user has left the keyboard, as with any control.
        if (m_ringOf) {
            // Reported for the field itself even when the click came through its viewport.
            ControlPainter::pointerPressed(m_ringOf);
            update();
        }
        break;
    default:
        break;
    }
    // Only observes: events are passed on to the field as usual.
    return QWidget::eventFilter(watched, event);
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    p.drawRoundedRect(shape, m_radius, m_radius);
    if (m_border.isValid() && m_border.alpha() > 0 && m_borderWidth > 0) {
        // Example: width 2 gives half 1, so the stroke runs from 0 to 2 inside the edge, and a
        // radius of 8 becomes 7.
        const qreal half = m_borderWidth / 2;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_border, m_borderWidth));
        p.drawRoundedRect(shape.adjusted(half, half, -half, -half), m_radius - half, m_radius - half);
    }
    // A widget can have only one active QPainter at a time, so this one must end before
    // ControlPainter opens its own.
    p.end();
    if (m_ringOf)
        ControlPainter(this).drawFocusRingOf(m_ringOf, shape, m_radius);
}

} // namespace qm
