/*
 * Codes a guardian's block rule to and from JSON, and derives such rules from the rules in force.
 * Decoding needs the ids, both users and enabled; the rest may be missing or null. Encoding leaves
 * out empty optionals, so no key is ever written as null.
 */
#include "Models/GuardianBlockRule.h"

#include "Models/Vocabulary.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

GuardianBlockRule GuardianBlockRule::decode(const JsonReader &r)
{
    // A null element inside customDomains fails the whole rule, at a path such as
    // customDomains[1].
    return GuardianBlockRule{
        .id = r.required<QString>("id"_L1),
        .connectionId = r.required<QString>("connectionId"_L1),
        .controllerUserId = r.required<QString>("controllerUserId"_L1),
        .controlledUserId = r.required<QString>("controlledUserId"_L1),
        .category = r.optional<QString>("category"_L1),
        .customName = r.optional<QString>("customName"_L1),
        .enabled = r.required<bool>("enabled"_L1),
        .customDomains = r.optional<QList<QString>>("customDomains"_L1),
        .customApps = r.optional<AppInfoMap>("customApps"_L1),
        .createdAt = r.optional<QDateTime>("createdAt"_L1),
        .updatedAt = r.optional<QDateTime>("updatedAt"_L1),
    };
}

void GuardianBlockRule::encode(JsonWriter &w) const
{
    w.required("id"_L1, id);
    w.required("connectionId"_L1, connectionId);
    w.required("controllerUserId"_L1, controllerUserId);
    w.required("controlledUserId"_L1, controlledUserId);
    w.optional("category"_L1, category);
    w.optional("customName"_L1, customName);
    w.required("enabled"_L1, enabled);
    w.optional("customDomains"_L1, customDomains);
    w.optional("customApps"_L1, customApps);
    w.optional("createdAt"_L1, createdAt);
    w.optional("updatedAt"_L1, updatedAt);
}

// Input order is kept, and only rules whose _source equals the guardian origin are taken; an empty
// list, or one with no guardian rules, gives an empty result. For example, three rules of which
// only the second is a guardian's give a one-element list holding that rule.
QList<GuardianBlockRule> guardianRulesFromEffective(const QList<EffectiveRule> &rules)
{
    QList<GuardianBlockRule> result;
    for (const EffectiveRule &rule : rules) {
        if (rule._source != vocab::kRuleOriginGuardian)
            continue;
        result.append(GuardianBlockRule{
            .id = rule.id,
            .connectionId = rule._connectionId.value_or(QString()),
            .controllerUserId = QString(),
            .controlledUserId = rule.userId,
            .category = rule.category,
            .customName = rule.customName,
            .enabled = rule.enabled,
            .customDomains = rule.customDomains,
            .customApps = rule.customApps,
            .createdAt = std::nullopt,
            .updatedAt = std::nullopt,
        });
    }
    return result;
}

} // namespace qm
