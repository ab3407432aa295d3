/*
 * Builds the design system's Bézier easing curves and a damped-spring model. QMSpringAnimation
 * runs linear time for the spring's settle duration, and Spring::value maps that time to a
 * distance applied to doubles, points or sizes.
 */
#include "DesignSystem/Motion/QMEasing.h"

#include <QPointF>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {

namespace {
QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // One segment ending at (1, 1) makes the whole curve, starting from (0, 0).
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

qreal QMEasing::Spring::value(qreal seconds) const
{
    if (seconds <= 0)
        return 0;
    // Angular frequency from the swing time: a response of 0.5 gives about 12.57 rad/s. The 0.001
    // floor keeps a zero response from dividing by zero.
    const qreal omega = 2 * std::numbers::pi / std::max<qreal>(response, 0.001);
    const qreal zeta = std::max<qreal>(dampingFraction, 0);
    if (zeta < 1) {
        const qreal damped = omega * std::sqrt(1 - zeta * zeta);
        const qreal decay = std::exp(-zeta * omega * seconds);
        // At t = 0 the bracket is 1, so the value starts at 0 and swings round 1 as the decay
        // fades.
        return 1 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
    }
    // Critically (or over-) damped: no swing.
    return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
}

int QMEasing::Spring::settleMilliseconds() const
{
    const qreal omega = 2 * std::numbers::pi / std::max<qreal>(response, 0.001);
    // The lower bound 0.05 gives even an undamped spring a finite settling time.
    const qreal zeta = std::clamp<qreal>(dampingFraction, 0.05, 1);
    // The swing's envelope, e^(-zeta omega t) / sqrt(1 - zeta^2), under 1/1000.
    const qreal envelope = zeta < 1 ? 1 / std::sqrt(1 - zeta * zeta) : 1 + omega;
    const qreal seconds = std::log(1000 * envelope) / (zeta * omega);
    // For response 0.5 and damping 0.825: omega is about 12.57, the envelope about 1.77, and
    // ln(1770) / 10.37 is about 0.721 s, so the result is 722 ms.
    return int(std::ceil(seconds * 1000));
}

QMSpringAnimation::QMSpringAnimation(QMEasing::Spring spring, QObject *parent)
    : QVariantAnimation(parent)
    , m_spring(spring)
{
    setDuration(spring.settleMilliseconds());
}

QVariant QMSpringAnimation::interpolated(const QVariant &from, const QVariant &to, qreal progress) const
{
    // The animation runs linearly; the spring maps its time to the distance.
    const qreal amount = progress >= 1 ? 1 : m_spring.value(progress * duration() / 1000.0);
    if (from.typeId() == QMetaType::QPointF)
        return from.toPointF() + (to.toPointF() - from.toPointF()) * amount;
    if (from.typeId() == QMetaType::QSizeF)
        return from.toSizeF() + (to.toSizeF() - from.toSizeF()) * amount;
    // Any other type is animated as a double.
    return from.toDouble() + (to.toDouble() - from.toDouble()) * amount;
}

} // namespace qm
