/*
 * Builds the three-step rule editor's content from its input, and turns that input into a
 * BlockRule. Fixed tables supply the category grid, the two block modes and the four unblock
 * policies. make() walks these tables, marks the entries equal to the current choices, and fills
 * in the summary, the create button and the failure text. mayLeaveContentStep(), make() and rule()
 * all use WebsiteList::parse. So the domain count in the summary comes from the same parse that
 * rule() stores.
 */
#include "ViewModels/SettingsTabs/CreateRuleContent.h"

#include "ViewModels/SettingsTabs/ChosenApps.h"
#include "ViewModels/SettingsTabs/WebsiteList.h"
#include "ViewModels/UserErrorText.h"

#include <algorithm>
#include <array>

namespace qm {

using namespace Qt::Literals::StringLiterals;

namespace {

struct CategoryRow
{
    QLatin1StringView key;
    const char16_t *emoji;
    QLatin1StringView labelKey;
};

// The grid's order is the editor's order of categories.
constexpr std::array<CategoryRow, 8> kCategories{{
    {vocab::kCategorySocialMedia, u"\U0001F4AC", "onboarding.categories.socialMedia"_L1},
    {vocab::kCategoryGaming, u"\U0001F3AE", "onboarding.categories.games"_L1},
    {vocab::kCategoryStreaming, u"\U0001F4FA", "onboarding.categories.entertainment"_L1},
    {vocab::kCategoryGambling, u"\U0001F3B0", "web.categories.gambling"_L1},
    {vocab::kCategoryShopping, u"\U0001F6CD\uFE0F", "onboarding.categories.shopping"_L1},
    {vocab::kCategoryAdult, u"\U0001F51E", "onboarding.categories.adult"_L1},
    {vocab::kCategoryNews, u"\U0001F4F0", "web.categories.news"_L1},
    {vocab::kCategoryCustom, u"\u2699\uFE0F", "onboarding.categories.custom"_L1},
}};
// This guards only the count against the editor order; the order of the rows is not checked.
static_assert(kCategories.size() == vocab::kCategoryEditorOrder.size());

struct ModeRow
{
    QLatin1StringView key;
    QLatin1StringView symbol;
    QLatin1StringView labelKey;
};

constexpr std::array<ModeRow, 2> kModes{{
    {CreateRuleInput::kModeApps, "app.fill"_L1, "desktop.quickBlock.apps"_L1},
    {CreateRuleInput::kModeDomains, "globe"_L1, "desktop.quickBlock.websites"_L1},
}};

struct PolicyRow
{
    QLatin1StringView key;
    QLatin1StringView symbol;
    QLatin1StringView titleKey;
    QLatin1StringView descriptionKey;
};

// In vocab::kPolicyEditorOrder.
constexpr std::array<PolicyRow, 4> kPolicies{{
    {vocab::kPolicyFlexible, "lock.open.fill"_L1, "controller.flexible"_L1, "controller.flexibleDesc"_L1},
    {vocab::kPolicyCooldown, "clock.fill"_L1, "desktop.createRule.cooldownPeriod"_L1,
     "desktop.createRule.cooldownPeriodDesc"_L1},
    {vocab::kPolicyPermanent, "lock.fill"_L1, "controller.permanent"_L1, "controller.permanentDesc"_L1},
    {vocab::kPolicyGroupApproval, "person.2.fill"_L1, "desktop.createRule.groupApproval"_L1,
     "desktop.createRule.groupApprovalDesc"_L1},
}};

// A policy matching no row falls back to the first row's title, so the summary still names a
// policy.
QString policyTitleKey(const QString &policy)
{
    for (const PolicyRow &row : kPolicies) {
        if (policy == row.key)
            return row.titleKey;
    }
    return kPolicies.front().titleKey;
}

QString categoryLabel(const QString &key, const TextLookup &t)
{
    for (const CategoryRow &row : kCategories) {
        if (key == row.key)
            return t(row.labelKey);
    }
    // A key found in no row, such as an empty category, is shown as the raw key.
    return key;
}

bool isAppsMode(const CreateRuleInput &input)
{
    return input.blockMode == CreateRuleInput::kModeApps;
}

} // namespace

// Apps mode needs at least one chosen app. Domains mode needs the parsed list to be valid. This is
// stricter than contentNextEnabled below.
bool CreateRuleContent::mayLeaveContentStep(const CreateRuleInput &input)
{
    if (isAppsMode(input))
        return !input.selectedApps.isEmpty();
    return WebsiteList::parse(input.customDomains).isValid();
}

CreateRuleContent CreateRuleContent::make(const CreateRuleInput &input, const TextLookup &t)
{
    CreateRuleContent c;
    // Steps outside 1 to 3 are clamped: 0 shows step 1 and 5 shows step 3.
    c.step = std::clamp(input.step, 1, 3);
    c.filledSteps = c.step;
    c.cancelTitle = t(u"common.cancel"_s);
    c.backTitle = t(u"common.back"_s);
    c.nextTitle = t(u"common.next"_s);

    c.categoryTitle = t(u"desktop.createRule.step1Title"_s);
    c.categoryDescription = t(u"desktop.createRule.step1Desc"_s);
    for (const CategoryRow &row : kCategories) {
        c.categories << Category{row.key, QString::fromUtf16(row.emoji), t(row.labelKey),
                                 input.selectedCategory == row.key};
    }
    c.showsCustomName = input.selectedCategory == vocab::kCategoryCustom;
    // The custom name field reuses the category step's title as its placeholder.
    c.customNamePlaceholder = c.categoryTitle;

    c.contentTitle = t(u"desktop.createRule.step2Title"_s);
    c.contentDescription = t(u"desktop.createRule.step2Desc"_s);
    for (const ModeRow &row : kModes)
        c.modes << Mode{row.key, row.symbol, t(row.labelKey), input.blockMode == row.key};
    c.showsPicker = isAppsMode(input);
    // Built from the selected count even in domains mode, where showsPicker hides it.
    c.picker = AppPickerContent::make(input.selectedApps.size(), t);
    c.websitesLabel = t(u"desktop.quickBlock.enterDomains"_s);
    // Parsed once here and reused below for the invalid lines, the error text and the summary
    // count.
    const WebsiteList websites = WebsiteList::parse(input.customDomains);
    c.invalidWebsiteLines = websites.invalidLines;
    c.websitesError = websites.problem(t);
    // In "domains" Next is never held off: a line that is no website is
    // marked and named here, and Next pressed over it leads back to it.
    c.contentNextEnabled = !isAppsMode(input) || !input.selectedApps.isEmpty();

    c.policyTitle = t(u"desktop.createRule.step3Title"_s);
    c.policyDescription = t(u"desktop.createRule.step3Desc"_s);
    for (const PolicyRow &row : kPolicies) {
        c.policies << Policy{row.key, row.symbol, t(row.titleKey), t(row.descriptionKey), input.policy == row.key};
    }
    c.showsCooldown = input.policy == vocab::kPolicyCooldown;
    c.cooldownCaption = t(u"blockMode.cooldownPeriod"_s);
    // Each editor choice gets a label of its hours followed by "h", so 24 would read "24h". A
    // choice is selected only on an exact match with input.cooldownHours.
    for (const qint64 hours : vocab::kCooldownHoursEditor)
        c.cooldownChoices << CooldownChoice{hours, QString::number(hours) + u'h', input.cooldownHours == hours};

    c.summary.heading = t(u"common.summary"_s);
    c.summary.category = categoryLabel(input.selectedCategory, t);
    // Apps mode counts the chosen apps. For 3 apps the text is "3", a space and the lowercased
    // apps label. Otherwise it counts the parsed domains.
    if (isAppsMode(input)) {
        c.summary.contentSymbol = u"app"_s;
        c.summary.content
            = QString::number(input.selectedApps.size()) + u' ' + t(u"desktop.quickBlock.apps"_s).toLower();
    } else {
        c.summary.contentSymbol = u"globe"_s;
        c.summary.content
            = QString::number(websites.domains.size()) + u' ' + t(u"desktop.quickBlock.websites"_s).toLower();
    }
    c.summary.policy = t(policyTitleKey(input.policy));

    // While creating, the button shows the creating text with no symbol and is disabled, and
    // leaving is blocked.
    if (input.isCreating) {
        c.createTitle = t(u"common.creating"_s);
    } else {
        c.createTitle = t(u"desktop.protection.addRule"_s);
        c.createSymbol = u"checkmark"_s;
    }
    c.createEnabled = !input.isCreating;
    c.canLeave = !input.isCreating;
    // An earlier failure is hidden while a new attempt runs. It reappears only if input.failure
    // still holds it afterwards.
    c.failure = input.isCreating ? std::exception_ptr() : input.failure;
    if (c.failure)
        c.failureText = userErrorText(c.failure, t);
    return c;
}

// Builds the stored rule from the input. Fields that belong to the other mode or to another policy
// are left at their defaults.
BlockRule CreateRuleContent::rule(const CreateRuleInput &input, const QString &id, const QDateTime &now)
{
    BlockRule rule;
    rule.id = id;
    rule.category = input.selectedCategory;
    // The custom name is kept only for the custom category, so a name typed before switching
    // category is dropped.
    if (input.selectedCategory == vocab::kCategoryCustom)
        rule.customName = input.customName;
    rule.enabled = true;
    // Domains are parsed again the same way make() does, so the stored list matches the one the
    // summary counted.
    if (!isAppsMode(input))
        rule.customDomains = WebsiteList::parse(input.customDomains).domains;
    // Apps are stored under the macOS platform key, in catalogue order through ChosenApps. An
    // empty choice leaves customApps unset.
    if (isAppsMode(input) && !input.selectedApps.isEmpty()) {
        rule.customApps = AppInfoMap{
            {QString(vocab::kPlatformMacos), ChosenApps::inCatalogueOrder(input.installedApps, input.selectedApps)}};
    }
    rule.unblockPolicy = input.policy;
    // Cooldown hours are stored only for the cooldown policy; other policies keep the rule's
    // default.
    if (input.policy == vocab::kPolicyCooldown)
        rule.cooldownHours = input.cooldownHours;
    rule.createdAt = now;
    return rule;
}

} // namespace qm
