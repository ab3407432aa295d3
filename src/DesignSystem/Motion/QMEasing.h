#pragma once

#include <QEasingCurve>

namespace qm {

// The timing curves of the design system's animations.
class QMEasing
{
public:
    // Slow start and end: cubic Bézier (0.42, 0) (0.58, 1).
    static QEasingCurve easeInOut();
    // Quick start, slow end: cubic Bézier (0, 0) (0.58, 1).
    static QEasingCurve easeOut();
};

} // namespace qm
