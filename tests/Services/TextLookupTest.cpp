#include "Services/TextLookup.h"

#include "Services/LocalizationManager.h"

#include <gtest/gtest.h>

using namespace qm;

// One lookup type takes both kinds of function a screen or a test writes.
TEST(TextLookup, TakesKeyOnlyAndParameterFunctions)
{
    const TextLookup keyOnly = [](const QString &key) { return key + QStringLiteral("!"); };
    EXPECT_EQ(keyOnly(QStringLiteral("a.b")), QStringLiteral("a.b!"));
    EXPECT_EQ(keyOnly(QStringLiteral("a.b"), {{QStringLiteral("n"), QStringLiteral("3")}}), QStringLiteral("a.b!"));

    const TextLookup withParams = [](const QString &key, const TextLookup::Params &params) {
        return key + QLatin1Char(':') + params.value(QStringLiteral("n"));
    };
    EXPECT_EQ(withParams(QStringLiteral("a.b"), {{QStringLiteral("n"), QStringLiteral("3")}}), QStringLiteral("a.b:3"));
    EXPECT_EQ(withParams(QStringLiteral("a.b")), QStringLiteral("a.b:"));

    EXPECT_EQ(TextLookup::keys()(QStringLiteral("common.ok")), QStringLiteral("common.ok"));
}

TEST(TextLookup, TheDefaultIsTheApplicationsTexts)
{
    const TextLookup text;
    const TextLookup::Params params{{QStringLiteral("count"), QStringLiteral("2")}};
    EXPECT_EQ(text(QStringLiteral("common.ok")), L.t(QStringLiteral("common.ok")));
    EXPECT_EQ(TextLookup::translated()(QStringLiteral("no.such.key"), params),
              L.t(QStringLiteral("no.such.key"), params));
}
