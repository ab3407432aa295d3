/*
 * Declares the period report: its totals plus its per-day list.
 */
#pragma once

#include "Models/DailyScreenTime.h"
#include "Models/Json.h"

#include <QList>
#include <QString>

namespace qm {

// Screen-time statistics over a period (vocab::kPeriod*).
struct ScreenTimeReport
{
    QString period;
    // Start and end dates are kept as text and are not parsed into dates.
    QString startDate;
    QString endDate;
    qint64 totalMinutes = 0;
    qint64 avgDailyMinutes = 0;
    qint64 totalPickups = 0;
    QList<DailyScreenTime> days;

    static ScreenTimeReport decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
