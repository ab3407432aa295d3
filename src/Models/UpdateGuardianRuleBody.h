#pragma once

#include "Models/AppInfo.h"
#include "Models/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// The request body of a partial guardian-rule update; it cannot change the
// category.
struct UpdateGuardianRuleBody
{
    std::optional<bool> enabled;
    std::optional<QList<QString>> customDomains;
    std::optional<AppInfoMap> customApps;
    std::optional<QString> customName;

    static UpdateGuardianRuleBody decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
