#pragma once

#include "Models/ScreenTimeBudget.h"
#include "Services/QuickBlockSession.h"

#include <QDateTime>

namespace qm {

// How much of the day's allowance is used and how long a quick block has to
// run, measured alike by the popover and the tabs that show the same.

// Used over limit plus earned, the divisor held at 1 or more.
double budgetFraction(const ScreenTimeBudget &budget);
// Whole minutes until the session ends, never below 0.
qint64 quickBlockMinutesLeft(const QuickBlockSession &session, const QDateTime &now);

} // namespace qm
