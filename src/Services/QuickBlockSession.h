#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QSet>
#include <QString>

namespace qm {

// A running quick block: applications and sites blocked for a fixed number
// of minutes on top of the rules. Kept in memory, and on disk only for a
// start again in place (ProcessMonitorService::setSessionFile).
struct QuickBlockSession
{
    // Lower-cased application identities.
    QSet<QString> bundleIds;
    // Site domains as the caller gave them.
    QSet<QString> domains;
    QDateTime expiresAt;
    int durationMinutes = 0;

    friend bool operator==(const QuickBlockSession &, const QuickBlockSession &) = default;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::QuickBlockSession)
