/*
 * Checks the blocking records with a table of record types, recoders, full fixtures and key paths.
 * Further tests cover empty lists and maps, the cooldown key, category labels and the conversion
 * of effective rules into guardian rules. customApps maps a platform name to a list of apps. Its
 * paths therefore quote the map key, as in customApps["macos"][0].name.
 */
#include "Fixtures.h"
#include "RecordTable.h"

#include "Models/AppInfo.h"
#include "Models/BlockRule.h"
#include "Models/BlockSchedule.h"
#include "Models/EffectiveRule.h"
#include "Models/EffectiveRulesResponse.h"
#include "Models/GuardianBlockRule.h"
#include "Models/GuardianConnectionInfo.h"
#include "Models/ProcessBlockEntry.h"
#include "Models/Vocabulary.h"

#include <QJsonArray>

using namespace qm;
using namespace qm::test;
namespace fx = qm::test::fixtures;

namespace {

// customApps and cooldownHours, which the tests below treat as optional, sit in the second list;
// ProcessBlockEntry has nothing there.
QM_RECORD_TABLE(
    Block,
    {"BlockRule",
     recoderFor<BlockRule>(),
     fx::kBlockRule,
     {"id", "enabled", "customDomains", "excludedDomains", "unblockPolicy", "customDomains[0]",
      R"(customApps["macos"][0].name)", R"(customApps["windows"][0].name)"},
     {"userId", "category", "customName", "customApps", "cooldownHours", "createdAt", "updatedAt",
      R"(customApps["macos"][0].bundleId)"}},
    {"AppInfo", recoderFor<AppInfo>(), fx::kAppInfo, {"name"}, {"bundleId", "packageName", "executableName"}},
    {"BlockSchedule",
     recoderFor<BlockSchedule>(),
     fx::kBlockSchedule,
     {"id", "name", "scheduleType", "timezone", "ruleIds", "enabled", "days[0]"},
     {"userId", "days", "startTime", "endTime", "startDate", "endDate", "createdAt", "updatedAt"}},
    {"EffectiveRule",
     recoderFor<EffectiveRule>(),
     fx::kEffectiveRule,
     {"id", "userId", "enabled", "_source"},
     {"category", "customName", "customDomains", "customApps", "_connectionId"}},
    {"EffectiveRulesResponse",
     recoderFor<EffectiveRulesResponse>(),
     fx::kEffectiveRulesResponse,
     {"rules", "guardianConnections", "rules[0]._source", R"(rules[0].customApps["macos"][0].name)",
      "guardianConnections[0].id", "guardianConnections[0].flexibilityMode"},
     {"rules[0]._connectionId", "guardianConnections[0].customBlockMessage"}},
    {"GuardianConnectionInfo",
     recoderFor<GuardianConnectionInfo>(),
     fx::kGuardianConnectionInfo,
     {"id", "flexibilityMode"},
     {"customBlockMessage", "blockIllustrationKey"}},
    {"ProcessBlockEntry",
     recoderFor<ProcessBlockEntry>(),
     fx::kProcessBlockEntry,
     {"processName", "displayName", "category"},
     {}});

TEST(BlockRecords, EmptyRequiredListsAndAnEmptyAppMapAreWrittenAgain)
{
    QJsonObject rule = jsonObject(fx::kBlockRule);
    rule.insert(QStringLiteral("customDomains"), QJsonArray());
    rule.insert(QStringLiteral("excludedDomains"), QJsonArray());
    // This is an empty object, not an absent key, so customApps must decode to a map that is
    // present but empty.
    rule.insert(QStringLiteral("customApps"), QJsonObject());
    const BlockRule decoded = decodeJson<BlockRule>(rule);
    ASSERT_TRUE(decoded.customApps.has_value());
    EXPECT_TRUE(decoded.customApps->isEmpty());
    // Equality with the edited input means the empty lists and the empty map are written back
    // rather than dropped.
    EXPECT_EQ(encodeJson(decoded).toObject(), rule);

    const QJsonObject empty = jsonObject(R"({"rules":[],"guardianConnections":[]})");
    const auto response = decodeJson<EffectiveRulesResponse>(empty);
    EXPECT_TRUE(response.rules.isEmpty());
    EXPECT_TRUE(response.guardianConnections.isEmpty());
    // The same holds for a response whose two lists are empty: the encoded object still carries
    // both keys.
    EXPECT_EQ(encodeJson(response).toObject(), empty);
}

TEST(BlockRecords, CooldownHoursAreWrittenOnlyWhenSet)
{
    BlockRule rule = decodeJson<BlockRule>(jsonObject(fx::kBlockRule));
    EXPECT_EQ(encodeJson(rule).toObject().value(QStringLiteral("cooldownHours")), QJsonValue(24));
    rule.unblockPolicy = vocab::kPolicyFlexible;
    // Once the optional is emptied, encoding leaves the key out entirely; the policy is switched
    // to flexible in the same step.
    rule.cooldownHours.reset();
    EXPECT_FALSE(encodeJson(rule).toObject().contains(QStringLiteral("cooldownHours")));
}

// One row of the display-name table; std::nullopt means the member is absent, which the test keeps
// apart from an empty QString.
struct DisplayNameCase
{
    std::optional<QString> category;
    std::optional<QString> customName;
    QString expected;
};

TEST(BlockRecords, CategoryDisplayName)
{
    // The rows trace the rules. No category gives Unknown, even with a custom name. A known slug
    // gives its label and ignores customName. custom returns customName when present, even an
    // empty one, and Custom when it is absent. Any other value, such as crypto or a capitalised
    // Gaming, comes back unchanged, and an empty category gives an empty label.
    const DisplayNameCase cases[] = {
        {std::nullopt, std::nullopt, QStringLiteral("Unknown")},
        {std::nullopt, QStringLiteral("Mine"), QStringLiteral("Unknown")},
        {QStringLiteral("social_media"), std::nullopt, QStringLiteral("Social Media")},
        {QStringLiteral("gambling"), std::nullopt, QStringLiteral("Gambling & Betting")},
        {QStringLiteral("adult"), std::nullopt, QStringLiteral("Adult Content")},
        {QStringLiteral("gaming"), QStringLiteral("ignored"), QStringLiteral("Gaming")},
        {QStringLiteral("news"), std::nullopt, QStringLiteral("News & Distraction")},
        {QStringLiteral("streaming"), std::nullopt, QStringLiteral("Streaming & Video")},
        {QStringLiteral("shopping"), std::nullopt, QStringLiteral("Shopping")},
        {QStringLiteral("custom"), QStringLiteral("Late-night forums"), QStringLiteral("Late-night forums")},
        {QStringLiteral("custom"), QString(), QString()},
        {QStringLiteral("custom"), std::nullopt, QStringLiteral("Custom")},
        {QStringLiteral("Gaming"), std::nullopt, QStringLiteral("Gaming")},
        {QStringLiteral("crypto"), QStringLiteral("x"), QStringLiteral("crypto")},
        {QString(), std::nullopt, QString()},
    };
    for (const DisplayNameCase &c : cases) {
        // Only id, category and customName are set; every other member keeps its default.
        const BlockRule rule{.id = QStringLiteral("R"), .category = c.category, .customName = c.customName};
        EXPECT_EQ(rule.categoryDisplayName(), c.expected)
            << c.category.value_or(QStringLiteral("<none>")).toStdString() << " / "
            << c.customName.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(BlockRecords, GuardianRulesAreTheGuardiansEffectiveRules)
{
    // own has a connection id but a user source, so a connection id alone does not make a rule a
    // guardian rule.
    const auto own = decodeJson<EffectiveRule>(
        jsonObject(R"({"id":"E0","userId":"U1","enabled":true,"_source":"user","_connectionId":"C9"})"));
    const auto fromGuardian = decodeJson<EffectiveRule>(jsonObject(fx::kEffectiveRule));
    const auto unnamedConnection
        = decodeJson<EffectiveRule>(jsonObject(R"({"id":"E2","userId":"U1","enabled":false,"_source":"guardian"})"));
    const auto capitalised
        = decodeJson<EffectiveRule>(jsonObject(R"({"id":"E3","userId":"U1","enabled":true,"_source":"Guardian"})"));

    // Only the two rows whose _source is exactly guardian survive, and they keep their input
    // order. The capitalised Guardian row shows that the match is case-sensitive.
    const QList<GuardianBlockRule> rules
        = guardianRulesFromEffective({own, fromGuardian, unnamedConnection, capitalised});
    ASSERT_EQ(rules.size(), 2);
    // _connectionId becomes connectionId and userId becomes controlledUserId. controllerUserId is
    // written empty, and _source is gone.
    EXPECT_EQ(encodeJson(rules[0]).toObject(),
              jsonObject(R"({"id":"E1","connectionId":"C1","controllerUserId":"","controlledUserId":"U1",
                  "category":"gaming","customName":"Games","enabled":true,"customDomains":["games.example.com"],
                  "customApps":{"macos":[)"
                         + fx::kAppInfo + "]}}"));
    // Without _connectionId the connection id is written as an empty string, while the absent
    // category, name, domains and apps are left out.
    EXPECT_EQ(encodeJson(rules[1]).toObject(),
              jsonObject(R"({"id":"E2","connectionId":"","controllerUserId":"","controlledUserId":"U1",
                  "enabled":false})"));
}

} // namespace
