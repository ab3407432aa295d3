/*
 * Paints an antialiased filled circle of one colour in a fixed square; setColor repaints only when
 * the colour actually changes.
 */
#include "DesignSystem/Components/QMDot.h"

#include <QPainter>

namespace qm {

QMDot::QMDot(int diameter, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    // Both sides get the diameter, so the ellipse drawn over rect() is a circle.
    setFixedSize(diameter, diameter);
}

void QMDot::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void QMDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(rect()));
}

} // namespace qm
