/*
 * Computes the motivation chart's shapes from the plot size: both curves are fixed fractions of
 * the area inside the margin, leading() cuts a curve to a share of its length, and progressAt()
 * turns elapsed time into the progress the page feeds back into the show and marker methods.
 */
#include "ViewModels/Onboarding/MotivationGraphGeometry.h"

#include <algorithm>

namespace qm {

namespace {

// Straight-line blend: t = 0 gives a, t = 1 gives b, 0.5 the midpoint.
QPointF lerp(QPointF a, QPointF b, qreal t)
{
    return a + (b - a) * t;
}

// The first part of a segment, up to parameter t (de Casteljau).
MotivationGraphGeometry::Cubic split(const MotivationGraphGeometry::Cubic &c, qreal t)
{
    // Three rounds of blending at t; the control points p0, a, ab and the last blend follow the
    // original curve exactly from 0 to t, so split(c, 1) is c itself.
    const QPointF a = lerp(c.p0, c.p1, t);
    const QPointF b = lerp(c.p1, c.p2, t);
    const QPointF d = lerp(c.p2, c.p3, t);
    const QPointF ab = lerp(a, b, t);
    const QPointF bd = lerp(b, d, t);
    return {c.p0, a, ab, lerp(ab, bd, t)};
}

} // namespace

QPointF MotivationGraphGeometry::Cubic::at(qreal t) const
{
    // Bernstein form: at t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
    const qreal u = 1 - t;
    return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

QPainterPath MotivationGraphGeometry::Cubic::path() const
{
    QPainterPath path(p0);
    path.cubicTo(p1, p2, p3);
    return path;
}

MotivationGraphGeometry::Cubic MotivationGraphGeometry::Cubic::leading(qreal lengthFraction) const
{
    // Out-of-range fractions are clamped, so -0.2 acts as 0 and 1.5 returns the whole segment.
    const qreal fraction = std::clamp<qreal>(lengthFraction, 0, 1);
    if (fraction >= 1)
        return *this;
    if (fraction <= 0)
        return {p0, p0, p0, p0};
    // The parameter whose leading part has the wanted length: the length
    // grows with the parameter, so halving the interval finds it.
    const qreal target = fraction * path().length();
    qreal low = 0;
    qreal high = 1;
    // Each halving measures the candidate's length through QPainterPath::length; 24 rounds narrow
    // the parameter to within 2^-24 of the answer.
    for (int i = 0; i < 24; ++i) {
        const qreal middle = (low + high) / 2;
        if (split(*this, middle).path().length() < target)
            low = middle;
        else
            high = middle;
    }
    return split(*this, (low + high) / 2);
}

MotivationGraphGeometry::MotivationGraphGeometry(QSizeF plot)
    : m_plot(plot)
{
}

QPainterPath MotivationGraphGeometry::axes() const
{
    QPainterPath path(QPointF(kMargin, 30));
    path.lineTo(kMargin, baseline());
    path.lineTo(m_plot.width() - 30, baseline());
    return path;
}

QPointF MotivationGraphGeometry::productivityLabelCentre() const
{
    return {14, m_plot.height() / 2};
}

QPointF MotivationGraphGeometry::screenTimeLabelCentre() const
{
    return {m_plot.width() / 2, m_plot.height() - 10};
}

MotivationGraphGeometry::Cubic MotivationGraphGeometry::focused() const
{
    const qreal w = plotWidth();
    const qreal h = plotHeight();
    const qreal yb = baseline();
    // For a 400 × 300 plot: w = 320, h = 220, baseline 260, so the control points are (40, 260),
    // (136, 238), (232, 84) and the end is (360, 50).
    return {
        {kMargin, yb}, {kMargin + 0.3 * w, yb - 0.1 * h}, {kMargin + 0.6 * w, kMargin + 0.2 * h}, {kMargin + w, 50}};
}

MotivationGraphGeometry::Cubic MotivationGraphGeometry::distracted() const
{
    const qreal w = plotWidth();
    const qreal h = plotHeight();
    const qreal yb = baseline();
    // Stays near the baseline; on the same 400 × 300 plot it ends at (360, 227).
    return {{kMargin, yb},
            {kMargin + 0.3 * w, yb - 0.12 * h},
            {kMargin + 0.7 * w, yb - 0.08 * h},
            {kMargin + w, yb - 0.15 * h}};
}

QPainterPath MotivationGraphGeometry::focusedArea() const
{
    QPainterPath area = focused().path();
    // The curve already ends at the right, so these lines drop to the baseline there and run back
    // to the start.
    area.lineTo(kMargin + plotWidth(), baseline());
    area.lineTo(kMargin, baseline());
    area.closeSubpath();
    return area;
}

qreal MotivationGraphGeometry::progressAt(qint64 elapsedMs, const QEasingCurve &curve)
{
    // E.g. 1300 ms gives a linear 0.5 before easing; 2300 ms or later gives exactly 1 without
    // asking the curve.
    if (elapsedMs <= kDelayMs)
        return 0;
    const qreal linear = std::min<qreal>(1, qreal(elapsedMs - kDelayMs) / qreal(kDurationMs));
    return linear >= 1 ? 1 : curve.valueForProgress(linear);
}

} // namespace qm
