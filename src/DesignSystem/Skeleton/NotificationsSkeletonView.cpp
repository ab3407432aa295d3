/*
 * Builds the notification-settings placeholder as rows 2 pixels apart. Each row holds a 28-pixel
 * circle, a title line with a longer line under it, and a 44 by 24 pill at the right.
 */
#include "DesignSystem/Skeleton/NotificationsSkeletonView.h"

#include "DesignSystem/Skeleton/SkeletonCircle.h"
#include "DesignSystem/Skeleton/SkeletonLine.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

NotificationsSkeletonView::NotificationsSkeletonView(QWidget *parent)
    : QWidget(parent)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    for (int i = 0; i < 5; ++i) {
        auto *row = new QHBoxLayout;
        // The 10 pixels of padding above and below each row set its height. The stack's spacing
        // adds only 2 pixels between rows.
        row->setContentsMargins(0, 10, 0, 10);
        row->setSpacing(12);
        row->addWidget(new SkeletonCircle(28), 0, Qt::AlignVCenter);
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(new SkeletonLine(140, 14), 0, Qt::AlignLeft);
        column->addWidget(new SkeletonLine(200, 11), 0, Qt::AlignLeft);
        row->addLayout(column);
        row->addStretch(1);
        row->addWidget(new SkeletonRect(44, 24, 12), 0, Qt::AlignVCenter);
        stack->addLayout(row);
    }
}

} // namespace qm
