#pragma once

#include "Models/AppInfo.h"
#include "Models/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// The request body that creates a guardian rule.
struct CreateGuardianRuleBody
{
    std::optional<QString> category;
    std::optional<QString> customName;
    bool enabled = false;
    QList<QString> customDomains;
    AppInfoMap customApps;

    static CreateGuardianRuleBody decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
