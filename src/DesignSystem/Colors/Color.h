#pragma once

#include <QColor>
#include <QStringView>

namespace qm {

// The dark theme's palette. Controls and screens refer to the colours by
// name; several names share a value because they serve separate roles.
class Color
{
public:
    // A colour from hexadecimal text: "818CF8" or "#818CF8" (RGB, opaque),
    // "80FFFFFF" (ARGB). Characters other than letters and digits are trimmed
    // from both ends; digits are read up to the first non-digit; the trimmed
    // length picks the layout. Any other length gives opaque black.
    static QColor hex(QStringView text);

    static const QColor &qmBgPrimary();
    static const QColor &qmBgSecondary();
    static const QColor &qmBgElevated();
    static const QColor &qmTextPrimary();
    static const QColor &qmTextSecondary();
    static const QColor &qmTextMuted();
    static const QColor &qmAccent();
    static const QColor &qmSuccess();
    static const QColor &qmDanger();
    static const QColor &qmWarning();
    static const QColor &qmBorder();
    static const QColor &qmAurora1();
    static const QColor &qmAurora2();
    static const QColor &qmAurora3();
    static const QColor &qmStreakFire();
    static const QColor &qmGlass();
    static const QColor &qmGlassBorder();
    static const QColor &qmGlassHeavy();
    static const QColor &qmGradientStart();
    static const QColor &qmGradientEnd();
    static const QColor &qmGambling();
    static const QColor &qmSocialMedia();
    static const QColor &qmAdult();
    static const QColor &qmGaming();
    static const QColor &qmNews();
    static const QColor &qmStreaming();
    static const QColor &qmShopping();

    // color with its opacity multiplied by opacity (0 to 1).
    static QColor withOpacity(const QColor &color, qreal opacity);
};

} // namespace qm
