/*
 * Converts the streak counters to and from JSON. Both day counts are required, while the start and
 * last-active dates are optional and stay as the backend's text, never parsed into dates.
 */
#include "Models/Streak.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

Streak Streak::decode(const JsonReader &r)
{
    return Streak{
        .currentStreakDays = r.required<qint64>("currentStreakDays"_L1),
        .longestStreakDays = r.required<qint64>("longestStreakDays"_L1),
        .streakStartDate = r.optional<QString>("streakStartDate"_L1),
        .lastActiveDate = r.optional<QString>("lastActiveDate"_L1),
    };
}

void Streak::encode(JsonWriter &w) const
{
    w.required("currentStreakDays"_L1, currentStreakDays);
    w.required("longestStreakDays"_L1, longestStreakDays);
    w.optional("streakStartDate"_L1, streakStartDate);
    w.optional("lastActiveDate"_L1, lastActiveDate);
}

} // namespace qm
