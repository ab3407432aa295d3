#pragma once

#include <QEasingCurve>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

namespace qm {

// Where the motivation chart puts everything on a plot of a given size, for
// any drawing progress from 0 (nothing) to 1 (complete). Coordinates start
// at the plot's top left, y grows downwards. Pure, so the figures are tested
// and the page only paints them.
class MotivationGraphGeometry
{
public:
    static constexpr qreal kMargin = 40;
    // The curves start after this wait, then take kDurationMs to draw.
    static constexpr qint64 kDelayMs = 300;
    static constexpr qint64 kDurationMs = 2000;

    // One cubic Bézier segment.
    struct Cubic
    {
        QPointF p0, p1, p2, p3;
        // The point at curve parameter t (not a share of its length).
        QPointF at(qreal t) const;
        QPainterPath path() const;
        // The stretch from the start that covers `lengthFraction` of the
        // curve's length, itself one cubic segment.
        Cubic leading(qreal lengthFraction) const;
    };

    explicit MotivationGraphGeometry(QSizeF plot);

    qreal baseline() const { return m_plot.height() - kMargin; }
    qreal plotWidth() const { return m_plot.width() - 2 * kMargin; }
    qreal plotHeight() const { return m_plot.height() - 2 * kMargin; }

    // Up the left side and along the bottom, 10 past the plot at both ends.
    QPainterPath axes() const;
    QPointF productivityLabelCentre() const;
    QPointF screenTimeLabelCentre() const;

    Cubic focused() const;
    Cubic distracted() const;
    // Under the focused curve, down to the baseline.
    QPainterPath focusedArea() const;

    static bool showsCurves(qreal progress) { return progress > 0; }
    static bool showsMarkers(qreal progress) { return progress > 0.05; }
    static bool showsLabels(qreal progress) { return progress > 0.6; }
    // A marker sits on its curve at parameter t = progress.
    QPointF focusedMarker(qreal progress) const { return focused().at(progress); }
    QPointF distractedMarker(qreal progress) const { return distracted().at(progress); }
    static QPointF focusedLabelCentre(QPointF marker) { return marker + QPointF(-50, -16); }
    static QPointF distractedLabelCentre(QPointF marker) { return marker + QPointF(-45, -16); }

    // The drawing progress `elapsedMs` after the chart came on screen: 0
    // through the wait, then along `curve` to 1.
    static qreal progressAt(qint64 elapsedMs, const QEasingCurve &curve);

private:
    QSizeF m_plot;
};

} // namespace qm
