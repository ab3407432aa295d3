#pragma once

#include "Models/AppInfo.h"
#include "Models/EffectiveRule.h"
#include "Models/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

// A block rule that a guardian set for one controlled user; identified by
// `id`.
struct GuardianBlockRule
{
    QString id;
    QString connectionId;
    QString controllerUserId;
    QString controlledUserId;
    std::optional<QString> category;
    std::optional<QString> customName;
    bool enabled = false;
    std::optional<QList<QString>> customDomains;
    std::optional<AppInfoMap> customApps;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static GuardianBlockRule decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

// The guardians' rules among the rules in force, each turned into a
// GuardianBlockRule as far as an effective rule can tell: no controller and no
// dates are known, and a rule that names no connection gets an empty one.
QList<GuardianBlockRule> guardianRulesFromEffective(const QList<EffectiveRule> &rules);

} // namespace qm
