/*
 * Lays out placeholder rows from a Measures value. Each row holds a circle, two lines that use
 * that row's own entries from the width arrays, and a trailing pill. The measures set every size,
 * padding and spacing except the fixed 12 pixels between a row's parts.
 */
#include "DesignSystem/Skeleton/SkeletonRowList.h"

#include "DesignSystem/Skeleton/SkeletonCircle.h"
#include "DesignSystem/Skeleton/SkeletonDivider.h"
#include "DesignSystem/Skeleton/SkeletonLine.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

SkeletonRowList::SkeletonRowList(const Measures &m, QWidget *parent)
    : QWidget(parent)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(m.stackSpacing);
    // The row count must match the three-entry width arrays. Row i takes firstWidths[i] and
    // secondWidths[i], so a larger count would read past their ends.
    constexpr int kRows = 3;
    for (int i = 0; i < kRows; ++i) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, m.rowPadding, 0, m.rowPadding);
        row->setSpacing(12);
        row->addWidget(new SkeletonCircle(m.circle), 0, Qt::AlignVCenter);
        auto *column = new QVBoxLayout;
        column->setSpacing(m.columnSpacing);
        column->addWidget(new SkeletonLine(m.firstWidths[i], m.firstHeight), 0, Qt::AlignLeft);
        column->addWidget(new SkeletonLine(m.secondWidths[i], m.secondHeight), 0, Qt::AlignLeft);
        row->addLayout(column);
        // The stretch pushes the pill to the right edge while the lines keep their given widths.
        row->addStretch(1);
        row->addWidget(new SkeletonRect(m.trailing.width(), m.trailing.height(), m.trailingRadius), 0,
                       Qt::AlignVCenter);
        stack->addLayout(row);
        // No divider under the last row.
        if (i < kRows - 1)
            stack->addWidget(new SkeletonDivider);
    }
}

} // namespace qm
