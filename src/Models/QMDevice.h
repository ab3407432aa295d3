#pragma once

#include "Models/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm {

// One device registered to the account; identified by `id`. The current
// device is the first one whose platform is vocab::kPlatformMacos.
struct QMDevice
{
    QString id; // also the id in the heartbeat path
    std::optional<QString> userId;
    QString deviceName;
    QString platform; // vocab::kPlatform*
    std::optional<QString> osVersion;
    std::optional<QString> appVersion;
    std::optional<QDateTime> lastHeartbeatAt;
    bool isActive = false;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static QMDevice decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
