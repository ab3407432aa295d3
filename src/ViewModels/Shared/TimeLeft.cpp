#include "ViewModels/Shared/TimeLeft.h"

#include <algorithm>

namespace qm {

double budgetFraction(const ScreenTimeBudget &budget)
{
    // With limit 0 and nothing earned the divisor is 1, so 30 used minutes give 30.0; the result
    // is not capped at 1.
    const qint64 allowance = std::max<qint64>(budget.dailyLimitMinutes + budget.earnedMinutesToday, 1);
    return double(budget.usedMinutesToday) / double(allowance);
}

qint64 quickBlockMinutesLeft(const QuickBlockSession &session, const QDateTime &now)
{
    // Whole seconds, cut toward zero, then whole minutes.
    const qint64 seconds = now.msecsTo(session.expiresAt) / 1000;
    // 119 seconds left gives 1; an expired session gives 0.
    return std::max<qint64>(seconds, 0) / 60;
}

} // namespace qm
