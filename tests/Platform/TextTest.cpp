#include "Platform/Text.h"

#include <gtest/gtest.h>

using namespace qm;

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
