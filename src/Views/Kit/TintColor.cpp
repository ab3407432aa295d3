/*
 * Turns each Tint into a colour: most roles take the theme's named colours, gold and orange take
 * fixed hex values, and white is plain white.
 */
#include "Views/Kit/TintColor.h"

#include "DesignSystem/Colors/Color.h"

namespace qm {

QColor tintColor(Tint tint)
{
    switch (tint) {
    case Tint::accent:
        return Color::qmAccent();
    case Tint::success:
        return Color::qmSuccess();
    case Tint::warning:
        return Color::qmWarning();
    case Tint::danger:
        return Color::qmDanger();
    case Tint::streakFire:
        return Color::qmStreakFire();
    case Tint::gold:
        return Color::hex(u"FFD700");
    case Tint::orange:
        return Color::hex(u"FB923C");
    case Tint::white:
        return QColor(Qt::white);
    case Tint::secondary:
        return Color::qmTextSecondary();
    case Tint::muted:
        return Color::qmTextMuted();
    case Tint::gambling:
        return Color::qmGambling();
    case Tint::socialMedia:
        return Color::qmSocialMedia();
    case Tint::adult:
        return Color::qmAdult();
    case Tint::gaming:
        return Color::qmGaming();
    case Tint::news:
        return Color::qmNews();
    case Tint::streaming:
        return Color::qmStreaming();
    case Tint::shopping:
        return Color::qmShopping();
    }
    // Reached only by a value that no case names, such as one cast from an integer; such a value
    // falls back to the accent, so the result is always a usable colour.
    return Color::qmAccent();
}

} // namespace qm
