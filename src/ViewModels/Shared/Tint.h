#pragma once

namespace qm {

// The palette role a screen gives a symbol, number, dot or line. Screens say
// which role a thing plays; the views turn the role into the theme's colour
// in one place, so two screens that mean the same role can never drift to
// two shades of it.
enum class Tint {
    accent,
    success,
    warning,
    danger,
    streakFire,
    // The milestone gold of the streak tab.
    gold,
    // The alerts' orange, apart from the category colours.
    orange,
    white,
    // The secondary and muted text colours, for a thing that is quiet.
    secondary,
    muted,
    // The block-rule categories' own colours.
    gambling,
    socialMedia,
    adult,
    gaming,
    news,
    streaming,
    shopping,
};

} // namespace qm
