/*
 * Codes the rules-in-force reply to and from JSON; both lists are required, so either one missing
 * or null fails decoding.
 */
#include "Models/EffectiveRulesResponse.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

EffectiveRulesResponse EffectiveRulesResponse::decode(const JsonReader &r)
{
    // An error inside an element names its index, as in "rules[2].id".
    return EffectiveRulesResponse{
        .rules = r.required<QList<EffectiveRule>>("rules"_L1),
        .guardianConnections = r.required<QList<GuardianConnectionInfo>>("guardianConnections"_L1),
    };
}

void EffectiveRulesResponse::encode(JsonWriter &w) const
{
    w.required("rules"_L1, rules);
    w.required("guardianConnections"_L1, guardianConnections);
}

} // namespace qm
