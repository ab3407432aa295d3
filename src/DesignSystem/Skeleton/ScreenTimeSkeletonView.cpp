/*
 * Builds the screen-time placeholder as three pieces stacked 16 pixels apart: a row of summary
 * tiles, a chart card, and a list card. The chart's bars sit in their own fixed-height widget,
 * m_chart, which chartArea() returns. Any spare height is left at the bottom.
 */
#include "DesignSystem/Skeleton/ScreenTimeSkeletonView.h"

#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Skeleton/SkeletonLine.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qm {

ScreenTimeSkeletonView::ScreenTimeSkeletonView(QWidget *parent)
    : QWidget(parent)
    , m_chart(new QWidget)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);

    // Summary tiles.
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    for (int i = 0; i < 3; ++i) {
        auto *card = new QMGlassCard(16, 20);
        auto *column = new QVBoxLayout;
        column->setSpacing(8);
        column->addWidget(new SkeletonLine(80, 11), 0, Qt::AlignLeft);
        column->addWidget(new SkeletonLine(60, 28), 0, Qt::AlignLeft);
        card->addLayout(column);
        // A stretch factor of 1 on every tile splits the row's width equally among the three.
        tiles->addWidget(card, 1, Qt::AlignVCenter);
    }
    stack->addLayout(tiles);

    // The week's chart: seven bars on one baseline.
    auto *chartCard = new QMGlassCard(16, 20);
    auto *chartColumn = new QVBoxLayout;
    chartColumn->setSpacing(12);
    chartColumn->addWidget(new SkeletonLine(100, 11), 0, Qt::AlignLeft);
    m_chart->setFixedHeight(100);
    auto *bars = new QHBoxLayout(m_chart);
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(6);
    // The chart area is fixed at 100 pixels high, so these bar heights run from 40 to 90 within
    // it. AlignBottom stands every bar on the area's bottom edge.
    for (qreal height : {40, 60, 80, 50, 70, 90, 55})
        bars->addWidget(new SkeletonRect(std::nullopt, height, 4), 1, Qt::AlignBottom);
    chartColumn->addWidget(m_chart);
    chartCard->addLayout(chartColumn);
    stack->addWidget(chartCard);

    // The list of applications.
    auto *listCard = new QMGlassCard(16, 20);
    auto *listColumn = new QVBoxLayout;
    listColumn->setSpacing(10);
    listColumn->addWidget(new SkeletonLine(100, 11), 0, Qt::AlignLeft);
    for (int i = 0; i < 4; ++i) {
        auto *entry = new QHBoxLayout;
        entry->addWidget(new SkeletonLine(80, 12), 0, Qt::AlignVCenter);
        entry->addStretch(1);
        entry->addWidget(new SkeletonLine(40, 12), 0, Qt::AlignVCenter);
        listColumn->addLayout(entry);
        // Under each entry there is a full-width bar 6 pixels high. Its radius of 3 is half that
        // height, so its ends are fully round.
        listColumn->addWidget(new SkeletonRect(std::nullopt, 6, 3));
    }
    listCard->addLayout(listColumn);
    stack->addWidget(listCard);
    // Room the three pieces do not fill stays below them rather than opening the
    // gaps between them.
    stack->addStretch(1);
}

} // namespace qm
