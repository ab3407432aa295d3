#pragma once

#include "Models/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm {

// One connection between a controller and a controlled user, as either
// side sees it; identified by `id`.
struct SharingConnection
{
    QString id;
    QString controllerUserId;
    QString controlledUserId;
    std::optional<QString> controllerName;
    std::optional<QString> controlledName;
    QString role; // the signed-in user's side: vocab::kRoleControlled or another
    qint64 dailyLimitMinutes = 0;
    std::optional<QString> flexibilityMode; // empty reads as "flexible": vocab::flexibilityModeOrDefault
    std::optional<QString> customBlockMessage;
    std::optional<QString> blockIllustrationKey; // an IllustrationOption key
    bool isActive = false;
    std::optional<QDateTime> createdAt;

    static SharingConnection decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
