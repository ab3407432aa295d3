/*
 * Tests SettingsTab, the fixed table of twelve sidebar tabs with their tags, label keys and
 * symbols. It also tests SidebarContent, which builds the sidebar's sections, selected row,
 * keyboard entry row, user card and header icon. Languages come from the shipped i18n tables
 * through LocalizationManager. The header tests build throwaway resource folders with
 * FolderFixture and locate them with ResourceBundle::find.
 */
#include "ViewModels/SettingsWindow/SidebarContent.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"

#include "support/FolderFixture.h"
#include "support/LoadedImagePlugins.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Loads one shipped language table by its code, using the C locale.
LocalizationManager shippedLanguage(const char *code)
{
    return LocalizationManager(ResourceBundle::module().resourcePath(QStringLiteral("i18n")), QString::fromLatin1(code),
                               QLocale::c());
}

// The id and the default address are fixed, so the cases differ only in the display name.
QMUser user(std::optional<QString> displayName, const QString &email = QStringLiteral("zoe@example.com"))
{
    QMUser u;
    u.id = QStringLiteral("u1");
    u.email = email;
    u.displayName = std::move(displayName);
    return u;
}

QStringList headings(const SidebarContent &content)
{
    QStringList out;
    for (const auto &section : content.sections)
        out << section.heading;
    return out;
}

// Collects the tags of selected rows across all sections, in order; the tests expect at most one.
QList<int> selectedTags(const SidebarContent &content)
{
    QList<int> out;
    for (const auto &section : content.sections) {
        for (const auto &row : section.rows) {
            if (row.selected)
                out << row.tag;
        }
    }
    return out;
}

// Collects the tags of tab-stop rows across all sections, in order; the tests expect exactly one.
QList<int> tabStopTags(const SidebarContent &content)
{
    QList<int> out;
    for (const auto &section : content.sections) {
        for (const auto &row : section.rows) {
            if (row.tabStop)
                out << row.tag;
        }
    }
    return out;
}

} // namespace

TEST(SettingsTab, TwelveTagsInSidebarOrder)
{
    QList<int> tags;
    for (const SettingsTab &tab : SettingsTab::all())
        tags << int(tab.tag);
    // The tags run without gaps from 0 to 11 in sidebar order, and withTag returns nullptr for any
    // tag outside that range.
    EXPECT_EQ(tags, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    for (int tag : {12, -1, 100})
        EXPECT_EQ(SettingsTab::withTag(tag), nullptr) << tag;
    ASSERT_NE(SettingsTab::withTag(6), nullptr);
    EXPECT_STREQ(SettingsTab::withTag(6)->labelKey, "tasks.title");
}

// Each named tag is the row that shows its tab: the popover, the shortcuts and
// the notifications open tabs by these names.
TEST(SettingsTab, EachNamedTagIsItsTabsRow)
{
    const struct
    {
        SettingsTab::Tag tag;
        int value;
        const char *labelKey;
    } cases[] = {
        {SettingsTab::Tag::Dashboard, 0, "nav.dashboard"},
        {SettingsTab::Tag::Streak, 1, "streak.title"},
        {SettingsTab::Tag::ScreenTime, 2, "screenTimeAnalytics.title"},
        {SettingsTab::Tag::Protection, 3, "desktop.protection.title"},
        {SettingsTab::Tag::Schedule, 4, "schedule.title"},
        {SettingsTab::Tag::Guardian, 5, "desktop.guardian.title"},
        {SettingsTab::Tag::Tasks, 6, "tasks.title"},
        {SettingsTab::Tag::Groups, 7, "groups.title"},
        {SettingsTab::Tag::Devices, 8, "devices.title"},
        {SettingsTab::Tag::Notifications, 9, "settings.notifications"},
        {SettingsTab::Tag::Account, 10, "account.title"},
        {SettingsTab::Tag::About, 11, "account.about"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.labelKey);
        EXPECT_EQ(int(c.tag), c.value);
        ASSERT_NE(SettingsTab::withTag(c.value), nullptr);
        EXPECT_EQ(SettingsTab::withTag(c.value)->tag, c.tag);
        EXPECT_EQ(SettingsTab::tagOf(c.value), c.tag);
        EXPECT_STREQ(SettingsTab::withTag(c.value)->labelKey, c.labelKey);
    }
}

TEST(SettingsTab, EverySymbolIsInTheIconMap)
{
    // The symbol names are the keys of the "symbols" object in the bundle's icon map. Each tab's
    // symbol and the fallback symbol must appear there.
    QFile file(ResourceBundle::module().resourcePath(QStringLiteral("icons/symbols.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject symbols
        = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("symbols")).toObject();
    for (const SettingsTab &tab : SettingsTab::all())
        EXPECT_TRUE(symbols.contains(QLatin1String(tab.symbol))) << tab.symbol;
    EXPECT_TRUE(symbols.contains(QLatin1String(SidebarContent::kFallbackSymbol)));
}

TEST(SidebarContent, SectionsHeadingsAndLabels)
{
    const LocalizationManager english = shippedLanguage("en");
    const LocalizationManager turkish = shippedLanguage("tr");
    const struct
    {
        const char *name;
        TextLookup t;
        // The locale the headings are upper-cased in; row labels keep the table's own casing.
        QLocale casing;
        QStringList headings;
        QStringList firstLabels; // the first row of each section
    } cases[] = {
        {"English",
         [&](const QString &k) { return english.t(k); },
         QLocale(QLocale::English),
         {QString(), "PROTECTION", "CONNECTIONS", "SETTINGS"},
         {"Dashboard", "Protection", "Guardian", "Devices"}},
        {"Turkish capitals",
         [&](const QString &k) { return turkish.t(k); },
         QLocale(QLocale::Turkish),
         {QString(), "KORUMA", QString::fromUtf8("BAĞLANTILAR"), "AYARLAR"},
         {"Panel", "Koruma", "Koruyucu", "Cihazlar"}},
        {"keys missing from both tables show as keys",
         [](const QString &k) { return k; },
         QLocale::c(),
         {QString(), "DESKTOP.PROTECTION.TITLE", "CONNECTIONS.TITLE", "SETTINGS.TITLE"},
         {"nav.dashboard", "desktop.protection.title", "desktop.guardian.title", "devices.title"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first section never has a heading. With the identity lookup, headings are the
        // upper-cased keys while row labels stay as plain keys.
        const SidebarContent content = SidebarContent::make(0, std::nullopt, c.t, c.casing);
        EXPECT_EQ(headings(content), c.headings);
        QList<int> sizes;
        QStringList firstLabels;
        for (const auto &section : content.sections) {
            sizes << section.rows.size();
            firstLabels << section.rows.first().label;
        }
        // The twelve rows split into sections of three, two, three and four in every language.
        EXPECT_EQ(sizes, (QList<int>{3, 2, 3, 4}));
        EXPECT_EQ(firstLabels, c.firstLabels);
    }
}

// One row at most is selected, and exactly one is where Tab enters the
// sidebar: the selected row, or the first while none is (a keyboard user
// must reach the rows whatever tag the window was asked for).
TEST(SidebarContent, AtMostOneRowSelected)
{
    const struct
    {
        int selectedTab;
        QList<int> highlighted;
        QList<int> tabStops;
    } cases[] = {{0, {0}, {0}}, {6, {6}, {6}}, {11, {11}, {11}}, {12, {}, {0}}, {-1, {}, {0}}};
    // For a tag with no row, such as 12 or -1, nothing is highlighted and the first row takes the
    // tab stop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selectedTab);
        const auto content = SidebarContent::make(
            c.selectedTab, std::nullopt, [](const QString &k) { return k; }, QLocale::c());
        EXPECT_EQ(selectedTags(content), c.highlighted);
        EXPECT_EQ(tabStopTags(content), c.tabStops);
    }
}

TEST(SidebarContent, UserCard)
{
    const QString longName = QStringLiteral("Bartholomew Fitzgerald-Worthington of Lower Wallop");
    const struct
    {
        const char *name;
        std::optional<QMUser> user;
        std::optional<QString> initial; // absent: no card
        QString line;
    } cases[] = {
        {"display name", user(QStringLiteral("ada")), QStringLiteral("A"), QStringLiteral("ada")},
        {"empty display name: empty circle, address unused", user(QString()), QString(), QString()},
        {"no display name: the address", user(std::nullopt), QStringLiteral("Z"), QStringLiteral("zoe@example.com")},
        {"long name kept whole for the sidebar to cut", user(longName), QStringLiteral("B"), longName},
        {"markup stays text", user(QStringLiteral("<b>x</b>")), QStringLiteral("<"), QStringLiteral("<b>x</b>")},
        {"nobody signed in", std::nullopt, std::nullopt, QString()},
    };
    // No user means no card. An empty display name gives an empty initial and line without falling
    // back to the address. An absent display name uses the address for both. The name is kept
    // whole and unescaped, and its first character, upper-cased, is the initial.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto card = SidebarContent::cardFor(c.user, QLocale::c());
        ASSERT_EQ(card.has_value(), c.initial.has_value());
        if (!card)
            continue;
        EXPECT_EQ(card->initial, *c.initial);
        EXPECT_EQ(card->name, c.line);
    }
}

TEST(SidebarContent, HeaderIconOrTheShield)
{
    // A real 32 by 32 PNG encoded in memory, used beside a minimal SVG.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                           "<rect width='10' height='10' fill='blue'/></svg>";

    const struct
    {
        const char *name;
        QList<std::pair<const char *, QByteArray>> files;
        bool icon;
    } cases[] = {
        {"no icon in the bundle", {}, false},
        {"PNG icon", {{"appicon.png", png}}, true},
        {"SVG icon", {{"appicon.svg", svg}}, true},
        {"PNG that is no picture", {{"appicon.png", "not a picture"}}, false},
        {"broken PNG beside a good SVG", {{"appicon.png", "not a picture"}, {"appicon.svg", svg}}, true},
        {"folder in the icon's place", {{"appicon.png/inside", "x"}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FolderFixture folder;
        // Every case writes the same English table, so the cases differ only in their icon files.
        folder.write(QStringLiteral("Quillmoor_Quillmoor/Resources/i18n/en.json"), "{}");
        for (const auto &[file, bytes] : c.files)
            folder.write(QStringLiteral("Quillmoor_Quillmoor/Resources/") + QLatin1String(file), bytes);
        const auto bundle = ResourceBundle::find({folder.root()});
        ASSERT_TRUE(bundle.has_value());
        const SidebarContent::Header header = SidebarContent::headerFor(*bundle);
        // The header has either a loaded icon with an empty symbol, or a null icon with the
        // shield.checkered symbol. An unreadable PNG falls through to a readable SVG, and a folder
        // in the icon's place counts as no icon.
        EXPECT_EQ(!header.icon.isNull(), c.icon);
        EXPECT_EQ(header.symbol, c.icon ? QString() : QStringLiteral("shield.checkered"));
    }
}

// The icon is read as the format its name says: a reader left to guess loads
// every image format plugin there is (megabytes of libraries, kept for the
// program's life) to ask each whether it knows the file.
TEST(SidebarContent, HeaderIconLoadsOnlyItsOwnFormatsPlugin)
{
    // The shipped icon's bytes: writing a picture here would load the
    // plugins itself.
    QFile shipped(ResourceBundle::module().resourcePath(QStringLiteral("appicon.png")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray png = shipped.readAll();
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                           "<rect width='10' height='10' fill='blue'/></svg>";

    const struct
    {
        const char *name;
        const char *file;
        QByteArray bytes;
        QSet<QString> mayLoad;
    } cases[] = {
        {"PNG icon (read by Qt itself)", "appicon.png", png, {}},
        {"SVG icon", "appicon.svg", svg, {QStringLiteral("libqsvg")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // If every plugin is already loaded, no new load could show up and the check would pass
        // without proving anything, so the test skips instead.
        if (test::everyImagePluginLoaded())
            GTEST_SKIP() << "another test in this process already loaded the plugins";
        // Plugins loaded before the read are taken out, so only loads caused by reading this icon
        // count.
        const QSet<QString> before = test::loadedImagePlugins();
        test::FolderFixture folder;
        folder.write(QStringLiteral("Quillmoor_Quillmoor/Resources/i18n/en.json"), "{}");
        folder.write(QStringLiteral("Quillmoor_Quillmoor/Resources/") + QLatin1String(c.file), c.bytes);
        const auto bundle = ResourceBundle::find({folder.root()});
        ASSERT_TRUE(bundle.has_value());
        ASSERT_FALSE(SidebarContent::headerFor(*bundle).icon.isNull());
        // Removes the plugins this format may load: none for PNG, the SVG plugin for SVG. Anything
        // left was loaded by guessing.
        const QSet<QString> loaded = test::loadedImagePlugins() - before - c.mayLoad;
        EXPECT_TRUE(loaded.isEmpty()) << loaded.values().join(QLatin1Char(' ')).toStdString();
    }
}
