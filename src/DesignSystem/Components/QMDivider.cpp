#include "DesignSystem/Components/QMDivider.h"

#include <QPainter>

#include <algorithm>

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
    if (m_orientation == Qt::Horizontal) {
        p.fillRect(QRectF(0, 0, width(), m_thickness), m_color);
        return;
    }
    // A translucent fill is blended a row at a time, and Qt's raster engine
    // hands a fill of more than about a hundred rows to its thread pool and
    // waits for it. For a line one pixel wide, waking the threads costs far
    // more than the line: it is filled in bands short enough to stay on this
    // thread.
    for (int top = 0; top < height(); top += kBandRows)
        p.fillRect(QRectF(0, top, m_thickness, std::min(kBandRows, height() - top)), m_color);
}

} // namespace qm
