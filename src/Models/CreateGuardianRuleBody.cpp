/*
 * Builds and reads the request body that creates a guardian rule. Unlike BlockRule, customApps is
 * a required key here and a plain map in the struct, so encode passes it even when it is empty.
 * category and customName are the only optional keys.
 */
#include "Models/CreateGuardianRuleBody.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

CreateGuardianRuleBody CreateGuardianRuleBody::decode(const JsonReader &r)
{
    return CreateGuardianRuleBody{
        .category = r.optional<QString>("category"_L1),
        .customName = r.optional<QString>("customName"_L1),
        .enabled = r.required<bool>("enabled"_L1),
        .customDomains = r.required<QList<QString>>("customDomains"_L1),
        .customApps = r.required<AppInfoMap>("customApps"_L1),
    };
}

void CreateGuardianRuleBody::encode(JsonWriter &w) const
{
    w.optional("category"_L1, category);
    w.optional("customName"_L1, customName);
    w.required("enabled"_L1, enabled);
    w.required("customDomains"_L1, customDomains);
    w.required("customApps"_L1, customApps);
}

} // namespace qm
