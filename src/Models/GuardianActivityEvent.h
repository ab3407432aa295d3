#pragma once

#include "Models/Json.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace qm {

// One entry of a connection's activity log; identified by `id`.
struct GuardianActivityEvent
{
    qint64 id = 0;
    QString connectionId;
    QString actorUserId;
    QString eventType; // vocab::kEvent*, others shown with a default icon
    QString message;
    std::optional<QMap<QString, QString>> metadata; // opaque
    std::optional<QDateTime> createdAt;

    static GuardianActivityEvent decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
