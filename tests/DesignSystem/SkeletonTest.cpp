/*
 * Checks the skeleton placeholders: how a rect sizes itself with and without a given width, that
 * the shimmer runs only while shown and where its gradient band lies for a phase, and the
 * structure of the composed skeleton views. Each geometry test shows its widget and runs
 * processEvents so the layouts have placed their children before any size or position is read.
 */
#include "DesignSystem/Components/QMGlassCard.h"
#include "DesignSystem/Skeleton/ConnectionsSkeletonView.h"
#include "DesignSystem/Skeleton/ScreenTimeSkeletonView.h"
#include "DesignSystem/Skeleton/ShimmerModifier.h"
#include "DesignSystem/Skeleton/SkeletonCircle.h"
#include "DesignSystem/Skeleton/SkeletonDivider.h"
#include "DesignSystem/Skeleton/SkeletonLine.h"
#include "DesignSystem/Skeleton/TasksSkeletonView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLayout>

#include <gtest/gtest.h>

using namespace qm;

TEST(SkeletonRect, TakesTheOfferedWidthUnlessGivenOne)
{
    QWidget container;
    auto *row = new QHBoxLayout(&container);
    row->setContentsMargins(0, 0, 0, 0);
    auto *free = new SkeletonRect(std::nullopt, 20, 4);
    row->addWidget(free);
    container.resize(300, 40);
    container.show();
    QCoreApplication::processEvents();
    // Given no width, the rect fills the whole 300-pixel row, whose margins are zero, and keeps
    // the given height of 20.
    EXPECT_EQ(free->width(), 300);
    EXPECT_EQ(free->height(), 20);

    QWidget other;
    auto *otherRow = new QHBoxLayout(&other);
    otherRow->setContentsMargins(0, 0, 0, 0);
    auto *fixed = new SkeletonLine(60, 12);
    otherRow->addWidget(fixed);
    other.resize(300, 40);
    other.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(fixed->width(), 60);
    // This line was given no radius, and reports 4.
    EXPECT_EQ(fixed->radius(), 4);
}

TEST(ShimmerModifier, SweepsOnlyWhileShownAndCoversTheFrame)
{
    SkeletonCircle circle(40);
    auto *shimmer = circle.findChild<ShimmerModifier *>();
    ASSERT_NE(shimmer, nullptr);
    EXPECT_FALSE(shimmer->isRunning());
    // Phase -1 before the first show; the gradient below shows that at -1 the band lies wholly
    // left of the frame.
    EXPECT_DOUBLE_EQ(shimmer->phase(), -1);
    circle.show();
    EXPECT_TRUE(shimmer->isRunning());
    circle.hide();
    EXPECT_FALSE(shimmer->isRunning());

    // The band is one frame wide and centred at x = phase.
    const QRectF frame(10, 0, 200, 40);
    const QLinearGradient before = ShimmerModifier::gradient(frame, -1);
    // The band is as wide as the frame and centred at left + phase × width: at -1 the centre is 10
    // − 200 = −190, so the band runs from −290 to −90.
    EXPECT_DOUBLE_EQ(before.start().x(), 10 - 1.5 * 200);
    EXPECT_DOUBLE_EQ(before.finalStop().x(), 10 - 0.5 * 200);
    const QLinearGradient middle = ShimmerModifier::gradient(frame, 0.5);
    EXPECT_DOUBLE_EQ(middle.start().x(), 10);
    EXPECT_DOUBLE_EQ(middle.finalStop().x(), 210);
    // Equal y at both ends makes the gradient horizontal.
    EXPECT_DOUBLE_EQ(middle.start().y(), middle.finalStop().y());
    EXPECT_EQ(middle.stops().size(), 5);
}

TEST(SkeletonViews, RowListsHaveNoDividerAfterTheLastRow)
{
    for (bool tasks : {true, false}) {
        SCOPED_TRACE(tasks ? "tasks" : "connections");
        std::unique_ptr<QWidget> view = tasks ? std::unique_ptr<QWidget>(new TasksSkeletonView)
                                              : std::unique_ptr<QWidget>(new ConnectionsSkeletonView);
        QLayout *stack = view->layout();
        ASSERT_EQ(stack->count(), 5); // row, divider, row, divider, row
        for (int i = 0; i < stack->count(); ++i) {
            // Dividers sit at the odd indexes 1 and 3, between rows, never at the end.
            const bool divider = qobject_cast<SkeletonDivider *>(stack->itemAt(i)->widget()) != nullptr;
            EXPECT_EQ(divider, i % 2 == 1) << i;
        }
    }
}

TEST(SkeletonViews, ChartBarsShareOneBaseline)
{
    ScreenTimeSkeletonView view;
    view.resize(600, 700);
    view.show();
    QCoreApplication::processEvents();
    const QWidget *chart = view.chartArea();
    EXPECT_EQ(chart->height(), 100);
    const auto bars = chart->findChildren<SkeletonRect *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(bars.size(), 7);
    QList<int> heights;
    for (const SkeletonRect *bar : bars) {
        EXPECT_EQ(bar->geometry().bottom(), chart->rect().bottom());
        // Splitting the chart width among seven bars can leave them a pixel apart, hence a
        // tolerance of 1.
        EXPECT_NEAR(bar->width(), bars.first()->width(), 1);
        heights << bar->height();
    }
    EXPECT_EQ(heights, (QList<int>{40, 60, 80, 50, 70, 90, 55}));
}

TEST(SkeletonViews, ScreenTimePartsKeepTheirSpacingWhateverTheHeight)
{
    for (const int height : {700, 1200}) {
        SCOPED_TRACE(height);
        ScreenTimeSkeletonView view;
        view.resize(600, height);
        view.show();
        QCoreApplication::processEvents();
        // Three tiles, then the chart card, then the list card.
        const auto cards = view.findChildren<QMGlassCard *>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(cards.size(), 5);
        int tilesBottom = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(cards[i]->y(), 0) << i;
            tilesBottom = std::max(tilesBottom, cards[i]->geometry().bottom());
        }
        const QWidget *chart = cards[3];
        const QWidget *list = cards[4];
        // QRect::bottom() is y + height − 1, so the −1 gives the gap: tiles ending at bottom 99
        // and a chart at y 116 leave 116 − 99 − 1 = 16.
        EXPECT_EQ(chart->y() - tilesBottom - 1, 16);
        EXPECT_EQ(list->y() - chart->geometry().bottom() - 1, 16);
        // The list card keeps its hinted height instead of stretching to the taller window.
        EXPECT_EQ(list->height(), list->sizeHint().height());
        // The room left over stays below the last card.
        EXPECT_LT(list->geometry().bottom(), height - 1);
    }
}
