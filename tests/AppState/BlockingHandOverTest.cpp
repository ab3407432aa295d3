/*
 * Runs BlockingHandOver::make over a table of user rules, guardian rules, schedules and sharing
 * connections, and checks every part of the configuration it returns. The domains and categories
 * lists go to the proxy's file, whose bytes are parsed back to confirm they hold exactly those two
 * lists in the same order. The monitor part gets lowercased bundle ids and domains with their
 * categories and policies, plus the active session. The guardian's block screen and mode come from
 * the connections. Small builders fill in only the fields a case varies, and one daily limit
 * passes through every case unchanged.
 */
#include "State/BlockingHandOver.h"

#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Lists each id as both bundle id and name under "macos", then adds a nameless entry without a
// bundle id and a "windows" entry. Neither extra entry shows up in any case's expected bundle ids.
AppInfoMap macApps(const QStringList &bundleIds)
{
    QList<AppInfo> apps;
    for (const QString &id : bundleIds)
        apps.append(AppInfo{.bundleId = id, .name = id});
    // An application without an identity is listed but cannot be recognised.
    apps.append(AppInfo{.name = u"Unnamed"_s});
    // Another platform's entries are never read.
    return {{u"macos"_s, apps}, {u"windows"_s, {AppInfo{.bundleId = u"win.only"_s, .name = u"Win"_s}}}};
}

// The id is derived from the joined domains. The excluded domain is set on every rule yet appears
// in no expected output. Rules default to the flexible policy and to enabled.
BlockRule rule(std::optional<QString> category, QStringList domains, QStringList apps = {},
               QString policy = u"flexible"_s, bool enabled = true)
{
    BlockRule r;
    r.id = u"R"_s + QString::number(qHash(domains.join(u',')) % 1000);
    r.category = std::move(category);
    r.customDomains = std::move(domains);
    r.excludedDomains = {u"never.read.example"_s};
    if (!apps.isEmpty())
        r.customApps = macApps(apps);
    r.unblockPolicy = std::move(policy);
    r.enabled = enabled;
    return r;
}

// customDomains may be std::nullopt, giving a guardian rule with apps but no domain list. No
// policy is set, and the cases show guardian rules add none.
GuardianBlockRule guardianRule(std::optional<QString> category, std::optional<QStringList> domains,
                               QStringList apps = {}, bool enabled = true)
{
    GuardianBlockRule r;
    r.id = u"G1"_s;
    r.connectionId = u"C1"_s;
    r.category = std::move(category);
    r.customDomains = std::move(domains);
    if (!apps.isEmpty())
        r.customApps = macApps(apps);
    r.enabled = enabled;
    return r;
}

BlockSchedule schedule(QString name, bool enabled)
{
    BlockSchedule s;
    s.id = name;
    s.name = std::move(name);
    s.scheduleType = u"recurring"_s;
    s.timezone = u"Europe/Istanbul"_s;
    s.enabled = enabled;
    return s;
}

// The id is built from the role. Only the role, mode, message and illustration matter to the
// hand-over cases.
SharingConnection connection(QString role, std::optional<QString> mode, std::optional<QString> message = {},
                             std::optional<QString> illustration = {})
{
    SharingConnection c;
    c.id = u"C-"_s + role;
    c.role = std::move(role);
    c.flexibilityMode = std::move(mode);
    c.customBlockMessage = std::move(message);
    c.blockIllustrationKey = std::move(illustration);
    return c;
}

using Map = QHash<QString, QString>;

// Every expected field defaults to empty, so a case lists only what its rules should produce.
struct HandOverCase
{
    const char *name;
    QList<BlockRule> rules;
    QList<GuardianBlockRule> guardian = {};
    QList<BlockSchedule> schedules = {};
    QList<SharingConnection> connections = {};

    // The whole configuration expected.
    QStringList domains = {}; // any order
    // One entry per enabled rule that has a category, in rule order, with repeats kept; user rules
    // come before guardian rules.
    QStringList categories = {};
    QSet<QString> bundleIds = {};
    // Only rules with a category add an entry. Where a user rule and a guardian rule name the same
    // app, the guardian's category is kept.
    Map bundleIdCategories = {};
    // A bundle id that only a guardian blocks has no policy. One that both block keeps the user
    // rule's policy.
    Map policies = {};
    // Every domain lowercased, category-list domains included, so rule texts that differ only in
    // case meet here once.
    QSet<QString> blockedDomains = {};
    // Only a rule's own domains are mapped, never a category list's. For a shared domain, the
    // guardian's category replaces the user's.
    Map domainCategories = {};
    // Name of the first enabled schedule in list order; disabled ones before it are passed over.
    std::optional<QString> session = {};
    // Taken only from a connection whose role is "controlled"; a "controller" connection alone
    // leaves it unset.
    std::optional<QString> guardianMessage = {};
    std::optional<QString> guardianIllustration = {};
    // The controlled connection's flexibility mode, or flexible when it has none or when no
    // connection is controlled.
    QString mode = u"flexible"_s;
};

// The capital in Social.example shows that list domains keep their case in domains but are
// lowercased for the monitor.
const CategoryBlockLists::Map kLists{
    {u"social_media"_s, {u"Social.example"_s, u"chat.example"_s}},
    {u"gaming"_s, {u"games.example"_s}},
};

// A disabled rule contributes nothing at all. domains drops repeats by exact text, so
// "same.example" and "Same.example" are both kept. A category used twice adds its list once. When
// two rules name the same app, the later rule's category and policy win. "custom" has no list
// here, so it adds only the rule's own domains. A rule without a category still blocks its domains
// and apps, but gives them no category.
const HandOverCase kCases[] = {
    {.name = "NothingEnabled", .rules = {rule(u"gaming"_s, {u"off.example"_s}, {u"com.off"_s}, u"permanent"_s, false)}},
    {.name = "CategoryBringsItsList",
     .rules = {rule(u"social_media"_s, {})},
     .domains = {u"Social.example"_s, u"chat.example"_s},
     .categories = {u"social_media"_s},
     .blockedDomains = {u"social.example"_s, u"chat.example"_s}},
    {.name = "CapitalsKeptForFileLowerForMonitor",
     .rules = {rule(u"gaming"_s, {u"Play.Example.COM"_s}, {u"Com.Example.Game"_s}, u"cooldown"_s)},
     .domains = {u"Play.Example.COM"_s, u"games.example"_s},
     .categories = {u"gaming"_s},
     .bundleIds = {u"com.example.game"_s},
     .bundleIdCategories = {{u"com.example.game"_s, u"gaming"_s}},
     .policies = {{u"com.example.game"_s, u"cooldown"_s}},
     .blockedDomains = {u"play.example.com"_s, u"games.example"_s},
     .domainCategories = {{u"play.example.com"_s, u"gaming"_s}}},
    {.name = "CategoryTwiceListOnce",
     .rules = {rule(u"gaming"_s, {u"a.example"_s}), rule(u"gaming"_s, {u"a.example"_s, u"b.example"_s})},
     .domains = {u"a.example"_s, u"b.example"_s, u"games.example"_s},
     .categories = {u"gaming"_s, u"gaming"_s},
     .blockedDomains = {u"a.example"_s, u"b.example"_s, u"games.example"_s},
     .domainCategories = {{u"a.example"_s, u"gaming"_s}, {u"b.example"_s, u"gaming"_s}}},
    {.name = "CustomAddsOnlyItsOwn",
     .rules = {rule(u"custom"_s, {u"own.example"_s}, {u"com.chat"_s})},
     .domains = {u"own.example"_s},
     .categories = {u"custom"_s},
     .bundleIds = {u"com.chat"_s},
     .bundleIdCategories = {{u"com.chat"_s, u"custom"_s}},
     .policies = {{u"com.chat"_s, u"flexible"_s}},
     .blockedDomains = {u"own.example"_s},
     .domainCategories = {{u"own.example"_s, u"custom"_s}}},
    {.name = "NoCategoryBlocksWithoutCategory",
     .rules = {rule(std::nullopt, {u"x.example"_s}, {u"com.x"_s}, u"timed"_s)},
     .domains = {u"x.example"_s},
     .bundleIds = {u"com.x"_s},
     .policies = {{u"com.x"_s, u"timed"_s}},
     .blockedDomains = {u"x.example"_s}},
    {.name = "OddCharactersSurviveTheFile",
     .rules = {rule(std::nullopt, {u"odd\"quote\\back.example"_s, u"Tab\tHere.example"_s, u"çay.example"_s})},
     .domains = {u"odd\"quote\\back.example"_s, u"Tab\tHere.example"_s, u"çay.example"_s},
     .blockedDomains = {u"odd\"quote\\back.example"_s, u"tab\there.example"_s, u"çay.example"_s}},
    {.name = "LaterRuleWins",
     .rules = {rule(u"gaming"_s, {u"same.example"_s}, {u"com.same"_s}, u"flexible"_s),
               rule(u"custom"_s, {u"Same.example"_s}, {u"COM.SAME"_s}, u"permanent"_s)},
     .domains = {u"same.example"_s, u"Same.example"_s, u"games.example"_s},
     .categories = {u"gaming"_s, u"custom"_s},
     .bundleIds = {u"com.same"_s},
     .bundleIdCategories = {{u"com.same"_s, u"custom"_s}},
     .policies = {{u"com.same"_s, u"permanent"_s}},
     .blockedDomains = {u"same.example"_s, u"games.example"_s},
     .domainCategories = {{u"same.example"_s, u"custom"_s}}},
    // A guardian's websites block everywhere the user's own do: the proxy's
    // file, the hosts section and browser tabs, with the guardian's category
    // on the block screen.
    {.name = "GuardianWithCategoryBlocksEverywhere",
     .rules = {},
     .guardian = {guardianRule(u"gaming"_s, QStringList{u"Guard.example"_s}, {u"com.guarded"_s})},
     .domains = {u"Guard.example"_s, u"games.example"_s},
     .categories = {u"gaming"_s},
     .bundleIds = {u"com.guarded"_s},
     .bundleIdCategories = {{u"com.guarded"_s, u"gaming"_s}},
     .blockedDomains = {u"guard.example"_s, u"games.example"_s},
     .domainCategories = {{u"guard.example"_s, u"gaming"_s}}},
    {.name = "GuardianWithoutCategoryBlocksItsSites",
     .rules = {},
     .guardian = {guardianRule(std::nullopt, QStringList{u"guard.example"_s}, {u"com.guarded"_s})},
     .domains = {u"guard.example"_s},
     .bundleIds = {u"com.guarded"_s},
     .blockedDomains = {u"guard.example"_s}},
    {.name = "GuardianSharesASiteWithOwnOnceItsCategoryWins",
     .rules = {rule(u"custom"_s, {u"both.example"_s})},
     .guardian = {guardianRule(u"social_media"_s, QStringList{u"both.example"_s, u"chat.example"_s})},
     .domains = {u"both.example"_s, u"chat.example"_s, u"Social.example"_s},
     .categories = {u"custom"_s, u"social_media"_s},
     .blockedDomains = {u"both.example"_s, u"chat.example"_s, u"social.example"_s},
     .domainCategories = {{u"both.example"_s, u"social_media"_s}, {u"chat.example"_s, u"social_media"_s}}},
    {.name = "GuardianCategoryReplacesOwn",
     .rules = {rule(u"custom"_s, {}, {u"com.both"_s}, u"cooldown"_s)},
     .guardian = {guardianRule(u"gaming"_s, std::nullopt, {u"com.both"_s})},
     .domains = {u"games.example"_s},
     .categories = {u"custom"_s, u"gaming"_s},
     .bundleIds = {u"com.both"_s},
     .bundleIdCategories = {{u"com.both"_s, u"gaming"_s}},
     .policies = {{u"com.both"_s, u"cooldown"_s}},
     .blockedDomains = {u"games.example"_s}},
    {.name = "DisabledGuardianRuleNothing",
     .rules = {},
     .guardian = {guardianRule(u"gaming"_s, QStringList{u"g.example"_s}, {u"com.g"_s}, false)}},
    {.name = "FirstEnabledScheduleNamesSession",
     .rules = {},
     .schedules = {schedule(u"Off"_s, false), schedule(u"Evenings"_s, true), schedule(u"Mornings"_s, true)},
     .session = u"Evenings"_s},
    {.name = "ControlledConnectionSetsGuardianScreen",
     .rules = {},
     .connections = {connection(u"controller"_s, u"permanent"_s, u"Theirs"_s),
                     connection(u"controlled"_s, u"permanent"_s, u"Not now"_s, u"ill-owl"_s)},
     .guardianMessage = u"Not now"_s,
     .guardianIllustration = u"ill-owl"_s,
     .mode = u"permanent"_s},
    {.name = "ControlledWithoutModeIsFlexible",
     .rules = {},
     .connections = {connection(u"controlled"_s, std::nullopt, u"Hi"_s)},
     .guardianMessage = u"Hi"_s},
    {.name = "NoControlledConnectionAfterPermanent",
     .rules = {},
     .connections = {connection(u"controller"_s, u"permanent"_s, u"Mine"_s, u"ill-cat"_s)}},
};

// An empty fixture, there only so each HandOverCase runs as its own test.
class HandOverTable : public ::testing::TestWithParam<HandOverCase>
{
};

TEST_P(HandOverTable, GivesTheWholeConfiguration)
{
    const HandOverCase &c = GetParam();
    const std::optional<ScreenTimeBudget> budget = ScreenTimeBudget{.dailyLimitMinutes = 60};
    const BlockingHandOver h = BlockingHandOver::make({
        .blockRules = c.rules,
        .guardianRules = c.guardian,
        .schedules = c.schedules,
        .sharingConnections = c.connections,
        .budget = budget,
        .categoryDomains = kLists,
    });

    // The set comparison ignores order, and the size check after it fails if any domain appears
    // twice.
    EXPECT_EQ(QSet<QString>(h.domains.begin(), h.domains.end()), QSet<QString>(c.domains.begin(), c.domains.end()));
    EXPECT_EQ(h.domains.size(), c.domains.size()) << "each domain once";
    EXPECT_EQ(h.categories, c.categories);
    // Empty in every case, even with apps, which reach the monitor only as bundle ids.
    EXPECT_TRUE(h.monitor.blockedProcesses.isEmpty());
    EXPECT_EQ(h.monitor.customBlockedBundleIds, c.bundleIds);
    EXPECT_EQ(h.monitor.bundleIdCategories, c.bundleIdCategories);
    EXPECT_EQ(h.monitor.bundleIdPolicies, c.policies);
    EXPECT_EQ(h.monitor.blockedDomains, c.blockedDomains);
    EXPECT_EQ(h.monitor.domainCategories, c.domainCategories);
    EXPECT_EQ(h.monitor.activeSession, c.session);
    EXPECT_EQ(h.guardianMessage, c.guardianMessage);
    EXPECT_EQ(h.guardianIllustrationKey, c.guardianIllustration);
    EXPECT_EQ(h.guardianFlexibilityMode, c.mode);
    ASSERT_TRUE(h.budget);
    EXPECT_EQ(h.budget->dailyLimitMinutes, 60);

    // The proxy's file carries the same two lists and nothing else.
    QJsonParseError error;
    const QJsonObject file = QJsonDocument::fromJson(h.configFileBytes(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << h.configFileBytes().toStdString();
    // QJsonObject keeps its keys sorted, so this also checks that the file holds these two keys
    // and no others.
    EXPECT_EQ(file.keys(), (QStringList{u"categories"_s, u"domains"_s}));
    EXPECT_EQ(file.value(u"domains"_s).toVariant().toStringList(), h.domains);
    EXPECT_EQ(file.value(u"categories"_s).toVariant().toStringList(), h.categories);
}

// Each test is named after its case, so a failure names the row.
INSTANTIATE_TEST_SUITE_P(Rules, HandOverTable, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
