#include "Views/Kit/TintColor.h"

#include <QColor>
#include <QSet>

#include <gtest/gtest.h>

using namespace qm;

// Each palette role against the colour the screens drew it in before they
// shared one mapping: a role that slides to a neighbour's colour (the alerts'
// orange to the warning amber, the streak's gold to its fire) fails here.
TEST(TintColor, EachRoleKeepsTheScreensColour)
{
    const struct
    {
        Tint tint;
        const char *argb;
    } cases[] = {
        {Tint::accent, "#ff818cf8"},    {Tint::success, "#ff34d399"},    {Tint::warning, "#fffbbf24"},
        {Tint::danger, "#fff87171"},    {Tint::streakFire, "#fff59e0b"}, {Tint::gold, "#ffffd700"},
        {Tint::orange, "#fffb923c"},    {Tint::white, "#ffffffff"},      {Tint::secondary, "#ffa1a1aa"},
        {Tint::muted, "#ff52525b"},     {Tint::gambling, "#fff87171"},   {Tint::socialMedia, "#ff818cf8"},
        {Tint::adult, "#fffb923c"},     {Tint::gaming, "#ff34d399"},     {Tint::news, "#fffbbf24"},
        {Tint::streaming, "#fff472b6"}, {Tint::shopping, "#ffa78bfa"},
    };
    QSet<int> seen;
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tint));
        EXPECT_EQ(tintColor(c.tint).name(QColor::HexArgb).toStdString(), c.argb);
        seen.insert(static_cast<int>(c.tint));
    }
    // Every role is in the table: the last one closes the list.
    EXPECT_EQ(seen.size(), static_cast<int>(Tint::shopping) + 1);
}
