#include "ViewModels/Onboarding/MotivationGraphGeometry.h"

#include <QLineF>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qm;
using G = MotivationGraphGeometry;

namespace {

void expectNear(QPointF actual, QPointF expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// The plot of a 396 x 240 card, inset 8 on every side.
const G kPlot(QSizeF(380, 224));

} // namespace

TEST(MotivationGraphGeometry, CompleteChartPutsMarkersAndLabelsWhereTheyBelong)
{
    EXPECT_DOUBLE_EQ(kPlot.baseline(), 184);
    EXPECT_DOUBLE_EQ(kPlot.plotWidth(), 300);
    EXPECT_DOUBLE_EQ(kPlot.plotHeight(), 144);

    const QPointF focused = kPlot.focusedMarker(1);
    const QPointF distracted = kPlot.distractedMarker(1);
    expectNear(focused, {340, 50});
    expectNear(distracted, {340, 162.4});
    expectNear(G::focusedLabelCentre(focused), {290, 34});
    expectNear(G::distractedLabelCentre(distracted), {295, 146.4});
}

TEST(MotivationGraphGeometry, AxesOvershootThePlotAndLabelsSitOnTheSides)
{
    const QPainterPath axes = kPlot.axes();
    ASSERT_EQ(axes.elementCount(), 3);
    expectNear(axes.elementAt(0), {40, 30});
    expectNear(axes.elementAt(1), {40, 184});
    expectNear(axes.elementAt(2), {350, 184});
    expectNear(kPlot.productivityLabelCentre(), {14, 112});
    expectNear(kPlot.screenTimeLabelCentre(), {190, 214});
}

TEST(MotivationGraphGeometry, VisibilityThresholdsAreStrict)
{
    struct Case
    {
        qreal progress;
        bool curves, markers, labels;
    };
    const Case cases[] = {
        {0, false, false, false}, {0.03, true, false, false}, {0.05, true, false, false}, {0.051, true, true, false},
        {0.6, true, true, false}, {0.601, true, true, true},  {1, true, true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(G::showsCurves(c.progress), c.curves) << c.progress;
        EXPECT_EQ(G::showsMarkers(c.progress), c.markers) << c.progress;
        EXPECT_EQ(G::showsLabels(c.progress), c.labels) << c.progress;
    }
}

TEST(MotivationGraphGeometry, MarkerRidesTheCurveParameterWhileTheStrokeFollowsItsLength)
{
    const G::Cubic focused = kPlot.focused();
    for (const qreal t : {0.1, 0.25, 0.5, 0.8}) {
        // The marker is B(t), the Bézier point at parameter t ...
        const qreal u = 1 - t;
        const QPointF bezier
            = u * u * u * focused.p0 + 3 * t * u * u * focused.p1 + 3 * t * t * u * focused.p2 + t * t * t * focused.p3;
        expectNear(kPlot.focusedMarker(t), bezier);
        // ... while the drawn stroke covers that share of the curve's length
        // (QPainterPath::pointAtPercent would not do: within one segment it
        // takes the share as the parameter).
        const G::Cubic stroke = focused.leading(t);
        EXPECT_NEAR(stroke.path().length(), t * focused.path().length(), 0.05);
        // The stroke is the curve itself, cut short: its end lies on it.
        const QPainterPath curve = focused.path();
        qreal nearest = 1e9;
        for (int i = 0; i <= 2000; ++i)
            nearest = std::min(nearest, QLineF(stroke.p3, focused.at(i / 2000.0)).length());
        EXPECT_LT(nearest, 0.2);
    }
    // So on this curve the marker and the stroke's end part ways mid-run.
    EXPECT_GT(QLineF(kPlot.focusedMarker(0.5), focused.leading(0.5).p3).length(), 5.0);
    expectNear(focused.leading(1).p3, {340, 50});
    expectNear(focused.leading(0).p3, focused.p0);
}

TEST(MotivationGraphGeometry, NothingIsDrawnDuringTheDelayThenItGrowsToOne)
{
    const QEasingCurve linear(QEasingCurve::Linear);
    EXPECT_EQ(G::progressAt(0, linear), 0);
    EXPECT_EQ(G::progressAt(299, linear), 0);
    EXPECT_EQ(G::progressAt(300, linear), 0);
    EXPECT_FALSE(G::showsCurves(G::progressAt(300, linear)));
    EXPECT_NEAR(G::progressAt(1300, linear), 0.5, 1e-9);
    EXPECT_EQ(G::progressAt(2300, linear), 1);
    EXPECT_EQ(G::progressAt(60000, linear), 1);
    // An ease-out curve is ahead of the linear one half way.
    EXPECT_GT(G::progressAt(1300, QEasingCurve(QEasingCurve::OutCubic)), 0.5);
}
