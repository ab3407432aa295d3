/*
 * Derives every text, symbol and colour of a block-rule row from the rule, a text lookup and an
 * optional block-list lookup. make calls the static helpers for the title, subtitle, tile and
 * policy, then fills the detail area in order. That order is the policy line, a cooldown line, the
 * rule's own websites, its macOS apps, and, for a category rule without websites, the category's
 * list. Categories get a symbol and tint from the fixed kLooks table. A category not in it gets
 * the accent tint and the shield, except a custom rule with only apps or only websites.
 */
#include "ViewModels/SettingsTabs/RuleRowContent.h"

#include "Models/Vocabulary.h"

namespace qm {

namespace {

using Content = RuleRowContent;

// Joins the subtitle's parts, as in "2 apps · 3 websites".
const QString kSeparator = QStringLiteral(" \u00B7 ");

// The keys here are ASCII literals, so fromLatin1 reads them exactly.
QString text(const TextLookup &t, const char *key)
{
    return t(QString::fromLatin1(key));
}

// "3 websites": a count and its noun, the noun lower-cased as it stands in
// any language (one key serves one and many).
QString counted(qsizetype count, const QString &noun)
{
    return QString::number(count) + u' ' + noun.toLower();
}

// A rule without custom apps, or without a macOS entry, gives an empty list; value returns an
// empty list for a missing key.
QList<AppInfo> applications(const BlockRule &rule)
{
    if (!rule.customApps)
        return {};
    return rule.customApps->value(QString(vocab::kPlatformMacos));
}

struct CategoryLook
{
    QLatin1StringView category;
    const char *symbol;
    Tint tint;
};

// Only these seven categories have a look of their own; lookOf returns null for the custom
// category and for any other.
constexpr CategoryLook kLooks[] = {
    {vocab::kCategorySocialMedia, "bubble.left.and.bubble.right.fill", Tint::socialMedia},
    {vocab::kCategoryGaming, "gamecontroller.fill", Tint::gaming},
    {vocab::kCategoryStreaming, "play.tv.fill", Tint::streaming},
    {vocab::kCategoryGambling, "dice.fill", Tint::gambling},
    {vocab::kCategoryShopping, "bag.fill", Tint::shopping},
    {vocab::kCategoryAdult, "eye.slash.fill", Tint::adult},
    {vocab::kCategoryNews, "newspaper.fill", Tint::news},
};

const CategoryLook *lookOf(const BlockRule &rule)
{
    if (!rule.category)
        return nullptr;
    for (const CategoryLook &look : kLooks) {
        if (*rule.category == look.category)
            return &look;
    }
    return nullptr;
}

const QString kShield = QStringLiteral("lock.shield.fill");

} // namespace

qsizetype RuleRowContent::applicationCount(const BlockRule &rule)
{
    return applications(rule).size();
}

QString RuleRowContent::categoryIcon(const BlockRule &rule)
{
    if (const CategoryLook *look = lookOf(rule))
        return QString::fromLatin1(look->symbol);
    // An absent category compares unequal to the custom one, so it also gets the shield. Example:
    // a custom rule with two apps and no domains gets app.fill; one with both, or neither, gets
    // the shield.
    if (rule.category == vocab::kCategoryCustom) {
        const bool apps = applicationCount(rule) > 0;
        const bool sites = !rule.customDomains.isEmpty();
        if (apps && !sites)
            return QStringLiteral("app.fill");
        if (sites && !apps)
            return QStringLiteral("globe");
    }
    return kShield;
}

Tint RuleRowContent::categoryColor(const BlockRule &rule)
{
    const CategoryLook *look = lookOf(rule);
    // No category, or one outside kLooks, gives the accent tint.
    return look ? look->tint : Tint::accent;
}

QString RuleRowContent::policyDisplayName(const QString &policy, const TextLookup &t)
{
    if (policy == vocab::kPolicyPermanent)
        return text(t, trKey("desktop.createRule.permanentBlock"));
    if (policy == vocab::kPolicyCooldown)
        return text(t, trKey("desktop.createRule.cooldownPeriod"));
    if (policy == vocab::kPolicyTimed)
        return text(t, trKey("desktop.createRule.timedBlock"));
    if (policy == vocab::kPolicyGroupApproval)
        return text(t, trKey("desktop.createRule.groupApproval"));
    // An unknown policy, including an empty one, is shown as stored.
    return policy;
}

QString RuleRowContent::ruleSubtitle(const BlockRule &rule, const TextLookup &t)
{
    QStringList parts;
    // Example: two macOS apps and three domains give "2 apps · 3 websites"; a count of zero adds
    // no part.
    if (const qsizetype apps = applicationCount(rule); apps > 0)
        parts << counted(apps, text(t, trKey("desktop.quickBlock.apps")));
    if (const qsizetype sites = rule.customDomains.size(); sites > 0)
        parts << counted(sites, text(t, trKey("desktop.quickBlock.websites")));
    if (parts.isEmpty())
        return text(t, trKey("onboarding.categories.custom"));
    return parts.join(kSeparator);
}

QString RuleRowContent::ruleTitle(const BlockRule &rule, const TextLookup &t)
{
    // The user's own name wins. A rule saved without one (or with blanks
    // only) keeps the name the rule editor's summary gave it while it was
    // made: a custom rule is "Custom" in the user's language, not a row
    // without a title.
    if (rule.customName && !rule.customName->trimmed().isEmpty())
        return *rule.customName;
    if (rule.category == vocab::kCategoryCustom)
        return text(t, trKey("onboarding.categories.custom"));
    return rule.categoryDisplayName();
}

RuleRowContent::Section RuleRowContent::section(const QString &symbol, const QStringList &entries, const QString &noun,
                                                bool monospaced)
{
    Section s;
    s.symbol = symbol;
    // The heading counts every entry, not just the lines listed. Example: twelve domains give "12
    // websites", eight lines and "+4 more".
    s.heading = counted(entries.size(), noun);
    s.lines = entries.mid(0, kSectionLines);
    s.monospaced = monospaced;
    if (entries.size() > kSectionLines)
        s.overflow = QStringLiteral("+%1 more").arg(entries.size() - kSectionLines);
    return s;
}

RuleRowContent RuleRowContent::make(const BlockRule &rule, const BlockListLookup &blockList, const TextLookup &t)
{
    Content c;
    c.id = rule.id;
    c.title = ruleTitle(rule, t);
    c.subtitle = ruleSubtitle(rule, t);
    c.tile = Tile{categoryIcon(rule), categoryColor(rule)};
    c.policy = rule.unblockPolicy;

    c.detailLines << DetailLine{QStringLiteral("lock.fill"), text(t, trKey("blockMode.title")),
                                policyDisplayName(rule.unblockPolicy, t)};
    // The cooldown line needs both the cooldown policy and stored hours; a cooldown rule without
    // hours shows the policy line alone.
    if (rule.unblockPolicy == vocab::kPolicyCooldown && rule.cooldownHours)
        c.detailLines << DetailLine{QStringLiteral("clock.fill"), text(t, trKey("blockMode.cooldownPeriod")),
                                    QString::number(*rule.cooldownHours) + u'h'};

    const QString websites = text(t, trKey("desktop.quickBlock.websites"));
    const bool hasSites = !rule.customDomains.isEmpty();
    if (hasSites)
        c.sections << section(QStringLiteral("globe"), rule.customDomains, websites, true);

    const QList<AppInfo> apps = applications(rule);
    if (!apps.isEmpty()) {
        QStringList names;
        names.reserve(apps.size());
        for (const AppInfo &app : apps)
            names << app.name;
        c.sections << section(QStringLiteral("app.fill"), names, text(t, trKey("desktop.quickBlock.apps")), false);
    }

    // A category rule without websites of its own previews its list; it is
    // never shown beside the rule's own websites.
    const bool isCategory = rule.category && *rule.category != vocab::kCategoryCustom;
    // Skipped without a lookup. A category whose list comes back empty adds no section and still
    // gets no empty text.
    if (!hasSites && isCategory && blockList) {
        const QStringList domains = blockList(*rule.category);
        if (!domains.isEmpty())
            c.sections << section(QStringLiteral("globe"), domains, websites, true);
    }

    // The empty text appears only when the rule has no websites, no macOS apps, and no category
    // other than custom.
    if (!hasSites && apps.isEmpty() && !isCategory)
        c.emptyText = text(t, trKey("desktop.protection.noRulesDesc"));

    c.deleteTitle = text(t, trKey("desktop.protection.deleteRule"));
    // Takes the row's title as its name parameter, so c.title must be set before this line.
    c.deleteMessage = t(QStringLiteral("desktop.protection.deleteRuleDesc"), {{QStringLiteral("name"), c.title}});
    c.confirmCancelText = text(t, trKey("common.cancel"));
    c.confirmDeleteText = text(t, trKey("common.delete"));
    return c;
}

} // namespace qm
