/*
 * Builds the guardian placeholder as glass cards stacked 12 pixels apart. Each card holds one row:
 * a 40-pixel circle, two left-aligned lines of 120 and 80 pixels, and a 60 by 24 pill.
 */
#include "DesignSystem/Skeleton/GuardianSkeletonView.h"

#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Skeleton/SkeletonCircle.h"
#include "DesignSystem/Skeleton/SkeletonLine.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

GuardianSkeletonView::GuardianSkeletonView(QWidget *parent)
    : QWidget(parent)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    for (int i = 0; i < 3; ++i) {
        auto *card = new QMGlassCard(16, 20);
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new SkeletonCircle(40), 0, Qt::AlignVCenter);
        auto *column = new QVBoxLayout;
        column->setSpacing(6);
        column->addWidget(new SkeletonLine(120, 16), 0, Qt::AlignLeft);
        column->addWidget(new SkeletonLine(80, 12), 0, Qt::AlignLeft);
        row->addLayout(column);
        // The stretch takes the row's spare width. The pill is pushed to the card's right edge,
        // and the two lines keep their fixed widths.
        row->addStretch(1);
        row->addWidget(new SkeletonRect(60, 24, 12), 0, Qt::AlignVCenter);
        card->addLayout(row);
        stack->addWidget(card);
    }
}

} // namespace qm
