/*
 * Pins how Color::hex reads text and that the named palette colours keep their values and shared
 * roles. The cases require surrounding whitespace and a leading '#' to be ignored, six characters
 * to read as RGB and eight as ARGB, and other lengths to give opaque black. Reading stops at the
 * first non-hex character, so "12345Z" gives 01 23 45.
 */
#include "DesignSystem/Colors/Color.h"

#include <QString>

#include <gtest/gtest.h>

using namespace qm;

TEST(Color, ReadsHexadecimalText)
{
    struct Case
    {
        QString text;
        QColor color;
    };
    const QColor indigo(0x81, 0x8C, 0xF8);
    // The "0x818CF8" case keeps its prefix, so eight characters are read as ARGB with alpha 0 and
    // colour 81 8C F8.
    const Case cases[] = {
        {"818CF8", indigo},
        {"#818CF8", indigo},
        {"818CF8\n", indigo},
        {"  #818cf8  ", indigo},
        {"80FFFFFF", QColor(255, 255, 255, 128)},  // ARGB, alpha first
        {"FFF", QColor(0, 0, 0)},                  // three digits: black
        {"GGGGGG", QColor(0, 0, 0)},               // not hexadecimal
        {"12345Z", QColor(0x01, 0x23, 0x45)},      // digits stop early, still RGB
        {"0x818CF8", QColor(0x81, 0x8C, 0xF8, 0)}, // eight characters: ARGB
        {"", QColor(0, 0, 0)},
        {"##", QColor(0, 0, 0)},
        {"81 8CF8", QColor(0, 0, 0)}, // inner space stays: seven characters
        {"8 8CF8", QColor(0, 0, 8)},  // six characters, digits stop at the space
    };
    for (const Case &c : cases)
        EXPECT_EQ(Color::hex(c.text), c.color) << c.text.toStdString();
}

TEST(Color, NamedColoursHoldTheirRoles)
{
    EXPECT_EQ(Color::qmBgPrimary(), QColor(0x09, 0x09, 0x0B));
    EXPECT_EQ(Color::qmBorder(), Color::qmBgElevated());
    EXPECT_EQ(Color::qmAccent(), Color::qmSocialMedia());
    EXPECT_EQ(Color::qmGradientEnd(), QColor(0x63, 0x66, 0xF1));
    EXPECT_EQ(Color::qmShopping(), QColor(0xA7, 0x8B, 0xFA));
    struct Glass
    {
        QColor color;
        float opacity;
    };
    for (const Glass &g :
         {Glass{Color::qmGlass(), 0.06f}, Glass{Color::qmGlassBorder(), 0.08f}, Glass{Color::qmGlassHeavy(), 0.12f}}) {
        // Masking with 0xFFFFFF drops alpha, leaving only the check that the colour is white. The
        // tolerance on alphaF absorbs rounding of the stored alpha.
        EXPECT_EQ(g.color.rgb() & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_NEAR(g.color.alphaF(), g.opacity, 0.002);
    }
}
