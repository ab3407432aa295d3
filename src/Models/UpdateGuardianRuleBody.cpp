/*
 * Converts a partial guardian-rule update to and from JSON. Every key is optional, so a body can
 * carry only the enabled flag, and there is no category key at all.
 */
#include "Models/UpdateGuardianRuleBody.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

UpdateGuardianRuleBody UpdateGuardianRuleBody::decode(const JsonReader &r)
{
    return UpdateGuardianRuleBody{
        .enabled = r.optional<bool>("enabled"_L1),
        .customDomains = r.optional<QList<QString>>("customDomains"_L1),
        .customApps = r.optional<AppInfoMap>("customApps"_L1),
        .customName = r.optional<QString>("customName"_L1),
    };
}

void UpdateGuardianRuleBody::encode(JsonWriter &w) const
{
    w.optional("enabled"_L1, enabled);
    w.optional("customDomains"_L1, customDomains);
    w.optional("customApps"_L1, customApps);
    w.optional("customName"_L1, customName);
}

} // namespace qm
