#include "Views/Kit/RoundedPanel.h"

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
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

void RoundedPanel::setBorder(const QColor &color, qreal width)
{
    m_border = color;
    m_borderWidth = width;
    update();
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
        const qreal half = m_borderWidth / 2;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_border, m_borderWidth));
        p.drawRoundedRect(shape.adjusted(half, half, -half, -half), m_radius - half, m_radius - half);
    }
}

} // namespace qm
