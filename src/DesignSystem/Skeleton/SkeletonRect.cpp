/*
 * Paints a rounded rectangle in the elevated background colour, with a shimmer over it. The height
 * is fixed; the width is either fixed or expands in its layout, and sizeHint reports 0 for an
 * expanding width.
 */
#include "DesignSystem/Skeleton/SkeletonRect.h"

#include "DesignSystem/Colors/Color.h"
#include "DesignSystem/Skeleton/ShimmerModifier.h"

#include <QPainter>

#include <cmath>

namespace qm {

namespace {
// Clamps negative values to 0, then rounds to whole pixels: -3 gives 0, and 12.4 gives 12.
int units(qreal v)
{
    return int(std::lround(std::max<qreal>(0, v)));
}
} // namespace

SkeletonRect::SkeletonRect(std::optional<qreal> width, qreal height, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_width(width)
    , m_height(height)
    , m_radius(radius)
{
    setFixedHeight(units(height));
    if (width) {
        setFixedWidth(units(*width));
    } else {
        setMinimumWidth(0);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    ShimmerModifier::apply(this);
}

QSize SkeletonRect::sizeHint() const
{
    return QSize(m_width ? units(*m_width) : 0, units(m_height));
}

void SkeletonRect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Color::qmBgElevated());
    const QRectF r = rect();
    // The radius is capped at half the shorter side: a bar 6 pixels high with radius 4 is drawn
    // with radius 3, so its ends are fully round.
    const qreal radius = std::clamp<qreal>(m_radius, 0, std::min(r.width(), r.height()) / 2);
    p.drawRoundedRect(r, radius, radius);
}

} // namespace qm
