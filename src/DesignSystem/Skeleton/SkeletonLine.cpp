/*
 * Passes the width and height on to SkeletonRect, with a fixed corner radius of 4.
 */
#include "DesignSystem/Skeleton/SkeletonLine.h"

namespace qm {

SkeletonLine::SkeletonLine(std::optional<qreal> width, qreal height, QWidget *parent)
    : SkeletonRect(width, height, 4, parent)
{
}

} // namespace qm
