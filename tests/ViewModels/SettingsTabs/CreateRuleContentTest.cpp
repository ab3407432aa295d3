/*
 * Checks CreateRuleContent, which derives everything the three-step create-rule sheet shows from a
 * CreateRuleInput, and CreateRuleContent::rule, which builds the BlockRule that creating sends.
 * Content::make is called with a filled input and TextLookup::keys(), so texts come out as their
 * lookup keys, sometimes with a number or list in front or behind. Parameter tables cover when
 * Next may be pressed and when it leads on, the step-three summary, and the encoded rule, compared
 * against a base object with per-case overrides. A fixed id and kNow keep the encoded rule the
 * same on every run.
 */
#include "ViewModels/SettingsTabs/CreateRuleContent.h"

#include "Models/Json.h"
#include "support/CaseNames.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

using Content = CreateRuleContent;

// A fixed moment, so the rule's createdAt always encodes to the same text.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1714557600, Qt::UTC);

InstalledApp app(const QString &id, const QString &name)
{
    return InstalledApp{id, name, id, {}};
}

QList<InstalledApp> catalogue()
{
    return {app(u"org.mozilla.firefox"_s, u"Firefox"_s), app(u"code"_s, u"Visual Studio Code"_s),
            app(u"org.gnome.Nautilus"_s, u"Files"_s)};
}

Content make(const CreateRuleInput &in)
{
    return Content::make(in, TextLookup::keys());
}

// Encodes the rule with a fixed id and kNow, giving a JSON object that can be compared whole.
QJsonObject ruleJson(const CreateRuleInput &in)
{
    return encodeJson(Content::rule(in, u"RULE-ID"_s, kNow)).toObject();
}

TEST(CreateRuleContent, NewSheetStartsOnStepOneWithSocialMediaAndFlexible)
{
    const Content c = make({});
    EXPECT_EQ(c.step, 1);
    EXPECT_EQ(c.filledSteps, 1);
    // Eight categories in a fixed order, with only social_media chosen in a fresh input.
    ASSERT_EQ(c.categories.size(), 8);
    QStringList keys, chosen;
    for (const Content::Category &cat : c.categories) {
        keys << cat.key;
        if (cat.chosen)
            chosen << cat.key;
    }
    EXPECT_EQ(keys,
              (QStringList{"social_media", "gaming", "streaming", "gambling", "shopping", "adult", "news", "custom"}));
    EXPECT_EQ(chosen, QStringList{"social_media"});
    EXPECT_EQ(c.categories[4].emoji, QString::fromUtf8("\xF0\x9F\x9B\x8D\xEF\xB8\x8F"));
    // Index 2 is streaming, yet its label uses the entertainment key, so labels are not built from
    // the category key.
    EXPECT_EQ(c.categories[2].label, u"onboarding.categories.entertainment"_s);
    EXPECT_FALSE(c.showsCustomName);
    EXPECT_EQ(c.customNamePlaceholder, u"desktop.createRule.step1Title"_s);

    EXPECT_TRUE(c.showsPicker);
    // No app is chosen yet, so the picker shows no count and Next is off.
    EXPECT_FALSE(c.picker.count.has_value());
    EXPECT_FALSE(c.contentNextEnabled);

    QStringList policies;
    for (const Content::Policy &p : c.policies)
        policies << (p.selected ? p.key + u'*' : p.key);
    EXPECT_EQ(policies, (QStringList{"flexible*", "cooldown", "permanent", "group_approval"}));
    // The editor's policy order follows vocab::kPolicyEditorOrder position by position.
    for (size_t i = 0; i < vocab::kPolicyEditorOrder.size(); ++i)
        EXPECT_EQ(c.policies[qsizetype(i)].key, vocab::kPolicyEditorOrder[i]);
    EXPECT_FALSE(c.showsCooldown);
    EXPECT_EQ(c.createTitle, u"desktop.protection.addRule"_s);
    EXPECT_EQ(c.createSymbol, u"checkmark"_s);
    EXPECT_TRUE(c.createEnabled);
    EXPECT_TRUE(c.canLeave);
    EXPECT_FALSE(c.failure);
}

TEST(CreateRuleContent, StepIndicatorFillsTheStepsReached)
{
    // The indicator fills as many steps as the current one: step 2 fills 2.
    for (int step : {1, 2, 3}) {
        CreateRuleInput in;
        in.step = step;
        EXPECT_EQ(make(in).filledSteps, step);
    }
}

TEST(CreateRuleContent, CustomNameFieldOnlyForCustomAndTheNameIsKept)
{
    CreateRuleInput in;
    in.selectedCategory = u"custom"_s;
    in.customName = u"Evenings"_s;
    EXPECT_TRUE(make(in).showsCustomName);
    in.selectedCategory = u"news"_s;
    EXPECT_FALSE(make(in).showsCustomName);
    // Choosing another category keeps the typed name in the input; the rule cases show it is only
    // sent for custom.
    EXPECT_EQ(in.customName, u"Evenings"_s);
}

struct NextCase
{
    const char *name;
    QLatin1StringView mode;
    int apps;
    const char *websites;
    // Whether Next can be pressed, and whether pressing it leads to step 3.
    bool enabled;
    bool goesOn;
};

// In apps mode Next needs at least one chosen app and ignores the websites; in domains mode Next
// is always on, but goesOn is false while any line fails, including a bare scheme.
const NextCase kNextCases[] = {
    {"apps nothing", CreateRuleInput::kModeApps, 0, "", false, false},
    {"apps one", CreateRuleInput::kModeApps, 1, "", true, true},
    // Websites typed in the other mode are not saved: they do not count.
    {"apps none websites typed", CreateRuleInput::kModeApps, 0, "example.com", false, false},
    {"apps one bad website elsewhere", CreateRuleInput::kModeApps, 1, "not a site", true, true},
    {"domains empty", CreateRuleInput::kModeDomains, 0, "", true, true},
    {"domains blank lines", CreateRuleInput::kModeDomains, 0, " \n\r\n", true, true},
    {"domains good", CreateRuleInput::kModeDomains, 0, "example.com\nhttps://Other.example/x", true, true},
    // Never held off in "domains": pressed, it stays to show the line.
    {"domains one bad line", CreateRuleInput::kModeDomains, 2, "example.com\nnot a site", true, false},
    {"domains only a scheme", CreateRuleInput::kModeDomains, 0, "http://", true, false},
};

class CreateRuleContentNext : public testing::TestWithParam<NextCase>
{
};

TEST_P(CreateRuleContentNext, LooksAtTheCurrentModeOnly)
{
    const NextCase &c = GetParam();
    CreateRuleInput in;
    in.step = 2;
    in.blockMode = c.mode;
    in.installedApps = catalogue();
    // Chooses the first c.apps catalogue identities; the catalogue has three entries, so c.apps
    // stays at most 3.
    for (int i = 0; i < c.apps; ++i)
        in.selectedApps.insert(in.installedApps[i].bundleId);
    in.customDomains = QString::fromUtf8(c.websites);
    const Content content = make(in);
    EXPECT_EQ(content.contentNextEnabled, c.enabled);
    // mayLeaveContentStep is a separate check from contentNextEnabled, which is why "domains one
    // bad line" is enabled yet does not go on.
    EXPECT_EQ(Content::mayLeaveContentStep(in), c.goesOn);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateRuleContentNext, testing::ValuesIn(kNextCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST(CreateRuleContent, BadWebsiteLinesAreMarkedAndNamed)
{
    CreateRuleInput in;
    in.blockMode = CreateRuleInput::kModeDomains;
    in.customDomains = u"good.example\nbad site\n\n-x-.com"_s;
    const Content c = make(in);
    EXPECT_FALSE(c.showsPicker);
    EXPECT_EQ(c.invalidWebsiteLines, (QList<int>{1, 3}));
    // The error text is the key followed by the failing lines joined with ", ".
    EXPECT_EQ(c.websitesError, u"desktop.createRule.invalidWebsites bad site, -x-.com"_s);
}

TEST(CreateRuleContent, SwitchingModesKeepsEveryChoice)
{
    CreateRuleInput in;
    in.selectedApps = {u"code"_s};
    in.customDomains = u"a.example"_s;
    in.appSearchText = u"co"_s;
    in.blockMode = CreateRuleInput::kModeDomains;
    Content c = make(in);
    EXPECT_FALSE(c.showsPicker);
    // modes[1] is the domains mode, the current one here.
    EXPECT_EQ(c.modes[1].current, true);
    in.blockMode = CreateRuleInput::kModeApps;
    c = make(in);
    EXPECT_TRUE(c.showsPicker);
    // The chosen app survives the switch to domains and back, so the count still reads 1.
    EXPECT_EQ(c.picker.count, u"1 common.selected"_s);
}

struct SummaryCase
{
    const char *name;
    std::function<void(CreateRuleInput &)> set;
    const char *category;
    const char *symbol;
    const char *content;
    const char *policy;
};

// Apps show the "app" symbol and websites "globe"; an unknown category is shown by its raw key and
// an unknown policy falls back to the flexible label.
const SummaryCase kSummaryCases[] = {
    {"defaults", [](CreateRuleInput &) {}, "onboarding.categories.socialMedia", "app", "0 desktop.quickblock.apps",
     "controller.flexible"},
    {"three apps cooldown",
     [](CreateRuleInput &in) {
         // These identities are not in the catalogue, which is empty here, yet all three are
         // counted.
         in.selectedApps = {u"a"_s, u"b"_s, u"c"_s};
         in.policy = u"cooldown"_s;
     },
     "onboarding.categories.socialMedia", "app", "3 desktop.quickblock.apps", "desktop.createRule.cooldownPeriod"},
    // Only what will be saved counts: blank lines not, a bad line not.
    {"websites counted as saved",
     [](CreateRuleInput &in) {
         in.blockMode = CreateRuleInput::kModeDomains;
         // Two websites are counted: the spaces are trimmed and the blank line is skipped.
         in.customDomains = u"  a.example  \n\nB.example\r\n"_s;
         in.policy = u"permanent"_s;
     },
     "onboarding.categories.socialMedia", "globe", "2 desktop.quickblock.websites", "controller.permanent"},
    {"custom shows the table's label",
     [](CreateRuleInput &in) {
         // The summary shows the custom category's label, not the typed name.
         in.selectedCategory = u"custom"_s;
         in.customName = u"Mine"_s;
         in.policy = u"group_approval"_s;
     },
     "onboarding.categories.custom", "app", "0 desktop.quickblock.apps", "desktop.createRule.groupApproval"},
    {"unknown category and policy",
     [](CreateRuleInput &in) {
         in.selectedCategory = u"hobbies"_s;
         in.policy = u"timed"_s;
     },
     "hobbies", "app", "0 desktop.quickblock.apps", "controller.flexible"},
};

class CreateRuleContentSummary : public testing::TestWithParam<SummaryCase>
{
};

TEST_P(CreateRuleContentSummary, SaysWhatWillBeSaved)
{
    const SummaryCase &c = GetParam();
    CreateRuleInput in;
    in.step = 3;
    c.set(in);
    const Content::Summary s = make(in).summary;
    EXPECT_EQ(s.heading, u"common.summary"_s);
    EXPECT_EQ(s.category, QString::fromUtf8(c.category));
    EXPECT_EQ(s.contentSymbol, QString::fromUtf8(c.symbol));
    EXPECT_EQ(s.content, QString::fromUtf8(c.content));
    EXPECT_EQ(s.policy, QString::fromUtf8(c.policy));
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateRuleContentSummary, testing::ValuesIn(kSummaryCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST(CreateRuleContent, CooldownChipsFollowThePolicyAndKeepTheirHours)
{
    CreateRuleInput in;
    in.policy = u"cooldown"_s;
    Content c = make(in);
    ASSERT_TRUE(c.showsCooldown);
    QStringList chips;
    for (const Content::CooldownChoice &h : c.cooldownChoices)
        chips << (h.selected ? h.label + u'*' : h.label);
    // Six fixed hour chips, with 24 hours selected by default.
    EXPECT_EQ(chips, (QStringList{"1h", "2h", "4h", "8h", "24h*", "48h"}));
    EXPECT_EQ(c.cooldownCaption, u"blockMode.cooldownPeriod"_s);
    // The chosen hours stay in the input while another policy hides the chips.
    in.cooldownHours = 8;
    in.policy = u"permanent"_s;
    EXPECT_FALSE(make(in).showsCooldown);
    in.policy = u"cooldown"_s;
    // Index 3 is the 8h chip, selected again once cooldown is chosen.
    EXPECT_TRUE(make(in).cooldownChoices[3].selected);
}

TEST(CreateRuleContent, WhileCreatingNothingCanBePressedTwiceNorLeft)
{
    CreateRuleInput in;
    in.step = 3;
    in.isCreating = true;
    // An earlier failure is hidden while creating and shown again once creating stops.
    in.failure = std::make_exception_ptr(std::runtime_error("old"));
    Content c = make(in);
    EXPECT_EQ(c.createTitle, u"common.creating"_s);
    EXPECT_TRUE(c.createSymbol.isEmpty());
    EXPECT_FALSE(c.createEnabled);
    EXPECT_FALSE(c.canLeave);
    EXPECT_FALSE(c.failure);

    in.isCreating = false;
    c = make(in);
    EXPECT_TRUE(c.createEnabled);
    EXPECT_TRUE(c.canLeave);
    EXPECT_EQ(c.failure, in.failure);
}

struct RuleCase
{
    const char *name;
    std::function<void(CreateRuleInput &)> set;
    QJsonObject expected;
};

// Starts from the rule a fresh input encodes to; each field overrides the base, and an undefined
// value removes that key.
QJsonObject baseRule(QJsonObject fields)
{
    QJsonObject rule{{"id", "RULE-ID"},
                     {"category", "social_media"},
                     {"enabled", true},
                     {"customDomains", QJsonArray()},
                     {"excludedDomains", QJsonArray()},
                     {"unblockPolicy", "flexible"},
                     {"createdAt", "2024-05-01T10:00:00Z"}};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.value().isUndefined())
            rule.remove(it.key());
        else
            rule.insert(it.key(), it.value());
    }
    return rule;
}

// Per the cases, cooldownHours is only sent for cooldown, customApps only when apps mode has a
// chosen app, customDomains only from domains mode, and customName only for custom, untrimmed and
// even when empty.
const RuleCase kRuleCases[] = {
    {"defaults", [](CreateRuleInput &) {}, baseRule({})},
    {"cooldown eight hours",
     [](CreateRuleInput &in) {
         in.policy = u"cooldown"_s;
         in.cooldownHours = 8;
     },
     baseRule({{"unblockPolicy", "cooldown"}, {"cooldownHours", 8}})},
    {"eight hours then permanent",
     [](CreateRuleInput &in) {
         in.policy = u"permanent"_s;
         in.cooldownHours = 8;
     },
     baseRule({{"unblockPolicy", "permanent"}})},
    // Neither the websites of the other mode nor an empty map.
    {"apps mode without apps", [](CreateRuleInput &in) { in.customDomains = u"typed.example"_s; }, baseRule({})},
    {"apps with names from the catalogue or the identity",
     [](CreateRuleInput &in) {
         in.installedApps = catalogue();
         // The expected apps follow catalogue order, Firefox then code, with gone.app last and
         // named by its identity, all under the "macos" key.
         in.selectedApps = {u"code"_s, u"org.mozilla.firefox"_s, u"gone.app"_s};
         in.customDomains = u"typed.example"_s;
     },
     baseRule({{"customApps",
                QJsonObject{{"macos",
                             QJsonArray{QJsonObject{{"bundleId", "org.mozilla.firefox"}, {"name", "Firefox"}},
                                        QJsonObject{{"bundleId", "code"}, {"name", "Visual Studio Code"}},
                                        QJsonObject{{"bundleId", "gone.app"}, {"name", "gone.app"}}}}}}})},
    {"websites with CR LF and capitals, apps left out",
     [](CreateRuleInput &in) {
         in.blockMode = CreateRuleInput::kModeDomains;
         // Each line is trimmed and lowercased, and the scheme and path are dropped; the blank
         // line is skipped and the chosen app is not sent.
         in.customDomains = u"  spaced.example  \n\nUPPER.Example\r\nhttps://www.site.example/path"_s;
         in.selectedApps = {u"code"_s};
     },
     baseRule({{"customDomains", QJsonArray{"spaced.example", "upper.example", "www.site.example"}}})},
    {"custom keeps the name as typed",
     [](CreateRuleInput &in) {
         in.selectedCategory = u"custom"_s;
         in.customName = u"  My evenings "_s;
     },
     baseRule({{"category", "custom"}, {"customName", "  My evenings "}})},
    {"custom with an empty name", [](CreateRuleInput &in) { in.selectedCategory = u"custom"_s; },
     baseRule({{"category", "custom"}, {"customName", ""}})},
    {"no name for another category",
     [](CreateRuleInput &in) {
         in.selectedCategory = u"gaming"_s;
         in.customName = u"typed before"_s;
     },
     baseRule({{"category", "gaming"}})},
};

class CreateRuleContentRule : public testing::TestWithParam<RuleCase>
{
};

TEST_P(CreateRuleContentRule, IsWhatCreateSends)
{
    const RuleCase &c = GetParam();
    CreateRuleInput in;
    c.set(in);
    // The whole object is compared, so any extra or missing key fails the case.
    EXPECT_EQ(ruleJson(in), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateRuleContentRule, testing::ValuesIn(kRuleCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

} // namespace
