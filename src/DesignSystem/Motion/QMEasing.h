#pragma once

#include <QEasingCurve>
#include <QVariantAnimation>

namespace qm {

// The timing curves of the design system's animations.
class QMEasing
{
public:
    // Slow start and end: cubic Bézier (0.42, 0) (0.58, 1).
    static QEasingCurve easeInOut();
    // Quick start, slow end: cubic Bézier (0, 0) (0.58, 1).
    static QEasingCurve easeOut();

    // A damped spring pulled from 0 to 1, as the design's springs are given:
    // the time of one undamped swing (response, seconds) and how much of the
    // critical damping it has (1 comes to rest without overshoot, less
    // overshoots and swings back). QEasingCurve takes only a bare function,
    // so a spring runs in a QMSpringAnimation instead.
    struct Spring
    {
        qreal response = 0.5;
        qreal dampingFraction = 0.825;

        // Where the spring is after `seconds` (0 at the start, 1 at rest).
        qreal value(qreal seconds) const;
        // How long until it stays within a thousandth of its rest.
        int settleMilliseconds() const;
    };
    static Spring spring(qreal response, qreal dampingFraction) { return {response, dampingFraction}; }
};

// A QVariantAnimation whose progress follows a damped spring: it runs for
// the spring's settling time and may pass its end value and swing back.
// Numbers (double) and sizes and points in qreal animate.
class QMSpringAnimation : public QVariantAnimation
{
    Q_OBJECT
public:
    explicit QMSpringAnimation(QMEasing::Spring spring, QObject *parent = nullptr);

    QMEasing::Spring spring() const { return m_spring; }

protected:
    QVariant interpolated(const QVariant &from, const QVariant &to, qreal progress) const override;

private:
    QMEasing::Spring m_spring;
};

} // namespace qm
