/*
 * Checks that one lookup type accepts either a key-only function or a key-and-parameters function,
 * that the translated lookup answers like the global localization manager L, and that upper- and
 * lower-casing follow the lookup's own locale. Casing is checked against lookups built from the
 * module's shipped "i18n" resources for English and Turkish, a function given an explicit Turkish
 * locale, and the plain key lookup.
 */
#include "Services/TextLookup.h"

#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

// One lookup type takes both kinds of function a screen or a test writes.
TEST(TextLookup, TakesKeyOnlyAndParameterFunctions)
{
    // A key-only function never sees the parameters, so a call with {n: 3} still gives "a.b!".
    const TextLookup keyOnly = [](const QString &key) { return key + QStringLiteral("!"); };
    EXPECT_EQ(keyOnly(QStringLiteral("a.b")), QStringLiteral("a.b!"));
    EXPECT_EQ(keyOnly(QStringLiteral("a.b"), {{QStringLiteral("n"), QStringLiteral("3")}}), QStringLiteral("a.b!"));

    // A parameter function reads what it needs from Params; here "n" is appended after a colon.
    const TextLookup withParams = [](const QString &key, const TextLookup::Params &params) {
        return key + QLatin1Char(':') + params.value(QStringLiteral("n"));
    };
    EXPECT_EQ(withParams(QStringLiteral("a.b"), {{QStringLiteral("n"), QStringLiteral("3")}}), QStringLiteral("a.b:3"));
    // Called without parameters, the function gets an empty Params, so value("n") is an empty
    // string and the result ends at the colon: "a.b:".
    EXPECT_EQ(withParams(QStringLiteral("a.b")), QStringLiteral("a.b:"));

    // keys() returns each key unchanged as its text.
    EXPECT_EQ(TextLookup::keys()(QStringLiteral("common.ok")), QStringLiteral("common.ok"));
}

TEST(TextLookup, TranslatedIsTheApplicationsTexts)
{
    const TextLookup text = TextLookup::translated();
    const TextLookup::Params params{{QStringLiteral("count"), QStringLiteral("2")}};
    // Both calls are compared with L.t itself, so they hold for a known and an unknown key
    // whatever text L gives back.
    EXPECT_EQ(text(QStringLiteral("common.ok")), L.t(QStringLiteral("common.ok")));
    EXPECT_EQ(TextLookup::translated()(QStringLiteral("no.such.key"), params),
              L.t(QStringLiteral("no.such.key"), params));
}

// A lookup re-cases its texts as its language writes them: Turkish keeps the
// dot of "i" in upper case and has a dotless "ı" for "I".
TEST(TextLookup, ReCasesByItsLanguagesRules)
{
    // Builds a lookup from a LocalizationManager over the module's "i18n" resources for the named
    // language, passing the C locale as its third argument.
    const auto shipped = [](const char *language) {
        return TextLookup::of(LocalizationManager(ResourceBundle::module().resourcePath(QStringLiteral("i18n")),
                                                  QString::fromLatin1(language), QLocale::c()));
    };
    // Each case pairs a lookup with an input text and the upper and lower forms that lookup must
    // produce.
    const struct
    {
        const char *name;
        TextLookup lookup;
        QString text;
        QString upper;
        QString lower;
    } cases[] = {
        {"en", shipped("en"), u"Ekran süresi bütçesi"_s, u"EKRAN SÜRESI BÜTÇESI"_s, u"ekran süresi bütçesi"_s},
        {"tr", shipped("tr"), u"Ekran süresi bütçesi"_s, u"EKRAN SÜRESİ BÜTÇESİ"_s, u"ekran süresi bütçesi"_s},
        {"en, capital I", shipped("en"), u"IŞIK"_s, u"IŞIK"_s, u"işik"_s},
        {"tr, capital I", shipped("tr"), u"IŞIK"_s, u"IŞIK"_s, u"ışık"_s},
        {"tr, capital dotted I", shipped("tr"), u"İstek"_s, u"İSTEK"_s, u"istek"_s},
        {"a function given the Turkish rules", TextLookup([](const QString &key) { return key; }, QLocale(u"tr"_s)),
         u"istek"_s, u"İSTEK"_s, u"istek"_s},
        {"a function given no rules: the C locale's", TextLookup::keys(), u"istek"_s, u"ISTEK"_s, u"istek"_s},
    };
    // SCOPED_TRACE tags any failure with the case name, so a broken row can be told apart.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lookup.upper(c.text), c.upper);
        EXPECT_EQ(c.lookup.lower(c.text), c.lower);
    }
    // The application's texts follow the language the user chose.
    EXPECT_EQ(TextLookup::translated().casing(), QLocale(L->locale()));
    // The Turkish case text is the shipped translation of this key, so the casing rows use a real
    // string of that language.
    EXPECT_EQ(shipped("tr")(u"desktop.guardian.screenTimeBudget"_s), u"Ekran süresi bütçesi"_s);
}
