#include "DesignSystem/Skeleton/SkeletonDivider.h"

#include "DesignSystem/Colors/Color.h"

#include <QPainter>

namespace qm {

SkeletonDivider::SkeletonDivider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SkeletonDivider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::qmGlass());
    // The separator line itself: a faint white over the tint.
    p.fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.1f));
}

} // namespace qm
