#include "DesignSystem/Motion/QMEasing.h"

#include <QPointF>

namespace qm {

namespace {
QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}
} // namespace

QEasingCurve QMEasing::easeInOut()
{
    return bezier(QPointF(0.42, 0), QPointF(0.58, 1));
}

QEasingCurve QMEasing::easeOut()
{
    return bezier(QPointF(0, 0), QPointF(0.58, 1));
}

} // namespace qm
