/*
 * Paints a disc in the elevated background colour, filling a fixed square widget, with a shimmer
 * laid over that square.
 */
#include "DesignSystem/Skeleton/SkeletonCircle.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Skeleton/ShimmerModifier.h"

#include <QPainter>

#include <cmath>

namespace qm {

SkeletonCircle::SkeletonCircle(qreal size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    // Negative sizes clamp to 0, and the rest round to whole pixels: a size of 27.5 gives a 28 by
    // 28 widget.
    const int edge = int(std::lround(std::max<qreal>(0, size)));
    setFixedSize(edge, edge);
    ShimmerModifier::apply(this);
}

QSize SkeletonCircle::sizeHint() const
{
    const int edge = int(std::lround(std::max<qreal>(0, m_size)));
    return QSize(edge, edge);
}

void SkeletonCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmBgElevated());
    p.drawEllipse(QRectF(rect()));
}

} // namespace qm
