/*
 * Table-driven checks of three text helpers: taking the first user-perceived character upper-cased
 * under a locale, trimming blanks at both ends without touching line breaks, and capitalizing each
 * word while lower-casing the rest of it. Each row names its case, and SCOPED_TRACE attaches that
 * name to any failing expectation, so a failure points at the row.
 */
#include "Platform/Text.h"

#include <gtest/gtest.h>

using namespace qm;

// The expected initial can be longer than one code unit. A combining accent stays with its base
// letter, a character outside the basic plane takes a surrogate pair, two regional indicators form
// one flag, and sharp s upper-cases to two letters. The locale changes the result only in the
// Turkish rows, where i and dotless i have capitals other than those of the C locale.
TEST(FirstGraphemeUpperCased, TakesOneWholeCharacter)
{
    const struct
    {
        const char *name;
        QString text;
        QLocale locale;
        QString initial;
    } cases[] = {
        {"lower-case letter", QStringLiteral("ada"), QLocale::c(), QStringLiteral("A")},
        {"empty", QString(), QLocale::c(), QString()},
        {"composed accent", QString::fromUtf8("\u00e9mile"), QLocale::c(), QString::fromUtf8("\u00c9")},
        {"letter and combining accent stay together", QString::fromUtf8("e\u0301mile"), QLocale::c(),
         QString::fromUtf8("E\u0301")},
        {"sharp s has a two-letter capital", QString::fromUtf8("\u00dfen"), QLocale::c(), QStringLiteral("SS")},
        {"emoji outside the basic plane", QString::fromUtf8("\U0001F600 smile"), QLocale::c(),
         QString::fromUtf8("\U0001F600")},
        {"flag of two regional indicators", QString::fromUtf8("\U0001F1F9\U0001F1F7 team"), QLocale::c(),
         QString::fromUtf8("\U0001F1F9\U0001F1F7")},
        {"digit", QStringLiteral("42 club"), QLocale::c(), QStringLiteral("4")},
        {"dotted i in Turkish", QStringLiteral("ilker"), QLocale(QLocale::Turkish), QString::fromUtf8("\u0130")},
        {"dotless i in Turkish", QString::fromUtf8("\u0131\u015f\u0131k"), QLocale(QLocale::Turkish),
         QStringLiteral("I")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstGraphemeUpperCased(c.text, c.locale), c.initial);
    }
}

// Blanks include tabs and Unicode spaces such as no-break, ideographic and thin space. Line feed
// and carriage return count as content, so spaces around a lone line break are trimmed away and
// the break itself stays.
TEST(TrimBlanks, TakesBlanksAndTabsButNeverLineBreaks)
{
    const struct
    {
        const char *name;
        QString text;
        QString trimmed;
    } cases[] = {
        {"spaces both ends", QStringLiteral("  ab12 "), QStringLiteral("ab12")},
        {"tab", QStringLiteral("\tab12\t"), QStringLiteral("ab12")},
        {"no-break space", QString::fromUtf8("\u00a0ab12\u00a0"), QStringLiteral("ab12")},
        {"ideographic and thin spaces", QString::fromUtf8("\u3000\u2009ab12"), QStringLiteral("ab12")},
        {"inner blanks stay", QStringLiteral(" a b "), QStringLiteral("a b")},
        {"line break stays", QStringLiteral(" \n "), QStringLiteral("\n")},
        {"carriage return stays", QStringLiteral("ab\r"), QStringLiteral("ab\r")},
        {"blanks only", QString::fromUtf8(" \t\u00a0"), QString()},
        {"empty", QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trimBlanks(c.text), c.trimmed);
    }
}

// A run of two spaces is kept as it is rather than collapsed, and every letter after a word's
// first is lower-cased, as the mixed-case row shows.
TEST(CapitalizeWords, UpperCasesEachWordsFirstLetter)
{
    const struct
    {
        const char *name;
        QString text;
        QString words;
    } cases[] = {
        {"two words", QStringLiteral("late shift"), QStringLiteral("Late Shift")},
        {"rest lower-cased", QStringLiteral("wEEK END"), QStringLiteral("Week End")},
        {"double space", QStringLiteral("a  b"), QStringLiteral("A  B")},
        {"empty", QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(capitalizeWords(c.text), c.words);
    }
}
