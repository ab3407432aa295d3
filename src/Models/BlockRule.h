#pragma once

#include "Models/AppInfo.h"
#include "Models/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

// One of the user's own block rules: a category of sites, or a custom rule
// with its own domains and applications; identified by `id`.
struct BlockRule
{
    QString id; // rules made here: qm::newUuidString()
    std::optional<QString> userId;
    std::optional<QString> category;   // vocab::kCategory*
    std::optional<QString> customName; // only for "custom"
    bool enabled = false;
    QList<QString> customDomains;
    QList<QString> excludedDomains;
    std::optional<AppInfoMap> customApps; // by platform key
    QString unblockPolicy;                // vocab::kPolicy*
    std::optional<qint64> cooldownHours;  // only with the policy "cooldown"
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static BlockRule decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;

    // The fixed English name of the rule's category for lists and titles.
    QString categoryDisplayName() const;
};

} // namespace qm
