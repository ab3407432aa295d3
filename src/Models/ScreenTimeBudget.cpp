/*
 * Converts today's screen-time allowance to and from JSON as five required whole numbers.
 */
#include "Models/ScreenTimeBudget.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

ScreenTimeBudget ScreenTimeBudget::decode(const JsonReader &r)
{
    // With a limit of 60, 15 earned and 50 used, the minutes left are 60 + 15 - 50 = 25. A limit
    // of 0 means no budget applies, whatever the other counts are.
    return ScreenTimeBudget{
        .dailyLimitMinutes = r.required<qint64>("dailyLimitMinutes"_L1),
        .earnedMinutesToday = r.required<qint64>("earnedMinutesToday"_L1),
        .usedMinutesToday = r.required<qint64>("usedMinutesToday"_L1),
        .pendingTaskCount = r.required<qint64>("pendingTaskCount"_L1),
        .completedTaskCount = r.required<qint64>("completedTaskCount"_L1),
    };
}

void ScreenTimeBudget::encode(JsonWriter &w) const
{
    w.required("dailyLimitMinutes"_L1, dailyLimitMinutes);
    w.required("earnedMinutesToday"_L1, earnedMinutesToday);
    w.required("usedMinutesToday"_L1, usedMinutesToday);
    w.required("pendingTaskCount"_L1, pendingTaskCount);
    w.required("completedTaskCount"_L1, completedTaskCount);
}

} // namespace qm
