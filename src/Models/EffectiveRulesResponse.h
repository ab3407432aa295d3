#pragma once

#include "Models/EffectiveRule.h"
#include "Models/GuardianConnectionInfo.h"
#include "Models/Json.h"

#include <QList>

namespace qm {

// The backend's list of the rules in force, with the user's guardian
// connections.
struct EffectiveRulesResponse
{
    QList<EffectiveRule> rules;
    QList<GuardianConnectionInfo> guardianConnections;

    static EffectiveRulesResponse decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
