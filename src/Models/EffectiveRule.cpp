/*
 * Converts one rule in force to and from JSON. id, userId, enabled and _source are required. The
 * category, custom name, domains, applications and _connectionId are optional, unlike BlockRule,
 * whose customDomains key is required.
 */
#include "Models/EffectiveRule.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

EffectiveRule EffectiveRule::decode(const JsonReader &r)
{
    return EffectiveRule{
        .id = r.required<QString>("id"_L1),
        .userId = r.required<QString>("userId"_L1),
        .category = r.optional<QString>("category"_L1),
        .customName = r.optional<QString>("customName"_L1),
        .enabled = r.required<bool>("enabled"_L1),
        .customDomains = r.optional<QList<QString>>("customDomains"_L1),
        .customApps = r.optional<AppInfoMap>("customApps"_L1),
        ._source = r.required<QString>("_source"_L1),
        ._connectionId = r.optional<QString>("_connectionId"_L1),
    };
}

// Writes the underscore keys under the same spelling the members and decode use.
void EffectiveRule::encode(JsonWriter &w) const
{
    w.required("id"_L1, id);
    w.required("userId"_L1, userId);
    w.optional("category"_L1, category);
    w.optional("customName"_L1, customName);
    w.required("enabled"_L1, enabled);
    w.optional("customDomains"_L1, customDomains);
    w.optional("customApps"_L1, customApps);
    w.required("_source"_L1, _source);
    w.optional("_connectionId"_L1, _connectionId);
}

} // namespace qm
