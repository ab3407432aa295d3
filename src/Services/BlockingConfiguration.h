#pragma once

#include "Models/ProcessBlockEntry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace qm {

// What the store hands the monitor: the block lists as a whole. Identities and
// domains arrive lower-cased. Named fields, because several of these share a
// type and must never be passed in each other's place.
struct BlockingConfiguration
{
    // Process rows matched by process name.
    QList<ProcessBlockEntry> blockedProcesses{};
    // Application identities blocked by a rule.
    QSet<QString> customBlockedBundleIds{};
    // The name of the schedule or session in force, if any.
    std::optional<QString> activeSession{};
    // Category of each blocked identity.
    QHash<QString, QString> bundleIdCategories{};
    // Blocked website domains.
    QSet<QString> blockedDomains{};
    // Category of each blocked domain.
    QHash<QString, QString> domainCategories{};
    // Block policy ("permanent", ...) of each blocked identity.
    QHash<QString, QString> bundleIdPolicies{};
};

} // namespace qm
