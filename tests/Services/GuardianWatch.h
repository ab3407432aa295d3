#pragma once

// A guardian on the development backend who watches one user, and what the
// backend logged for them: a tamper report counts as delivered only once it
// is there.

#include "Models/SharingConnection.h"

#include "DevBackend.h"

#include <QStringList>

namespace qm::test {

// The user is controlled by a guardian from now on: their tamper reports go
// into that connection's activity log.
inline void watchedByAGuardian(dev::DevBackend &backend, const QString &userId)
{
    SharingConnection connection;
    connection.id = QStringLiteral("watch-") + userId;
    connection.controllerUserId = QStringLiteral("guardian-of-") + userId;
    connection.controlledUserId = userId;
    connection.isActive = true;
    backend.state().connections.append(connection);
}

// The tamper reports the backend logged from that user, oldest first, each as
// "<event type>: <details>".
inline QStringList reportsLoggedFrom(dev::DevBackend &backend, const QString &userId)
{
    QStringList reports;
    for (const GuardianActivityEvent &event : backend.state().activity) {
        if (event.actorUserId != userId || !event.metadata || !event.metadata->contains(QStringLiteral("reportedType")))
            continue;
        reports.append(event.metadata->value(QStringLiteral("reportedType")) + QStringLiteral(": ")
                       + event.metadata->value(QStringLiteral("details")));
    }
    return reports;
}

} // namespace qm::test
