#pragma once

#include "Models/AppInfo.h"
#include "Models/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// One rule in force for the user, marked with its origin; identified by
// `id`. The two underscore keys are the backend's own spelling.
struct EffectiveRule
{
    QString id;
    QString userId;
    std::optional<QString> category;
    std::optional<QString> customName;
    bool enabled = false;
    std::optional<QList<QString>> customDomains;
    std::optional<AppInfoMap> customApps;
    QString _source;                      // vocab::kRuleOriginGuardian or the backend's others
    std::optional<QString> _connectionId; // the guardian connection of a guardian's rule

    static EffectiveRule decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
