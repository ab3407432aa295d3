#include "DesignSystem/Components/QMDivider.h"

#include <QPainter>

namespace qm {

QMDivider::QMDivider(Qt::Orientation orientation, const QColor &color, qreal thickness, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_color(color)
    , m_thickness(thickness)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
    }
}

void QMDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_orientation == Qt::Horizontal)
        p.fillRect(QRectF(0, 0, width(), m_thickness), m_color);
    else
        p.fillRect(QRectF(0, 0, m_thickness, height()), m_color);
}

} // namespace qm
