/*
 * Checks RuleRowContent::make, which turns a saved BlockRule into one row of the protection tab:
 * tile symbol and tint, title, subtitle, policy lines, detail sections and the empty text.
 * keyTexts returns keys and appends the name parameter, so the delete message can be checked.
 * ListStub answers the block-list lookup with a fixed number of domains and records which
 * categories were asked. The last test loads real translations and compares the title with
 * CreateRuleContent's summary.
 */
#include "ViewModels/SettingsTabs/RuleRowContent.h"

#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsTabs/CreateRuleContent.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace qm;

namespace {

using Content = RuleRowContent;

// Texts that show their key; the delete message shows its name parameter.
TextLookup keyTexts()
{
    // With no params the key comes back alone; with params, only the "name" value is appended
    // after '|', and any other params are ignored.
    return TextLookup([](const QString &key, const TextLookup::Params &params) {
        return params.isEmpty() ? key : key + u'|' + params.value(QStringLiteral("name"));
    });
}

QList<AppInfo> apps(int count)
{
    QList<AppInfo> list;
    for (int i = 0; i < count; ++i)
        list << AppInfo{.bundleId = QStringLiteral("app%1").arg(i), .name = QStringLiteral("App %1").arg(i)};
    return list;
}

QStringList domains(int count, const char *stem = "site")
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("%1%2.example").arg(QLatin1String(stem)).arg(i);
    return list;
}

// Rule r1 with siteCount custom domains. Apps are set under "macos" only when appCount is
// positive, so zero leaves customApps unset.
BlockRule rule(std::optional<QString> category, int appCount = 0, int siteCount = 0, QString policy = "permanent")
{
    BlockRule r;
    r.id = QStringLiteral("r1");
    r.category = std::move(category);
    r.unblockPolicy = std::move(policy);
    r.customDomains = domains(siteCount);
    if (appCount > 0)
        r.customApps = AppInfoMap{{QStringLiteral("macos"), apps(appCount)}};
    return r;
}

// A block list of n domains for every category, and which categories were asked.
struct ListStub
{
    int size = 0;
    mutable QStringList asked;
    // The lambda captures this, so the stub must outlive the call to make. asked is mutable so
    // that a const stub still records each category.
    Content::BlockListLookup lookup() const
    {
        return [this](const QString &category) {
            asked << category;
            return domains(size, "list");
        };
    }
};

Content make(const BlockRule &r, const ListStub &lists = {})
{
    return Content::make(r, lists.lookup(), keyTexts());
}

// Each section reads as "symbol heading" so a test can compare them all in one list.
QStringList headings(const Content &c)
{
    QStringList list;
    for (const Content::Section &s : c.sections)
        list << s.symbol + u' ' + s.heading;
    return list;
}

QStringList lineSymbols(const Content &c)
{
    QStringList list;
    for (const Content::DetailLine &l : c.detailLines)
        list << l.symbol;
    return list;
}

} // namespace

TEST(RuleRowContent, TileSymbolAndColourFollowTheCategoryAndACustomRulesContent)
{
    struct Case
    {
        const char *name;
        std::optional<QString> category;
        int apps, sites;
        const char *symbol;
        Tint tint;
    };
    // A named category keeps its own symbol and tint whatever the rule holds. "custom" shows
    // app.fill for apps only, a globe for websites only, and the shield otherwise. Unknown keys,
    // and keys with different case, fall back to the shield and accent. fillOpacity is 0.12 in
    // every case.
    const Case cases[] = {
        {"absent", std::nullopt, 0, 0, "lock.shield.fill", Tint::accent},
        {"social media", "social_media", 0, 0, "bubble.left.and.bubble.right.fill", Tint::socialMedia},
        {"gaming", "gaming", 0, 0, "gamecontroller.fill", Tint::gaming},
        {"streaming", "streaming", 0, 0, "play.tv.fill", Tint::streaming},
        {"gambling", "gambling", 0, 0, "dice.fill", Tint::gambling},
        {"shopping", "shopping", 0, 0, "bag.fill", Tint::shopping},
        {"adult", "adult", 0, 0, "eye.slash.fill", Tint::adult},
        {"news", "news", 0, 0, "newspaper.fill", Tint::news},
        {"gaming with apps keeps its own", "gaming", 2, 0, "gamecontroller.fill", Tint::gaming},
        {"custom with applications", "custom", 2, 0, "app.fill", Tint::accent},
        {"custom with websites", "custom", 0, 3, "globe", Tint::accent},
        {"custom with both", "custom", 1, 1, "lock.shield.fill", Tint::accent},
        {"custom with neither", "custom", 0, 0, "lock.shield.fill", Tint::accent},
        {"unknown key", "hobbies", 2, 0, "lock.shield.fill", Tint::accent},
        {"keys are case-sensitive", "Gaming", 0, 0, "lock.shield.fill", Tint::accent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Content content = make(rule(c.category, c.apps, c.sites));
        EXPECT_EQ(content.tile.symbol, QLatin1String(c.symbol));
        EXPECT_EQ(content.tile.tint, c.tint);
        EXPECT_EQ(content.tile.fillOpacity, 0.12);
    }
}

TEST(RuleRowContent, ApplicationsUnderAnotherPlatformAreNotCounted)
{
    // Only apps under "macos" are counted: three under "windows" give 0. The rule therefore reads
    // as empty, with no sections, the custom subtitle and the empty text.
    BlockRule r = rule("custom");
    r.customApps = AppInfoMap{{QStringLiteral("windows"), apps(3)}};
    const Content content = make(r);
    EXPECT_EQ(Content::applicationCount(r), 0);
    EXPECT_EQ(content.tile.symbol, QLatin1String("lock.shield.fill"));
    EXPECT_EQ(content.subtitle, QLatin1String("onboarding.categories.custom"));
    EXPECT_TRUE(content.sections.isEmpty());
    EXPECT_EQ(content.emptyText, QStringLiteral("desktop.protection.noRulesDesc"));
}

TEST(RuleRowContent, PolicyNameAndItsDetailLines)
{
    struct Case
    {
        const char *name;
        const char *policy;
        std::optional<qint64> cooldownHours;
        const char *value;
        std::optional<const char *> cooldown;
    };
    // Known policies map to createRule keys; any other value, flexible included, shows as it
    // stands. The first line is always lock.fill. A second clock line with hours and "h" appears
    // only for cooldown with hours set, so 0 reads "0h". Hours set on another policy are ignored.
    const Case cases[] = {
        {"permanent", "permanent", std::nullopt, "desktop.createRule.permanentBlock", std::nullopt},
        {"timed", "timed", std::nullopt, "desktop.createRule.timedBlock", std::nullopt},
        {"group approval", "group_approval", std::nullopt, "desktop.createRule.groupApproval", std::nullopt},
        {"flexible as it stands", "flexible", std::nullopt, "flexible", std::nullopt},
        {"unknown as it stands", "by_vote", std::nullopt, "by_vote", std::nullopt},
        {"cooldown 24h", "cooldown", 24, "desktop.createRule.cooldownPeriod", "24h"},
        {"cooldown 0 reads 0h", "cooldown", 0, "desktop.createRule.cooldownPeriod", "0h"},
        {"cooldown without hours", "cooldown", std::nullopt, "desktop.createRule.cooldownPeriod", std::nullopt},
        {"hours of another policy", "permanent", 12, "desktop.createRule.permanentBlock", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BlockRule r = rule("custom", 0, 0, QString::fromLatin1(c.policy));
        r.cooldownHours = c.cooldownHours;
        const Content content = make(r);
        EXPECT_EQ(content.policy, QLatin1String(c.policy));
        ASSERT_FALSE(content.detailLines.isEmpty());
        EXPECT_EQ(content.detailLines[0],
                  (Content::DetailLine{"lock.fill", "blockMode.title", QString::fromLatin1(c.value)}));
        if (c.cooldown) {
            ASSERT_EQ(content.detailLines.size(), 2);
            EXPECT_EQ(
                content.detailLines[1],
                (Content::DetailLine{"clock.fill", "blockMode.cooldownPeriod", QString::fromLatin1(*c.cooldown)}));
        } else {
            EXPECT_EQ(content.detailLines.size(), 1);
        }
    }
}

TEST(RuleRowContent, SubtitleCountsApplicationsFirstThenWebsites)
{
    struct Case
    {
        const char *name;
        std::optional<QString> category;
        int apps, sites;
        const char *subtitle;
    };
    // The app count comes first, then the website count, joined by a middle dot. A rule with
    // neither reads as the custom category's name, even when its category is news.
    const Case cases[] = {
        {"two applications", "custom", 2, 0, "2 desktop.quickblock.apps"},
        {"three websites", "custom", 0, 3, "3 desktop.quickblock.websites"},
        {"both, applications first", "custom", 1, 12,
         "1 desktop.quickblock.apps \u00B7 12 desktop.quickblock.websites"},
        {"neither", "custom", 0, 0, "onboarding.categories.custom"},
        {"a category plays no part", "news", 0, 0, "onboarding.categories.custom"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(make(rule(c.category, c.apps, c.sites)).subtitle, QString::fromUtf8(c.subtitle));
    }
}

TEST(RuleRowContent, LowerCasingIsTheSameInEveryLanguage)
{
    // The noun "IP sites": under a Turkish default locale a language-aware
    // lower-casing would give a dotless "ı".
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const TextLookup t([](const QString &key) {
        return key == QLatin1String("desktop.quickBlock.websites") ? QStringLiteral("IP Sites") : key;
    });
    const Content content = Content::make(rule("custom", 0, 2), {}, t);
    // The default locale is restored before the checks, so a failed expectation cannot leave
    // Turkish in force for later tests.
    QLocale::setDefault(before);
    // "IP Sites" becomes "ip sites" with a plain I, and the section heading is lowered the same
    // way.
    EXPECT_EQ(content.subtitle, QStringLiteral("2 ip sites"));
    ASSERT_EQ(content.sections.size(), 1);
    EXPECT_EQ(content.sections[0].heading, QStringLiteral("2 ip sites"));
}

TEST(RuleRowContent, TitleIsTheCustomNameElseTheCategorysName)
{
    struct Case
    {
        const char *name;
        std::optional<QString> category;
        std::optional<QString> customName;
        const char *title;
    };
    // A custom name is used unless it is empty or whitespace only. Otherwise the title is the
    // category's display name: the custom key, a plain name such as "Gaming", "Unknown" when there
    // is no category, or the raw key when the category is unknown. Markup is not escaped. The
    // delete message carries the title as its name parameter.
    const Case cases[] = {
        {"custom name", "custom", "Evenings", "Evenings"},
        {"empty custom name", "custom", "", "onboarding.categories.custom"},
        {"blank custom name", "custom", "  ", "onboarding.categories.custom"},
        {"custom without a name", "custom", std::nullopt, "onboarding.categories.custom"},
        {"empty name of a category rule", "gaming", "", "Gaming"},
        {"category", "social_media", std::nullopt, "Social Media"},
        {"no category", std::nullopt, std::nullopt, "Unknown"},
        {"unknown category", "hobbies", std::nullopt, "hobbies"},
        {"markup stays text", "custom", "<b>Work</b>", "<b>Work</b>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BlockRule r = rule(c.category);
        r.customName = c.customName;
        const Content content = make(r);
        EXPECT_EQ(content.title, QString::fromUtf8(c.title));
        EXPECT_EQ(content.deleteTitle, QLatin1String("desktop.protection.deleteRule"));
        EXPECT_EQ(content.deleteMessage, QStringLiteral("desktop.protection.deleteRuleDesc|") + content.title);
    }
}

TEST(RuleRowContent, DetailSectionsAndTheEmptyText)
{
    struct Case
    {
        const char *name;
        std::optional<QString> category;
        int apps, sites;
        QStringList sections;
        bool emptyText;
        QStringList listsAsked;
    };
    // A rule's own websites come before its apps. A category rule with no websites of its own asks
    // the block list for that category and previews it; with websites of its own the list is never
    // asked. Only custom or absent categories holding nothing show the empty text. Every case is
    // permanent, so there is one lock.fill line.
    const Case cases[] = {
        {"custom with neither", "custom", 0, 0, {}, true, {}},
        {"no category, nothing", std::nullopt, 0, 0, {}, true, {}},
        {"custom with two applications", "custom", 2, 0, {"app.fill 2 desktop.quickblock.apps"}, false, {}},
        {"custom websites, then applications",
         "custom",
         1,
         3,
         {"globe 3 desktop.quickblock.websites", "app.fill 1 desktop.quickblock.apps"},
         false,
         {}},
        {"a category previews its list", "news", 0, 0, {"globe 20 desktop.quickblock.websites"}, false, {"news"}},
        {"the preview never beside the rule's websites",
         "social_media",
         0,
         2,
         {"globe 2 desktop.quickblock.websites"},
         false,
         {}},
        {"applications with the preview",
         "gaming",
         2,
         0,
         {"app.fill 2 desktop.quickblock.apps", "globe 20 desktop.quickblock.websites"},
         false,
         {"gaming"}},
        {"an unknown category has no empty text",
         "hobbies",
         0,
         0,
         {"globe 20 desktop.quickblock.websites"},
         false,
         {"hobbies"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ListStub lists{20};
        const Content content = make(rule(c.category, c.apps, c.sites), lists);
        EXPECT_EQ(headings(content), c.sections);
        EXPECT_EQ(content.emptyText.has_value(), c.emptyText);
        EXPECT_EQ(lists.asked, c.listsAsked);
        EXPECT_EQ(lineSymbols(content), QStringList{"lock.fill"});
    }
}

TEST(RuleRowContent, AnEmptyBlockListShowsNoPreviewAndNoEmptyText)
{
    // A category whose list is empty shows no sections, and still no empty text.
    const Content content = make(rule("news"), ListStub{0});
    EXPECT_TRUE(content.sections.isEmpty());
    EXPECT_FALSE(content.emptyText);
}

TEST(RuleRowContent, SectionsListEightEntriesAndCountTheRest)
{
    struct Case
    {
        int count;
        int lines;
        std::optional<QString> overflow;
    };
    // Sections show at most eight entries and count the rest: 9 gives "+1 more" and 20 gives "+12
    // more". Website lines are monospaced; app lines show the app's name and are not.
    const Case cases[]
        = {{1, 1, std::nullopt}, {8, 8, std::nullopt}, {9, 8, "+1 more"}, {11, 8, "+3 more"}, {20, 8, "+12 more"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        const Content websites = make(rule("custom", 0, c.count));
        ASSERT_EQ(websites.sections.size(), 1);
        const Content::Section &s = websites.sections[0];
        EXPECT_EQ(s.heading, QStringLiteral("%1 desktop.quickblock.websites").arg(c.count));
        EXPECT_EQ(s.lines, domains(c.count).mid(0, c.lines));
        EXPECT_TRUE(s.monospaced);
        EXPECT_EQ(s.overflow, c.overflow);

        const Content applications = make(rule("custom", c.count, 0));
        ASSERT_EQ(applications.sections.size(), 1);
        const Content::Section &a = applications.sections[0];
        EXPECT_EQ(a.lines.size(), c.lines);
        EXPECT_EQ(a.lines.value(0), QStringLiteral("App 0"));
        EXPECT_FALSE(a.monospaced);
        EXPECT_EQ(a.overflow, c.overflow);
    }
}

// A custom rule saved without a name is listed under the name the rule
// editor's summary gave it while it was made, in the user's language.
TEST(RuleRowContent, AnUnnamedCustomRuleIsListedAsTheEditorsSummaryCalledIt)
{
    // Loads the module's i18n resources in English and Turkish. For each typed name it saves the
    // rule as the editor would, then expects the row title to be the typed name. When the trimmed
    // name is empty, it expects the category text from the editor's summary instead.
    const QString folder = ResourceBundle::module().resourcePath(QStringLiteral("i18n"));
    for (const char *language : {"en", "tr"}) {
        const TextLookup t = TextLookup::of(LocalizationManager(folder, QString::fromLatin1(language), QLocale::c()));
        for (const char *typed : {"", " ", "Evenings"}) {
            SCOPED_TRACE(std::string(language) + " \"" + typed + '"');
            CreateRuleInput editor;
            editor.selectedCategory = QStringLiteral("custom");
            editor.customName = QString::fromUtf8(typed);
            const BlockRule saved = CreateRuleContent::rule(editor, QStringLiteral("r1"), QDateTime());
            const QString named = QString::fromUtf8(typed).trimmed();
            EXPECT_EQ(Content::make(saved, {}, t).title,
                      named.isEmpty() ? CreateRuleContent::make(editor, t).summary.category : QString::fromUtf8(typed));
        }
    }
}
