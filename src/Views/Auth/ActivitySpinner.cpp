/*
 * Turns an arc while the widget is shown. A looping animation from 0 to 360 over 900 ms stores
 * each value as the angle and repaints. The animation starts on show and stops on hide, so a
 * hidden spinner does no work.
 */
#include "Views/Auth/ActivitySpinner.h"

#include <QPainter>
#include <QVariantAnimation>

namespace qm {

ActivitySpinner::ActivitySpinner(const QColor &tint, int size, QWidget *parent)
    : QWidget(parent)
    , m_tint(tint)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    // A loop count of −1 repeats until stop is called.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

bool ActivitySpinner::isSpinning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void ActivitySpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is a ninth of the side, about 2.2 for 20. The circle is inset by one pen width so
    // the stroke fits inside.
    const qreal pen = width() / 9.0;
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    QColor track = m_tint;
    track.setAlphaF(0.2);
    p.setPen(QPen(track, pen));
    p.drawEllipse(box);
    p.setPen(QPen(m_tint, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, and a negative start moves clockwise. The arc
    // spans 100 degrees from the current angle.
    p.drawArc(box, int(-m_angle * 16), 100 * 16);
}

void ActivitySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void ActivitySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}

} // namespace qm
