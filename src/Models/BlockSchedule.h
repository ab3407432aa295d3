#pragma once

#include "Models/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

// One blocking schedule: always on, or recurring on given weekdays between
// two clock times ("HH:mm", an end before the start runs over midnight);
// identified by `id`.
struct BlockSchedule
{
    QString id;
    std::optional<QString> userId;
    QString name;
    QString scheduleType;               // vocab::kScheduleType*
    std::optional<QList<QString>> days; // vocab::kDay* codes
    std::optional<QString> startTime;
    std::optional<QString> endTime;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    QString timezone; // IANA identifier
    QList<QString> ruleIds;
    bool enabled = false;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static BlockSchedule decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
