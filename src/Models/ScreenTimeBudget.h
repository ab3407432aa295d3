#pragma once

#include "Models/Json.h"

namespace qm {

// Today's screen-time allowance. A limit of 0 or less means no budget
// applies; otherwise the minutes left are limit + earned - used.
struct ScreenTimeBudget
{
    qint64 dailyLimitMinutes = 0;
    qint64 earnedMinutesToday = 0;
    qint64 usedMinutesToday = 0;
    qint64 pendingTaskCount = 0;
    qint64 completedTaskCount = 0;

    static ScreenTimeBudget decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
