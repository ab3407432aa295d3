/*
 * Tests LocalizationManager: choosing a language from a stored setting or the system locale,
 * reading JSON translation tables from a folder, looking up dotted keys in the chosen table, then
 * English, then showing the key, and filling {{name}} placeholders. Tables gives each test a
 * temporary i18n folder holding small English and Turkish tables built for edge cases. A second
 * group reads the tables shipped in the resource bundle, compares their keys and placeholders, and
 * checks them against the literal keys found by scanning the application's sources with regular
 * expressions.
 */
#include "Services/LocalizationManager.h"
#include "Platform/ResourceBundle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Built for edge cases: time.number is a number rather than text, "dotted.name" is a member whose
// name holds a dot, and params.brace wraps a placeholder in a third pair of braces.
const char *kEnglish = R"({
  "common": {"ok": "OK", "onlyEnglish": "Only in English"},
  "blockScreen": {"appBlocked": "{{appName}} is blocked"},
  "time": {"mAgo": "{{count}}m ago", "twice": "{{count}} of {{count}}", "number": 5},
  "a": {"b": "English a.b"},
  "dotted.name": "unreachable",
  "params": {"two": "{{first}} then {{second}}", "brace": "{{{count}}}"}
})";

// Lacks common.onlyEnglish so lookups must fall back, and holds text for time.number where English
// holds a number.
const char *kTurkish = R"({
  "common": {"ok": "Tamam"},
  "blockScreen": {"appBlocked": "{{appName}} engellendi"},
  "time": {"number": "not a number here"}
})";

// A folder of translation files for one test.
class Tables
{
public:
    Tables()
    {
        write(QStringLiteral("en.json"), kEnglish);
        write(QStringLiteral("tr.json"), kTurkish);
    }
    void write(const QString &name, const QByteArray &content)
    {
        QFile f(folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    void remove(const QString &name) { QFile::remove(folder() + QLatin1Char('/') + name); }
    QString folder() const { return m_dir.path() + QStringLiteral("/i18n"); }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    // Declared after m_dir, so the temporary folder exists when this creates i18n, and it runs
    // before the constructor body writes the files.
    bool m_made = QDir().mkpath(m_dir.path() + QStringLiteral("/i18n"));
};

// German has no table in these tests, so a German system falls back to English.
const QLocale kTurkishSystem(QLocale::Turkish, QLocale::Turkey);
const QLocale kGermanSystem(QLocale::German, QLocale::Germany);

} // namespace

TEST(LocalizationManager, ChoosesTheLanguageOnce)
{
    Tables tables;
    // A file outside the folder that a crafted setting could point at.
    QFile outside(tables.root() + QStringLiteral("/secret.json"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(R"({"common": {"ok": "leaked"}})");
    outside.close();

    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        QLocale system;
        QString locale;
        QString ok; // what common.ok shows
    };
    // locale() echoes the stored value as given, even when no file matches it (de, TR, paths); the
    // texts then come from English. If either path case loaded secret.json, common.ok would read
    // "leaked".
    const Case cases[] = {
        {"turkish system", std::nullopt, kTurkishSystem, "tr", "Tamam"},
        {"turkish in another region", std::nullopt, QLocale(QLocale::Turkish, QLocale::Cyprus), "tr", "Tamam"},
        {"other system language", std::nullopt, kGermanSystem, "en", "OK"},
        {"no system language", std::nullopt, QLocale::c(), "en", "OK"},
        {"stored wins over system", QStringLiteral("en"), kTurkishSystem, "en", "OK"},
        {"stored turkish", QStringLiteral("tr"), kGermanSystem, "tr", "Tamam"},
        {"stored without a file", QStringLiteral("de"), kTurkishSystem, "de", "OK"},
        {"stored in another case", QStringLiteral("TR"), kGermanSystem, "TR", "OK"},
        {"stored path", QStringLiteral("../secret"), kGermanSystem, "../secret", "OK"},
        {"stored absolute path", tables.root() + QStringLiteral("/secret"), kGermanSystem,
         tables.root() + QStringLiteral("/secret"), "OK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LocalizationManager l(tables.folder(), c.stored, c.system);
        EXPECT_EQ(l.locale(), c.locale);
        EXPECT_EQ(l.t(QStringLiteral("common.ok")), c.ok);
        // The fallback is the English table whichever language is chosen.
        EXPECT_EQ(l.fallback().value(QStringLiteral("common.ok")), QStringLiteral("OK"));
        if (c.ok == QLatin1String("OK")) {
            // When no chosen table loaded, the chosen table is the English one.
            EXPECT_EQ(l.translations(), l.fallback());
        }
    }
}

TEST(LocalizationManager, UnusableTablesFallBack)
{
    struct Case
    {
        const char *name;
        QByteArray turkish;
    };
    // Each is a file that exists but does not give a JSON object, so it is treated like a missing
    // table.
    const Case cases[] = {
        {"top level is an array", R"(["common", "ok"])"},
        {"not JSON", "{ common: "},
        {"top level is text", R"("Tamam")"},
        {"empty file", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tables tables;
        tables.write(QStringLiteral("tr.json"), c.turkish);
        const LocalizationManager l(tables.folder(), QStringLiteral("tr"), kGermanSystem);
        EXPECT_EQ(l.locale(), QStringLiteral("tr"));
        EXPECT_EQ(l.translations(), l.fallback());
        EXPECT_EQ(l.t(QStringLiteral("common.ok")), QStringLiteral("OK"));
    }

    // Without an English table, keys resolve in the chosen table or show as keys.
    Tables tables;
    tables.remove(QStringLiteral("en.json"));
    const LocalizationManager turkish(tables.folder(), std::nullopt, kTurkishSystem);
    // With en.json gone, the fallback is empty rather than the chosen table.
    EXPECT_TRUE(turkish.fallback().isEmpty());
    EXPECT_EQ(turkish.t(QStringLiteral("common.ok")), QStringLiteral("Tamam"));
    // a.b exists only in English, so with no English table the key itself is shown.
    EXPECT_EQ(turkish.t(QStringLiteral("a.b")), QStringLiteral("a.b"));
    const LocalizationManager english(tables.folder(), std::nullopt, kGermanSystem);
    // A German system picks English, which is missing, so even common.ok shows as its key.
    EXPECT_EQ(english.t(QStringLiteral("common.ok")), QStringLiteral("common.ok"));

    // A missing folder gives empty tables and keys for texts.
    const LocalizationManager none(tables.root() + QStringLiteral("/nowhere"), std::nullopt, kTurkishSystem);
    EXPECT_EQ(none.t(QStringLiteral("common.ok")), QStringLiteral("common.ok"));
}

TEST(LocalizationManager, LooksKeysUpInTheChosenTableThenEnglishThenShowsTheKey)
{
    Tables tables;
    const LocalizationManager l(tables.folder(), std::nullopt, kTurkishSystem);
    struct Case
    {
        QString key;
        QString text;
    };
    // Judging by "a..b" and ".a.b.", empty segments between dots are skipped, so a member whose
    // own name holds a dot can never be reached.
    const Case cases[] = {
        {"common.ok", "Tamam"},                    // chosen language
        {"common.onlyEnglish", "Only in English"}, // English fallback
        {"common.nowhere", "common.nowhere"},      // neither: the key
        {"time", "time"},                          // a namespace is no text
        {"time.number", "not a number here"},      // text in Turkish, number in English
        {"a", "a"},
        {"", ""},                       // empty key: empty text
        {"...", "..."},                 // only dots: the key
        {"a..b", "English a.b"},        // doubled dot
        {".a.b.", "English a.b"},       // dots at the ends
        {"a.b.c", "a.b.c"},             // past a text leaf
        {"dotted.name", "dotted.name"}, // member names never hold dots
    };
    for (const Case &c : cases)
        EXPECT_EQ(l.t(c.key), c.text) << c.key.toStdString();

    const LocalizationManager english(tables.folder(), std::nullopt, kGermanSystem);
    // English holds a number for time.number, and a number is not text, so the key is shown.
    EXPECT_EQ(english.t(QStringLiteral("time.number")), QStringLiteral("time.number"));
}

TEST(LocalizationManager, FillsPlaceholdersInOnePass)
{
    Tables tables;
    const LocalizationManager l(tables.folder(), std::nullopt, kGermanSystem);
    using P = LocalizationManager::Params;
    struct Case
    {
        const char *name;
        QString key;
        P params;
        QString text;
    };
    // In the placeholder case, applying first then second in turn would turn the inserted
    // "{{second}}" into "B"; one pass over the template leaves inserted values untouched. When a
    // key is missing, the key shown as text still has its placeholders filled.
    const Case cases[] = {
        {"one parameter", "blockScreen.appBlocked", P{{"appName", "Steam"}}, "Steam is blocked"},
        {"twice", "time.twice", P{{"count", "7"}}, "7 of 7"},
        {"no parameters", "time.twice", P{}, "{{count}} of {{count}}"},
        {"unused parameter", "time.mAgo", P{{"count", "3"}, {"other", "x"}}, "3m ago"},
        {"missing parameter", "params.two", P{{"first", "A"}}, "A then {{second}}"},
        // A value that looks like a placeholder stays as it is, whatever the
        // order the parameters are applied in.
        {"value looks like a placeholder", "params.two", P{{"first", "{{second}}"}, {"second", "B"}},
         "{{second}} then B"},
        {"value names itself", "blockScreen.appBlocked", P{{"appName", "{{appName}}"}}, "{{appName}} is blocked"},
        {"braces around a placeholder", "params.brace", P{{"count", "2"}}, "{2}"},
        {"placeholders in the key shown as text", "missing.{{count}}", P{{"count", "1"}}, "missing.1"},
        {"case-sensitive names", "time.mAgo", P{{"Count", "3"}}, "{{count}}m ago"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(l.t(c.key, c.params), c.text);
    }
}

TEST(LocalizationManager, SharedInstanceReadsTheBundle)
{
    // L is checked to reach the same object that shared() returns.
    EXPECT_EQ(&LocalizationManager::shared(), L.operator->());
    // errors.generic must resolve in the bundled tables, not only in test folders.
    EXPECT_NE(L.t("errors.generic"), QStringLiteral("errors.generic"));
    EXPECT_FALSE(L->fallback().isEmpty());
}

namespace {

// Uses EXPECT and returns an empty table on failure, because ASSERT macros only work in functions
// returning void.
LocalizationManager::Table shippedTable(const char *code)
{
    const QString file = ResourceBundle::module().resourcePath(QStringLiteral("i18n/%1.json").arg(QLatin1String(code)));
    const auto table = LocalizationManager::loadTable(file);
    EXPECT_TRUE(table.has_value()) << file.toStdString();
    return table.value_or(LocalizationManager::Table{});
}

// The literal keys looked up in one source text.
QSet<QString> keysIn(QString source)
{
    // Each pattern captures a string literal given straight to L.t, L->t or trKey. The literal may
    // not hold a quote or backslash, and in the first two patterns it must be followed by "," or
    // ")". So L.t(QStringLiteral("groups.roles.") + role) is not matched: "+" follows the literal.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QString::fromUtf8(R"re(\bL(?:\.|->)t\(\s*"([^"\\]*)"\s*[,)])re")),
        QRegularExpression(QString::fromUtf8(R"re(\bL(?:\.|->)t\(\s*QStringLiteral\(\s*"([^"\\]*)"\s*\)\s*[,)])re")),
        QRegularExpression(QString::fromUtf8(R"re(\btrKey\(\s*"([^"\\]*)"\s*\))re")),
    };
    // Comments may show how a lookup is written; only code counts.
    static const QRegularExpression comments(QString::fromUtf8(R"re(/\*.*?\*/|(^|\s)//[^\n]*)re"),
                                             QRegularExpression::DotMatchesEverythingOption
                                                 | QRegularExpression::MultilineOption);
    source.replace(comments, QStringLiteral(" "));
    QSet<QString> keys;
    for (const QRegularExpression &pattern : patterns) {
        for (const auto &match : pattern.globalMatch(source))
            keys.insert(match.captured(1));
    }
    return keys;
}

// Every literal key the application's sources look up.
QSet<QString> keysUsedInSources()
{
    QSet<QString> keys;
    // QM_SOURCE_DIR is supplied by the build; files under src are walked recursively, and a file
    // that cannot be opened is skipped without failing.
    QDirIterator it(QStringLiteral(QM_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            keys.unite(keysIn(QString::fromUtf8(f.readAll())));
    }
    return keys;
}

QStringList sortedKeys(const LocalizationManager::Table &table)
{
    // Sorted so two tables compare by their key sets, whatever order keys() returns them in.
    QStringList keys = table.keys();
    keys.sort();
    return keys;
}

} // namespace

TEST(ShippedTranslations, KeyScanFindsLiteralLookups)
{
    const QString source = QStringLiteral(R"src(
        label->setText(L.t("a.one"));
        label->setText(L.t( "a.two" , {{"count", n}}));
        label->setText(L->t(QStringLiteral("a.three")));
        const char *keys[] = {trKey("a.four")};
        label->setText(L.t(QStringLiteral("groups.roles.") + role)); // built at run time
        label->setText(L.t(key));
        // L.t("in.a.comment")
        /* L.t("in.a.block") */
        const QString url = "https://example.com"; label->setText(L.t("a.five"));
    )src");
    // a.five is found after the URL, the two commented lookups and the keys built at run time are
    // not, and trKey counts as a lookup.
    const QSet<QString> expected{"a.one", "a.two", "a.three", "a.four", "a.five"};
    EXPECT_EQ(keysIn(source), expected);
}

TEST(ShippedTranslations, CoverEveryKeyTheSourcesUse)
{
    const LocalizationManager::Table english = shippedTable("en");
    const LocalizationManager::Table turkish = shippedTable("tr");
    ASSERT_FALSE(english.isEmpty());
    const QSet<QString> used = keysUsedInSources();
    for (const QString &key : used) {
        // Both languages must resolve every key; a key found only in English would show English
        // text on a Turkish screen.
        EXPECT_TRUE(LocalizationManager::resolve(english, key)) << "en.json lacks " << key.toStdString();
        EXPECT_TRUE(LocalizationManager::resolve(turkish, key)) << "tr.json lacks " << key.toStdString();
    }
}

TEST(ShippedTranslations, BothLanguagesHaveTheSameKeysAndPlaceholders)
{
    const LocalizationManager::Table english = shippedTable("en");
    const LocalizationManager::Table turkish = shippedTable("tr");
    EXPECT_EQ(sortedKeys(english), sortedKeys(turkish));
    // Placeholders are collected and sorted, so their order may differ between languages but their
    // names and counts, repeats included, must match.
    static const QRegularExpression placeholder(QString::fromUtf8(R"re(\{\{[^}]*\}\})re"));
    const auto placeholders = [](const QString &text) {
        QStringList found;
        for (const auto &m : placeholder.globalMatch(text))
            found << m.captured(0);
        found.sort();
        return found;
    };
    for (auto it = english.begin(); it != english.end(); ++it) {
        // An English text made only of whitespace counts as missing.
        EXPECT_FALSE(it.value().trimmed().isEmpty()) << it.key().toStdString();
        if (turkish.contains(it.key())) {
            EXPECT_EQ(placeholders(it.value()), placeholders(turkish.value(it.key()))) << it.key().toStdString();
        }
    }
}

// Texts the records' own vocabularies name for the screens that show them,
// before any screen looks them up in code.
TEST(ShippedTranslations, HoldTheTextsTheRecordsName)
{
    const LocalizationManager::Table english = shippedTable("en");
    const LocalizationManager::Table turkish = shippedTable("tr");
    // These keys are named by record data rather than by literal lookups, so the source scan
    // cannot find them and they are checked here by name.
    for (const char *key : {"errors.generic",             // a sign-in approval without its tokens or user
                            "errors.permissionDenied"}) { // a sign-in answered "denied"
        EXPECT_TRUE(LocalizationManager::resolve(english, QString::fromLatin1(key))) << key;
        EXPECT_TRUE(LocalizationManager::resolve(turkish, QString::fromLatin1(key))) << key;
    }
}
