/*
 * Converts a period's screen-time statistics to and from JSON, with every key required. The
 * per-day figures travel as a list of DailyScreenTime values, and the period's dates stay as the
 * backend's text.
 */
#include "Models/ScreenTimeReport.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

ScreenTimeReport ScreenTimeReport::decode(const JsonReader &r)
{
    return ScreenTimeReport{
        .period = r.required<QString>("period"_L1),
        .startDate = r.required<QString>("startDate"_L1),
        .endDate = r.required<QString>("endDate"_L1),
        .totalMinutes = r.required<qint64>("totalMinutes"_L1),
        .avgDailyMinutes = r.required<qint64>("avgDailyMinutes"_L1),
        .totalPickups = r.required<qint64>("totalPickups"_L1),
        .days = r.required<QList<DailyScreenTime>>("days"_L1),
    };
}

void ScreenTimeReport::encode(JsonWriter &w) const
{
    w.required("period"_L1, period);
    w.required("startDate"_L1, startDate);
    w.required("endDate"_L1, endDate);
    w.required("totalMinutes"_L1, totalMinutes);
    w.required("avgDailyMinutes"_L1, avgDailyMinutes);
    w.required("totalPickups"_L1, totalPickups);
    // days is written last, after the totals, matching the order in which decode reads them.
    w.required("days"_L1, days);
}

} // namespace qm
