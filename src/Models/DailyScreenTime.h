#pragma once

#include "Models/AppUsageEntry.h"
#include "Models/Json.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace qm {

// One device's screen time on one day. `date` is a calendar day in
// reports and the moment of the upload in the daily upload.
struct DailyScreenTime
{
    std::optional<QString> userId;
    std::optional<QString> deviceId;
    QString date;
    qint64 totalMinutes = 0;
    std::optional<qint64> pickupCount;
    std::optional<QList<AppUsageEntry>> appUsage;        // absent differs from empty
    std::optional<QMap<QString, qint64>> categoryTotals; // minutes per category key
    std::optional<QDateTime> createdAt;

    static DailyScreenTime decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;

    // Identity: the device ("unknown" without one), "-", the date; the owner
    // takes no part.
    QString id() const;
};

} // namespace qm
