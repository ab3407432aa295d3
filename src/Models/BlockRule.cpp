/*
 * Converts a user's block rule to and from JSON and picks the name shown for its category. id,
 * enabled, both domain lists and unblockPolicy are required keys; the owner, category, custom
 * name, applications, cooldown and timestamps are optional.
 */
#include "Models/BlockRule.h"

#include "Models/Vocabulary.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

BlockRule BlockRule::decode(const JsonReader &r)
{
    return BlockRule{
        .id = r.required<QString>("id"_L1),
        .userId = r.optional<QString>("userId"_L1),
        .category = r.optional<QString>("category"_L1),
        .customName = r.optional<QString>("customName"_L1),
        .enabled = r.required<bool>("enabled"_L1),
        .customDomains = r.required<QList<QString>>("customDomains"_L1),
        .excludedDomains = r.required<QList<QString>>("excludedDomains"_L1),
        .customApps = r.optional<AppInfoMap>("customApps"_L1),
        .unblockPolicy = r.required<QString>("unblockPolicy"_L1),
        .cooldownHours = r.optional<qint64>("cooldownHours"_L1),
        .createdAt = r.optional<QDateTime>("createdAt"_L1),
        .updatedAt = r.optional<QDateTime>("updatedAt"_L1),
    };
}

// Writes the same keys decode reads, so a rule fetched, edited and sent back keeps every optional
// field it arrived with.
void BlockRule::encode(JsonWriter &w) const
{
    w.required("id"_L1, id);
    w.optional("userId"_L1, userId);
    w.optional("category"_L1, category);
    w.optional("customName"_L1, customName);
    w.required("enabled"_L1, enabled);
    w.required("customDomains"_L1, customDomains);
    w.required("excludedDomains"_L1, excludedDomains);
    w.optional("customApps"_L1, customApps);
    w.required("unblockPolicy"_L1, unblockPolicy);
    w.optional("cooldownHours"_L1, cooldownHours);
    w.optional("createdAt"_L1, createdAt);
    w.optional("updatedAt"_L1, updatedAt);
}

// Picks the name in four steps. No category gives the unknown-category name. A category the
// block-list vocabulary knows gives its displayName. kCategoryCustom gives customName when
// present, otherwise the fixed custom name. Any other text is shown as it stands. For example, a
// custom rule with no customName yields kCustomCategoryDisplayName.
QString BlockRule::categoryDisplayName() const
{
    if (!category)
        return vocab::kUnknownCategoryDisplayName;
    // The vocabulary lookup runs before the custom test, so it decides for every category it
    // knows.
    if (const vocab::CategoryInfo *info = vocab::blockListCategory(*category))
        return info->displayName;
    if (*category == vocab::kCategoryCustom)
        // The user's own name wins even when it is empty text.
        return customName ? *customName : QString(vocab::kCustomCategoryDisplayName);
    // A category unknown to the vocabulary is shown raw rather than replaced by the
    // unknown-category name.
    return *category;
}

} // namespace qm
