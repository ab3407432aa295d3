/*
 * Builds the connections placeholder by giving SkeletonRowList its measures: a 36-pixel circle,
 * two lines per row, and a 60 by 24 trailing pill whose radius of 12, half its height, makes its
 * ends fully round.
 */
#include "DesignSystem/Skeleton/ConnectionsSkeletonView.h"

namespace qm {

ConnectionsSkeletonView::ConnectionsSkeletonView(QWidget *parent)
    : SkeletonRowList({.stackSpacing = 4,
                       .rowPadding = 8,
                       .circle = 36,
                       .columnSpacing = 4,
                       .firstWidths = {110, 90, 130},
                       .firstHeight = 14,
                       .secondWidths = {70, 70, 70},
                       .secondHeight = 11,
                       .trailing = QSizeF(60, 24),
                       .trailingRadius = 12},
                      parent)
{
}

} // namespace qm
