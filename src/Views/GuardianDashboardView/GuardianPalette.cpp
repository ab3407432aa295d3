/*
 * Maps each tint the guardian card content names to its design-system colour.
 */
#include "Views/GuardianDashboardView/GuardianPalette.h"

#include "DesignSystem/Colors/Color.h"

namespace qm {

QColor guardianTint(GuardianUserCardContent::Tint tint)
{
    using Tint = GuardianUserCardContent::Tint;
    switch (tint) {
    case Tint::accent:
        return Color::qmAccent();
    case Tint::streakFire:
        return Color::qmStreakFire();
    case Tint::warning:
        return Color::qmWarning();
    case Tint::success:
        return Color::qmSuccess();
    case Tint::danger:
        return Color::qmDanger();
    }
    // Reached only for a value outside the five named cases, such as one cast from an integer; it
    // falls back to the accent colour.
    return Color::qmAccent();
}

} // namespace qm
