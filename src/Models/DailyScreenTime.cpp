/*
 * Converts one device's daily screen time to and from JSON and derives its identity. date and
 * totalMinutes are the only required keys. appUsage is read as a list of AppUsageEntry and
 * categoryTotals as a map of minutes per category key.
 */
#include "Models/DailyScreenTime.h"

#include "Models/Vocabulary.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

DailyScreenTime DailyScreenTime::decode(const JsonReader &r)
{
    return DailyScreenTime{
        .userId = r.optional<QString>("userId"_L1),
        .deviceId = r.optional<QString>("deviceId"_L1),
        .date = r.required<QString>("date"_L1),
        .totalMinutes = r.required<qint64>("totalMinutes"_L1),
        .pickupCount = r.optional<qint64>("pickupCount"_L1),
        .appUsage = r.optional<QList<AppUsageEntry>>("appUsage"_L1),
        .categoryTotals = r.optional<QMap<QString, qint64>>("categoryTotals"_L1),
        .createdAt = r.optional<QDateTime>("createdAt"_L1),
    };
}

void DailyScreenTime::encode(JsonWriter &w) const
{
    w.optional("userId"_L1, userId);
    w.optional("deviceId"_L1, deviceId);
    w.required("date"_L1, date);
    w.required("totalMinutes"_L1, totalMinutes);
    w.optional("pickupCount"_L1, pickupCount);
    w.optional("appUsage"_L1, appUsage);
    w.optional("categoryTotals"_L1, categoryTotals);
    w.optional("createdAt"_L1, createdAt);
}

// The id is built from deviceId and date alone. Device "d1" with date text "x" gives "d1-x". Two
// users' records for the same device and date share one id.
QString DailyScreenTime::id() const
{
    // value_or keeps a record without a device usable as a key, by putting kUnknownDeviceId in the
    // device's place.
    return deviceId.value_or(vocab::kUnknownDeviceId) + QLatin1Char('-') + date;
}

} // namespace qm
