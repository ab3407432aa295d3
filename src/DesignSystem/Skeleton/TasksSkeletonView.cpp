/*
 * Builds the task-list placeholder by giving SkeletonRowList its measures: a 24-pixel circle,
 * lines of 16 and 12 pixels high, and a 50 by 22 pill whose radius of 11 rounds its ends fully.
 */
#include "DesignSystem/Skeleton/TasksSkeletonView.h"

namespace qm {

TasksSkeletonView::TasksSkeletonView(QWidget *parent)
    : SkeletonRowList({.stackSpacing = 8,
                       .rowPadding = 10,
                       .circle = 24,
                       .columnSpacing = 6,
                       .firstWidths = {160, 130, 180},
                       .firstHeight = 16,
                       .secondWidths = {100, 80, 120},
                       .secondHeight = 12,
                       .trailing = QSizeF(50, 22),
                       .trailingRadius = 11},
                      parent)
{
}

} // namespace qm
